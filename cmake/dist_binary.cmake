# copy_to_dist(<target>): puts the shipped file into dist/ without debug
# sections. The debug information stays in the build folder beside the
# linked file, as <file>.debug, and the shipped file names it in its
# .gnu_debuglink section, so a crash address can still be traced.
function(copy_to_dist target)
  set(built $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${built} ${built}.debug
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DIST_DIR}
    COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=${built}.debug
            ${built} ${DIST_DIR}/$<TARGET_FILE_NAME:${target}>
    VERBATIM)
endfunction()
