#!/usr/bin/env bash
# What a maker reaches for, with real key presses.
#   step:  --paused --start 24000 waits there (the title says so) and, left
#          alone, takes next to no CPU; . and , step 60 fps frames, and each
#          picture is, pixel for pixel, the capture's frame there (rendered
#          into a window's own framebuffer, as in transport_pause_seek.sh);
#          a paused window drawn over again on expose and on resize; F12 and
#          S save the frame on the screen as velta-023966.png and
#          velta-023966-2.png, the picture on the screen, with one line each
#          and no temporary left.
#   title: --no-vsync shows the status title from the start; without it, on
#          a display with no vsync (Xvfb), the frames come at most at about
#          its refresh rate (60 Hz: Xvfb reports none).
VELTA=$1
CASE=$2
. "$(dirname "$0")/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_x

# The screen's top-left W x H as raw RGB bytes (the window sits there).
grab() {
  ffmpeg -loglevel error -f x11grab -draw_mouse 0 -video_size "${2:-640x480}" -i "$DISPLAY+0,0" -frames:v 1 \
    -f rawvideo -pix_fmt rgb24 -y "$1" || fail "could not read the screen"
}

# CPU seconds (user + system, all threads) velta has used so far.
cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ printf "%.2f", ($14 + $15) / hz }' "/proc/$velta_pid/stat"
}

case $CASE in
step)
  start_velta --windowed --paused --start 24000
  id=$(wait_window '^velta') || exit 1
  wait_title '^velta  24\.000 s  [0-9]+ fps  paused$'
  xdotool windowfocus --sync "$id"

  sleep 1
  before=$(cpu_seconds)
  sleep 3
  after=$(cpu_seconds)
  echo "paused: $before -> $after CPU seconds over 3 s"
  awk -v a="$before" -v b="$after" 'BEGIN { exit !(b - a < 0.2) }' ||
    fail "a paused show used $(awk -v a="$before" -v b="$after" 'BEGIN { print b - a }') CPU seconds in 3 s"

  xdotool key period period period
  wait_title '^velta  24\.050 s  [0-9]+ fps  paused$'
  sleep 0.5
  grab "$work/forward.raw"
  xdotool key comma comma comma comma comma
  wait_title '^velta  23\.966 s  [0-9]+ fps  paused$'
  sleep 0.5
  grab "$work/back.raw"

  # Hidden and shown again, the picture is drawn again.
  xdotool windowunmap --sync "$id"
  xdotool windowmap --sync "$id"
  xdotool windowfocus --sync "$id"  # lost with the unmapping
  sleep 1
  grab "$work/exposed.raw"
  cmp -s "$work/back.raw" "$work/exposed.raw" || fail "the paused show did not draw its frame again on expose"

  xdotool key F12
  for _ in $(seq 100); do [ "$(grep -c '^velta: saved' "$work/err")" -ge 1 ] && break; sleep 0.1; done
  xdotool key s
  for _ in $(seq 100); do [ "$(grep -c '^velta: saved' "$work/err")" -ge 2 ] && break; sleep 0.1; done
  expected="velta: saved the frame at 23.966 s as $work/velta-023966.png (640x480)
velta: saved the frame at 23.966 s as $work/velta-023966-2.png (640x480)"
  [ "$(cat "$work/err")" = "$expected" ] || fail "stderr is not the two lines expected: $(cat "$work/err")"
  for name in velta-023966.png velta-023966-2.png; do
    ffmpeg -loglevel error -i "$work/$name" -f rawvideo -pix_fmt rgb24 -y "$work/$name.raw" || fail "$name does not read"
    cmp -s "$work/back.raw" "$work/$name.raw" || fail "$name is not the picture on the screen"
  done
  leftovers=$(cd "$work" && ls -A | grep '^\.velta-')
  [ -z "$leftovers" ] || fail "temporaries left: $leftovers"

  # A bigger window: the picture drawn again at the new size.
  xdotool windowsize --sync "$id" 800 600
  sleep 1
  grab "$work/resized.raw" 800x600
  python3 - "$work/resized.raw" <<'PY' || fail "the paused show was not drawn again at its new size"
import sys
data, width = open(sys.argv[1], "rb").read(), 800
strip = [data[(y * width + x) * 3:(y * width + x) * 3 + 3] for y in range(0, 600, 5) for x in range(660, 800, 5)]
drawn = sum(1 for p in strip if max(p) > 40) / len(strip)
print("the new part of the window: %.0f%% drawn" % (drawn * 100))
sys.exit(0 if drawn > 0.5 else 1)
PY

  way_out_starts
  xdotool key Escape
  expect_way_out
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code: $(cat "$work/err")"

  mkdir -p "$work/frames"
  MESA_GL_VERSION_OVERRIDE=2.1 MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object \
    "$VELTA" --capture "$work/frames/%05d.png" --from 23966 --to 24051 >"$work/capture.log" 2>&1 ||
    fail "the reference capture failed: $(cat "$work/capture.log")"
  for pair in forward:01443 back:01438; do
    shown=${pair%%:*} frame=${pair#*:}
    ffmpeg -loglevel error -i "$work/frames/$frame.png" -f rawvideo -pix_fmt rgb24 -y "$work/$frame.raw" ||
      fail "could not read the captured frame $frame"
    cmp -s "$work/$shown.raw" "$work/$frame.raw" || fail "the frame stepped to ($shown) is not the capture's frame $frame"
  done
  ;;
title)
  start_velta --windowed --no-vsync
  id=$(wait_window '^velta') || exit 1
  wait_title '^velta  [0-9]+\.[0-9]{3} s  [0-9]+ fps$'
  echo "--no-vsync: $title"
  xdotool key --window "$id" Escape
  expect_exit_within 30000

  start_velta --windowed --start 2000
  id=$(wait_window '^velta') || exit 1
  wait_title '^velta  [0-9]+\.[0-9]{3} s  [0-9]+ fps$'
  highest=0
  for _ in $(seq 12); do
    sleep 0.25
    rate=$(xdotool getwindowname "$id" | sed -n 's/.*  \([0-9]*\) fps.*/\1/p')
    [ -n "$rate" ] && [ "$rate" -gt "$highest" ] && highest=$rate
  done
  echo "paced: at most $highest fps in the title"
  [ "$highest" -le 70 ] || fail "$highest fps on a display of 60 Hz without vsync"
  xdotool key --window "$id" Escape
  expect_exit_within 30000
  ;;
*)
  fail "unknown case '$CASE'"
  ;;
esac
echo "ok"
