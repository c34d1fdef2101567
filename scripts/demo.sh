#!/usr/bin/env bash
# Builds Plimber and converts the bundled sample logs into a temporary copy,
# then shows what it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default

work=$(mktemp -d -t plimber-demo-XXXXXX)
cp samples/*.log "$work/"
echo
echo "== plimber-cli --yes $work/*.log"
build/default/plimber-cli --yes "$work"/*.log
echo
echo "== files written"
(cd "$work" && find . -name '*.eml' | sort)
first=$(cd "$work" && find . -name '*.eml' | sort | head -n 1)
echo
echo "== $first (shown as UTF-8; the file itself is Shift_JIS)"
iconv -f CP932 -t UTF-8 "$work/$first" 2>/dev/null || cat "$work/$first"
echo "The converted samples are in $work"
