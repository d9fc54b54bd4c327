# queltan_copy_data(<target> <from folder> <to folder>)
# An always-built target that keeps a copy of every file of the from folder
# in the to folder. A file is copied only when it is missing there or its
# source changed since, and then only when its bytes differ
# (copy_data_file.cmake): a build where nothing changed copies nothing and
# says nothing, and never rewrites a file a running program may be reading.
set(QUELTAN_COPY_DATA_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/copy_data_file.cmake)
function(queltan_copy_data target from to)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${from} ${from}/*)
  set(copies)
  foreach(file ${files})
    add_custom_command(OUTPUT ${to}/${file}
      COMMAND ${CMAKE_COMMAND} -DFROM=${from}/${file} -DTO=${to}/${file} -P ${QUELTAN_COPY_DATA_SCRIPT}
      DEPENDS ${from}/${file} ${QUELTAN_COPY_DATA_SCRIPT}
      COMMENT "Copying ${file} beside the program"
      VERBATIM)
    list(APPEND copies ${to}/${file})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${copies})
endfunction()
