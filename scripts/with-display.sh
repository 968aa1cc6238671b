#!/usr/bin/env bash
# Runs a command with an X display: the user's own when there is one, else a private Xvfb that is
# stopped again afterwards. Xvfb picks a free display number itself (-displayfd), so runs started
# side by side never share one.
set -u
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
fifo="$(mktemp -u)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r n <"$fifo"
rm -f "$fifo"
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null' EXIT
export DISPLAY=":$n"
echo "(no display found: running on a private Xvfb at :$n)" >&2
"$@"
