#!/usr/bin/env bash
# Draws the windows under Xvfb, with a window manager, in the fonts the
# program picks for itself, and writes the pictures the README shows:
# docs/screenshot-main.png, docs/screenshot-options.png,
# docs/screenshot-about.png, docs/screenshot-question.png (the question
# before a log is converted), docs/screenshot-failures.png (the box at the
# end of a run in which things failed), docs/screenshot-editor.png (an
# editor that is
# not there) and docs/screenshot-help.png (a system with nothing to open
# the help page), each with the frame and title a user sees.
#
#   scripts/screenshot.sh [FOLDER]    (default: docs)
#   scripts/screenshot.sh --wine
#
# PLIMBER_SCREENSHOT_LOCALE picks the locale (default ja_JP.UTF-8, as on the
# Japanese systems the tool is made for; C.UTF-8 shows an English one).
# With --wine it draws the Windows build's windows under Wine instead, in a
# Japanese locale with the settings file in the ANSI code page, into
# docs/screenshot-wine-*.png (the mingw build must be there: see
# CONTRIBUTING.md), on a screen scaled to 150 % as Windows scales it
# (PLIMBER_SCREENSHOT_DPI, default 144; 96 for 100 %). The window opens on a copy of the sample logs in a fixed
# folder, so the pictures stay the same from run to run.
set -euo pipefail
cd "$(dirname "$0")/.."
wine=no
case "${1:-}" in
  --wine) wine=yes; shift ;;
  -*) echo "usage: scripts/screenshot.sh [FOLDER | --wine]" >&2; exit 2 ;;
esac
scripts/setup.sh --tests
if [ "$wine" = no ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target plimber
elif [ ! -x build/mingw/wine-run.sh ]; then
  echo "screenshot: no Windows build in build/mingw (see CONTRIBUTING.md)" >&2
  exit 1
else
  cmake --build --preset mingw --target plimber
fi

top=$(pwd)
out=$(realpath -m "${1:-docs}")
locale="${PLIMBER_SCREENSHOT_LOCALE:-ja_JP.UTF-8}"
work=/tmp/plimber-screenshot
rm -rf "$work"
folder="$work/フォーラムログ"
mkdir -p "$folder" "$work/prog" "$out"
cp samples/*.log "$folder/"
cp samples/garden01.log "$folder/園芸会議室.log"
if [ "$wine" = yes ]; then
  # Wine shows the Unix file system as drive Z:.
  printf '[DefaultDir]=Z:%s\r\n[DirName]=3\r\n[Editor]=z\r\n\r\n' \
    "${folder//\//\\}" | iconv -f UTF-8 -t CP932 >"$work/prog/qdv.ini"
  mkdir -p "$work/out"
  (cd "$work" && PLIMBER_WINE_DISPLAY=xvfb \
    PLIMBER_WINE_DPI="${PLIMBER_SCREENSHOT_DPI:-144}" \
    "$top/build/mingw/wine-run.sh" "$top/build/mingw/plimber.exe" \
    --settings "Z:${work//\//\\}\\prog\\qdv.ini" \
    --screenshot "Z:${work//\//\\}\\out")
  for window in main options about question failures editor help; do
    cp "$work/out/screenshot-$window.png" "docs/screenshot-wine-$window.png"
  done
  ls -l docs/screenshot-wine-*.png
  exit 0
fi
printf '[DefaultDir]=%s\r\n[DirName]=3\r\n[Editor]=xdg-open \r\n\r\n' \
  "$folder" >"$work/prog/qdv.ini"


# A screen of 96 dpi with openbox on it. The working folder holds no icon
# files: the built-in ones are drawn.
(cd "$work" && LANG="$locale" LC_ALL="$locale" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
  "$top/scripts/openbox-session.sh" \
  "$top/build/default/plimber" --settings "$work/prog/qdv.ini" \
  --screenshot "$out")
ls -l "$out"/screenshot-*.png
