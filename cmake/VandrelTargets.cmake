# Helpers that make one library per source folder, one test program per test folder,
# benchmark programs and fuzz targets.

set(VANDREL_INCLUDE_ROOTS
  "${PROJECT_SOURCE_DIR}/engine"
  "${PROJECT_SOURCE_DIR}/game"
  "${PROJECT_SOURCE_DIR}/extensions/studio/src")

# vandrel_library(<name> [RECURSE] [PUBLIC deps...] [PRIVATE deps...])
# Builds the .cpp files of the calling folder (and its subfolders with RECURSE) into a
# static library. A folder that has no sources yet still gives a linkable library.
function(vandrel_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "PUBLIC;PRIVATE" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  if(NOT sources)
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${stub}" "// ${name} has no sources yet.\n")
    set(sources "${stub}")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${VANDREL_INCLUDE_ROOTS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

include(GoogleTest)

# vandrel_test(<name> DEPENDS libs...)
# One GoogleTest program from the .cpp files of the calling test folder. Tests run with the
# repository as resource root and a private writable folder, never the user's own.
function(vandrel_test name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(docs "${CMAKE_BINARY_DIR}/test-home/${name}/Documents/")
  # The discovered tests take one value per property, so the variables reach them through `env`.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;VANDREL_RESOURCE_DIR=${PROJECT_SOURCE_DIR}/;VANDREL_DOCUMENTS_DIR=${docs};VANDREL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data/")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()

# vandrel_benchmarks(<prefix> DEPENDS libs...)
# Every .cpp file of the calling folder becomes one benchmark program <prefix>_<file>.
function(vandrel_benchmarks prefix)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(source IN LISTS sources)
    get_filename_component(stem "${source}" NAME_WE)
    set(name "${prefix}_${stem}")
    add_executable(${name} "${source}")
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/bench")
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark benchmark::benchmark_main)
  endforeach()
endfunction()

# vandrel_fuzzers(<prefix> DEPENDS libs...)
# Every .cpp file of the calling folder is one fuzz target <prefix>_<file> with its seed corpus
# in fuzz/corpus/<prefix>_<file>/. With VANDREL_FUZZ (clang) it is a libFuzzer program;
# otherwise a small driver runs the seed corpus once, as an ordinary test.
function(vandrel_fuzzers prefix)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(source IN LISTS sources)
    get_filename_component(stem "${source}" NAME_WE)
    set(name "${prefix}_${stem}")
    add_executable(${name} "${source}")
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
    if(VANDREL_FUZZ)
      target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    else()
      target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/fuzz/CorpusDriver.cpp")
      add_test(NAME fuzz_corpus.${name} COMMAND ${name} "${PROJECT_SOURCE_DIR}/fuzz/corpus/${name}")
      set_tests_properties(fuzz_corpus.${name} PROPERTIES ENVIRONMENT
        "VANDREL_RESOURCE_DIR=${PROJECT_SOURCE_DIR}/;VANDREL_DOCUMENTS_DIR=${CMAKE_BINARY_DIR}/test-home/${name}/Documents/")
    endif()
  endforeach()
endfunction()
