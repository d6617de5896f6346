#!/usr/bin/env bash
# PNG capture: one file per frame time below the show's end, frame k at
# floor(k * 1000 / rate) ms whatever the rate, --from/--to select by time,
# and two runs give the same bytes.
VELTA=$1
. "$(dirname "$0")/lib.sh"
start_x
mkdir "$work/run" && cd "$work/run" || exit 1

capture() {  # DIR ARGS...: a capture into DIR/%04d.png that must succeed, saying only what it wrote
  local dir=$1
  shift
  mkdir -p "$dir"
  "$VELTA" --capture "$dir/%04d.png" "$@" >"$work/out" 2>"$work/err" || fail "capture $* exit code $?: $(cat "$work/err")"
  # (A long one says how far it is every ten seconds: capture_report.sh.)
  [ "$(grep -v -c '^velta: frame [0-9]* of ' "$work/err")" -eq 1 ] && tail -n 1 "$work/err" | grep -q "^velta: wrote $dir/" ||
    fail "capture $* wrote to stderr (not a terminal): $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "capture $* wrote to stdout"
}

# At 2 frames a second the frame times below 46000 are 0, 500, ..., 45500.
expected=0
while [ $((expected * 500)) -lt 46000 ]; do expected=$((expected + 1)); done
capture full --fps 2
[ "$(ls full | wc -l)" -eq "$expected" ] || fail "expected $expected frames, got $(ls full | wc -l)"
for k in 0 1 45 $((expected - 1)); do
  [ -f "full/$(printf %04d "$k").png" ] || fail "frame $k missing"
done
size=$(ffprobe -v error -show_entries stream=width,height -of csv=p=0 full/0000.png)
[ "$size" = "640,480" ] || fail "frame size $size"
ls -A full | grep -qv '\.png$' && fail "left-overs beside the frames: $(ls -A full)"

# The same times at other rates give the same pictures: frame 0 is t = 0,
# and t = 500 is frame 1 at 2/s, frame 30 at 60/s and at 60000/1001 (500.5).
cmp -s full/0000.png full/0001.png && fail "the opening does not move between 0 and 500 ms: the next checks would prove nothing"
capture first --fps 60 --to 1
[ "$(ls first)" = "0000.png" ] || fail "--to 1 at 60/s wrote: $(ls first)"
cmp -s first/0000.png full/0000.png || fail "frame 0 at 60/s differs from frame 0 at 2/s"
capture half --fps 60 --from 500 --to 501
[ "$(ls half)" = "0030.png" ] || fail "--from 500 --to 501 at 60/s wrote: $(ls half)"
cmp -s half/0030.png full/0001.png || fail "t = 500 at 60/s differs from t = 500 at 2/s"
capture ntsc --fps 60000/1001 --from 500 --to 501
[ "$(ls ntsc)" = "0030.png" ] || fail "--from 500 --to 501 at 60000/1001 wrote: $(ls ntsc)"
cmp -s ntsc/0030.png full/0001.png || fail "t = 500 at 60000/1001 differs"

# A range: from <= t < to, numbered as in the whole capture, same pixels.
capture range --fps 2 --from 1000 --to 2500
[ "$(ls range | tr '\n' ' ')" = "0002.png 0003.png 0004.png " ] || fail "--from 1000 --to 2500 wrote: $(ls range)"
for f in range/*; do cmp -s "$f" "full/$(basename "$f")" || fail "$f differs from the whole capture's"; done

# Twice the same capture: the same bytes.
capture again --fps 2
for f in full/*; do cmp -s "$f" "again/$(basename "$f")" || fail "second run differs at $f"; done
# On a terminal a progress line is shown (script gives velta one).
mkdir tty
script -qec "'$VELTA' --capture tty/%04d.png --fps 10 --to 1000" /dev/null >"$work/tty" 2>&1 ||
  fail "capture on a terminal: $(cat "$work/tty")"
grep -q "velta: frame .* frames/s" "$work/tty" || fail "no progress line on a terminal: $(cat "$work/tty")"
echo "ok"
