#!/usr/bin/env bash
# --crf and --preset reach x264: the encoder writes its settings into the
# stream (its "options:" note), the file's size follows the quality, the
# defaults stay crf 18 and ultrafast, and a PNG capture refuses both.
VELTA=$1
. "$(dirname "$0")/lib.sh"
start_x
mkdir "$work/run" && cd "$work/run" || exit 1

capture() {  # FILE ARGS...: 10 frames of a busy part of the show, no music
  local file=$1
  shift
  "$VELTA" --capture "$file" --fps 10 --from 30000 --to 31000 "$@" 2>"$work/err" ||
    fail "velta --capture $file $*: $(cat "$work/err")"
}
setting() {  # FILE NAME: x264's value for NAME as the file records it
  strings "$1" | grep -m 1 -o "[ :]$2=[0-9.]*" | cut -d= -f2
}

# x264's subme follows the preset: 0 for ultrafast, 7 for medium, 10 for veryslow.
capture default.mp4
capture lossless.mp4 --crf 0
capture small.mkv --crf 45 --preset veryslow
capture medium.mp4 --preset medium
for check in "default.mp4 crf 18.0" "default.mp4 subme 0" "lossless.mp4 qp 0" "small.mkv crf 45.0" \
             "small.mkv subme 10" "medium.mp4 crf 18.0" "medium.mp4 subme 7"; do
  set -- $check
  got=$(setting "$1" "$2")
  [ "$got" = "$3" ] || fail "$1: x264 got $2=$got, expected $3"
done
size() { stat -c %s "$1"; }
[ "$(size lossless.mp4)" -gt $(( $(size default.mp4) * 2 )) ] ||
  fail "crf 0 is not much larger than crf 18: $(size lossless.mp4) against $(size default.mp4) bytes"
[ "$(size small.mkv)" -lt $(( $(size default.mp4) / 2 )) ] ||
  fail "crf 45 is not much smaller than crf 18: $(size small.mkv) against $(size default.mp4) bytes"

# The picture survives the trip: the lossless video's first frame, decoded
# back to RGB, against the PNG capture of the same frame (4:2:0 chroma and
# rounding cost a little; swapped or mis-scaled colours cost far more).
"$VELTA" --capture 'png%d.png' --fps 10 --from 30000 --to 30001 2>"$work/err" || fail "PNG capture: $(cat "$work/err")"
psnr=$(ffmpeg -hide_banner -nostdin -i png300.png -i lossless.mp4 \
         -lavfi "[1:v]trim=end_frame=1,format=rgb24[v];[0:v]format=rgb24[p];[p][v]psnr" -f null - 2>&1 |
       sed -n 's/.*PSNR r:.* average:\([0-9.inf]*\).*/\1/p')
rm -f png300.png
awk -v p="$psnr" 'BEGIN { exit !(p == "inf" || p + 0 > 35) }' || fail "the video's colours differ from the PNG's: PSNR '$psnr' dB"

# Only a video has an encoder: usage errors, one line, nothing written.
for args in "--capture f/%04d.png --crf 20" "--capture a.mp4 --crf 52" "--capture a.mp4 --preset quick" "--crf 20"; do
  # shellcheck disable=SC2086
  "$VELTA" $args >"$work/out" 2>"$work/err"
  code=$?
  [ "$code" -eq 2 ] || fail "velta $args: exit code $code, expected 2"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "velta $args: expected one line, got: $(cat "$work/err")"
done
leftovers=$(ls -A | grep -v -x -e default.mp4 -e lossless.mp4 -e small.mkv -e medium.mp4)
[ -z "$leftovers" ] || fail "left behind: $leftovers"
echo "ok"
