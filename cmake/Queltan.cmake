# Build helpers shared by every subsystem.
#
# A subsystem folder src/<name>/ builds two static libraries:
#   <name>_core  every .cpp that needs no display (wxBase at most)
#   <name>_gui   windows, dialogs, panels, printouts: files whose name ends in
#                _dialog, _frame, _panel, _window, _printout or _gui
# Core libraries link only wxBase, so a core file that reaches for a GUI
# symbol fails to link in the core tests.

find_package(PkgConfig QUIET)
execute_process(COMMAND wx-config --cxxflags OUTPUT_VARIABLE WX_CXXFLAGS OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND wx-config --libs base,net,xml OUTPUT_VARIABLE WX_BASE_LIBS OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND wx-config --libs core,base,net,xml,html,adv,aui,propgrid OUTPUT_VARIABLE WX_GUI_LIBS OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT WX_CXXFLAGS)
  message(FATAL_ERROR "wx-config not found: install libwxgtk3.2-dev (./run.sh does)")
endif()
separate_arguments(WX_CXXFLAGS UNIX_COMMAND "${WX_CXXFLAGS}")
separate_arguments(WX_BASE_LIBS UNIX_COMMAND "${WX_BASE_LIBS}")
separate_arguments(WX_GUI_LIBS UNIX_COMMAND "${WX_GUI_LIBS}")

add_library(wxbase INTERFACE)
target_compile_options(wxbase INTERFACE ${WX_CXXFLAGS})
target_link_libraries(wxbase INTERFACE ${WX_BASE_LIBS})
add_library(wxgui INTERFACE)
target_compile_options(wxgui INTERFACE ${WX_CXXFLAGS})
target_link_libraries(wxgui INTERFACE ${WX_GUI_LIBS})

# The name endings of the files that go to the GUI library.
set(QUELTAN_GUI_SUFFIXES dialog frame panel window printout gui)
string(REPLACE ";" "|" _gui_suffixes "${QUELTAN_GUI_SUFFIXES}")
set(QUELTAN_GUI_SUFFIX_REGEX "_(${_gui_suffixes})$")

# Stops the configuration when a library links one that is not below it: a
# core library links cores of lower floors; a GUI library links any core
# library and GUI libraries of lower floors. Called once every subsystem is
# known (end of src/CMakeLists.txt).
function(queltan_check_floors)
  get_property(libs GLOBAL PROPERTY QUELTAN_LIBS)
  foreach(lib ${libs})
    get_property(floor GLOBAL PROPERTY QUELTAN_FLOOR_OF_${lib})
    get_property(deps GLOBAL PROPERTY QUELTAN_DEPS_OF_${lib})
    get_property(folder GLOBAL PROPERTY QUELTAN_FOLDER_OF_${lib})
    foreach(dep ${deps})
      get_property(dep_floor GLOBAL PROPERTY QUELTAN_FLOOR_OF_${dep})
      set(ok FALSE)
      if(NOT dep_floor STREQUAL "")
        if(dep MATCHES "_core$" AND (lib MATCHES "_gui$" OR dep_floor LESS floor))
          set(ok TRUE)
        elseif(dep MATCHES "_gui$" AND lib MATCHES "_gui$" AND dep_floor LESS floor)
          set(ok TRUE)
        endif()
      endif()
      if(NOT ok)
        message(FATAL_ERROR "src/${folder}/CMakeLists.txt: ${lib} links ${dep}, which is not a library "
                            "below it in the floors of src/CMakeLists.txt (QUELTAN_FLOORS)")
      endif()
    endforeach()
  endforeach()
endfunction()

# queltan_subsystem(<name> [CORE_DEPS libs...] [GUI_DEPS libs...] [EXCLUDE files...])
# The folder's floor is its place in QUELTAN_FLOORS. CORE_DEPS and GUI_DEPS
# name the libraries below them that the two libraries use directly
# (queltan_check_floors checks them).
function(queltan_subsystem name)
  cmake_parse_arguments(Q "" "" "CORE_DEPS;GUI_DEPS;EXCLUDE" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  get_property(floors GLOBAL PROPERTY QUELTAN_FLOORS)
  list(FIND floors ${folder} floor)
  if(floor EQUAL -1)
    message(FATAL_ERROR "src/${folder} has no place in QUELTAN_FLOORS (src/CMakeLists.txt)")
  endif()
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(core_src)
  set(gui_src)
  foreach(f ${all})
    get_filename_component(base ${f} NAME_WE)
    get_filename_component(fname ${f} NAME)
    list(FIND Q_EXCLUDE ${fname} excluded)
    if(NOT excluded EQUAL -1)
      continue()
    endif()
    if(base MATCHES "${QUELTAN_GUI_SUFFIX_REGEX}")
      list(APPEND gui_src ${f})
    else()
      list(APPEND core_src ${f})
    endif()
  endforeach()
  if(NOT core_src)
    set(core_src ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name}_core STATIC ${core_src})
  target_include_directories(${name}_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name}_core PUBLIC wxbase ${Q_CORE_DEPS})
  if(NOT gui_src)
    set(gui_src ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name}_gui STATIC ${gui_src})
  target_link_libraries(${name}_gui PUBLIC ${name}_core wxgui ${Q_GUI_DEPS})
  foreach(kind core gui)
    set_property(GLOBAL APPEND PROPERTY QUELTAN_LIBS ${name}_${kind})
    set_property(GLOBAL PROPERTY QUELTAN_FLOOR_OF_${name}_${kind} ${floor})
    set_property(GLOBAL PROPERTY QUELTAN_FOLDER_OF_${name}_${kind} ${folder})
  endforeach()
  set_property(GLOBAL PROPERTY QUELTAN_DEPS_OF_${name}_core ${Q_CORE_DEPS})
  set_property(GLOBAL PROPERTY QUELTAN_DEPS_OF_${name}_gui ${Q_GUI_DEPS})
endfunction()
