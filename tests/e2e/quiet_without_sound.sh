#!/usr/bin/env bash
# No sound device (this machine has none, and SDL's audio driver is left to
# choose as it would for a user): the show plays silent and says nothing, so
# none of the sound libraries' own complaints reach stderr: SIGTERM's line is
# all there is.
VELTA=$1
. "$(dirname "$0")/lib.sh"
start_x
unset SDL_AUDIODRIVER
watch_first_frame
start_velta --windowed
id=$(wait_window '^velta$') || exit 1  # the failure line is already out
wait_first_frame
sleep 1
kill -0 "$velta_pid" 2>/dev/null || fail "velta ended early: $(cat "$work/err")"
way_out_starts
kill -s TERM "$velta_pid"
expect_way_out
expect_interrupted TERM
echo "ok"
