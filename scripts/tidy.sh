#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the core, plimber-cli,
# the windows and the tests' helpers, with the compile commands of the
# default build (`cmake --preset default` makes
# build/default/compile_commands.json), and over the Windows sources with
# those of the Windows build when it is there (build/mingw). --tests also
# checks the tests: the core's beside the code and the windows' Qt tests.
# What moc writes is not checked.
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
# The project's own headers, not what moc writes into the build folders.
headers='^.*/src/(cli|convert|forms|global|platform|testing)/[^/]*\.h$'
tidy() {
  local build=$1
  shift
  xargs -r -P "${PLIMBER_JOBS:-$(nproc)}" -n 2 clang-tidy-14 -p "$build" \
    --quiet --header-filter="$headers" "$@"
}
git ls-files 'src/cli/*.cc' 'src/convert/*.cc' 'src/global/*.cc' \
    'src/platform/*.cc' 'src/testing/*.cc' 'src/forms/*.cc' 'src/forms/*.cpp' |
  grep -v '_win32\.cc$' |
  { if [ "$tests" = yes ]; then cat; else grep -v '_test\.cc$\|/tst_'; fi; } |
  tidy "$build"
# The Windows sources, as the MinGW compiler sees them.
mingw=build/mingw
if [ -f "$mingw/compile_commands.json" ]; then
  # clang finds MinGW's C++ library only when told where it is.
  cxx=$(ls -d /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++ | head -n 1)
  git ls-files 'src/platform/*_win32.cc' |
    tidy "$mingw" --extra-arg=--target=x86_64-w64-mingw32 \
      --extra-arg=-isystem"$cxx" --extra-arg=-isystem"$cxx/x86_64-w64-mingw32"
else
  echo "tidy: $mingw/compile_commands.json is missing; the Windows sources were not checked" >&2
fi
