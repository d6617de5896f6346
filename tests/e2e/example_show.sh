#!/usr/bin/env bash
# The example show (examples/aurora.show) with its music made by
# scripts/example-music: it captures to a 20-second video with sound, and it
# plays in a window to its own end (20 s, not the built-in show's 46 s).
VELTA=$1
. "$(dirname "$0")/lib.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
start_x
mkdir "$work/show" && cp "$root"/examples/aurora.show "$root"/examples/*.vtx "$root"/examples/marble.vq "$work/show/" ||
  fail "cannot copy the example"
"$root/scripts/example-music" "$work/show/aurora.mp3" || fail "scripts/example-music failed"

cd "$work" || exit 1
"$VELTA" show/aurora.show --capture aurora.mp4 --fps 10 2>"$work/err" || fail "capture: $(cat "$work/err")"
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 aurora.mp4)
awk -v d="$duration" 'BEGIN { exit !(d >= 19.9 && d <= 20.1) }' || fail "aurora.mp4 lasts $duration s, not 20"
ffprobe -v error -show_entries stream=codec_type -of csv=p=0 aurora.mp4 | grep -qx audio ||
  fail "aurora.mp4 has no sound: the show's music was not found beside it"

# Played from 18 s, it ends by itself about 2 s later with exit code 0.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_velta "$work/show/aurora.show" --windowed --start 18000
id=$(wait_window '^velta') || exit 1
expect_exit_within 20000
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code: $(cat "$work/err")"
echo "ok"
