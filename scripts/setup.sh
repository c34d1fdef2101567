#!/usr/bin/env bash
# Installs the Debian packages Plimber needs, when they are missing. Runs
# apt-get as root, or through sudo.
#
#   scripts/setup.sh           building and running plimber and plimber-cli
#   scripts/setup.sh --tests   also every test: the sanitizers, fuzzing, the
#                              mail indexer, and the Windows build with Qt
#                              for MinGW and Wine (about 2.3 GiB more)
set -euo pipefail

packages=(
  # the build
  build-essential cmake ninja-build pkg-config
  # the desktop program, with a Japanese font for its texts
  qt6-base-dev libgl-dev fonts-ipafont-gothic
)
test_packages=(
  # the core's tests and the end-to-end tests of plimber-cli
  python3 libgtest-dev libgmock-dev
  # the threading test: a real mail indexer
  notmuch
  # the windows' tests and screenshots
  xvfb xauth
  # the benchmark (bench/run.sh) and its peers
  libbenchmark-dev time git
  # fuzzing (clang's libFuzzer and sanitizer runtimes)
  clang-14 libclang-rt-14-dev
  # the Windows build: MinGW-w64, Qt from Debian's own source
  # (scripts/qt-mingw.sh), and the tests under Wine in a Japanese locale
  g++-mingw-w64-x86-64-posix dpkg-dev perl xz-utils
  wine wine64 locales
)

case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh [--tests]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
