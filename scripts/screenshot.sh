#!/usr/bin/env bash
# Draws the windows under Xvfb, with a window manager, in the fonts the
# program picks for itself, and writes the pictures the README shows:
# docs/screenshot-main.png, docs/screenshot-options.png and
# docs/screenshot-about.png, each with the frame and title a user sees.
#
#   scripts/screenshot.sh [FOLDER]    (default: docs)
#
# PLIMBER_SCREENSHOT_LOCALE picks the locale (default ja_JP.UTF-8, as on the
# Japanese systems the tool is made for; C.UTF-8 shows an English one).
# The window opens on a copy of the sample logs in a fixed folder, so the
# pictures stay the same from run to run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target plimber

top=$(pwd)
out=$(realpath -m "${1:-docs}")
locale="${PLIMBER_SCREENSHOT_LOCALE:-ja_JP.UTF-8}"
work=/tmp/plimber-screenshot
rm -rf "$work"
folder="$work/フォーラムログ"
mkdir -p "$folder" "$work/prog" "$out"
cp samples/*.log "$folder/"
cp samples/garden01.log "$folder/園芸会議室.log"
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
