# The kinds of target. Sources are found by folder, so a new file needs no line here.

# kn_add_library(<name> FOLDERS <folder>...): an installed shared library. Every header outside detail/ and
# internal/ is public.
function(kn_add_library name)
    cmake_parse_arguments(arg "" "" FOLDERS ${ARGN})
    list(TRANSFORM arg_FOLDERS APPEND /*.cpp OUTPUT_VARIABLE source_patterns)
    list(TRANSFORM arg_FOLDERS APPEND /*.h OUTPUT_VARIABLE header_patterns)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${source_patterns})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${header_patterns})
    list(FILTER headers EXCLUDE REGEX "/(detail|internal)/")

    add_library(${name} SHARED ${sources})
    add_library(kncore::${name} ALIAS ${name})
    target_sources(${name} PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR} FILES ${headers})
    target_compile_features(${name} PUBLIC cxx_std_20)
    install(TARGETS ${name} EXPORT kncore FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kncore)
endfunction()

# kn_add_module(<name> <source>...): a library that is loaded by name, as "NAME.DLL". It lies beside the programs.
function(kn_add_module name)
    add_library(${name} MODULE ${ARGN})
    set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endfunction()

# kn_add_tests(<suite> <library>...): the program <suite>_tests, from the .cpp files directly in this folder.
function(kn_add_tests suite)
    file(GLOB sources CONFIGURE_DEPENDS *.cpp)
    add_executable(${suite}_tests ${sources})
    target_link_libraries(${suite}_tests PRIVATE test_main ${ARGN})
    # Optimising a test costs more time than it saves.
    target_compile_options(${suite}_tests PRIVATE -O0)
    add_dependencies(${suite}_tests resources)
    gtest_discover_tests(${suite}_tests TEST_PREFIX ${suite}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)
endfunction()

# kn_add_subdirectories(): every folder here that has a CMakeLists.txt.
function(kn_add_subdirectories)
    file(GLOB lists CONFIGURE_DEPENDS */CMakeLists.txt)
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()
