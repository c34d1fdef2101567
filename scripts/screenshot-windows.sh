#!/usr/bin/env bash
# Draws the Options and About windows into docs/screenshot-options.png and
# docs/screenshot-about.png, on a virtual X display with the Japanese fonts.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target plimber-window-shots
mkdir -p docs
xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
  build/default/src/forms/plimber-window-shots docs
