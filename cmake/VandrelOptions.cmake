# Compiler flags shared by every target.

# Game rules must give the same bits on every machine: no fused multiply-add contraction.
add_compile_options(-ffp-contract=off)
add_compile_options(-Wall -Wextra -Wpedantic -Wno-unused-parameter -Winvalid-pch)
# g++ 12 at -O3 takes the standard library's own copies, inlined into a string joined to a literal
# ("a" + s) or a vector's insert at its end, for overlapping or out-of-bounds ones (its bugs 105329,
# 105651): reported in the library's headers, in any file that joins strings. Those checks are left
# to clang's build and the sanitizers there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds)
  # It also asks for the members a designated initializer leaves to their defaults
  # (`{.seed = 3}`, the C++20 way of naming only what differs); clang checks the other forms.
  add_compile_options(-Wno-missing-field-initializers)
endif()
# g++ pairs a sized operator delete with every class that declares one; clang 14 does so only
# when asked (the entity store's node pools declare sized deallocation).
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fsized-deallocation>)
endif()

# Debug information of the Debug (test) build. Line tables are what the sanitizers' stack traces
# need; full variable information made the objects and the hundred statically linked programs
# take several times the disk and link time. -DVANDREL_DEBUG_INFO=-g for a debugging session.
set(VANDREL_DEBUG_INFO "-g1" CACHE STRING "Debug-information flag of the Debug build (-g1 line tables, -g full)")

# Optimisation of the Debug (test) build. The libraries run at -O1: under the sanitizers the
# test run takes about twice as long at -O0 (the game's rules, the state and the engine do the
# work), which costs more than -O0 saves in compiling them. The test programs' own code is
# compiled at -O0: it is a quarter cheaper to compile and hardly shows in the run time.
set(VANDREL_DEBUG_OPTIMIZE "-O1" CACHE STRING "Optimisation flag of the Debug build's libraries and programs")
set(VANDREL_TEST_OPTIMIZE "-O0" CACHE STRING "Optimisation flag of the Debug build's test programs")

if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(CMAKE_C_FLAGS_DEBUG "${VANDREL_DEBUG_INFO}")
  set(CMAKE_CXX_FLAGS_DEBUG "${VANDREL_DEBUG_INFO}")
  add_compile_options(${VANDREL_DEBUG_OPTIMIZE})
endif()

# clang's undefined-behaviour checks reach into RapidJSON's headers further than g++'s do: the one
# known report there (cmake/ubsan-ignore.txt) is skipped, since a report that stops cannot be
# suppressed at run time.
set(VANDREL_UBSAN_IGNORE "")
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(VANDREL_UBSAN_IGNORE -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/ubsan-ignore.txt)
endif()

# VANDREL_ADDRESS_SANITIZER tells the code it runs under AddressSanitizer (the compilers spell
# their own test apart): pools hand memory to the plain heap and leaks of libraries are named.
if(VANDREL_SANITIZE OR VANDREL_FUZZ)
  add_compile_definitions(VANDREL_ADDRESS_SANITIZER=1)
endif()

if(VANDREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
    ${VANDREL_UBSAN_IGNORE})
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(VANDREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VANDREL_FUZZ needs clang: configure with CXX=clang++ CC=clang")
  endif()
  # The first undefined-behaviour report ends the run as a finding, as in the test build.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
    ${VANDREL_UBSAN_IGNORE})
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# lld links the large static test programs several times faster than the default linker, and
# in parallel; used when installed.
option(VANDREL_USE_LLD "Link with lld when it is installed" ON)
if(VANDREL_USE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" VANDREL_HAVE_LLD)
  if(VANDREL_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# ccache when installed. Objects built on a precompiled header are cached only when ccache is
# told that the header's definitions and the time macros do not vary, which holds here.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(launcher "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros;${CCACHE_PROGRAM}")
  set(CMAKE_C_COMPILER_LAUNCHER "${launcher}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${launcher}")
endif()

# Warnings as errors for every target (all of them the project's own code: the third-party
# libraries are the system's, and a warning their headers cause is silenced where they come in).
# The scripts' builds turn it on, so that a new warning fails CI; a plain configure leaves it off,
# so that a newer compiler's new warnings do not stop a build.
option(VANDREL_WERROR "Treat compiler warnings as errors" OFF)
set(CMAKE_COMPILE_WARNING_AS_ERROR ${VANDREL_WERROR})
