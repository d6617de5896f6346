#!/usr/bin/env bash
# velta --windowed opens the 640 x 480 window titled "velta" at the screen's
# origin; a real Escape key press ends it with exit code 0 within EXIT_MS.
# The leak check at exit is left to the other runs: under the sanitizers it
# alone takes about half a second, which is not velta's shutdown.
VELTA=$1
. "$(dirname "$0")/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_x
watch_first_frame
start_velta --windowed
id=$(wait_window '^velta$') || exit 1  # the failure line is already out
[ "$(geometry "$id")" = "0 0 640 480" ] || fail "window geometry is $(geometry "$id")"
wait_first_frame
escape_ends_show "$id"
echo "ok"
