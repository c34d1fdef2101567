#!/usr/bin/env bash
# Draws the windows under Xvfb with a Japanese font and writes the pictures
# the README shows: docs/screenshot-main.png (and one per further window).
# With --wine it draws the Windows build's windows under Wine instead, in a
# Japanese locale with the settings file in the ANSI code page, into
# docs/screenshot-wine-*.png (the mingw build must be there: see
# CONTRIBUTING.md). The window opens on a copy of the sample logs in a fixed
# folder, so the picture stays the same from run to run.
set -euo pipefail
cd "$(dirname "$0")/.."
wine=no
case "${1:-}" in
  --wine) wine=yes ;;
  "") ;;
  *) echo "usage: scripts/screenshot.sh [--wine]" >&2; exit 2 ;;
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
work=/tmp/plimber-screenshot
rm -rf "$work"
folder="$work/フォーラムログ"
mkdir -p "$folder" "$work/prog" docs
cp samples/*.log "$folder/"
cp samples/garden01.log "$folder/園芸会議室.log"
if [ "$wine" = yes ]; then
  # Wine shows the Unix file system as drive Z:.
  printf '[DefaultDir]=Z:%s\r\n[DirName]=3\r\n[Editor]=z\r\n\r\n' \
    "${folder//\//\\}" | iconv -f UTF-8 -t CP932 >"$work/prog/qdv.ini"
  mkdir -p "$work/out"
  (cd "$work" && PLIMBER_WINE_DISPLAY=xvfb \
    WINEQT_SCALE_FACTOR="${PLIMBER_SCREENSHOT_SCALE:-2}" \
    "$top/build/mingw/wine-run.sh" "$top/build/mingw/plimber.exe" \
    --settings "Z:${work//\//\\}\\prog\\qdv.ini" \
    --screenshot "Z:${work//\//\\}\\out")
  for window in main options about; do
    cp "$work/out/screenshot-$window.png" "docs/screenshot-wine-$window.png"
  done
  ls -l docs/screenshot-wine-*.png
  exit 0
fi
printf '[DefaultDir]=%s\r\n[DirName]=3\r\n[Editor]=xdg-open \r\n\r\n' \
  "$folder" >"$work/prog/qdv.ini"

# IPA's proportional Gothic for every text, as the Japanese Windows UI font
# would draw them.
cat >"$work/fonts.conf" <<'XML'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <edit name="family" mode="prepend" binding="strong">
      <string>IPAPGothic</string>
    </edit>
  </match>
</fontconfig>
XML

# The working folder holds no icon files: the built-in ones are drawn. The
# pictures are drawn at twice the size, as on a high-resolution screen, so
# that small Japanese text stays legible (PLIMBER_SCREENSHOT_SCALE=1 for the
# size on a 96 dpi screen).
(cd "$work" && FONTCONFIG_FILE="$work/fonts.conf" LANG=ja_JP.UTF-8 \
  QT_SCALE_FACTOR="${PLIMBER_SCREENSHOT_SCALE:-2}" xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
  "$top/build/default/plimber" --settings "$work/prog/qdv.ini" \
  --screenshot "$top/docs")
ls -l docs/screenshot-*.png
