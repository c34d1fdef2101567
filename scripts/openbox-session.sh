#!/bin/sh
# Runs a command on the X screen of $DISPLAY with openbox managing its
# windows, as on a user's desktop: openbox starts first, the command once
# openbox has taken the screen. Used under xvfb-run.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for i in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
"$@"
status=$?
kill "$wm" 2>/dev/null || true
exit $status
