#!/usr/bin/env bash
# Runs one GUI test on an X server of its own, so that GUI tests can run side
# by side: each has its own windows, focus, pointer and clipboard. Xvfb picks
# a free display itself. With QUORIN_KEEP_DISPLAY set, the test runs on
# $DISPLAY as it is (then run the GUI tests one at a time: ctest -j1).
# Usage: own_x_server.sh COMMAND [ARGS...]
set -u
if [ -n "${QUORIN_KEEP_DISPLAY:-}" ]; then exec "$@"; fi
# Listing a program's tests shows no window.
case " $* " in *" --gtest_list_tests "*) exec "$@" ;; esac

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorin-x.XXXXXX")
mkfifo "$tmp/display"
# -noreset: a test that starts the program again must not meet a server
# resetting after the last client left.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$tmp/display" >"$tmp/log" 2>&1 &
xvfb=$!
# A server that does not end on TERM within 5 s is killed, so that a test
# that has finished never waits on its server.
stop_server() {
  kill "$xvfb" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$xvfb" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap stop_server EXIT
trap 'exit 143' TERM INT
display=""
read -r -t 30 display <"$tmp/display"
if [ -z "$display" ]; then
  echo "own_x_server.sh: Xvfb did not start:" >&2
  cat "$tmp/log" >&2
  exit 1
fi
DISPLAY=":$display" "$@"
