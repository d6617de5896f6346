#!/usr/bin/env bash
# SIGTERM (or SIGINT, as Ctrl-C sends) closes the window through the normal
# close path: exit code 0, nothing on stderr (the leak check included).
VELTA=$1
signal=$2   # TERM or INT
. "$(dirname "$0")/lib.sh"
start_x
start_velta --fullscreen
wait_window '^velta$' >/dev/null
sleep 0.5
kill -s "$signal" "$velta_pid"
expect_exit_within 10000
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after SIG$signal: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "stderr: $(cat "$work/err")"
echo "ok"
