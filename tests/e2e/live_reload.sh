#!/usr/bin/env bash
# Editing a show while it plays. The example show plays looping from 3 to
# 3.6 s, paused:
# - a key time changed and saved shows on the screen within a second, still
#   paused at 3 s (the show is replayed to where it stood);
# - a picture program saved with a new colour is made off the frame loop and
#   shows too;
# - a broken line puts its place into the title and on stderr (once, however
#   often it is saved), and the show keeps playing: the title still counts;
# - fixing it clears the title;
# - a save that ends the show before the loop plays the loop within the new
#   show, and the title says so; Escape ends it with exit code 0;
# - played without a loop, such a save holds the new show's last frame,
#   paused, and says so; Escape ends it with exit code 0.
VELTA=$1
. "$(dirname "$0")/lib.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_x
show="$work/show/aurora.show"
mkdir "$work/show" && cp "$root"/examples/aurora.show "$root"/examples/*.vtx "$root"/examples/marble.vq "$work/show/" ||
  fail "cannot copy the example"
# Its music, as scripts/example-music makes it (a show whose music is missing
# says so in the title).
make_music "$work/show/aurora.mp3" 20

grab() {
  ffmpeg -loglevel error -f x11grab -video_size 640x480 -i "$DISPLAY+0,0" -frames:v 1 \
    -f rawvideo -pix_fmt rgb24 -y "$1" || fail "could not read the screen"
}
# Saves the show the way an editor does: a new file renamed over the old one.
save() {
  cp "$1" "$show.new" && mv "$show.new" "$show"
}
# Waits up to $2 seconds for the screen to differ from $1.
wait_change() {
  for _ in $(seq $(( $2 * 10 ))); do
    grab "$work/now.raw"
    cmp -s "$1" "$work/now.raw" || return 0
    sleep 0.1
  done
  fail "the screen did not change within $2 s"
}

cp "$show" "$work/original.show"
start_velta "$show" --windowed --start 3000 --loop 3000:3600
id=$(wait_window '^velta') || exit 1
xdotool windowfocus --sync "$id"
xdotool key space
paused='^velta  3\.[0-9]{3} s  [0-9]+ fps  paused  loop 3\.000-3\.600 s$'
wait_title "$paused"
sleep 1
grab "$work/before.raw"

# The title's fall-in ends later: at 3 s it is still turned and large.
sed 's/^keys title.rotation 2s=-20 3.5s=3 4s=0$/keys title.rotation 2s=-20 6s=3 7s=0/' "$work/original.show" > "$work/keys.show"
cmp -s "$work/keys.show" "$work/original.show" && fail "the example's title keys are not where the test expects them"
started=$(date +%s%N)
save "$work/keys.show"
wait_change "$work/before.raw" 5
elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
echo "a saved key showed after ${elapsed} ms (screen grabs included)"
wait_title "$paused"
grab "$work/keys.raw"

# The sky's program with another colour: made on the worker, then shown.
sed -i 's/^\(Fill .*\)value=[0-9.]*/\1value=0.9/' "$work/show/sun.vtx"
grep -q 'value=0.9' "$work/show/sun.vtx" || fail "sun.vtx has no Fill with a value to change"
wait_change "$work/keys.raw" 10

# A fault: the title names it, the show plays on (resumed, its time moves).
xdotool key space
printf 'keys title.alpha 5s=one\n' | cat "$work/keys.show" - > "$work/broken.show"
save "$work/broken.show"
wait_title 'ERROR .*aurora\.show:[0-9]+:21: 5s: bad number .one.'
first=$(xdotool getwindowname "$id")
sleep 1
save "$work/broken.show"
sleep 1
[ "$(xdotool getwindowname "$id")" != "$first" ] || fail "the show stopped playing on a fault"
count=$(grep -c 'bad number' "$work/err")
[ "$count" -eq 1 ] || fail "the fault was printed $count times: $(cat "$work/err")"
kill -0 "$velta_pid" || fail "velta ended on a fault"

save "$work/keys.show"
wait_title '^velta  3\.[0-9]{3} s  [0-9]+ fps  loop 3\.000-3\.600 s$'

# The show made 2 s long, under the loop and the show time: the loop keeps
# its 0.6 s, ending at the new end, and plays on.
sed -e 's/^show length=20s/show length=2s/' -e '/^at 2s/,$d' "$work/original.show" > "$work/short.show"
cmp -s "$work/short.show" "$work/original.show" && fail "the example's length is not where the test expects it"
save "$work/short.show"
moved='^velta  1\.[0-9]{3} s  [0-9]+ fps  loop 1\.400-2\.000 s  end moved to 2\.000 s$'
wait_title "$moved"
first=$(xdotool getwindowname "$id")
sleep 1.5
wait_title "$moved"
[ "$title" != "$first" ] || fail "the loop stopped playing after the show got shorter"
escape_ends_show "$id"

save "$work/original.show"
start_velta "$show" --windowed --start 5000
id=$(wait_window '^velta  [0-9.]+ s') || exit 1
save "$work/short.show"
wait_title '^velta  1\.999 s  [0-9]+ fps  paused  end moved to 2\.000 s$'
sleep 1
kill -0 "$velta_pid" || fail "velta ended at the new end"
escape_ends_show "$id"
echo "ok"
