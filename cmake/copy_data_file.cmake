# cmake -DFROM=<file> -DTO=<file> -P copy_data_file.cmake
# Puts FROM at TO when TO is missing or holds other bytes, through a new
# file renamed into place: a program reading TO meanwhile sees the old file
# or the new one, whole. A copy that is already equal is left alone.
if(EXISTS "${TO}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${FROM}" "${TO}"
    RESULT_VARIABLE differs OUTPUT_QUIET ERROR_QUIET)
  if(differs EQUAL 0)
    return()
  endif()
endif()
get_filename_component(folder "${TO}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
string(RANDOM LENGTH 12 suffix)
set(temporary "${TO}.copy-${suffix}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E copy "${FROM}" "${temporary}" RESULT_VARIABLE failed)
if(NOT failed EQUAL 0)
  file(REMOVE "${temporary}")
  message(FATAL_ERROR "Cannot copy ${FROM} beside the program")
endif()
file(RENAME "${temporary}" "${TO}")
