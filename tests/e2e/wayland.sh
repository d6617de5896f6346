#!/usr/bin/env bash
# velta under a real Wayland compositor: a headless sway (pixman renderer, no
# input devices, XWayland off), keys from wtype, screenshots from grim.
#   plays        with DISPLAY naming a live X server too, velta shows itself
#                natively in sway (Wayland is preferred) and ends by itself
#                (started at 38 s: the same end as after a whole show);
#   escape       Escape ends the windowed show, exit code 0;
#   full_screen  --fullscreen covers the 1920 x 1080 output in sway's own
#                full-screen state, drawn at 1920 x 1080: paused at 2 s it is
#                the capture of --size 1920x1080 (bars black; mean difference
#                under 0.7 levels, under 1% of pixels off by more than 16);
#   full_screen_scaled
#                --fullscreen --size 640x480 on the 1920 x 1080 output: the
#                compositor scales it (viewporter): every buffer velta gives
#                it once its viewport is set is 854 x 480 (the output at the
#                picture's scale), stretched over the output; paused at 2 s
#                the bars are black and the picture is the 640 x 480
#                capture's (sway's pixman renderer drops the viewport's
#                fraction of a pixel: a column either side is left free);
#   paused_frame the 640 x 480 window paused at 2 s against the capture's
#                frame at 2000 ms: at most 0.1% of the pixels differ, none by
#                more than one level. llvmpipe draws into a Wayland window's
#                32-bit buffer through its 8-bit "linear" fast path, whose
#                rounding differs from the general path the capture's
#                framebuffer takes (69 pixels by one level; with
#                LP_PERF=no_linear on both, none differ);
#   question_yes / question_no
#                without zenity SDL shows no box on Wayland: velta asks in its
#                own window; Return fills the output, Escape opens the
#                640 x 480 window;
#   shift        Shift sent as modifier state alone (wtype -M shift: no key
#                event of its own) still makes Right a 5 s seek;
#   capture      WAYLAND_DISPLAY (sway) and DISPLAY (a stale one) set: the
#                capture connects to neither and its frames are the bytes of
#                a capture without any display.
VELTA=$1
case_name=$2
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
wayland_work

# Compares two raw RGB pictures of $3 x $4; prints the figures. Mode "exact":
# at most $5 pixels differ, none by more than one level; mode "close": the
# full-screen bounds above.
compare_pictures() {
  python3 - "$@" <<'PY'
import sys
a, b = (open(p, "rb").read() for p in sys.argv[1:3])
W, H, mode = int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
assert len(a) == len(b) == W * H * 3, (len(a), len(b), W * H * 3)
pixels = [max(abs(a[i + c] - b[i + c]) for c in range(3)) for i in range(0, len(a), 3)]
differ = sum(1 for d in pixels if d)
worst = max(pixels)
mean = sum(abs(x - y) for x, y in zip(a, b)) / len(a)
print("%d of %d pixels differ, by at most %d levels; mean difference %.3f levels" % (differ, W * H, worst, mean))
if mode == "exact":
    sys.exit(0 if worst <= 1 and differ <= W * H // 1000 else 1)
off = sum(1 for d in pixels if d > 16) / (W * H)
sys.exit(0 if mean < 0.7 and off < 0.01 else 1)
PY
}

case "$case_name" in
  plays)
    start_xvfb
    start_sway
    start_velta_as_user --windowed --start 38000
    wait_sway_window '^velta' >/dev/null
    [ -z "$(xdotool search --name '^velta' 2>/dev/null)" ] || fail "velta opened its window on X, not on Wayland"
    expect_exit_within 30000
    [ "$exit_code" -eq 0 ] || fail "exit code $exit_code: $(cat "$work/err")"
    [ ! -s "$work/err" ] || fail "stderr: $(cat "$work/err")"
    ;;
  escape)
    start_sway
    start_velta_as_user --windowed
    wait_sway_window '^velta$' >/dev/null
    key_until_exit Escape
    [ "$exit_code" -eq 0 ] || fail "exit code $exit_code: $(cat "$work/err")"
    ;;
  full_screen)
    # As in full_screen_native.sh: the leak checker's own thread crashes at
    # velta's exit after full screen drawn off-screen and scaled
    # ("Tracer caught signal 11"); the other cases keep it.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    start_sway 1920x1080
    start_velta_as_user --fullscreen
    wait_sway_window '^velta$' >/dev/null
    seen=""
    for _ in $(seq 50); do  # full screen is entered right after the window appears
      seen=$(sway_windows | grep -E '^velta' | cut -f2,3)
      [ "$seen" = $'0 0 1920 1080\t1' ] && break
      sleep 0.1
    done
    [ "$seen" = $'0 0 1920 1080\t1' ] || fail "the window is '$seen', not full screen over the output"
    pause_at 2
    as_user grim "$work/run/shown.png" || fail "grim failed"
    key_until_exit Escape
    [ "$exit_code" -eq 0 ] || fail "exit code $exit_code: $(cat "$work/err")"
    (cd "$work/run" && as_user "$VELTA" --capture "$work/run/f%05d.png" --size 1920x1080 --from 2000 --to 2001) ||
      fail "the reference capture failed"
    raw_rgb "$work/run/shown.png" "$work/shown.raw"
    raw_rgb "$work/run/f00120.png" "$work/captured.raw"
    python3 - "$work/shown.raw" <<'PY' || fail "the bars beside the 1440 x 1080 picture are not black"
import sys
W, H = 1920, 1080
shown = open(sys.argv[1], "rb").read()
bars = [shown[(y * W + x) * 3 + c] for y in range(0, H, 7) for x in list(range(0, 240)) + list(range(1680, W)) for c in range(3)]
sys.exit(0 if max(bars) == 0 else 1)
PY
    compare_pictures "$work/shown.raw" "$work/captured.raw" 1920 1080 close ||
      fail "full screen is not the picture drawn at 1920 x 1080"
    ;;
  full_screen_scaled)
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # as full_screen
    start_sway 1920x1080
    WAYLAND_DEBUG=1 start_velta_as_user --fullscreen --size 640x480
    wait_sway_window '^velta$' >/dev/null
    pause_at 2
    as_user grim "$work/run/shown.png" || fail "grim failed"
    key_until_exit Escape
    [ "$exit_code" -eq 0 ] || fail "exit code $exit_code: $(grep -v '^\[' "$work/err" | tail -n 3)"
    python3 - "$work/err" <<'PY' || fail "velta did not hand the compositor its small buffer"
import re, sys
log = open(sys.argv[1], errors="replace").read()
start = log.find("wp_viewport@")
destinations = set(re.findall(r"wp_viewport@\d+\.set_destination\((-?\d+), (-?\d+)\)", log))
sizes = set(re.findall(r"create_buffer\(new id wl_buffer@\d+, \d+, (\d+), (\d+),", log[start:])) if start >= 0 else set()
print("destinations %s, buffers after the viewport %s" % (sorted(destinations), sorted(sizes)))
sys.exit(0 if start >= 0 and destinations == {("1920", "1080")} and sizes == {("854", "480")} else 1)
PY
    (cd "$work/run" && as_user "$VELTA" --capture "$work/run/f%05d.png" --from 2000 --to 2001) ||
      fail "the reference capture failed"
    # The picture brought back to 640 x 480, against the capture's.
    ffmpeg -loglevel error -i "$work/run/shown.png" -vf crop=1440:1080:240:0,scale=640:480:flags=area \
      -f rawvideo -pix_fmt rgb24 -y "$work/shown.raw" || fail "cannot read the screenshot"
    raw_rgb "$work/run/shown.png" "$work/screen.raw"
    raw_rgb "$work/run/f00120.png" "$work/captured.raw"
    python3 - "$work/screen.raw" "$work/shown.raw" "$work/captured.raw" <<'PY' || fail "the scaled full screen is not the picture"
import sys
screen, shown, captured = (open(p, "rb").read() for p in sys.argv[1:4])
W, H = 1920, 1080
bars = max(screen[(y * W + x) * 3 + c] for y in range(0, H, 7) for x in list(range(0, 239)) + list(range(1681, W))
           for c in range(3))
mean = sum(abs(a - b) for a, b in zip(shown, captured)) / len(captured)
print("bars at most %d; the picture %.2f levels from the capture's on average" % (bars, mean))
sys.exit(0 if bars == 0 and mean < 4 else 1)
PY
    ;;
  paused_frame)
    start_sway
    start_velta_as_user --windowed
    wait_sway_window '^velta$' >/dev/null
    pause_at 2
    read -r x y w h <<<"$(wait_sway_window '^velta ' | cut -f2)"
    [ "$w $h" = "640 480" ] || fail "the window is $w x $h"
    as_user grim -g "$x,$y ${w}x$h" "$work/run/shown.png" || fail "grim failed"
    key_until_exit Escape
    [ "$exit_code" -eq 0 ] || fail "exit code $exit_code: $(cat "$work/err")"
    (cd "$work/run" && as_user "$VELTA" --capture "$work/run/f%05d.png" --from 2000 --to 2001) ||
      fail "the reference capture failed"
    raw_rgb "$work/run/shown.png" "$work/shown.raw"
    raw_rgb "$work/run/f00120.png" "$work/captured.raw"
    compare_pictures "$work/shown.raw" "$work/captured.raw" 640 480 exact ||
      fail "the paused frame is not the capture's frame"
    ;;
  question_yes | question_no)
    command -v zenity >/dev/null && fail "zenity is installed: SDL would show its box, not velta's window"
    start_sway 1920x1080
    start_velta_as_user
    wait_sway_window '^Dialog::Query\(FULLSCREEN\)$' >/dev/null
    as_user grim "$work/run/question.png" || fail "grim failed"
    if [ "$case_name" = question_yes ]; then
      keys -k Return
      want=$'0 0 1920 1080\t1'
    else
      keys -k Escape
      want=$'640 300 640 480\t0'
    fi
    seen=""
    for _ in $(seq 100); do
      seen=$(sway_windows | grep -E '^velta' | cut -f2,3)
      [ "$seen" = "$want" ] && break
      sleep 0.1
    done
    [ "$seen" = "$want" ] || fail "after the answer the window is '$seen', expected '$want': $(sway_windows)"
    [ -z "$(sway_windows | grep -F 'Dialog::Query')" ] || fail "the question window is still there"
    key_until_exit Escape
    [ "$exit_code" -eq 0 ] || fail "exit code $exit_code: $(cat "$work/err")"
    [ ! -s "$work/err" ] || fail "stderr: $(cat "$work/err")"
    ;;
  capture)
    start_sway
    stale=77
    while [ -e "/tmp/.X11-unix/X$stale" ] || [ -e "/tmp/.X$stale-lock" ]; do stale=$((stale + 1)); done
    cd "$work/run" || exit 1
    # The leak checker cannot run under strace.
    as_user env DISPLAY=":$stale" ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=connect -o "$work/run/trace" \
      "$VELTA" --capture 'session/%03d.png' --fps 4 --to 2000 2>"$work/err" ||
      fail "capture with WAYLAND_DISPLAY=$WAYLAND_DISPLAY and DISPLAY=:$stale: $(cat "$work/err")"
    as_user env -u WAYLAND_DISPLAY -u DISPLAY "$VELTA" --capture 'none/%03d.png' --fps 4 --to 2000 2>"$work/err" ||
      fail "capture without a display: $(cat "$work/err")"
    [ "$(ls session | wc -l)" -eq 8 ] || fail "wrote $(ls session)"
    for f in none/*; do cmp -s "$f" "session/$(basename "$f")" || fail "$f differs with WAYLAND_DISPLAY set"; done
    if grep -E "$WAYLAND_DISPLAY|X11-unix" "$work/run/trace"; then fail "the capture connected to a display"; fi
    ;;
  shift)
    start_sway
    start_velta_as_user --windowed --paused --start 10000
    wait_sway_window '^velta  10\.000 s .*paused$' >/dev/null
    for _ in 1 2 3 4 5; do
      keys -M shift -k Right -m shift
      deadline=$((SECONDS + 10))
      title=""
      while [ "$SECONDS" -le "$deadline" ]; do
        title=$(sway_windows | cut -f1 | grep -E '^velta  1[1-9]\.000 s' | head -n 1)
        [ -n "$title" ] && break
        sleep 0.1
      done
      [ -n "$title" ] && break  # else the key was misread (see keys): again
    done
    [[ $title =~ ^velta\ \ 15\.000\ s ]] || fail "Shift-Right went to '$title', not 15.000 s"
    key_until_exit Escape
    [ "$exit_code" -eq 0 ] || fail "exit code $exit_code: $(cat "$work/err")"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok"
