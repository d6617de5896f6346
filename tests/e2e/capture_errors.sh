#!/usr/bin/env bash
# Capture errors: one line on stderr, exit code 2 for a bad request, 3 when
# the output cannot be written, 128 + the signal when interrupted; nothing
# under the final name, no temporaries, no folder made for it.
VELTA=$1
. "$(dirname "$0")/lib.sh"
start_x
mkdir "$work/run" && cd "$work/run" || exit 1

expect_error() {  # CODE PATTERN ARGS...: velta fails with one line matching PATTERN
  local code=$1 pattern=$2
  shift 2
  "$VELTA" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$code" ] || fail "velta $*: exit code $got, expected $code: $(cat "$work/err")"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "velta $*: expected one line on stderr, got: $(cat "$work/err")"
  grep -q -- "$pattern" "$work/err" || fail "velta $*: message does not say '$pattern': $(cat "$work/err")"
  [ -z "$(ls -A)" ] || fail "velta $*: left behind: $(ls -A)"
}

expect_error 2 "frame rate" --capture a.mp4 --fps 0
expect_error 2 "frame rate" --capture a.mp4 --fps 2000
expect_error 2 "'x'" --capture a.mp4 --from x
expect_error 2 "below --to" --capture a.mp4 --from 2000 --to 1000
expect_error 2 "unknown option" --capture a.mp4 --tempo 2
expect_error 2 "for playing" --capture a.mp4 --speed 2
expect_error 2 "frame number" --capture 'f%s-%04d.png'
expect_error 3 "No such file" --capture missing/dir/a.mp4
touch "$work/plain" && expect_error 3 "not a directory" --capture "$work/plain/a.mp4"
expect_error 3 "Not a directory" --capture "$work/plain/frames/%04d.png"
mkdir "$work/taken.mp4" && expect_error 3 "is a directory" --capture "$work/taken.mp4"
# No ffmpeg anywhere on PATH: checked before anything is rendered.
mkdir "$work/bin"
without_ffmpeg() { env PATH="$work/bin" "$VELTA_REAL" "$@"; }
VELTA_REAL=$VELTA
VELTA=without_ffmpeg
expect_error 3 "ffmpeg" --capture a.mp4
VELTA=$VELTA_REAL
# A PNG capture needs no ffmpeg.
env PATH="$work/bin" "$VELTA" --capture 'f%04d.png' --fps 1 --to 1 2>"$work/err" ||
  fail "PNG capture without ffmpeg: $(cat "$work/err")"
[ "$(ls -A)" = "f0000.png" ] || fail "PNG capture without ffmpeg wrote: $(ls -A)"
rm f0000.png
# Frames of any size within the driver's limits, both sides even.
expect_error 2 "even" --capture a.mp4 --size 641x480
expect_error 2 "largest frame, [0-9]*x[0-9]*$" --capture 'made/f%04d.png' --size 32766x480
expect_error 2 "largest frame, [0-9]*x[0-9]*$" --capture a.mp4 --size 480x32766
# A range past the end of the show holds no frame.
expect_error 2 "no frame" --capture 'f%04d.png' --fps 1 --from 46000 --to 50000
# A frame pattern's missing folders are made for it, and taken away again
# when the capture fails.
expect_error 2 "no frame" --capture 'made/frames/f%04d.png' --fps 1 --from 46000 --to 50000
# A container the capture does not write: refused before anything runs.
expect_error 2 "\.mp4, \.mkv or \.mov" --capture a.nosuchformat --fps 1 --to 1000

# A later frame's name taken by a folder: found before any frame gets its
# name, so an earlier capture's frames there stay as they were.
"$VELTA" --capture 'taken/%d.png' --fps 10 --from 20000 --to 20200 2>"$work/err" || fail "$(cat "$work/err")"
sums=$(md5sum taken/200.png taken/201.png)
mkdir taken/203.png
"$VELTA" --capture 'taken/%d.png' --fps 10 --from 20000 --to 20500 2>"$work/err"
code=$?
[ "$code" -eq 3 ] && grep -q "taken/203.png': it is a directory" "$work/err" ||
  fail "a frame's name taken by a folder: exit code $code: $(cat "$work/err")"
[ "$(ls -A taken | tr '\n' ' ')" = "200.png 201.png 203.png " ] || fail "left in the folder: $(ls -A taken)"
[ "$(md5sum taken/200.png taken/201.png)" = "$sums" ] || fail "the earlier capture's frames were replaced"
rm -r taken

# Interrupted by a signal: nothing under the final name, no temporaries.
start_long_capture
# Capturing shows nothing on the screen.
visible=$(xdotool search --onlyvisible --name '^velta$' 2>/dev/null)
[ -z "$visible" ] || fail "a capture showed a window: $visible"
way_out_starts
kill -TERM "$velta_pid"
expect_way_out
[ "$exit_code" -eq 143 ] || fail "interrupted capture: exit code $exit_code: $(cat "$work/err")"
grep -q "interrupted by signal 15" "$work/err" || fail "interrupted capture: $(cat "$work/err")"
[ -z "$(ls -A)" ] || fail "interrupted capture left: $(ls -A)"
echo "ok"
