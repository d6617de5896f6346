#!/usr/bin/env bash
# SIGTERM, SIGINT (as Ctrl-C sends) or SIGHUP closes the window through the
# normal close path and ends velta with 128 + the signal and one line on
# stderr (nothing else: the leak check included).
#   running  the signal once the show draws: it ends within EXIT_MS
#   setup    the signal as soon as the window is there, maybe while the
#            scene is still being set up: that is waited for (seconds on a
#            busy machine, under the sanitizers), so only there the bound
#            is long
#   question the signal while the full-screen question waits for its
#            answer, to velta's whole process group as a terminal's Ctrl-C
#            is (the box's own process gets it too): velta ends at once,
#            the box with it, and the line is said once
VELTA=$1
signal=$2   # TERM, INT or HUP
stage=${3:-running}
. "$(dirname "$0")/lib.sh"
start_x
if [ "$stage" = question ]; then
  # A process group of its own (setsid executes velta: $! is velta).
  (cd "$work" && exec setsid "$VELTA" >"$work/out" 2>"$work/err") &
  velta_pid=$!
  wait_message_box >/dev/null || exit 1
  way_out_starts
  kill -s "$signal" -- "-$velta_pid"
  expect_way_out
  expect_interrupted "$signal"
  for _ in $(seq 50); do [ -z "$(question_box_id)" ] && break; sleep 0.1; done
  [ -z "$(question_box_id)" ] || fail "the question box outlived velta"
  echo "ok"
  exit 0
fi
watch_first_frame
start_velta --fullscreen
id=$(wait_window '^velta$') || exit 1  # the failure line is already out
case "$stage" in
  running)
    wait_first_frame
    way_out_starts
    kill -s "$signal" "$velta_pid"
    expect_way_out ;;
  setup)
    kill -s "$signal" "$velta_pid"
    expect_exit_within 60000 ;;
  *) fail "unknown stage $stage" ;;
esac
expect_interrupted "$signal"
echo "ok"
