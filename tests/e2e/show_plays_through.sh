#!/usr/bin/env bash
# The show's last seconds in a window, without music: with no
# tundrawaves.mp3, or with a file that is not an MP3 (the show is then
# silent, and says nothing). Started at --start 40000, it ends by itself
# 6 s later, and within 8 s of its first frame (a frame and the shutdown;
# under the sanitizers their leak check comes on top), with exit code 0.
# The upper bound is timed from the first frame seen, not from the start of
# the process: the scene's set-up before it takes seconds on a busy machine
# and is not the show. (The whole 46 s in real time, with music, is played
# by show_music.sh; this needs only the end, and that the music's absence
# holds nothing up.)
VELTA=$1
music=$2   # missing or corrupt
start=40000
length=$(( 46000 - start ))
. "$(dirname "$0")/lib.sh"
start_x
case "$music" in
  missing) ;;
  corrupt) head -c 65536 /dev/urandom >"$work/tundrawaves.mp3" ;;
  *) fail "unknown case $music" ;;
esac
watch_first_frame
started=$(now_ms)
start_velta --windowed --start $start
# --start shows the show's time in the title.
id=$(wait_window '^velta( |$)') || exit 1  # the failure line is already out
wait_first_frame
# Up to the window going (the watcher sees that, and the first frame, some
# 10 ms late, 0.1 s on a busy machine): at least 6 s after velta started,
# which is before the show's clock starts, and at most 8 s after the first
# frame, which is after it (Mesa compiles its shaders while drawing it: up
# to 1.5 s measured with six builds running). Under the sanitizers their
# leak check follows before the process ends.
expect_exit_within $(( length + EXIT_MS + $(leak_check_ms) )) "$first_frame"
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code: $(cat "$work/err")"
for _ in $(seq 50); do [ -s "$work/first_frame.gone" ] && break; sleep 0.02; done
[ -s "$work/first_frame.gone" ] || fail "the watcher did not see the window go"
gone=$(cat "$work/first_frame.gone")
[ $(( gone - started )) -ge "$length" ] ||
  fail "the show ended $(( gone - started )) ms after velta started, before its $length ms"
elapsed=$(( gone - first_frame ))
[ "$elapsed" -le $(( length + EXIT_MS )) ] ||
  fail "the show ended $elapsed ms after its first frame, not within $(( length + EXIT_MS )) ms"
[ ! -s "$work/err" ] || fail "stderr: $(cat "$work/err")"
echo "ok: the window went $elapsed ms after the first frame, $(( gone - started )) ms after velta started"
