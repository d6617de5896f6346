#!/usr/bin/env bash
# The whole show in a window: it ends by itself a little after 46 s with exit
# code 0, also without music: with no tundrawaves.mp3, or with a file that is
# not an MP3 (the show is then silent, and says nothing).
VELTA=$1
music=$2   # missing or corrupt
. "$(dirname "$0")/lib.sh"
start_x
case "$music" in
  missing) ;;
  corrupt) head -c 65536 /dev/urandom >"$work/tundrawaves.mp3" ;;
  *) fail "unknown case $music" ;;
esac
started=$(date +%s%N)
start_velta --windowed
wait_window '^velta$' >/dev/null
expect_exit_within 90000
elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code: $(cat "$work/err")"
[ "$elapsed" -ge 46000 ] || fail "the show ended after $elapsed ms, before 46 s"
[ ! -s "$work/err" ] || fail "stderr: $(cat "$work/err")"
echo "ok: ended after $elapsed ms"
