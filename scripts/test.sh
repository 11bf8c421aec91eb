#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test. Any failure fails the script. Arguments go to ctest (for example
# -R test_game_orders). VANDREL_JOBS sets the parallel jobs. The benchmark programs are built too
# and each runs once as a smoke test, so they keep building; VANDREL_BENCHMARKS=OFF leaves them out
# while iterating.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=${VANDREL_JOBS:-$(nproc)}
build="$root/build/asan"
# clang here and g++ (the system's c++) in run.sh's release build: the two commands keep the code
# building with both compilers, and clang compiles the sanitizer build in about half the time g++
# takes, most of g++'s going to its undefined-behaviour checks. A build folder configured with
# another compiler is configured again from scratch.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DVANDREL_SANITIZE=ON \
  -DVANDREL_BENCHMARKS="${VANDREL_BENCHMARKS:-ON}" -DVANDREL_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build"
ctest -j "$jobs" --timeout 900 --output-on-failure --no-tests=error "$@"
