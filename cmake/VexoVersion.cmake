# Build values shown by the version texts.

set(VEXO_GIT_VER "0000000000000000000000000000000000000000")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse HEAD
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE _rev OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET RESULT_VARIABLE _rc)
  if(_rc EQUAL 0 AND _rev MATCHES "^[0-9a-f]+$")
    set(VEXO_GIT_VER "${_rev}")
  endif()
endif()
set(VEXO_VERSION "${PROJECT_VERSION}")
set(VEXO_BUILD_KIND "${CMAKE_BUILD_TYPE}")
string(TOLOWER "${VEXO_BUILD_KIND}" VEXO_BUILD_KIND)
configure_file(${PROJECT_SOURCE_DIR}/src/include/vexo_ver.h.in
               ${PROJECT_BINARY_DIR}/src/include/vexo_ver.h @ONLY)
