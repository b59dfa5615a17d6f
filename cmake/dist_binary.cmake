# copy_to_dist(<target>): puts the shipped file into dist/ without debug
# sections and without a COFF symbol table, which the PE format asks images
# to leave out. The debug information and the symbols stay in the build
# folder beside the linked file, as <file>.debug, and the shipped file names
# it in its .gnu_debuglink section, so a crash address can still be traced.
# objcopy stamps the PE headers it writes with the time of day unless
# SOURCE_DATE_EPOCH says otherwise; 0 is what the linker wrote.
function(copy_to_dist target)
  set(built $<TARGET_FILE:${target}>)
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${objcopy} --only-keep-debug ${built} ${built}.debug
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DIST_DIR}
    COMMAND ${objcopy} --strip-all --add-gnu-debuglink=${built}.debug
            ${built} ${DIST_DIR}/$<TARGET_FILE_NAME:${target}>
    VERBATIM)
endfunction()
