#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for a fixed
# time, all at once. Fails when any target finds a crash, a leak, a hang or
# runaway memory; the input that caused it is kept under build/fuzz/findings/.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   (default: 30 s, every target)
#
# Each target starts from its committed seeds (fuzz/corpus/TARGET) and the
# sample logs, and keeps what it learns in build/fuzz/corpus/TARGET, so a
# later run goes on from there.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(header_line log settings)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${PLIMBER_JOBS:-$(nproc)}" >/dev/null

build=build/fuzz
mkdir -p "$build/findings" "$build/seeds"
# Seeds made from the samples: each sample log whole, and each of its lines.
rm -rf "$build/seeds"/*
mkdir -p "$build/seeds/log" "$build/seeds/header_line" "$build/seeds/settings"
# The targets' first byte chooses options (code page, detection, MIME).
python3 - "$build/seeds" samples/*.log <<'PY'
import os, re, sys
out = sys.argv[1]
for path in sys.argv[2:]:
    data = open(path, "rb").read()
    base = os.path.basename(path)
    for option in range(4):
        open(os.path.join(out, "log", f"{base}.{option}"), "wb").write(
            bytes([option]) + data)
    for i, line in enumerate(re.split(rb"\r\n|\r|\n", data)):
        if line:
            open(os.path.join(out, "header_line", f"{base}.{i}"), "wb").write(
                b"\0" + line)
PY

declare -A pids logs
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  logs[$t]="$build/findings/$t.log"
  # The targets write their files into a temporary folder of their own.
  rm -rf "$build/tmp/$t" && mkdir -p "$build/tmp/$t"
  # -timeout: one input may take at most 10 s; -rss_limit_mb: memory.
  TMPDIR="$PWD/$build/tmp/$t" "$build/${t}_fuzzer" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$t-" \
    "$build/corpus/$t" "fuzz/corpus/$t" "$build/seeds/$t" \
    >"${logs[$t]}" 2>&1 &
  pids[$t]=$!
done

status=0
for t in "${targets[@]}"; do
  wait "${pids[$t]}" && result=0 || result=$?
  rm -rf "$build/tmp/$t"
  if [ $result -eq 0 ]; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "${logs[$t]}" |
           grep -o '[0-9]*$' || echo "?")
    edges=$(grep -o 'cov: [0-9]*' "${logs[$t]}" | tail -1 || true)
    echo "fuzz $t: ${runs} runs in ${seconds} s, ${edges:-cov: ?}, no findings"
  else
    status=1
    echo "fuzz $t: FINDING (see ${logs[$t]} and $build/findings/$t-*)" >&2
    grep -E 'ERROR|SUMMARY|Test unit written' "${logs[$t]}" >&2 || \
      tail -20 "${logs[$t]}" >&2
  fi
done
exit $status
