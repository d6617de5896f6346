# Shared by the end-to-end scripts. Each script gets an X server of its own
# (Xvfb picks a free display itself), so scripts can run side by side.
set -u
# velta picks its video driver as it would for a user: a driver forced from
# outside could hide what happens without a display.
unset SDL_VIDEODRIVER

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts Xvfb (a screen of $1, default 1280x1024) and points DISPLAY at it;
# stops it (and a left-over velta) on exit.
# -noreset: by default the server resets whenever its last client leaves, and
# a client connecting meanwhile is dropped. The scripts' own polls come and go,
# so velta's question box (a connection of its own) was sometimes refused and
# the question answered itself No.
start_x() {
  work=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  velta_pid=""
  trap 'if [ -n "$velta_pid" ]; then kill -9 "$velta_pid" 2>/dev/null; fi; kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
  for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# Starts velta with the given arguments in the scratch directory (no music
# file there: a silent show); its output goes to $work/out and $work/err.
start_velta() {
  (cd "$work" && exec "$VELTA" "$@" >"$work/out" 2>"$work/err") &
  velta_pid=$!
}

# Prints the id of the first window whose name matches the regular
# expression, waiting up to 30 s; fails when none appears.
wait_window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$velta_pid" 2>/dev/null || fail "velta ended before a window named '$1' appeared: $(cat "$work/err")"
    sleep 0.1
  done
  fail "no window named '$1' after 30 s"
}

# The id of SDL's message box, found by its caption in the window tree
# (it carries no hints xdotool could search by); waits up to 30 s.
wait_message_box() {
  local id
  for _ in $(seq 300); do
    id=$(xwininfo -root -tree 2>/dev/null | grep -F '"Dialog::Query(FULLSCREEN)"' | awk '{print $1}' | head -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$velta_pid" 2>/dev/null || fail "velta ended before asking: $(cat "$work/err")"
    sleep 0.1
  done
  fail "no question box after 30 s"
}

# "x y width height" of a window as the X server has it.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}

# Waits for velta to end within $1 milliseconds; sets exit_code.
expect_exit_within() {
  local deadline=$(( $(date +%s%N) / 1000000 + $1 ))
  while kill -0 "$velta_pid" 2>/dev/null; do
    [ $(( $(date +%s%N) / 1000000 )) -le "$deadline" ] || fail "velta still running $1 ms later"
    sleep 0.02
  done
  wait "$velta_pid"
  exit_code=$?
  velta_pid=""
}

# Waits up to 30 s for the title of window $id to match the regular
# expression; fails when velta ends first.
wait_title() {
  for _ in $(seq 300); do
    title=$(xdotool getwindowname "$id" 2>/dev/null)
    if [[ $title =~ $1 ]]; then return 0; fi
    kill -0 "$velta_pid" 2>/dev/null || fail "velta ended: $(cat "$work/err")"
    sleep 0.1
  done
  fail "the title is '$title', not matching '$1'"
}
