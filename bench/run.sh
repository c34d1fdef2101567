#!/usr/bin/env bash
# Runs the whole benchmark: builds plimber-cli, the floor and the
# micro-benchmarks (build/bench), generates the corpora in a scratch folder
# on the disk of this checkout, times every tool and prints the table, which
# is also left in build/bench/bench-results.md. The scratch folder is removed
# at the end unless --keep is given. Other options: bench/bench.py --help.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLIMBER_BUILD_BENCH=ON -DPLIMBER_BUILD_TESTS=OFF -DPLIMBER_BUILD_GUI=OFF \
  >/dev/null
cmake --build "$build"
exec python3 bench/bench.py --build "$build" --scratch "$build/scratch" "$@"
