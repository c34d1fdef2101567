#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the core, plimber-cli
# and the tests' helpers, with the compile commands of the default build
# (`cmake --preset default` makes build/default/compile_commands.json).
# --tests also checks the core's tests beside the code. The windows' code
# is left to Qt's own conventions and moc.
#
#   scripts/tidy.sh [--tests]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
tests=no
case "${1:-}" in
  "") ;;
  --tests) tests=yes ;;
  *) echo "usage: scripts/tidy.sh [--tests]" >&2; exit 2 ;;
esac
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: $build/compile_commands.json is missing (cmake --preset default)" >&2
  exit 2
fi
git ls-files 'src/cli/*.cc' 'src/convert/*.cc' 'src/global/*.cc' \
    'src/platform/*.cc' 'src/testing/*.cc' | grep -v '_win32\.cc$' |
  { if [ "$tests" = yes ]; then cat; else grep -v '_test\.cc$'; fi; } |
  xargs -P "${PLIMBER_JOBS:-$(nproc)}" -n 2 clang-tidy-14 -p "$build" --quiet
