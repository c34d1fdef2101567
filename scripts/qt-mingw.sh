#!/usr/bin/env bash
# Builds a static Qt for 64-bit Windows (MinGW-w64) from Debian's own qtbase
# source, with only what plimber.exe and its tests use, and prints the folder
# it is installed in. The build is kept in
#   ${PLIMBER_QT_CACHE:-~/.cache/plimber}/qt-VERSION-mingw-RECIPE
# and reused for as long as its recipe (the source version, the compiler,
# the toolchain file and the options below) stays the same.
#
# The source comes through apt-get source, with deb-src entries made from the
# machine's own apt sources in a private apt state folder: nothing on the
# system is changed and nothing is fetched from anywhere else.
#
# PLIMBER_QT_JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$top/cmake/mingw-w64-x86_64.cmake
cache=${PLIMBER_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/plimber}
jobs=${PLIMBER_QT_JOBS:-$(nproc)}
say() { echo "qt-mingw: $*" >&2; }
fail() { say "$*"; exit 1; }

# The target Qt must be the version of the host's Qt tools (moc, rcc, uic),
# which the cross build runs.
version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev-tools 2>/dev/null) &&
  [ -n "$version" ] ||
  fail "qt6-base-dev-tools is not installed (scripts/setup.sh --tests installs it)"
upstream=${version%%+*}
compiler=$(x86_64-w64-mingw32-g++-posix --version | head -n 1) ||
  fail "x86_64-w64-mingw32-g++-posix is missing (scripts/setup.sh --tests installs it)"

# The recipe: every option of the build. Everything Qt builds is off except
# Core, Gui, Widgets, Test, the windows platform plugin, the Windows styles
# and the .ico and .png readers; so are the parts of them the program does
# not use (graphics view, rich-text formats). Debian's source lacks the
# Wintab files (no tablet events). The DirectWrite font database comes with
# direct2d, which therefore stays on; Direct2D 1.1 only adds a platform
# plugin of its own.
options=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  # -O1 throughout: Qt builds Core and Gui with -O3 otherwise. The windows
  # of this program draw a few widgets and wait for the user; their code
  # gains nothing it would notice from more optimisation, which costs the
  # first test run most of its time on a small machine. (The converter is
  # this program's own code, built at -O2.)
  -DQT_USE_DEFAULT_CMAKE_OPTIMIZATION_FLAGS=ON
  -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG"
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DQT_BUILD_MANUAL_TESTS=OFF -DQT_WILL_INSTALL=ON
  -DFEATURE_concurrent=OFF -DFEATURE_dbus=OFF -DFEATURE_network=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF
  -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_freetype=OFF
  -DFEATURE_harfbuzz=ON -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_png=ON
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=ON -DFEATURE_direct2d1_1=OFF
  -DFEATURE_graphicsview=OFF -DFEATURE_textmarkdownreader=OFF
  -DFEATURE_textmarkdownwriter=OFF -DFEATURE_textodfwriter=OFF
  -DFEATURE_sessionmanager=OFF -DFEATURE_testlib_selfcover=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_png=OFF
)
# Its mark: the source version, the compiler, the options and the toolchain
# file (not where the checkout is).
recipe=$( {
  echo "$version"; echo "$compiler"; printf '%s\n' "${options[@]}"
  cat "$toolchain"
} | sha256sum | cut -c1-12)
prefix=$cache/qt-$upstream-mingw-$recipe
if [ -f "$prefix/.plimber-complete" ]; then
  echo "$prefix"
  exit 0
fi

# One build of a recipe at a time: a second run of the same recipe waits
# for the first and then takes what it built. The lock is held until this
# script exits.
mkdir -p "$cache"
lock=$cache/qt-build-$recipe.lock
exec {lock_fd}>>"$lock"
if ! flock -n "$lock_fd"; then
  say "waiting for the other build of this Qt to finish ($lock)"
  flock "$lock_fd"
fi
if [ -f "$prefix/.plimber-complete" ]; then
  echo "$prefix"
  exit 0
fi

say "building Qt $upstream for MinGW-w64 into $prefix (once; $jobs jobs)"
# The build folder of this recipe stays after a failure or an interruption,
# with its logs, and the next run goes on from where it stopped.
work=$cache/qt-build-$recipe
mkdir -p "$work"

# Fetches Debian's qtbase source into $work/src, with Debian's patches.
# A private apt state knows the source packages of the machine's own apt
# sources: each "deb" entry becomes a "deb-src" entry.
fetch_source() {
  local apt_dir=$work/apt found=no f
  rm -rf "$apt_dir" "$work/src"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" \
    "$apt_dir/cache/archives/partial"
  if [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list \
      >"$apt_dir/sources.list.d/system.list"
    [ -s "$apt_dir/sources.list.d/system.list" ] && found=yes
  fi
  for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    case $f in
      *.list) sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" ;;
      *.sources) sed -E 's/^Types:.*/Types: deb-src/' "$f" ;;
    esac >"$apt_dir/sources.list.d/$(basename "$f")"
    found=yes
  done
  [ "$found" = yes ] ||
    fail "no apt sources in /etc/apt to take deb-src entries from"
  local apt=(-o Dir::Etc::SourceList=/dev/null
    -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
    -o APT::Sandbox::User=root)
  apt-get "${apt[@]}" -qq update ||
    fail "apt-get update of the source lists failed"
  (cd "$apt_dir" && apt-get "${apt[@]}" -qq source --download-only \
    "qt6-base=$version") || fail "apt-get source qt6-base=$version failed"
  # apt-get has checked the files against the signed source index.
  dpkg-source --no-check -x "$apt_dir"/qt6-base_*.dsc "$work/src" \
    >"$work/unpack.log" 2>&1 || {
    tail -n 20 "$work/unpack.log" >&2
    fail "unpacking the qt6-base source failed"
  }
  rm -rf "$apt_dir"
  touch "$work/src/.plimber-unpacked"
}
[ -f "$work/src/.plimber-unpacked" ] || fetch_source

# The host's Qt tools come from Debian's qt6-base-dev-tools, found through
# the host's Qt6HostInfo package (qt6-base-dev).
# (The file list is read whole first: grep stopping at the first match would
# end dpkg with SIGPIPE, which pipefail takes for a failure.)
files=$(dpkg -L qt6-base-dev 2>/dev/null) &&
  host_cmake=$(grep -m1 '/Qt6HostInfo/Qt6HostInfoConfig.cmake$' <<<"$files") ||
  fail "qt6-base-dev is not installed (scripts/setup.sh --tests installs it)"
host_cmake=$(dirname "$(dirname "$host_cmake")")
start=$(date +%s)
cmake -S "$work/src" -B "$work/build" "${options[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
  >"$work/configure.log" 2>&1 || {
  tail -n 40 "$work/configure.log" >&2
  fail "configuring Qt failed"
}
say "configured in $(($(date +%s) - start)) s; building"
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || {
  tail -n 40 "$work/build.log" >&2
  fail "building Qt failed"
}
# Whole or not at all: the folder counts as built only once the mark is in.
rm -rf "$prefix"
cmake --install "$work/build" >"$work/install.log" 2>&1 || {
  tail -n 40 "$work/install.log" >&2
  fail "installing Qt failed"
}
say "built in $(($(date +%s) - start)) s"
touch "$prefix/.plimber-complete"
rm -rf "$work"
echo "$prefix"
