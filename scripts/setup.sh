#!/usr/bin/env bash
# Installs the Debian packages Plimber needs, when they are missing. Runs
# apt-get as root, or through sudo.
#
#   scripts/setup.sh           building and running plimber and plimber-cli
#   scripts/setup.sh --tests   also every test: the sanitizers, fuzzing, the
#                              mail readers, the windows in a Japanese
#                              locale, and the Windows build with Qt for
#                              MinGW and Wine
#   scripts/setup.sh --qt-mingw  what scripts/qt-mingw.sh needs to build Qt
#                              for MinGW, which the tests' run starts on
#                              before the rest is installed
set -euo pipefail

packages=(
  # the build, and the manual pages written from the programs' --help
  build-essential cmake ninja-build pkg-config help2man
  # the desktop program, with a Japanese font for its texts
  qt6-base-dev libgl-dev fonts-ipafont-gothic
)
test_packages=(
  # the core's tests and the end-to-end tests of plimber-cli
  python3 libgtest-dev libgmock-dev
  # the mail-reader tests: real mail indexers (notmuch, mu), mbox
  # splitters (formail, reformail), terminal mail readers (mutt, neomutt)
  # with a terminal to run them in, an mbox-to-HTML archiver (mhonarc),
  # an IMAP server run privately on the loopback address (Dovecot), and
  # Thunderbird, driven under Xvfb with xdotool
  notmuch maildir-utils procmail maildrop mutt neomutt tmux mhonarc
  dovecot-imapd thunderbird xdotool
  # the windows' tests and screenshots, under a real window manager as a
  # user has one; xwd (x11-apps) takes the screen's picture for the
  # Thunderbird check
  xvfb xauth openbox x11-utils x11-apps
  # the HTML archive's tests: a real browser (Chromium, driven by
  # puppeteer-core from npm, tests/browser) and Java for the Nu HTML
  # checker (vnu-jar from npm)
  chromium nodejs npm default-jre-headless
  # the benchmark (bench/run.sh) and its peers (mhonarc, above, beside the
  # HTML archive)
  libbenchmark-dev time git
  # fuzzing (clang's libFuzzer and sanitizer runtimes), and clang-tidy
  clang-14 libclang-rt-14-dev clang-tidy-14
  # the tests under Wine in a Japanese locale (the Windows build: below)
  wine wine64 locales
  # the Debian package (dpkg-dev's dpkg-shlibdeps finds its dependencies),
  # checked by lintian, desktop-file-validate and man, and installed into a
  # fresh Debian 12 made by debootstrap
  lintian desktop-file-utils man-db debootstrap
  # the Windows installer (makensis); its test drives the programs under
  # Wine with xdotool once xwd (x11-apps, both above) shows the window
  nsis
)
# The Windows build: MinGW-w64, and Qt from Debian's own source
# (scripts/qt-mingw.sh).
qt_mingw_packages=(g++-mingw-w64-x86-64-posix dpkg-dev perl xz-utils)

tests=no
case "${1:-}" in
  "") ;;
  --tests)
    packages+=("${test_packages[@]}" "${qt_mingw_packages[@]}")
    tests=yes ;;
  --qt-mingw) packages+=("${qt_mingw_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh [--tests | --qt-mingw]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  # A Node.js that brings its own npm needs no npm package.
  if [ "$p" = npm ] && command -v npm >/dev/null; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# The windows are tested and drawn in a Japanese locale as well.
has_ja_locale() { [ "$tests" = no ] || locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8'; }
# The browser tests' npm packages, as the lock file pins them; their
# install scripts are not run, so nothing else is fetched (vnu-jar's would
# fetch a Java; Debian's is used).
npm_packages() {
  [ "$tests" = yes ] || return 0
  local folder
  folder="$(dirname "$0")/../tests/browser"
  if ! cmp -s "$folder/package-lock.json" "$folder/node_modules/.package-lock.json"; then
    echo "setup: installing the browser tests' npm packages"
    (cd "$folder" && npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
  fi
}
if [ ${#missing[@]} -eq 0 ] && has_ja_locale; then
  npm_packages
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install ${missing[*]} and the ja_JP.UTF-8 locale" >&2; exit 1; }
  sudo=sudo
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! has_ja_locale; then
  echo "setup: generating the ja_JP.UTF-8 locale"
  $sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
npm_packages
