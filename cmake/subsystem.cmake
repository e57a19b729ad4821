# tolv_add_subsystem(<name> [DEPS <targets>...])
# Builds the library tolv_<name> from every .cpp file in the current
# directory except the program entry points (main_*.cpp). A subsystem
# without sources yet becomes an interface library so dependants link.
function(tolv_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main_[^/]*\\.cpp$")
  if(sources)
    add_library(tolv_${name} STATIC ${sources})
    target_include_directories(tolv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(tolv_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(tolv_${name} INTERFACE)
    target_include_directories(tolv_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(tolv_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# tolv_add_test_dir(<subsystem> <libs>...)
# One GoogleTest executable per test folder, from every *_test.cpp in it.
function(tolv_add_test_dir sub)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  add_executable(${sub}_tests ${sources} ${support})
  target_include_directories(${sub}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${sub}_tests PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${sub}_tests PRIVATE
    TOLV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    TOLV_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples"
    TOLV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${sub}_tests
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()
