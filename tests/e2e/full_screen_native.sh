#!/usr/bin/env bash
# Full screen on a 1920 x 1080 screen draws a still picture at the screen's
# own resolution (dynamic resolution draws smaller only while frames must
# keep up): the 4:3 picture is 1440 x 1080 in the middle, drawn at that size
# (not a 640 x 480 picture scaled up), with black bars of 240 pixels left and
# right.
# The show is paused at exactly 24000 ms (Space, Home, then seeks) and the
# screen is compared with `velta --capture --size 1920x1080` at 24000 ms: a
# mean difference under 0.7 levels of 255 per channel and under 1% of the
# pixels off by more than 16, bars exactly black. The same picture scaled up
# from 640 x 480 must fail that comparison, or the check would prove nothing.
VELTA=$1
. "$(dirname "$0")/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_x 1920x1080

start_velta --fullscreen
id=$(wait_window '^velta$') || exit 1  # the failure line is already out
for _ in $(seq 50); do  # full screen is entered right after the window appears
  [ "$(geometry "$id")" = "0 0 1920 1080" ] && break
  sleep 0.1
done
[ "$(geometry "$id")" = "0 0 1920 1080" ] || fail "the window is '$(geometry "$id")', not the whole screen"
xdotool windowfocus --sync "$id"
pause_at_24000
sleep 2  # the seek is performed and drawn at the next frame
ffmpeg -loglevel error -f x11grab -video_size 1920x1080 -i "$DISPLAY+0,0" -frames:v 1 \
  -f rawvideo -pix_fmt rgb24 -y "$work/shown.raw" || fail "could not read the screen"
escape_ends_show "$id"

# The references: drawn at 1920 x 1080, and drawn at 640 x 480 then scaled
# into the same place (what full screen drew before).
mkdir -p "$work/ref"
"$VELTA" --capture "$work/ref/wide%05d.png" --size 1920x1080 --from 24000 --to 24001 >"$work/capture.log" 2>&1 &&
  "$VELTA" --capture "$work/ref/small%05d.png" --from 24000 --to 24001 >>"$work/capture.log" 2>&1 ||
  fail "the reference captures failed: $(cat "$work/capture.log")"
ffmpeg -loglevel error -i "$work/ref/wide01440.png" -f rawvideo -pix_fmt rgb24 -y "$work/wide.raw" &&
  ffmpeg -loglevel error -i "$work/ref/small01440.png" -vf "scale=1440:1080:flags=bilinear,pad=1920:1080:240:0:black" \
    -f rawvideo -pix_fmt rgb24 -y "$work/scaled.raw" || fail "could not read the captured frames"
python3 - "$work/shown.raw" "$work/wide.raw" "$work/scaled.raw" <<'PY' || fail "full screen is not the picture drawn at 1440 x 1080 between black bars"
import sys
W, H = 1920, 1080
shown, wide, scaled = (open(p, "rb").read() for p in sys.argv[1:4])
assert len(shown) == len(wide) == len(scaled) == W * H * 3, (len(shown), len(wide), len(scaled))
bars = [shown[(y * W + x) * 3 + c] for y in range(0, H, 7) for x in list(range(0, 240)) + list(range(1680, W)) for c in range(3)]
assert max(bars) == 0, "the bars are not black"
inside = [shown[(y * W + x) * 3 + c] for y in range(0, H, 7) for x in (240, 241, 1678, 1679) for c in range(3)]
assert max(inside) > 0, "the picture does not reach 240 .. 1679"
def compare(a, b):
    mean = sum(abs(x - y) for x, y in zip(a, b)) / len(a)
    off = sum(1 for i in range(0, len(a), 3) if max(abs(a[i + c] - b[i + c]) for c in range(3)) > 16) / (W * H)
    return mean, off
mean, off = compare(shown, wide)
print("against the 1920 x 1080 capture: mean difference %.3f levels, %.3f%% of pixels off by more than 16" % (mean, 100 * off))
smean, soff = compare(shown, scaled)
print("against 640 x 480 scaled up: mean difference %.3f levels, %.3f%% of pixels off by more than 16" % (smean, 100 * soff))
ok = mean < 0.7 and off < 0.01 and not (smean < 0.7 and soff < 0.01)
sys.exit(0 if ok else 1)
PY
echo "ok"
