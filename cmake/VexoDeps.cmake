# Third-party dependencies, all from Debian packages (scripts/install-deps).

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(fmt 9 REQUIRED)
find_package(Boost 1.81.0 EXACT CONFIG REQUIRED COMPONENTS json)
find_package(OpenSSL 3 REQUIRED)
find_package(ZLIB REQUIRED)

if(VEXO_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(VEXO_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Dependency headers are system headers: their warnings are not ours.
foreach(_t fmt::fmt Boost::headers Boost::json)
  if(TARGET ${_t})
    get_target_property(_inc ${_t} INTERFACE_INCLUDE_DIRECTORIES)
    if(_inc)
      set_target_properties(${_t} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_inc}")
    endif()
  endif()
endforeach()
