#!/usr/bin/env bash
# The whole show in a window: it ends by itself after 46 s, and within 48 s
# of its first frame (a frame and the shutdown; under the sanitizers their
# leak check comes on top), with exit code 0, also without music: with no
# tundrawaves.mp3, or with a file that is not an MP3 (the show is then
# silent, and says nothing). The upper bound is timed from the first frame
# seen, not from the start of the process: the scene's set-up before it
# takes seconds on a busy machine and is not the show.
VELTA=$1
music=$2   # missing or corrupt
. "$(dirname "$0")/lib.sh"
start_x
case "$music" in
  missing) ;;
  corrupt) head -c 65536 /dev/urandom >"$work/tundrawaves.mp3" ;;
  *) fail "unknown case $music" ;;
esac
watch_first_frame
started=$(now_ms)
start_velta --windowed
id=$(wait_window '^velta$') || exit 1  # the failure line is already out
wait_first_frame
# Up to the window going (the watcher sees that, and the first frame, some
# 10 ms late, 0.1 s on a busy machine): at least 46 s after velta started,
# which is before the show's clock starts, and at most 48 s after the first
# frame, which is after it (Mesa compiles its shaders while drawing it: up
# to 1.5 s measured with six builds running, so a show 5% slow may still
# pass there, one 10% slow fails). Under the sanitizers their leak check
# follows before the process ends.
expect_exit_within $(( 46000 + EXIT_MS + $(leak_check_ms) )) "$first_frame"
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code: $(cat "$work/err")"
for _ in $(seq 50); do [ -s "$work/first_frame.gone" ] && break; sleep 0.02; done
[ -s "$work/first_frame.gone" ] || fail "the watcher did not see the window go"
gone=$(cat "$work/first_frame.gone")
[ $(( gone - started )) -ge 46000 ] || fail "the show ended $(( gone - started )) ms after velta started, before 46 s"
elapsed=$(( gone - first_frame ))
[ "$elapsed" -le $(( 46000 + EXIT_MS )) ] || fail "the show ended $elapsed ms after its first frame, not within 48 s"
[ ! -s "$work/err" ] || fail "stderr: $(cat "$work/err")"
echo "ok: the window went $elapsed ms after the first frame, $(( gone - started )) ms after velta started"
