# Compiler settings, and a build tree that has the shape of an installation: bin/, lib/ and share/kncore/.

include(GNUInstallDirs)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(KN_SHARE_DIR ${PROJECT_BINARY_DIR}/share/kncore)
set(CMAKE_INSTALL_RPATH "$ORIGIN;$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")

add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers)
# g++ 12 raises this one inside std::string's own concatenation.
add_compile_options(-Wno-restrict)
# Money is computed in doubles, and must come out the same on every machine.
add_compile_options(-ffp-contract=off)
add_compile_options(-fno-semantic-interposition -fvisibility-inlines-hidden)
add_link_options(LINKER:--no-undefined)

if(KN_SANITIZE)
    set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
    add_compile_options(-Og -g1 -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS ${sanitizers})
    add_link_options(${sanitizers})
elseif(NOT CMAKE_BUILD_TYPE)
    add_compile_options(-O2 -g1)
endif()
