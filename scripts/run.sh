#!/usr/bin/env bash
# Installs what is missing, builds in release mode and runs the program on the bundled data.
# Extra arguments go to the program (for example --frames 600).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=${VANDREL_JOBS:-$(nproc)}
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" -j "$jobs"
exec "$root/build/release/app/vandrel" "$@"
