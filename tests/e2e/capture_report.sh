#!/usr/bin/env bash
# What a capture tells a script that reads its stderr (a pipe here, not a
# terminal): a progress line every ten seconds or so, no carriage returns,
# and at the end one line naming what was written; on a failure only the
# error's line; with --quiet nothing but errors.
#   lines:    the closing line of each kind of output, failures, --quiet
#   progress: captures slowed by an encoder that takes a frame a second
VELTA=$1
CASE=$2
. "$(dirname "$0")/lib.sh"
start_x
mkdir "$work/run" && cd "$work/run" || exit 1

NO_SOUND='^velta: the video will have no sound: '
PROGRESS='^velta: frame [0-9]+ of [0-9]+ \([0-9]+%\)(, [0-9]+\.[0-9] frames/s, ([0-9]+ min )?[0-9]+ s left)?$'
TOOK='in [0-9]+\.[0-9] s'

# stderr of the last run: every line but the last a progress line or the
# notice of a video without sound, no '\r', and the last line matching the
# extended regular expression $1 whole.
expect_last_line() {
  ! grep -q $'\r' "$work/err" || fail "a carriage return on stderr that is no terminal: $(cat -A "$work/err")"
  local last others
  last=$(tail -n 1 "$work/err")
  [[ $last =~ ^$1$ ]] || fail "the last line is '$last', not matching '$1'; stderr: $(cat "$work/err")"
  others=$(head -n -1 "$work/err" | grep -v -E -e "$PROGRESS" -e "$NO_SOUND")
  [ -z "$others" ] || fail "lines besides progress before the last: $others"
}

# Runs velta (stdout to $work/out, stderr to $work/err); fails unless it exits with $1.
run_velta() {  # CODE ARGS...
  local want=$1
  shift
  "$VELTA" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$want" ] || fail "velta $*: exit code $got, expected $want: $(cat "$work/err")"
}

case "$CASE" in
lines)
  # A video without music says so, the notice before the first frame.
  run_velta 0 --capture silent.mp4 --fps 10 --from 44000
  expect_last_line "velta: wrote silent\.mp4: 20 frames, 2\.000 s, without audio, $TOOK"
  grep -q "$NO_SOUND" "$work/err" || fail "no notice of the missing music: $(cat "$work/err")"

  make_music tundrawaves.mp3
  run_velta 0 --capture 'sound track.mkv' --fps 25 --from 1000 --to 3000
  expect_last_line "velta: wrote sound track\.mkv: 50 frames, 2\.000 s, with audio, $TOOK"
  # A fractional rate: the frames' running time at that rate.
  run_velta 0 --capture ntsc.mov --fps 30000/1001 --from 45000
  expect_last_line "velta: wrote ntsc\.mov: 30 frames, 1\.001 s, with audio, $TOOK"

  # PNG frames: the first and the last file, numbered by the frame index.
  run_velta 0 --capture 'f/%04d.png' --fps 10 --from 20000 --to 20200
  expect_last_line "velta: wrote f/0200\.png to f/0201\.png: 2 frames, 0\.200 s, $TOOK"
  [ "$(ls f | tr '\n' ' ')" = "0200.png 0201.png " ] || fail "frames written: $(ls f)"
  run_velta 0 --capture 'one/%d.png' --fps 1 --from 7000 --to 7001
  expect_last_line "velta: wrote one/7\.png: 1 frame, 1\.000 s, $TOOK"
  # One picture: the time of the frame it shows.
  run_velta 0 --capture shot.png --from 24000
  expect_last_line "velta: wrote shot\.png: the frame at 24\.000 s, $TOOK"

  # Into a pipe that is standard output.
  "$VELTA" --capture /dev/stdout --fps 10 --from 45000 2>"$work/err" | cat >piped.mkv
  [ "${PIPESTATUS[0]}" -eq 0 ] || fail "capture into standard output: $(cat "$work/err")"
  expect_last_line "velta: wrote to standard output: 10 frames, 1\.000 s, with audio, $TOOK"
  frames=$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 piped.mkv)
  [ "$frames" = "10" ] || fail "standard output got $frames frames, expected 10"
  # A device that is not standard output is named.
  run_velta 0 --capture /dev/null --fps 10 --from 45000
  expect_last_line "velta: wrote /dev/null: 10 frames, 1\.000 s, with audio, $TOOK"

  # --quiet: nothing on stderr when it went well.
  run_velta 0 --quiet --capture quiet.mp4 --fps 10 --from 45000
  [ -s quiet.mp4 ] || fail "--quiet wrote no video"
  [ ! -s "$work/err" ] || fail "--quiet printed: $(cat "$work/err")"
  run_velta 0 --capture 'q/%04d.png' --fps 10 --from 20000 --to 20200 --quiet
  [ ! -s "$work/err" ] || fail "--quiet printed for frames: $(cat "$work/err")"

  # Failures, with and without --quiet: the error's line alone.
  for quiet in "" --quiet; do
    run_velta 3 $quiet --capture missing/dir/a.mp4 --fps 10 --from 45000
    expect_last_line "velta: cannot write into 'missing/dir': No such file or directory"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$quiet: more than the error: $(cat "$work/err")"
    # Found after frames were drawn: a later frame's name taken by a folder.
    rm -rf taken && mkdir -p taken/0203.png
    run_velta 3 $quiet --capture 'taken/%04d.png' --fps 10 --from 20000 --to 20500
    expect_last_line "velta: cannot write 'taken/0203\.png': it is a directory"
  done
  # After every frame was written: the encoder fails putting the video and
  # the soundtrack together.
  mkdir "$work/bin"
  real_ffmpeg=$(command -v ffmpeg)
  cat >"$work/bin/ffmpeg" <<SH
#!/bin/sh
case " \$* " in *" -c copy "*) echo "no room for the mux" >&2; exit 1 ;; esac
exec "$real_ffmpeg" "\$@"
SH
  chmod +x "$work/bin/ffmpeg"
  PATH="$work/bin:$PATH" run_velta 3 --capture late.mp4 --fps 10 --from 45000
  expect_last_line "velta: ffmpeg failed: no room for the mux"
  [ ! -e late.mp4 ] || fail "a failed mux left late.mp4"

  # An interrupted capture: the interruption's line, nothing written.
  start_long_capture
  kill -TERM "$velta_pid"
  wait "$velta_pid"
  code=$?
  velta_pid=""
  [ "$code" -eq 143 ] || fail "interrupted capture: exit code $code: $(cat "$work/err")"
  expect_last_line "velta: capture interrupted by signal 15 .*; nothing written"
  ;;

progress)
  # An ffmpeg whose input takes one frame (640 x 480 in 4:2:0) a second:
  # the capture lasts about as many seconds as it has frames, whatever the
  # machine, the render thread waiting on the encoder as it would on a slow one.
  mkdir "$work/bin"
  real_ffmpeg=$(command -v ffmpeg)
  cat >"$work/throttle.py" <<'PY'
import sys, time
while True:
    frame = sys.stdin.buffer.read(640 * 480 * 3 // 2)
    if not frame:
        break
    sys.stdout.buffer.write(frame)
    sys.stdout.buffer.flush()
    time.sleep(1)
PY
  cat >"$work/bin/ffmpeg" <<SH
#!/bin/sh
case " \$* " in *" rawvideo "*) python3 "$work/throttle.py" | "$real_ffmpeg" "\$@"; exit \$? ;; esac
exec "$real_ffmpeg" "\$@"
SH
  chmod +x "$work/bin/ffmpeg"
  make_music tundrawaves.mp3
  # The same with --quiet beside it: no line at all.
  (PATH="$work/bin:$PATH" exec "$VELTA" --quiet --capture quiet.mp4 --fps 10 --to 1500 \
    >"$work/quiet.out" 2>"$work/quiet.err") &
  quiet_pid=$!
  started=$(now_ms)
  PATH="$work/bin:$PATH" run_velta 0 --capture slow.mp4 --fps 10 --to 2500
  seconds=$(( ($(now_ms) - started) / 1000 ))
  wait "$quiet_pid" || fail "the quiet capture failed: $(cat "$work/quiet.err")"
  [ ! -s "$work/quiet.err" ] || fail "--quiet printed: $(cat "$work/quiet.err")"
  [ -s quiet.mp4 ] || fail "--quiet wrote no video"
  cat "$work/err"
  expect_last_line "velta: wrote slow\.mp4: 25 frames, 2\.500 s, with audio, in [0-9]+\.[0-9] s"
  [ "$seconds" -ge 15 ] || fail "the slowed capture took $seconds s: the encoder was not slowed"
  lines=$(grep -c -E "$PROGRESS" "$work/err")
  # Ten seconds or so apart: at least one in 15 s, never more than the time allows.
  [ "$lines" -ge 1 ] || fail "no progress line in $seconds s"
  [ "$lines" -le $(( seconds / 10 + 1 )) ] || fail "$lines progress lines in $seconds s"
  grep -E "$PROGRESS" "$work/err" | grep -q -v ' of 25 ' && fail "a progress line not counting the 25 frames"
  # A rate no lower than the frames done in the whole run's time allows
  # (each line's own time is shorter), to its one decimal.
  grep -E "$PROGRESS" "$work/err" | awk -v s="$seconds" '
    / frames\/s/ { done = $3; rate = $7; if (rate + 0.05 < done / s) bad = bad $0 "; " }
    END { if (bad != "") { print bad; exit 1 } }' || fail "a rate below the frames done over $seconds s"
  # Counting up.
  grep -E "$PROGRESS" "$work/err" | sed 's/^velta: frame \([0-9]*\) .*/\1/' | sort -n -c ||
    fail "progress lines not in order: $(cat "$work/err")"
  ;;
*)
  fail "unknown case '$CASE'"
  ;;
esac
echo "ok"
