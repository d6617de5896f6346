#!/usr/bin/env bash
# Real key presses move about in a playing show. Space pauses it: the frames
# on the screen then stay identical. Home and Left/Right (Shift: 5 s) seek
# while paused to exactly 24000 ms, and the picture there matches the frame
# that `velta --capture` draws at 24000 ms: a mean difference under 1 level
# of 255 per channel, and under 1% of the pixels off by more than 16. The
# title says where the show is. Escape still ends it at once.
VELTA=$1
. "$(dirname "$0")/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_x

watch_first_frame
start_velta --windowed
id=$(wait_window '^velta$') || exit 1  # the failure line is already out
wait_first_frame
xdotool windowfocus --sync "$id"

# The window's picture as raw RGB bytes.
grab() {
  ffmpeg -loglevel error -f x11grab -video_size 640x480 -i "$DISPLAY+0,0" -frames:v 1 \
    -f rawvideo -pix_fmt rgb24 -y "$1" || fail "could not read the screen"
}

pause_at_24000
sleep 1.5  # the seek is performed and drawn at the next frame
grab "$work/paused-1.raw"
sleep 1
grab "$work/paused-2.raw"
cmp -s "$work/paused-1.raw" "$work/paused-2.raw" || fail "the frames of the paused show changed"

way_out_starts
xdotool key Escape
expect_way_out
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code: $(cat "$work/err")"

# The reference frame, rendered off-screen (the capture plays from 0).
mkdir -p "$work/ref"
"$VELTA" --capture "$work/ref/%05d.png" --from 24000 --to 24001 >"$work/capture.log" 2>&1 ||
  fail "the reference capture failed: $(cat "$work/capture.log")"
ffmpeg -loglevel error -i "$work/ref/01440.png" -f rawvideo -pix_fmt rgb24 -y "$work/ref.raw" ||
  fail "could not read the captured frame"
python3 - "$work/paused-1.raw" "$work/ref.raw" <<'PY' || fail "the picture after the seek is not the captured frame at 24000 ms"
import sys
shown = open(sys.argv[1], "rb").read()
captured = open(sys.argv[2], "rb").read()
assert len(shown) == len(captured) == 640 * 480 * 3, (len(shown), len(captured))
diffs = [abs(a - b) for a, b in zip(shown, captured)]
mean = sum(diffs) / len(diffs)
off = sum(1 for i in range(0, len(diffs), 3) if max(diffs[i:i + 3]) > 16) / (640 * 480)
print("mean difference %.3f levels, %.3f%% of pixels off by more than 16" % (mean, 100 * off))
sys.exit(0 if mean < 1.0 and off < 0.01 else 1)
PY
echo "ok"
