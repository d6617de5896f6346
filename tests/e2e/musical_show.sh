#!/usr/bin/env bash
# The musical example (examples/pulse.show, 128 bpm) played as a maker would,
# with real key presses: the title gives bar and beat, Up goes a bar, Page
# Down to the next event, ] ends the loop on the nearest beat; its drums made
# an included file, saved broken and fixed while it plays; the tempo changed
# while it plays.
VELTA=$1
. "$(dirname "$0")/lib.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_x
mkdir "$work/show" && cp "$root"/examples/pulse.show "$root"/examples/*.vtx "$root"/examples/marble.vq "$work/show/" ||
  fail "cannot copy the example"
"$root/scripts/example-music" --pulse "$work/show/pulse.mp3" || fail "scripts/example-music --pulse failed"
show="$work/show/pulse.show"
# The beat pattern moves into a file of its own, included where it stood.
awk '/^pattern beat$/ { inside = 1; print "include \"beat.show\""; }
     inside { print > "'"$work/show/beat.show"'"; if ($0 == "end") inside = 0; next }
     { print }' "$work/show/pulse.show" > "$work/show/main.show" || fail "cannot split the example"
grep -q '^pattern beat$' "$work/show/beat.show" || fail "the example has no pattern beat"
mv "$work/show/main.show" "$show"

start_velta "$show" --windowed --paused --start 5:1
id=$(wait_window '^velta') || exit 1
xdotool windowfocus --sync "$id"
wait_title '^velta  5:1  7\.500 s  [0-9]+ fps  paused$'
xdotool key Up
wait_title '^velta  6:1  9\.375 s  [0-9]+ fps  paused$'
xdotool key Next          # the next event: the pattern's on the next beat
wait_title '^velta  6:2  9\.844 s  [0-9]+ fps  paused$'
xdotool key Prior Prior   # back to the beat before, then to 6:1's own
wait_title '^velta  5:4  8\.906 s  [0-9]+ fps  paused$'
xdotool key Next period period period period period period period period
wait_title '^velta  6:1  9\.500 s  [0-9]+ fps  paused$'
xdotool key bracketright  # the nearest beat: 6:1 at 9.375
wait_title '^velta  6:1  9\.500 s  [0-9]+ fps  paused  loop 0\.000-9\.375 s$'
xdotool key shift+bracketright
wait_title 'loop 0\.000-9\.500 s$'

# The included file saved broken: its own name and line in the title.
cp "$work/show/beat.show" "$work/beat.good"
sed 's/^  keys cells.alpha/  keys cells.alfa/' "$work/beat.good" > "$work/show/beat.new" && mv "$work/show/beat.new" "$work/show/beat.show"
wait_title "ERROR .*beat\.show:3:14: sprite 'cells' has no property 'alfa'.*included from .*pulse\.show:"
cp "$work/beat.good" "$work/show/beat.new" && mv "$work/show/beat.new" "$work/show/beat.show"
wait_title '^velta  6:1  9\.500 s  [0-9]+ fps  paused  loop 0\.000-9\.500 s$'

# Another tempo saved while it plays: the place in the music stays (9.5 s at
# 128 bpm is beat 20.27, in bar 6; at 120 bpm that beat is 10.133 s), and
# the loop's end with it.
sed 's/ bpm=128$/ bpm=120/' "$show" > "$show.new" && mv "$show.new" "$show"
wait_title '^velta  6:1  10\.133 s  [0-9]+ fps  paused  loop 0\.000-10\.133 s$'
escape_ends_show "$id"
echo "ok"
