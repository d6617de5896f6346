#!/usr/bin/env bash
# No sound device (this machine has none, and SDL's audio driver is left to
# choose as it would for a user): the show plays silent and says nothing, so
# none of the sound libraries' own complaints reach stderr.
VELTA=$1
. "$(dirname "$0")/lib.sh"
start_x
unset SDL_AUDIODRIVER
start_velta --windowed
wait_window '^velta$' >/dev/null
sleep 1
kill -0 "$velta_pid" 2>/dev/null || fail "velta ended early: $(cat "$work/err")"
kill -s TERM "$velta_pid"
expect_exit_within 60000  # a signal during the scene's set-up waits for it
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "stderr: $(cat "$work/err")"
echo "ok"
