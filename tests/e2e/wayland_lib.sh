# Shared by the Wayland scripts: a headless sway (or Weston) of their own, run
# as an ordinary user (compositors refuse root), and velta run there as that
# user. Sourced after lib.sh.
#
# As root (CI) the user "velta-wayland" is made on first use; as anyone else
# the compositor and velta run as the caller. The compositor gets its own
# XDG_RUNTIME_DIR (mode 0700); velta is copied where the user can read it
# (a checkout under /root is not).

wayland_user=velta-wayland

# Runs a command as the compositor's user, the environment kept. Started in
# the background as "${as_user_prefix[@]}" COMMAND &, the process $! is the
# command itself (setpriv executes it), so killing $! ends it; behind a
# function or a subshell it would be the shell, and the command would
# outlive the test.
as_user_prefix=()
if [ "$(id -u)" -eq 0 ]; then
  as_user_prefix=(setpriv --reuid="$wayland_user" --regid="$wayland_user" --clear-groups --)
fi
as_user() {
  "${as_user_prefix[@]}" "$@"
}

# A scratch folder $work owned by the user, with velta in $work/bin and
# XDG_RUNTIME_DIR in $work/runtime; stops what was started there on exit.
wayland_work() {
  work=$(mktemp -d)
  chmod 755 "$work"
  if [ "$(id -u)" -eq 0 ] && ! id "$wayland_user" >/dev/null 2>&1; then
    # Scripts run side by side: one of them makes the user.
    flock /tmp/velta-wayland-user.lock sh -c \
      "id $wayland_user >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin $wayland_user" ||
      fail "cannot make the user $wayland_user"
  fi
  mkdir "$work/bin" "$work/runtime" "$work/run"
  cp "$VELTA" "$work/bin/velta" || fail "cannot copy velta"
  chmod 755 "$work/bin" "$work/bin/velta"
  chmod 700 "$work/runtime"
  if [ "$(id -u)" -eq 0 ]; then chown "$wayland_user:$wayland_user" "$work/runtime" "$work/run"; fi
  VELTA="$work/bin/velta"
  export XDG_RUNTIME_DIR="$work/runtime"
  unset DISPLAY WAYLAND_DISPLAY
  compositor_pid=""
  velta_pid=""
  trap 'if [ -n "$velta_pid" ]; then kill -9 "$velta_pid" 2>/dev/null; fi
        if [ -n "$compositor_pid" ]; then kill "$compositor_pid" 2>/dev/null; wait "$compositor_pid" 2>/dev/null; fi
        if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null; fi
        rm -rf "$work"' EXIT
}

# Waits up to 30 s for the compositor to make its socket; sets WAYLAND_DISPLAY.
wait_socket() {
  local socket
  for _ in $(seq 300); do
    socket=$(cd "$XDG_RUNTIME_DIR" && ls -1 2>/dev/null | grep -E '^wayland-[0-9]+$|^velta-seatless$' | head -n 1)
    [ -n "$socket" ] && break
    kill -0 "$compositor_pid" 2>/dev/null || fail "$1 ended: $(tail -n 5 "$work/compositor.log")"
    sleep 0.1
  done
  [ -n "$socket" ] || fail "$1 made no socket in 30 s: $(tail -n 5 "$work/compositor.log")"
  export WAYLAND_DISPLAY=$socket
}

# Starts a headless sway with one output of $1 (default 1280x720), windows
# floating (at their own size) and no borders, no XWayland.
start_sway() {
  cat >"$work/sway.conf" <<CONF
xwayland disable
output HEADLESS-1 resolution ${1:-1280x720} position 0 0 bg #000000 solid_color
default_border none
default_floating_border none
for_window [app_id=".*"] floating enable
for_window [title=".*"] floating enable
CONF
  "${as_user_prefix[@]}" env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway --config "$work/sway.conf" >"$work/compositor.log" 2>&1 &
  compositor_pid=$!
  wait_socket sway
  for _ in $(seq 300); do
    export SWAYSOCK=$(ls -1 "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -n 1)
    [ -n "$SWAYSOCK" ] && as_user swaymsg -t get_version >/dev/null 2>&1 && break
    sleep 0.1
  done
  as_user swaymsg -t get_version >/dev/null 2>&1 || fail "sway does not answer: $(tail -n 5 "$work/compositor.log")"
}

# Starts an X server too (velta must still choose Wayland); sets DISPLAY.
start_xvfb() {
  launch_xvfb 1280x1024
}

# Starts a headless Weston: a compositor that offers no seat.
start_weston() {
  "${as_user_prefix[@]}" weston --backend=headless-backend.so --socket=velta-seatless --idle-time=0 \
    >"$work/compositor.log" 2>&1 &
  compositor_pid=$!
  wait_socket weston
}

# Starts velta as the user with the given arguments in $work/run; its output
# goes to $work/out and $work/err.
start_velta_as_user() {
  (cd "$work/run" && exec "${as_user_prefix[@]}" "$VELTA" "$@" >"$work/out" 2>"$work/err") &
  velta_pid=$!
}

# The windows sway shows, one a line: "title<TAB>x y width height<TAB>fullscreen mode".
sway_windows() {
  as_user swaymsg -t get_tree 2>/dev/null | python3 -c '
import json, sys
def walk(node):
    if node.get("pid") and node.get("type") in ("con", "floating_con"):
        r = node["rect"]
        print("%s\t%d %d %d %d\t%d" % (node.get("name") or "", r["x"], r["y"], r["width"], r["height"], node.get("fullscreen_mode", 0)))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}

# Waits up to 30 s for a window whose title matches the regular expression
# $1 and prints its line (see sway_windows); fails when velta ends first.
wait_sway_window() {
  await_output "a window titled '$1'" sway_windows_titled "$1" || fail "sway shows: $(sway_windows)"
}

# The lines of sway_windows whose title matches the regular expression $1.
sway_windows_titled() {
  sway_windows | while IFS=$'\t' read -r title rest; do
    [[ $title =~ $1 ]] && printf '%s\t%s\n' "$title" "$rest"
  done
}

# Types keys with wtype (arguments as wtype takes them). Each wtype is a new
# virtual keyboard: the focused client gets its keymap first, so the first
# key waits a second. wtype numbers its keys from evdev code 1 on, and now
# and then SDL 2.26 reads a key by its evdev code instead of the keymap (code
# 1 is Escape, which ended the show): code 1 goes to F24, only ever
# released, so a key misread that way is a digit, which velta ignores, and
# key_until presses it again.
keys() {
  as_user wtype -s 1000 -p F24 "$@" || fail "wtype $*"
}

# Presses KEY until a window titled like $2 shows (a key misread, see keys,
# is lost): up to five tries, each given 10 s by the clock (a poll of sway
# alone can take a second on a busy machine).
key_until() {
  local line
  local deadline
  for _ in 1 2 3 4 5; do
    keys -k "$1"
    deadline=$((SECONDS + 10))
    while [ "$SECONDS" -le "$deadline" ]; do
      line=$(sway_windows | cut -f1 | grep -E "$2" | head -n 1)
      [ -n "$line" ] && return 0
      kill -0 "$velta_pid" 2>/dev/null || fail "velta ended after $1: $(cat "$work/err")"
      sleep 0.1
    done
  done
  fail "after $1 no window is titled like '$2': $(sway_windows)"
}

# Presses KEY until velta ends (up to five tries, 5 s each); sets exit_code.
key_until_exit() {
  local deadline
  for _ in 1 2 3 4 5; do
    kill -0 "$velta_pid" 2>/dev/null || break
    keys -k "$1"
    deadline=$((SECONDS + 5))
    while [ "$SECONDS" -le "$deadline" ] && kill -0 "$velta_pid" 2>/dev/null; do sleep 0.1; done
  done
  expect_exit_within 1000
}

# Pauses the show and seeks to $1 whole seconds (at most 9) with the keys, as
# a user would: Space, Home, then Right once a second.
pause_at() {
  key_until space 'paused$'
  key_until Home '^velta  0\.000 s .*paused$'
  for second in $(seq "$1"); do key_until Right "^velta  $second\\.000 s .*paused\$"; done
  sleep 1  # the seek is drawn at the next frame
}

# An image as raw RGB bytes (for the comparisons in Python).
raw_rgb() {
  ffmpeg -loglevel error -i "$1" -f rawvideo -pix_fmt rgb24 -y "$2" || fail "cannot read $1"
}
