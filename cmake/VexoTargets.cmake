# One static library per source folder, one test binary per test folder and
# one benchmark binary per benchmark file. Sources are collected by glob so
# that adding a file needs no edit of a shared list.

# vexo_library(<target> [DEPS <targets...>])
function(vexo_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cc ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT _srcs)
    # A folder of headers only, so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE
      ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC
    ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(VEXO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# vexo_unittest(<binary> DEPS <targets...> [OPTIMIZED <sources...>])
# Every test is registered as unittest_<suite>.<case>. Test code is built
# with -Og; the OPTIMIZED sources (tests that look at the shape of the
# optimised code, such as stack frames) keep -O2.
function(vexo_unittest name)
  cmake_parse_arguments(A "" "" "DEPS;OPTIMIZED" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/test)
  target_link_libraries(${name} PRIVATE ${A_DEPS} vexo_test_support GTest::gmock GTest::gtest)
  # Test code is compiled for quick builds; the code under test keeps the
  # build type's optimisation.
  target_compile_options(${name} PRIVATE -Og)
  foreach(_src IN LISTS A_OPTIMIZED)
    set_source_files_properties(${_src} TARGET_DIRECTORY ${name} PROPERTIES COMPILE_OPTIONS -O2)
  endforeach()
  # Exported symbols let backtrace_symbols name the frames of test code.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  if(VEXO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  gtest_discover_tests(${name} TEST_PREFIX unittest_ DISCOVERY_TIMEOUT 120
                       PROPERTIES TIMEOUT 300)
endfunction()
