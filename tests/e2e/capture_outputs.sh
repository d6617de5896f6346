#!/usr/bin/env bash
# What a capture's PATH may be, by the one table of outputs: a name the table
# does not know is refused before anything runs (exit 2, naming the
# containers); a PNG name without a frame number is one picture; a device is
# written into; a name as long as a file name may be is captured; an existing
# file keeps its permissions and a read-only one is refused (exit 3), as the
# tools do; a FIFO is written into once a reader comes, and a signal ends the
# wait for one (128 + N, nothing left). The case is the first argument.
VELTA=$1
case=$2
. "$(dirname "$0")/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_x
mkdir "$work/run" "$work/tmp" && cd "$work/run" || exit 1
export TMPDIR="$work/tmp"

# Frame k of a 10 fps capture is at 100 k ms: --to 300 is three frames.
capture() {  # LABEL ARGS...: a capture that must succeed
  local label=$1
  shift
  "$VELTA" --fps 10 "$@" >"$work/out" 2>"$work/err" || fail "$label: exit code $?: $(cat "$work/err")"
}
no_temporaries() {
  [ -z "$(ls -A "$work/run" "$work/tmp" | grep '^\.velta-')" ] || fail "$1: temporaries left: $(ls -A "$work/run" "$work/tmp")"
}

case $case in
names)
  for name in x.txt x.webm x.gif noextension; do
    "$VELTA" --capture "$name" --to 100 >"$work/out" 2>"$work/err"
    code=$?
    [ "$code" -eq 2 ] || fail "$name: exit code $code, expected 2: $(cat "$work/err")"
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "'$name'.*\.mp4, \.mkv or \.mov" "$work/err" ||
      fail "$name: the message does not name the containers: $(cat "$work/err")"
    [ -z "$(ls -A)" ] || fail "$name: left: $(ls -A)"
  done
  # One picture: the frame at --from, the same bytes as that frame of a sequence.
  capture "one picture" --capture shot.png --from 1000
  capture "the frame in a sequence" --capture 'seq/%05d.png' --from 1000 --to 1001
  [ "$(ls -A | tr '\n' ' ')" = "seq shot.png " ] || fail "one picture: wrote $(ls -A)"
  cmp -s shot.png seq/00010.png || fail "the picture is not the frame at 1000 ms"
  # The README's start-up measure: one picture, the first frame.
  capture "--to 1" --capture first.PNG --to 1
  [ "$(ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 first.PNG)" = "png,640,480" ] ||
    fail "first.PNG is not a 640x480 PNG"
  # Devices are written into, never replaced, and get no temporaries beside them.
  capture "/dev/null" --capture /dev/null --to 300
  [ -c /dev/null ] || fail "/dev/null is no longer a device"
  no_temporaries "/dev/null"
  # A name of 240 characters: its temporaries are cut short.
  long=$(printf 'v%.0s' $(seq 236))
  capture "a long video name" --capture "$long.mp4" --to 300
  [ "$(ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "$long.mp4")" = "3" ] ||
    fail "the long-named video does not hold 3 frames"
  capture "a long frame name" --capture "$long%d.png" --to 300
  [ -s "${long}2.png" ] || fail "the long-named frames are missing: $(ls)"
  no_temporaries "long names"
  ;;
modes)
  # An existing output keeps its permissions (also for root).
  capture "first video" --capture kept.mp4 --to 100
  capture "first frames" --capture 'kept%d.png' --to 200
  chmod 0600 kept.mp4 kept1.png
  capture "video over a 0600 file" --capture kept.mp4 --to 300
  capture "frames over a 0600 file" --capture 'kept%d.png' --to 300
  [ "$(stat -c %a kept.mp4 kept1.png kept2.png | tr '\n' ' ')" = "600 600 644 " ] ||
    fail "permissions after replacing: $(stat -c '%n %a' kept.mp4 kept1.png kept2.png)"
  # A read-only file is refused, as the tools refuse it (as an ordinary user:
  # root may write anything).
  as_user() { "$@"; }
  if [ "$(id -u)" -eq 0 ]; then
    chmod 0755 "$work"
    chown nobody "$work/run" "$work/tmp"
    as_user() { setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; }
  fi
  as_user "$VELTA" --fps 10 --capture 'ro%d.png' --to 200 2>"$work/err" || fail "frames as a user: $(cat "$work/err")"
  as_user "$VELTA" --fps 10 --capture ro.mp4 --to 100 2>"$work/err" || fail "a video as a user: $(cat "$work/err")"
  chmod 0444 ro.mp4 ro1.png
  sums=$(md5sum ro.mp4 ro0.png ro1.png)
  for output in ro.mp4 'ro%d.png'; do
    as_user "$VELTA" --fps 10 --capture "$output" --to 300 >"$work/out" 2>"$work/err"
    code=$?
    [ "$code" -eq 3 ] && [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "Permission denied" "$work/err" ||
      fail "$output over a read-only file: exit code $code: $(cat "$work/err")"
  done
  [ "$(md5sum ro.mp4 ro0.png ro1.png)" = "$sums" ] || fail "a refused capture changed the files"
  [ ! -e ro2.png ] || fail "a refused capture wrote a frame"
  no_temporaries "read-only files"
  ;;
fifo-*)
  # A FIFO as the video (or as the picture): written into once a reader comes.
  kind=${case#fifo-}
  output=out.mp4
  [ "$kind" = png ] && output=shot.png
  mkfifo "$output" || fail "cannot make the FIFO"
  (exec cat "$output" >"$work/got") &
  reader=$!
  # A failed capture never opens the FIFO: the reader must not outlive the test.
  trap "kill $reader 2>/dev/null; $(trap -p EXIT | sed "s/^trap -- '//; s/' EXIT\$//")" EXIT
  capture "into a FIFO" --capture "$output" --to 300
  wait "$reader"
  [ -p "$output" ] || fail "the FIFO was replaced"
  if [ "$kind" = png ]; then
    [ "$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$work/got")" = "png" ] || fail "the FIFO got no PNG"
  else
    [ "$(ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "$work/got")" = "3" ] ||
      fail "the FIFO's reader got no 3-frame video"
  fi
  # Nobody reads: a signal ends the wait for a reader at once.
  (exec "$VELTA" --fps 10 --capture "$output" --to 300 >"$work/out" 2>"$work/err") &
  velta_pid=$!
  # Waiting for the reader: rendered, ffmpeg done, the finished file kept.
  for _ in $(seq 1200); do
    [ -z "$(pgrep -P "$velta_pid")" ] && ls -A "$work/tmp" "$work/run" | grep -q '^\.velta-' && break
    kill -0 "$velta_pid" 2>/dev/null || fail "the capture ended without a reader: $(cat "$work/err")"
    sleep 0.05
  done
  sleep 0.5
  way_out_starts
  kill -s TERM "$velta_pid"
  expect_way_out
  [ "$exit_code" -eq 143 ] || fail "SIGTERM while waiting for the FIFO's reader: exit code $exit_code: $(cat "$work/err")"
  grep -q "interrupted by signal 15" "$work/err" || fail "SIGTERM: $(cat "$work/err")"
  no_temporaries "a FIFO nobody reads"
  ;;
*) fail "unknown case '$case'" ;;
esac
echo "ok"
