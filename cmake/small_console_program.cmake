# small_console_program(<target>): a console program a user downloads, built
# for size: -Os, each function and datum in a section of its own so that the
# linker drops what nothing reaches, and the cross compiler's win32 thread
# model, whose run time needs no winpthread. The tests stay on the posix
# model, which GoogleTest's std::mutex needs, so only the program's own
# compile and link commands go to the win32 twin of the compiler (through
# cmake/win32_threads).
function(small_console_program target)
  target_compile_options(${target} PRIVATE -Os -ffunction-sections -fdata-sections)
  target_link_options(${target} PRIVATE -Wl,--gc-sections)
  set(launcher ${CMAKE_SOURCE_DIR}/cmake/win32_threads)
  set_target_properties(${target} PROPERTIES
    C_COMPILER_LAUNCHER ${launcher} CXX_COMPILER_LAUNCHER ${launcher}
    C_LINKER_LAUNCHER ${launcher} CXX_LINKER_LAUNCHER ${launcher})
endfunction()
