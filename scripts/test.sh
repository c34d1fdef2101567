#!/usr/bin/env bash
# Builds Plimber and runs every test, in stages, the quick ones first:
#
#   setup     the Debian packages the tests need (scripts/setup.sh --tests)
#   fast      the core and plimber-cli with their tests (the optimised build)
#   tsan      the core's tests and plimber-cli's workers under
#             ThreadSanitizer
#   desktop   the rest of the optimised build (the window, the manual pages,
#             the benchmark, built but not run) and the window's tests
#   readers   plimber-cli's output in Thunderbird and its HTML archive in
#             Chromium (the tests labelled readers)
#   debian    the Debian package: lintian, its files, and an install into a
#             fresh Debian 12 root (scripts/debian-root.sh)
#   asan      everything with AddressSanitizer and UndefinedBehaviorSanitizer
#   fuzz      each fuzz target for 10 s (PLIMBER_FUZZ_SECONDS)
#   qt-mingw  Qt for MinGW, built once by scripts/qt-mingw.sh and kept; the
#             build starts in the background as soon as what it needs is
#             installed (scripts/setup.sh --qt-mingw, before the setup stage
#             installs the rest), at the lowest priority, so that it takes
#             what the stages between leave of the processors, and this
#             stage waits for it
#             (its log: build/qt-mingw.log)
#   windows   the Windows build with its tests under Wine, its installer
#             installed, used and removed under Wine beside them, and its zip
#   tidy      clang-tidy over all of the code and its tests, the Windows
#             sources with the Windows build's commands (scripts/tidy.sh
#             --tests)
#
# A failure in setup or fast ends the run there; a failure in a later stage
# is reported and the stages after it still run. Each stage's time is
# printed when it ends and all of them at the end. Every build fails on a
# compiler warning (PLIMBER_WERROR). PLIMBER_JOBS sets how many jobs run at
# once (default: one per processor).
#
#   scripts/test.sh [STAGE...]    the stages named, in the order above
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${PLIMBER_JOBS:-$(nproc)}
export PLIMBER_JOBS=$jobs
stages=(setup fast tsan desktop readers debian asan fuzz qt-mingw windows
  tidy)

# Configures a preset with warnings as errors; the cache keeps the setting
# for the scripts that configure the preset again (scripts/fuzz.sh).
configure() {
  local preset=$1
  shift
  cmake --preset "$preset" -DPLIMBER_WERROR=ON "$@" >/dev/null
}

stage_setup() { scripts/setup.sh --tests; }

stage_fast() {
  # The optimised build also compiles the benchmark, so that it keeps
  # building; bench/run.sh runs it, never this script.
  configure default -DPLIMBER_BUILD_BENCH=ON
  cmake --build --preset default -j "$jobs" --target plimber-cli \
    plimber_core_tests
  ctest --preset default -j "$jobs" -L '^(core|cli)$'
}

stage_tsan() {
  configure tsan
  cmake --build --preset tsan -j "$jobs" --target plimber-cli \
    plimber_core_tests
  ctest --preset tsan -j "$jobs"
}

stage_desktop() {
  cmake --build --preset default -j "$jobs"
  # Not through the test preset: its own excluded labels and these would not
  # add up (ctest 3.25 then runs every test).
  ctest --test-dir build/default --output-on-failure -j "$jobs" \
    -LE '^(core|cli|readers|packaging)$'
}

stage_readers() { ctest --preset default -j "$jobs" -L '^readers$'; }

stage_tidy() { scripts/tidy.sh --tests; }

stage_debian() { ctest --preset packages; }

stage_asan() {
  configure asan
  cmake --build --preset asan -j "$jobs"
  ctest --preset asan -j "$jobs"
}

stage_fuzz() {
  configure fuzz
  # Built here, where a failure shows; scripts/fuzz.sh builds quietly.
  cmake --build --preset fuzz -j "$jobs"
  scripts/fuzz.sh "${PLIMBER_FUZZ_SECONDS:-10}"
}

# The background build's result, or a build here when it failed or did not
# run (the lock in scripts/qt-mingw.sh lets one build of a recipe run at a
# time; a build that stopped goes on from where it was).
stage_qt-mingw() { scripts/qt-mingw.sh >/dev/null; }

stage_windows() {
  PLIMBER_QT_MINGW=$(scripts/qt-mingw.sh)
  export PLIMBER_QT_MINGW
  configure mingw
  cmake --build --preset mingw -j "$jobs"
  # The installer's tests (label packaging), each in Wine prefixes of its
  # own, run beside the others, which take the build's prefix one at a time.
  ctest --test-dir build/mingw --output-on-failure -j "$jobs"
  WINEPREFIX="$PWD/build/mingw/wineprefix" wineserver -k 2>/dev/null || true
  (cd build/mingw && cpack -G ZIP >/dev/null)
  python3 scripts/check_windows_zip.py build/mingw/plimber-*-windows-x64.zip \
    README.md x86_64-w64-mingw32-objdump
}

# One stage, in a shell of its own so that its first failing command ends it.
if [ "${1:-}" = --stage ]; then
  "stage_$2"
  exit
fi

chosen=("$@")
[ ${#chosen[@]} -eq 0 ] && chosen=("${stages[@]}")
for name in "${chosen[@]}"; do
  declare -F "stage_$name" >/dev/null || {
    echo "test.sh: no stage '$name' (stages: ${stages[*]})" >&2
    exit 2
  }
done

minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
report=()
failed=()
summary() {
  echo "== stage times ($jobs jobs)"
  printf '%s\n' "${report[@]}"
  echo "   all       $(minutes $(($(date +%s) - run_start)))"
  if [ ${#failed[@]} -gt 0 ]; then
    echo "== failed: ${failed[*]}"
    return 1
  fi
  echo "== all passed"
}

# The background build of Qt for MinGW: a session of its own at the lowest
# priority, ended with this script; its time is written at the end of its
# log. A new session is also a scheduling group of its own (the kernel's
# autogroup), which shares the processors equally with this one whatever
# its processes' nice value: the group's own priority is lowered as well.
qt_build=
start_qt_build() {
  [[ " ${chosen[*]} " == *" qt-mingw "* ]] || return 0
  mkdir -p build
  echo "== qt-mingw: building in the background (build/qt-mingw.log)"
  setsid -w nice -n 19 bash -c 'echo 19 2>/dev/null >/proc/self/autogroup
    start=$(date +%s)
    scripts/qt-mingw.sh && status=0 || status=$?
    echo "qt-mingw: ended ($status) after $(($(date +%s) - start)) s"
    exit "$status"' >build/qt-mingw.log 2>&1 </dev/null &
  qt_build=$!
}
# Waits for it before the qt-mingw stage; its log when it failed.
wait_for_qt_build() {
  [ -n "$qt_build" ] || return 0
  local status=0
  wait "$qt_build" || status=$?
  qt_build=
  tail -n 1 build/qt-mingw.log
  if [ "$status" -ne 0 ]; then
    echo "== the background build of Qt for MinGW failed; its log ends:"
    tail -n 40 build/qt-mingw.log
  fi
}
stop_qt_build() {
  [ -z "$qt_build" ] || kill -- -"$qt_build" 2>/dev/null || true
}
trap stop_qt_build EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

run_start=$(date +%s)
# What the Qt build needs comes first, so that the build runs while the
# setup stage installs everything else. Should that fail, the setup stage
# tells why.
if [[ " ${chosen[*]} " == *" setup "* ]] &&
  scripts/setup.sh --qt-mingw; then
  start_qt_build
fi
for name in "${stages[@]}"; do
  [[ " ${chosen[*]} " == *" $name "* ]] || continue
  echo "== $name"
  start=$(date +%s)
  [ "$name" != qt-mingw ] || wait_for_qt_build
  status=passed
  "$0" --stage "$name" || status=failed
  took=$(($(date +%s) - start))
  echo "== $name: $status in $(minutes "$took")"
  report+=("$(printf '   %-9s %6s  %s' "$name" "$(minutes "$took")" "$status")")
  if [ "$status" = failed ]; then
    failed+=("$name")
    case $name in
      setup | fast)
        echo "== the $name stage failed: the other stages are not run"
        summary || true
        exit 1 ;;
    esac
  fi
  [ "$name" != setup ] || [ -n "$qt_build" ] || start_qt_build
done
summary
