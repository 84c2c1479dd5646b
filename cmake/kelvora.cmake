# kelvora_library(name LINKS libs... [EXCLUDE files...])
# Builds the folder <name>/ (with its sub-folders) as one static library. A folder without sources yet
# becomes an interface target so that the layers above can already link to it.
function(kelvora_library name)
  cmake_parse_arguments(ARG "" "" "LINKS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${name}/${ex})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# kelvora_tests(folder): tests/<folder>/*.cpp become the test binary <folder>_tests.
# Tests learn where the fixtures and the built programs are through compile definitions.
# Each test's time limit: the sanitizer run (scripts/test --sanitize) gives its slower programs more.
set(KELVORA_TEST_TIMEOUT 300 CACHE STRING "Time limit of each test, in seconds")
function(kelvora_tests folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${folder}_tests ${srcs} ${CMAKE_SOURCE_DIR}/tests/test_support.cpp)
  target_link_libraries(${folder}_tests PRIVATE ${folder} GTest::gtest GTest::gtest_main ZLIB::ZLIB)
  target_include_directories(${folder}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${folder}_tests PRIVATE
    KELVORA_SHARED_DATA="${KELVORA_SHARED_DATA}"
    KELVORA_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    KELVORA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  if(TARGET kelvora-cli)
    add_dependencies(${folder}_tests kelvora-cli kelvora)
  endif()
  # The start-up process tests answer real message boxes of the programs they start with keys sent on
  # the shared test display; beside other window tests, a box can lose its key or close before its test
  # saw it. They run alone, after the parallel ones.
  set(serial_suites "StartupProcess.*")
  gtest_discover_tests(${folder}_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "-${serial_suites}"
    PROPERTIES TIMEOUT ${KELVORA_TEST_TIMEOUT})
  gtest_discover_tests(${folder}_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "${serial_suites}"
    PROPERTIES TIMEOUT ${KELVORA_TEST_TIMEOUT} RUN_SERIAL TRUE)
endfunction()
