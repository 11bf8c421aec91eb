# Helpers that make one library per source folder, one test program per test folder,
# benchmark programs and fuzz targets.

# Include roots. Each library compiles with a generated folder of its own,
# <build>/include/<library>/, that holds one symlink named after the library's include prefix
# ("state", "platform/linux") pointing at its source folder. The folder is a PUBLIC include
# directory, so a library sees exactly itself and what it links (transitively through PUBLIC
# links): `#include "state/EntityManager.h"` compiles where game_state is linked and fails
# elsewhere. A folder that holds another library's folder (engine/platform holds platform/linux)
# gets one symlink per entry instead, leaving the inner library out.
set(VANDREL_GENERATED_INCLUDES "${CMAKE_BINARY_DIR}/include")

# Libraries made by vandrel_library, for the include check (cmake/CheckIncludes.cmake).
set_property(GLOBAL PROPERTY VANDREL_LIBRARIES "")

# _vandrel_expose(<library> <source folder> <include prefix>)
function(_vandrel_expose name folder prefix)
  set(root "${VANDREL_GENERATED_INCLUDES}/${name}")
  set(target "${root}/${prefix}")
  file(REMOVE_RECURSE "${root}")
  get_filename_component(parent "${target}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(GLOB entries RELATIVE "${folder}" "${folder}/*")
  set(inner "")
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${folder}/${entry}" AND EXISTS "${folder}/${entry}/CMakeLists.txt")
      list(APPEND inner "${entry}")
    endif()
  endforeach()
  if(NOT inner)
    file(CREATE_LINK "${folder}" "${target}" SYMBOLIC)
  else()
    # New headers must reach the per-entry links: a header added to the folder reconfigures.
    file(GLOB watched CONFIGURE_DEPENDS "${folder}/*.h")
    file(MAKE_DIRECTORY "${target}")
    foreach(entry IN LISTS entries)
      if(NOT entry IN_LIST inner)
        file(CREATE_LINK "${folder}/${entry}" "${target}/${entry}" SYMBOLIC)
      endif()
    endforeach()
  endif()
  target_include_directories(${name} PUBLIC "${root}")
  set_target_properties(${name} PROPERTIES VANDREL_FOLDER "${folder}" VANDREL_PREFIX "${prefix}")
  set_property(GLOBAL APPEND PROPERTY VANDREL_LIBRARIES ${name})
endfunction()

# Source files are compiled several to one unit: most of a file's compile time goes to the
# headers and templates it shares with its neighbours (eight test files of one program in one
# unit take about a quarter of the CPU time of eight separate compiles). So two files of one
# library or one test program must not define the same file-level name (anonymous-namespace or
# static functions, constants, types, aliases): give a file's helpers a namespace named after the
# file, unique names, or one definition in a header. VANDREL_UNITY_BATCH=0 compiles every file
# alone, which is also how to check that a file includes everything it uses.
set(VANDREL_UNITY_BATCH 8 CACHE STRING "Test source files compiled together in one unit (0: every file alone, libraries too)")
set(VANDREL_LIBRARY_UNITY_BATCH 8 CACHE STRING "Library source files compiled together in one unit (0: each file alone)")

# _vandrel_unity(<target> <batch size>)
function(_vandrel_unity target batch)
  if(VANDREL_UNITY_BATCH GREATER 0 AND batch GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    # GCC warns when a type at file level derives from one in an anonymous namespace of another
    # file of the unit (a test fixture and its TEST_F): harmless inside one unit.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# vandrel_library(<name> [RECURSE] [NAMESPACE ns] [PUBLIC deps...] [PRIVATE deps...])
# Builds the .cpp files of the calling folder (and its subfolders with RECURSE) into a
# static library. A folder that has no sources still gives a linkable library.
# Name only libraries below this one: the check in the test command fails on any include of a
# library not linked here. NAMESPACE is the one namespace the folder declares things in (the
# engine's folders `ax`, an extension's its own name, a game folder the first part of its
# include prefix: game/core/session declares in `core`); the same check holds the folder to it.
function(vandrel_library name)
  cmake_parse_arguments(ARG "RECURSE" "NAMESPACE" "PUBLIC;PRIVATE" ${ARGN})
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
  # The folders are added bottom to top (the root CMakeLists.txt): a library of ours named here
  # must exist already, or the order of the folders no longer shows the layers.
  foreach(dep IN LISTS ARG_PUBLIC ARG_PRIVATE)
    if(dep MATCHES "^(ax|game)_" AND NOT TARGET ${dep})
      message(FATAL_ERROR "${name} links ${dep}, which is added after it: add the folders bottom to top")
    endif()
  endforeach()
  add_library(${name} STATIC ${sources})
  _vandrel_unity(${name} ${VANDREL_LIBRARY_UNITY_BATCH})
  # engine/base is included as "base/...", game/core/session as "core/session/...",
  # extensions/studio/src/studio as "studio/...".
  file(RELATIVE_PATH prefix "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "^(engine|game|extensions/[^/]+/src)/" "" prefix "${prefix}")
  _vandrel_expose(${name} "${CMAKE_CURRENT_SOURCE_DIR}" "${prefix}")
  if(NOT ARG_NAMESPACE)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    if(folder MATCHES "^engine/")
      set(ARG_NAMESPACE ax)
    elseif(folder MATCHES "^extensions/([^/]+)/")
      set(ARG_NAMESPACE "${CMAKE_MATCH_1}")
    else()
      string(REGEX REPLACE "/.*$" "" ARG_NAMESPACE "${prefix}")
    endif()
  endif()
  set_target_properties(${name} PROPERTIES VANDREL_NAMESPACE "${ARG_NAMESPACE}")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# vandrel_include_check()
# Called once, after every library is defined. Writes the list of libraries with their folder,
# include prefix, the libraries each may include (itself, what it links, and what those link
# PUBLIC) and its namespace, and adds the test "include_check", which reads every source file of
# every library and fails on an include of a library its folder does not link, and on a
# declaration in another folder's namespace (cmake/CheckIncludes.cmake), and the test
# "readme_layout_check", which holds the README's library table to the libraries and their links
# (cmake/CheckReadmeLayout.cmake). A library without a namespace (the program's) declares in the
# global namespace.
function(vandrel_include_check)
  get_property(libraries GLOBAL PROPERTY VANDREL_LIBRARIES)
  set(manifest "")
  foreach(name IN LISTS libraries)
    get_target_property(direct ${name} LINK_LIBRARIES)
    set(links "")
    set(allowed ${name})
    set(pending "")
    foreach(dep IN LISTS direct)
      if(dep IN_LIST libraries)
        list(APPEND pending ${dep})
        list(APPEND links ${dep})
      endif()
    endforeach()
    while(pending)
      list(POP_FRONT pending dep)
      if(dep IN_LIST allowed)
        continue()
      endif()
      list(APPEND allowed ${dep})
      get_target_property(public ${dep} INTERFACE_LINK_LIBRARIES)
      foreach(next IN LISTS public)
        if(next IN_LIST libraries)
          list(APPEND pending ${next})
        endif()
      endforeach()
    endwhile()
    get_target_property(folder ${name} VANDREL_FOLDER)
    get_target_property(prefix ${name} VANDREL_PREFIX)
    get_target_property(namespace ${name} VANDREL_NAMESPACE)
    if(NOT namespace)
      set(namespace "(global)")
    endif()
    list(JOIN allowed "," allowedText)
    list(JOIN links "," linksText)
    string(APPEND manifest "${name}|${folder}|${prefix}|${allowedText}|${namespace}|${linksText}\n")
  endforeach()
  set(file "${CMAKE_BINARY_DIR}/include-check.txt")
  file(WRITE "${file}" "${manifest}")
  add_test(NAME include_check COMMAND "${CMAKE_COMMAND}" -DMANIFEST=${file} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -P "${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake")
  # The README's map of the libraries is held to the build.
  add_test(NAME readme_layout_check COMMAND "${CMAKE_COMMAND}" -DMANIFEST=${file} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -P "${PROJECT_SOURCE_DIR}/cmake/CheckReadmeLayout.cmake")
endfunction()

include(GoogleTest)

option(VANDREL_TEST_PER_CASE
  "One CTest test per GoogleTest case (one process each, slow under the sanitizers) instead of one per program" OFF)

# Test programs (and the header they share) take the Debug build's test optimisation flag, given
# after the common one so that it wins.
function(_vandrel_test_optimize target)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE ${VANDREL_TEST_OPTIMIZE})
  endif()
endfunction()

# The precompiled header every test program reuses: GoogleTest and the standard headers most
# test files include. Compiled once, by this small object library.
function(_vandrel_test_pch)
  if(TARGET vandrel_test_pch)
    return()
  endif()
  add_library(vandrel_test_pch OBJECT "${PROJECT_SOURCE_DIR}/tests/support/Precompiled.cpp")
  target_link_libraries(vandrel_test_pch PRIVATE GTest::gtest)
  # SDL2's flags define _REENTRANT for the programs that link it; a precompiled header takes only
  # programs defined alike, so every test program and the header define it (glibc ignores it).
  target_compile_definitions(vandrel_test_pch PRIVATE _REENTRANT)
  _vandrel_test_optimize(vandrel_test_pch)
  target_precompile_headers(vandrel_test_pch PRIVATE
    <gtest/gtest.h> <algorithm> <array> <cmath> <cstdint> <cstdlib> <cstring> <filesystem> <fstream>
    <functional> <map> <memory> <set> <sstream> <string> <string_view> <unordered_map> <utility> <vector>)
endfunction()

# vandrel_test(<name> [PER_CASE] [RECURSE] [SHARDS n] [COST seconds] [FILES files...] DEPENDS libs...)
# One GoogleTest program from the .cpp files of the calling test folder (and its subfolders with
# RECURSE, for a library whose folder has subfolders of its own), registered as one CTest
# test (or `n` tests that each run a GoogleTest shard of it). A folder whose cases are too many for
# one program splits them by what they check: a program with FILES takes those files, and the
# folder's program without FILES, named last, takes every file the others did not (so a new test
# file lands there until it is given a program). COST is the seconds a test (a shard) of the
# program takes, so that a build without CTest's own timings yet starts the longest first.
# Tests run with the repository as resource root and a private writable folder, never the user's
# own. Every test program must pass when run whole in one process: a test leaves no process-wide
# state behind. PER_CASE keeps one process per case for a program whose cases still depend on
# running alone.
function(vandrel_test name)
  cmake_parse_arguments(ARG "PER_CASE;RECURSE" "SHARDS;COST" "DEPENDS;FILES" ${ARGN})
  get_directory_property(claimed VANDREL_TEST_CLAIMED)
  if(ARG_FILES)
    set(sources "")
    foreach(file IN LISTS ARG_FILES)
      set(path "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
      if(NOT EXISTS "${path}" OR path IN_LIST claimed)
        message(FATAL_ERROR "${name}: ${file} is not a test file of this folder, or another program has it")
      endif()
      list(APPEND sources "${path}")
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY VANDREL_TEST_CLAIMED ${sources})
  else()
    if(ARG_RECURSE)
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    else()
      file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    endif()
    if(claimed)
      list(REMOVE_ITEM sources ${claimed})
    endif()
  endif()
  if(NOT sources)
    return()
  endif()
  _vandrel_test_pch()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM vandrel_test_pch)
  target_compile_definitions(${name} PRIVATE _REENTRANT)
  _vandrel_test_optimize(${name})
  # g++ takes GoogleTest's assertions under an `if` without braces for a dangling `else`, the
  # macros' own guard notwithstanding; clang's build keeps the check.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-dangling-else)
  endif()
  _vandrel_unity(${name} ${VANDREL_UNITY_BATCH})
  # The software rasteriser (Mesa's llvmpipe) draws on the test's own thread: CTest runs a program
  # per core, and the rasteriser's own threads, one per core in every program, only add their
  # hand-overs to the work.
  set(environment "VANDREL_RESOURCE_DIR=${PROJECT_SOURCE_DIR}/" "VANDREL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data/"
    "LP_NUM_THREADS=0")
  set(home "${CMAKE_BINARY_DIR}/test-home/${name}")
  if(VANDREL_TEST_PER_CASE OR ARG_PER_CASE)
    # The discovered tests take one value per property, so the variables reach them through `env`.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
      "${CMAKE_COMMAND};-E;env;${environment};VANDREL_DOCUMENTS_DIR=${home}/Documents/")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
    return()
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  if(ARG_SHARDS EQUAL 1)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment};VANDREL_DOCUMENTS_DIR=${home}/Documents/")
    if(ARG_COST)
      set_tests_properties(${name} PROPERTIES COST ${ARG_COST})
    endif()
    return()
  endif()
  # GoogleTest deals the cases out to the shards in turn; each shard writes in its own folder.
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    set(test "${name}.${index}")
    add_test(NAME ${test} COMMAND ${name})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT
      "${environment};VANDREL_DOCUMENTS_DIR=${home}-${index}/Documents/;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
    if(ARG_COST)
      set_tests_properties(${test} PROPERTIES COST ${ARG_COST})
    endif()
  endforeach()
endfunction()

# vandrel_benchmarks(<prefix> DEPENDS libs...)
# Every .cpp file of the calling folder becomes one benchmark program <prefix>_<file>, built by
# the target `benchmarks`. Each is also a CTest test (label "bench") that runs every benchmark
# once, from the build folder without environment variables, as a user would: a smoke run that
# keeps them working, not a measurement. A benchmark that stops with an error fails its test.
function(vandrel_benchmarks prefix)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  if(NOT TARGET benchmarks)
    add_custom_target(benchmarks)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(source IN LISTS sources)
    get_filename_component(stem "${source}" NAME_WE)
    set(name "${prefix}_${stem}")
    add_executable(${name} "${source}")
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/bench")
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark benchmark::benchmark_main)
    add_dependencies(benchmarks ${name})
    set(launcher)
    if(stem MATCHES "^Windowed")
      # A desktop window needs a display: a private virtual one for the run.
      set(launcher xvfb-run -a -s "-screen 0 1280x1024x24")
    endif()
    add_test(NAME ${name} COMMAND ${launcher} $<TARGET_FILE:${name}> --benchmark_min_time=0.000001 --benchmark_repetitions=1)
    # A benchmark that cannot set up its work reports an error yet exits with 0. Under the
    # sanitizers a benchmark's own minimum time (printed in its name) must not hold the smoke run
    # for seconds: benchsupport::steadyMinTime gives it.
    set(failures "ERROR OCCURRED")
    if(VANDREL_SANITIZE)
      list(APPEND failures "min_time:[0-9.]*[1-9]")
    endif()
    set_tests_properties(${name} PROPERTIES LABELS bench FAIL_REGULAR_EXPRESSION "${failures}")
    if(launcher)
      # The GL driver's and SDL's allocations left at exit are not the program's to report, as
      # for the tests in a window.
      set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "LSAN_OPTIONS=detect_leaks=0")
    endif()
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
      # The driver is compiled once for all the targets.
      if(NOT TARGET vandrel_corpus_driver)
        add_library(vandrel_corpus_driver OBJECT "${PROJECT_SOURCE_DIR}/fuzz/CorpusDriver.cpp")
      endif()
      target_link_libraries(${name} PRIVATE vandrel_corpus_driver)
      add_test(NAME fuzz_corpus.${name} COMMAND ${name} "${PROJECT_SOURCE_DIR}/fuzz/corpus/${name}")
      set_tests_properties(fuzz_corpus.${name} PROPERTIES ENVIRONMENT
        "VANDREL_RESOURCE_DIR=${PROJECT_SOURCE_DIR}/;VANDREL_DOCUMENTS_DIR=${CMAKE_BINARY_DIR}/test-home/${name}/Documents/")
    endif()
  endforeach()
endfunction()
