#!/usr/bin/env bash
# Real key presses move about in a playing show. Space pauses it: the frames
# on the screen then stay identical. Home and Left/Right (Shift: 5 s) seek
# while paused to exactly 24000 ms, and the picture there is, pixel for
# pixel, the frame `velta --capture` draws at 24000 ms into a window's own
# framebuffer (the capture without framebuffer objects, as a driver without
# them gives). The capture's usual framebuffer object holds the same frame
# but for a few pixels one level apart on edges between the blob's triangles
# (Mesa rasterizes a window's framebuffer upside down, so a pixel centre
# exactly on a shared edge goes to the other triangle): at most 0.05% of the
# pixels, none off by more than one level. The title says where the show is.
# Escape still ends it at once.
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

escape_ends_show "$id"

# The reference frames, rendered off-screen (the capture plays from 0): into
# a window's framebuffer, and into the capture's framebuffer object.
reference() {  # NAME [ENV...]: the capture's frame at 24000 ms as $work/NAME.raw
  local name=$1
  shift
  mkdir -p "$work/$name"
  env "$@" "$VELTA" --capture "$work/$name/%05d.png" --from 24000 --to 24001 >"$work/capture.log" 2>&1 ||
    fail "the reference capture ($name) failed: $(cat "$work/capture.log")"
  ffmpeg -loglevel error -i "$work/$name/01440.png" -f rawvideo -pix_fmt rgb24 -y "$work/$name.raw" ||
    fail "could not read the captured frame ($name)"
}
reference window MESA_GL_VERSION_OVERRIDE=2.1 MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object
reference fbo
python3 - "$work/paused-1.raw" "$work/window.raw" "$work/fbo.raw" <<'PY' || fail "the picture after the seek is not the captured frame at 24000 ms"
import sys
shown, window, fbo = (open(name, "rb").read() for name in sys.argv[1:4])
assert len(shown) == len(window) == len(fbo) == 640 * 480 * 3, (len(shown), len(window), len(fbo))
def differing(a, b):
    pixels = [i // 3 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]]
    largest = max((abs(x - y) for x, y in zip(a, b)), default=0)
    return pixels, largest
same_target, _ = differing(shown, window)
other_target, largest = differing(shown, fbo)
print("against the capture into a window: %d pixels differ; into its framebuffer object: %d pixels, "
      "by at most %d levels" % (len(same_target), len(other_target), largest))
sys.exit(0 if not same_target and len(other_target) <= 640 * 480 // 2000 and largest <= 1 else 1)
PY
echo "ok"
