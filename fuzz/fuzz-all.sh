#!/usr/bin/env bash
# Fuzzes every target under fuzz/ for SECONDS each (default 60), one after another, and prints a
# line per target: inputs run, inputs a second, corpus size, and whether it found anything.
#   fuzz/fuzz-all.sh [SECONDS] [TARGET-NAME-PATTERN]
# Builds the libFuzzer programs with clang in build/fuzz first (VANDREL_JOBS jobs, default 3).
# New inputs go to build/fuzz/corpus/<target>/ (the seeds in fuzz/corpus/ are only read);
# a crash is saved as build/fuzz/findings/<target>/crash-* and fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
pattern=${2:-}
jobs=${VANDREL_JOBS:-3}
build="$root/build/fuzz"

if ! command -v clang++ >/dev/null; then
  echo "fuzz-all: libFuzzer needs clang (apt-get install clang)" >&2
  exit 2
fi

# Every .cpp under fuzz/ but the corpus driver is one target, named after its path.
targets=()
while IFS= read -r source; do
  relative=${source#"$root/fuzz/"}
  name="fuzz_$(echo "${relative%.cpp}" | tr '/' '_')"
  if [[ -z "$pattern" || "$name" == *$pattern* ]]; then
    targets+=("$name")
  fi
done < <(find "$root/fuzz" -name '*.cpp' ! -name CorpusDriver.cpp ! -path '*/corpus/*' | sort)
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "fuzz-all: no target matches '$pattern'" >&2
  exit 2
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANDREL_FUZZ=ON \
  -DVANDREL_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# A quarantine of 16 MB instead of 256: freed memory comes back sooner, so an input stops paying
# a fresh page (a costly fault on a virtual machine) for most of its allocations; a use after
# free within the last 16 MB freed is still caught. Set ASAN_OPTIONS to choose otherwise.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# Allocations of libraries that hold them for the life of the process (see the file), then any
# options of the caller's.
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# libFuzzer's entropic scheduling spent half the state reader's time weighing features (70 against
# 230 inputs a second), and the largest seed (200 KB of nesting) would set the length of every
# generated input: the seeds still run whole in the corpus test. An input over 10 s is a hang:
# libFuzzer's default (20 minutes) outlasts the run, whose end is checked only between inputs, so
# a hang would stall the script unreported; a whole battle under the sanitizers takes a few seconds.
# FUZZ_FLAGS adds or overrides.
flags=(-entropic=0 -max_len=16384 -timeout=10 -rss_limit_mb=2048 ${FUZZ_FLAGS:-})

failed=0
for name in "${targets[@]}"; do
  program=$(find "$build/fuzz" -type f -name "$name" -perm -u+x | head -n 1)
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings"
  seeds=()
  [[ -d "$root/fuzz/corpus/$name" ]] && seeds+=("$root/fuzz/corpus/$name")
  log="$findings/last-run.log"
  status=0
  (cd "$root" && "$program" "${flags[@]}" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "${seeds[@]}") >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  kept=$(find "$corpus" -type f | wc -l)
  if [[ $status -eq 0 ]]; then
    verdict="nothing found"
  else
    verdict="FOUND a fault (exit $status): see $log"
    failed=1
  fi
  printf '%-45s %10s inputs %7s/s  corpus %6s  %s\n' "$name" "${runs:-?}" "${rate:-?}" "$kept" "$verdict"
done
exit $failed
