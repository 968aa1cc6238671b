#!/usr/bin/env bash
# Starts the built program, build/win/Zelko.exe, under Wine: on the user's display, or on a
# private Xvfb when there is none (which it says, since nobody can see that window). Arguments are
# handed to the program as its command line (files or folders to select).
set -u
here="$(cd "$(dirname "$0")/.." && pwd)"
exe="$here/build/win/Zelko.exe"
if [ ! -f "$exe" ]; then
  echo "run.sh: $exe is missing; build it with 'make windows' (or 'make run')." >&2
  exit 1
fi
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$here/scripts/wine-run.sh" "$exe" "$@"
fi
echo "run.sh: no X display here; Zelko runs on a private Xvfb that no one can see." >&2
echo "run.sh: start it from a desktop session (with DISPLAY set) to use the window." >&2
exec "$here/scripts/with-display.sh" "$here/scripts/wine-run.sh" "$exe" "$@"
