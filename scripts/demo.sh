#!/usr/bin/env bash
# Builds Plimber and converts the bundled sample logs into a temporary copy,
# then shows what it wrote. With --window it opens the desktop program on
# that copy instead, with a settings file of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
window=no
case "${1:-}" in
  --window) window=yes ;;
  "") ;;
  *) echo "usage: scripts/demo.sh [--window]" >&2; exit 2 ;;
esac
# Only what the two programs need; scripts/test.sh installs and builds the
# tests.
scripts/setup.sh
cmake --preset programs >/dev/null
cmake --build --preset programs

work=$(mktemp -d -t plimber-demo-XXXXXX)
cp samples/*.log "$work/"

if [ "$window" = yes ]; then
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "demo: no display to open the window on; scripts/screenshot.sh draws it under Xvfb" >&2
    exit 1
  fi
  printf '[DefaultDir]=%s\r\n[DirName]=3\r\n[Editor]=xdg-open \r\n\r\n' \
    "$work" >"$work/.qdv.ini"
  echo "== plimber, on the samples in $work"
  exec build/programs/plimber --settings "$work/.qdv.ini"
fi
echo
echo "== plimber-cli --yes $work/*.log"
build/programs/plimber-cli --yes "$work"/*.log
echo
echo "== files written"
(cd "$work" && find . -name '*.eml' | sort)
first=$(cd "$work" && find . -name '*.eml' | sort | head -n 1)
echo
echo "== $first (shown as UTF-8; the file itself is Shift_JIS)"
iconv -f CP932 -t UTF-8 "$work/$first" 2>/dev/null || cat "$work/$first"
echo "The converted samples are in $work"
