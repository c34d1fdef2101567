#!/usr/bin/env bash
# Builds Plimber and runs every test: the optimised build, the build with
# AddressSanitizer and UndefinedBehaviorSanitizer, a short run of each fuzz
# target, the Windows build (with Qt for MinGW, built once by
# scripts/qt-mingw.sh) with its tests under Wine, clang-tidy over all of
# the code and its tests (scripts/tidy.sh --tests), and the zip package.
# PLIMBER_JOBS sets how many jobs run at once (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
jobs=${PLIMBER_JOBS:-$(nproc)}
export PLIMBER_JOBS=$jobs
for preset in default asan; do
  echo "== $preset"
  # The optimised build also compiles the benchmark, so that it keeps
  # building; it is run by bench/run.sh, never here.
  extra=()
  [ "$preset" = default ] && extra=(-DPLIMBER_BUILD_BENCH=ON)
  cmake --preset "$preset" "${extra[@]}" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "== fuzz"
scripts/fuzz.sh "${PLIMBER_FUZZ_SECONDS:-10}"
echo "== mingw"
PLIMBER_QT_MINGW=$(scripts/qt-mingw.sh)
export PLIMBER_QT_MINGW
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j "$jobs"
ctest --preset mingw -j "$jobs"
WINEPREFIX="$PWD/build/mingw/wineprefix" wineserver -k 2>/dev/null || true
echo "== clang-tidy"
scripts/tidy.sh --tests
echo "== the Windows package"
(cd build/mingw && cpack -G ZIP >/dev/null)
python3 scripts/check_windows_zip.py build/mingw/plimber-*-windows-x64.zip \
  README.md x86_64-w64-mingw32-objdump
