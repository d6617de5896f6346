#!/usr/bin/env bash
# Keyboards that come and go under Wayland (on-screen keyboards, input
# methods and remote-desktop tools make such virtual keyboards; here they are
# wtype's, several at once) must not end velta. Headless sway has no keyboard
# of its own, so each one that comes changes the seat's capabilities and
# velta's wl_keyboard is made again.
#
# velta is started five times while keyboards come and go, and must go on
# showing until Escape. SDL 2.26 crashed there: a new keyboard entered
# velta's window with keys held that its keymap lacks, and SDL read them
# past the key's layouts (see compat/KeymapGuard.cpp).
VELTA=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
wayland_work

# Four loops of short-lived keyboards, each holding F23 for a moment. wtype
# numbers a keyboard's keys from evdev code 1 on, in the order given, so
# loop N first releases N keys it never presses and holds F23 as code N + 2:
# a key the keymaps of the loops before it lack (a key held on one keyboard
# reaches velta with the keymap of another). Codes 1 to 5 read by their evdev
# codes are Escape and digits: code 1 (F24) is only released, and velta
# ignores digits. Runs until $work/churn.stop exists (or sway ends).
churn_pids=()
start_churn() {
  rm -f "$work/churn.stop"
  local released=(-p F24)
  for extra in F22 F21 F20 F19; do
    (while [ ! -e "$work/churn.stop" ] && [ -d "$work" ] && kill -0 "$compositor_pid" 2>/dev/null; do
       as_user wtype "${released[@]}" -P F23 -s 40 -p F23 2>/dev/null
       sleep "0.$((RANDOM % 10))"  # now and then no keyboard at all
     done) &
    churn_pids+=($!)
    released+=(-p "$extra")
  done
}
stop_churn() {
  touch "$work/churn.stop"
  for pid in "${churn_pids[@]}"; do wait "$pid" 2>/dev/null; done
  churn_pids=()
}

# velta still runs; otherwise fails with how it ended.
still_running() {
  kill -0 "$velta_pid" 2>/dev/null && return 0
  wait "$velta_pid"
  fail "$1: velta ended with exit code $? while keyboards came and went: $(tail -n 5 "$work/err")"
}

start_sway
for round in 1 2 3 4 5; do
  start_churn
  start_velta_as_user --windowed
  wait_sway_window '^velta' >/dev/null
  sleep 3
  still_running "start $round"
  stop_churn
  key_until_exit Escape
  [ "$exit_code" -eq 0 ] || fail "start $round: exit code $exit_code: $(cat "$work/err")"
done
echo "ok"
