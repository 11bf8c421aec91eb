#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test. Any failure fails the script. Arguments go to ctest (for example
# -R test_game_orders). VANDREL_JOBS sets the parallel jobs; VANDREL_BENCHMARKS=ON also builds
# the benchmark programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=${VANDREL_JOBS:-$(nproc)}
build="$root/build/asan"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANDREL_SANITIZE=ON \
  -DVANDREL_BENCHMARKS="${VANDREL_BENCHMARKS:-OFF}" >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build"
ctest -j "$jobs" --timeout 900 --output-on-failure --no-tests=error "$@"
