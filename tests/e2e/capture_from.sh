#!/usr/bin/env bash
# A capture from a later moment plays the show up to it without drawing: its
# frames must be byte for byte those of a capture from 0, at moments that
# follow each kind of change (a timeline event, the blob's entry, layers
# leaving so the blob is drawn first, the music's fade), and on the frame
# after, which is drawn over what the first one left.
VELTA=$1
. "$(dirname "$0")/lib.sh"
start_x
mkdir "$work/run" && cd "$work/run" || exit 1

capture() {  # DIR ARGS...: a capture into DIR/%04d.png at 10 frames a second that must succeed
  local dir=$1
  shift
  mkdir -p "$dir"
  "$VELTA" --capture "$dir/%04d.png" --fps 10 "$@" >"$work/out" 2>"$work/err" ||
    fail "capture $* exit code $?: $(cat "$work/err")"
}

capture full --from 0
[ "$(ls full | wc -l)" -eq 460 ] || fail "the whole show at 10/s gave $(ls full | wc -l) frames, not 460"

# 9000 spins the opening out, 10200 brings the blob, 14200 and 20200 the
# pulsing quads, 24000 the picture sequence; from 26000 on the blob is the
# first layer drawn (27300: the picture half faded in over it); 31000 a
# generated picture; 44000 starts the fade, 45500 is inside it.
for from in 9000 10200 14200 17000 20200 24000 26000 27300 31000 44000 45500; do
  capture "from$from" --from "$from" --to $((from + 200))
  first=$(printf %04d $((from / 100)))
  second=$(printf %04d $((from / 100 + 1)))
  [ "$(ls "from$from" | tr '\n' ' ')" = "$first.png $second.png " ] || fail "--from $from wrote: $(ls "from$from")"
  for frame in "$first" "$second"; do
    cmp -s "from$from/$frame.png" "full/$frame.png" || fail "--from $from: frame $frame differs from the whole capture's"
  done
done
echo "ok"
