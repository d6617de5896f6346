#!/usr/bin/env bash
# The live show's music a FIFO named tundrawaves.mp3 that nobody writes to:
# the show plays silent and a real Escape key press still ends it at once
# (opening the FIFO must not wait for a writer that never comes).
VELTA=$1
. "$(dirname "$0")/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_x
mkfifo "$work/tundrawaves.mp3" || fail "cannot make the FIFO"
export SDL_AUDIODRIVER=dummy
watch_first_frame
start_velta --windowed
id=$(wait_window '^velta$') || exit 1
wait_first_frame  # past the music's start, into the frame loop
escape_ends_show "$id"
echo "ok"
