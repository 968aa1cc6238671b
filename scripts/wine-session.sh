#!/usr/bin/env bash
# Runs a command (a whole test run) with one Wine server kept alive from start to end. Without it
# the server quits whenever the last program ends, and a program starting at that moment loses
# its connection ("recvmsg: connection reset").
set -u
source "$(dirname "$0")/wine-env.sh"
wine_prefix_ready
wineserver -p </dev/null >/dev/null 2>&1
# Start Wine's own services and, with a display, its desktop process now, detached from our
# output: a test program would otherwise start them with its output pipe, and the test runner
# would wait for them to end.
wine wineboot </dev/null >/dev/null 2>&1
if [ -n "${DISPLAY:-}" ]; then
  wine rundll32.exe </dev/null >/dev/null 2>&1
fi
"$@"
status=$?
wineserver -k 2>/dev/null
exit $status
