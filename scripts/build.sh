#!/usr/bin/env bash
# Configures (once) and builds the game, its tests and benchmarks into build/.
#   --sanitize   the game and its tests (no benchmarks) with AddressSanitizer and
#                UndefinedBehaviorSanitizer, into build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
options=()
case "${1:-}" in
  "") ;;
  --sanitize)
    dir=build-asan
    options=(-DBOARDBRAWL_SANITIZE=ON -DBOARDBRAWL_BENCH=OFF)
    ;;
  *) echo "usage: scripts/build.sh [--sanitize]" >&2; exit 2 ;;
esac
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
fi
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$dir" -j "$jobs"
