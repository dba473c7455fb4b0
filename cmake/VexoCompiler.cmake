# Compiler flags, sanitizers and the compiler cache.

find_program(VEXO_CCACHE ccache)
if(VEXO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # A fresh clone in another folder still hits the cache: paths under the
  # source tree are hashed relative to it.
  set(_launcher ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime,time_macros
      ${VEXO_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

add_compile_options(-Wall -Wextra -Wno-missing-field-initializers
                    -fno-strict-aliasing -fdiagnostics-color=always)
add_compile_definitions(_GNU_SOURCE)
# g++ 12 reports impossible overlaps inside std::string at -O3 (a known
# false positive of -Wrestrict); it would make optimised -Werror builds fail.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
if(VEXO_WERROR)
  add_compile_options(-Werror)
endif()
# Debug info paths relative to the source tree keep cached objects reusable.
add_compile_options(-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)
# __FILE__ reads "./src/..." whatever the build folder, so assertion site
# keys ("file:line") are the same in every build. The compiler cache turns
# absolute paths under the source tree into paths relative to the build
# folder, so map that form too.
file(RELATIVE_PATH _vexo_src_from_build ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=./)
if(_vexo_src_from_build)
  add_compile_options(-fmacro-prefix-map=${_vexo_src_from_build}/=./)
endif()

if(VEXO_SANITIZE)
  string(REPLACE "," ";" _sanitizers "${VEXO_SANITIZE}")
  foreach(_s IN LISTS _sanitizers)
    add_compile_options(-fsanitize=${_s})
    add_link_options(-fsanitize=${_s})
  endforeach()
  add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_compile_definitions(VEXO_SANITIZED=1)
endif()
