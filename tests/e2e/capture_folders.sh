#!/usr/bin/env bash
# The README's capture example works as written on a fresh checkout: the
# frame pattern's folder is made (also nested ones), and a second capture
# overwrites what the first one left. (A failed capture takes the folders it
# made away again: capture_errors.sh.) A video's name may hold '%'.
VELTA=$1
. "$(dirname "$0")/lib.sh"
start_x
mkdir "$work/run" && cd "$work/run" || exit 1

"$VELTA" --capture frames/%05d.png --fps 30 --to 100 2>"$work/err" || fail "the README's example: $(cat "$work/err")"
[ "$(ls frames | tr '\n' ' ')" = "00000.png 00001.png 00002.png " ] || fail "the README's example wrote: $(ls frames)"
[[ $(cat "$work/err") =~ ^velta:\ wrote\ frames/00000\.png\ to\ frames/00002\.png:\ 3\ frames,\ 0\.100\ s,\ in\ [0-9.]+\ s$ ]] ||
  fail "stderr: $(cat "$work/err")"

"$VELTA" --capture out/deeper/%02d.png --fps 30 --from 100 --to 134 2>"$work/err" ||
  fail "nested folders: $(cat "$work/err")"
[ "$(ls out/deeper | tr '\n' ' ')" = "03.png 04.png " ] || fail "nested folders hold: $(ls -R out)"

# A frame already there is replaced by the new one.
cmp -s out/deeper/03.png frames/00000.png && fail "frames 0 and 3 are the same picture: the check below would prove nothing"
cp out/deeper/03.png frames/00000.png
"$VELTA" --capture frames/%05d.png --fps 30 --to 1 2>"$work/err" || fail "a second capture: $(cat "$work/err")"
"$VELTA" --capture again/%05d.png --fps 30 --to 1 2>"$work/err" || fail "a fresh capture: $(cat "$work/err")"
cmp -s frames/00000.png again/00000.png || fail "a second capture did not overwrite the existing frame 0"

# In a video's name '%' is an ordinary character, one or two of them.
mkdir videos
for name in '50%.mp4' '50%%.mp4' '%s %x%.mkv'; do
  "$VELTA" --capture "videos/$name" --fps 10 --to 200 2>"$work/err" || fail "capture to '$name': $(cat "$work/err")"
done
[ "$(ls -A videos | LC_ALL=C sort | tr '\n' '|')" = "%s %x%.mkv|50%%.mp4|50%.mp4|" ] || fail "videos written: $(ls -A videos)"
ffprobe -v error videos/50%.mp4 || fail "videos/50%.mp4 is not a video"
echo "ok"
