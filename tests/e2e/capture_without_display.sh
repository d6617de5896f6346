#!/usr/bin/env bash
# Capture with no display at all (SDL's offscreen driver): the same pixels as
# on an X server, and a video with its soundtrack.
VELTA=$1
. "$(dirname "$0")/lib.sh"
start_x
mkdir "$work/run" && cd "$work/run" || exit 1

mkdir x none
"$VELTA" --capture 'x/%03d.png' --fps 2 --to 1500 2>"$work/err" || fail "capture on X: $(cat "$work/err")"
headless() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$VELTA" "$@"
}
headless --capture 'none/%03d.png' --fps 2 --to 1500 2>"$work/err" || fail "capture without display: $(cat "$work/err")"
[ "$(ls none | tr '\n' ' ')" = "000.png 001.png 002.png " ] || fail "without display wrote: $(ls none)"
for f in x/*; do cmp -s "$f" "none/$(basename "$f")" || fail "$f differs without a display"; done

make_music tundrawaves.mp3 10
headless --capture show.mp4 --fps 10 --to 2000 2>"$work/err" || fail "video without display: $(cat "$work/err")"
streams=$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 show.mp4 | tr '\n' ' ')
[ "$streams" = "video audio " ] || fail "streams: $streams"
echo "ok"
