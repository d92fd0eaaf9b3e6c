# kn_compile_screens(<output.scr> <source>...): a rule that compiles panel sources into one screen file.
function(kn_compile_screens output)
    cmake_path(GET output PARENT_PATH folder)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND kncore::screen_compiler ${output} ${ARGN}
        DEPENDS kncore::screen_compiler ${ARGN}
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
