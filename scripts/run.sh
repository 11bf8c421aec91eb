#!/usr/bin/env bash
# Installs what is missing, builds in release mode and runs the program on the bundled data.
# Without arguments it plays the sample battle (Quatre Bras) headless with every side played by the
# computer, seeded, from its start to its end, and prints the battle's figures. Arguments go to the
# program instead (for example --frames 600, or --startlocal scenarios/ligny --all-computer hard).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=${VANDREL_JOBS:-$(nproc)}
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANDREL_WERROR=ON >/dev/null
# Only the program: the benchmarks are built by `cmake --build build/release --target benchmarks`.
cmake --build "$root/build/release" -j "$jobs" --target vandrel
if [ "$#" -eq 0 ]; then
  set -- --startlocal scenarios/quatre-bras --all-computer hard --seed 1
fi
exec "$root/build/release/app/vandrel" "$@"
