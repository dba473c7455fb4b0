# Build values shown by the version texts.

set(VEXO_GIT_VER "0000000000000000000000000000000000000000")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse HEAD
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE _rev OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET RESULT_VARIABLE _rc)
  string(LENGTH "${_rev}" _rev_len)
  # The revision text is always 40 digits, also in SHA-256 repositories.
  if(_rc EQUAL 0 AND _rev MATCHES "^[0-9a-f]+$" AND _rev_len GREATER_EQUAL 40)
    string(SUBSTRING "${_rev}" 0 40 VEXO_GIT_VER)
  endif()
endif()
set(VEXO_VERSION "${PROJECT_VERSION}")
# The major version number is the release number of the release table.
set(VEXO_RELEASE_NUM "${PROJECT_VERSION_MAJOR}")
set(VEXO_BUILD_KIND "${CMAKE_BUILD_TYPE}")
if(NOT VEXO_BUILD_KIND)
  set(VEXO_BUILD_KIND "default")
endif()
string(TOLOWER "${VEXO_BUILD_KIND}" VEXO_BUILD_KIND)
configure_file(${PROJECT_SOURCE_DIR}/src/include/vexo_ver.h.in
               ${PROJECT_BINARY_DIR}/src/include/vexo_ver.h @ONLY)
