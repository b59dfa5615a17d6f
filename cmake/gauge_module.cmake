# add_gauge_module(<name> SOURCES <files...> LIBRARIES <libs...> [TEST_MODULE])
# A 32-bit <name>.gau that exports ImportTable and Linkage and nothing else,
# with the frame's objects of gauge_host compiled in. A shipped module is
# copied into dist/ and brings no run time of its own; a TEST_MODULE (one
# the tests load, such as the bench's probe) keeps the C run time for its
# output and stays in the build folder.
#
# GAUGE_CODE_OPTIONS: what code that goes into a shipped .gau is compiled
# with, so that nothing needs the compiler's run time (unwinder, RTTI), nor
# the C run time's memcpy and memset that the compiler would make of a loop.
set(GAUGE_CODE_OPTIONS -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
    -fno-tree-loop-distribute-patterns)

function(add_gauge_module name)
  cmake_parse_arguments(GM "TEST_MODULE" "" "SOURCES;LIBRARIES" ${ARGN})
  set(MODULE_FILE "${name}.gau")
  configure_file(${GAUGE_HOST_DIR}/gauge_module.def.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.def @ONLY)
  add_library(${name} SHARED
    ${GM_SOURCES}
    ${GAUGE_HOST_DIR}/import_table.cpp
    ${GAUGE_HOST_DIR}/module_frame.cpp
    ${GAUGE_HOST_DIR}/dll_entry.cpp
    ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
  target_link_libraries(${name} PRIVATE gauge_host ${GM_LIBRARIES})
  # No automatic export of every symbol: the .def file names the two records.
  target_link_options(${name} PRIVATE -Wl,--exclude-all-symbols)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".gau")
  if(GM_TEST_MODULE)
    return()
  endif()
  target_compile_options(${name} PRIVATE ${GAUGE_CODE_OPTIONS})
  # A guest in the simulator's process brings no run time of its own: no
  # start-up code, no TLS callbacks, the image entry point is DllMain
  # itself, and the imports are exactly the calls the module makes.
  target_link_libraries(${name} PRIVATE kernel32 gcc)
  target_link_options(${name} PRIVATE -nostdlib -nostartfiles -Wl,--entry,_DllMain@12)
  copy_to_dist(${name})
endfunction()
