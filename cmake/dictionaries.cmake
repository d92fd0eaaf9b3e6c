# kn_compile_dictionary(<output.dct> <source.dict>): a rule that compiles a dictionary source.
function(kn_compile_dictionary output source)
    cmake_path(ABSOLUTE_PATH source)
    cmake_path(GET output PARENT_PATH folder)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND kncore::dctc ${source} ${output}
        DEPENDS kncore::dctc ${source})
endfunction()
