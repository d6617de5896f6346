#!/usr/bin/env bash
# Keyboards that come and go under Wayland (on-screen keyboards, input
# methods and remote-desktop tools make such virtual keyboards; here they are
# wtype's, several at once) must not end velta. Headless sway has no keyboard
# of its own, so each one that comes changes the seat's capabilities and
# velta's wl_keyboard is made again.
#
# velta must go on showing until Escape:
# - started five times while keyboards come and go. SDL 2.26 crashed there:
#   a new keyboard entered velta's window with keys held that its keymap
#   lacks, and SDL read them past the key's layouts;
# - started when the compositor sends modifiers before a keymap (the seat's
#   keyboard has gone while another stays): SDL walked a keymap it did not
#   have; a key typed then still arrives;
# - while the show plays: a keyboard comes with a key held, then keyboards
#   come and go for a long stretch, with keys and with modifiers alone.
# (see compat/KeymapGuard.cpp). $2 is tests/e2e/virtual_keyboard.cpp's program.
VELTA=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
wayland_work
cp "$2" "$work/bin/virtual_keyboard" || fail "cannot copy the virtual keyboard"
chmod 755 "$work/bin/virtual_keyboard"

# Four loops of short-lived keyboards, each holding F23 for a moment. wtype
# numbers a keyboard's keys from evdev code 1 on, in the order given, so
# loop N first releases N keys it never presses and holds F23 as code N + 2:
# a key the keymaps of the loops before it lack (a key held on one keyboard
# reaches velta with the keymap of another). Codes 1 to 5 read by their evdev
# codes are Escape and digits: code 1 (F24) is only released, and velta
# ignores digits. With $1 "mixed" a keyboard now and then sends Shift as
# modifiers alone, or holds F23 with Control. Runs until $work/churn.stop
# exists (or sway ends).
churn_pids=()
start_churn() {
  rm -f "$work/churn.stop"
  local released=(-p F24)
  for extra in F22 F21 F20 F19; do
    (while [ ! -e "$work/churn.stop" ] && [ -d "$work" ] && kill -0 "$compositor_pid" 2>/dev/null; do
       case "${1:-}:$((RANDOM % 3))" in
         mixed:1) as_user wtype -M shift -s 40 -m shift 2>/dev/null ;;
         mixed:2) as_user wtype "${released[@]}" -M ctrl -P F23 -s 40 -p F23 -m ctrl 2>/dev/null ;;
         *) as_user wtype "${released[@]}" -P F23 -s 40 -p F23 2>/dev/null ;;
       esac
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

# Modifiers before a keymap. Of two keyboards, the one that typed last (the
# seat's keyboard) goes; the other stays but has not typed since, so the
# seat has no keyboard to take a keymap from. velta, started now, gets a
# wl_keyboard whose first events, as its window is focused, are enter and
# modifiers; the keymap comes with the next key typed.
vk=$work/bin/virtual_keyboard
# (its output to a file: a test that fails leaves it no pipe to hold open)
"${as_user_prefix[@]}" "$vk" keymap period wait 30000 >"$work/staying.log" 2>&1 &
staying_pid=$!
for _ in $(seq 100); do
  [ "$(as_user swaymsg -t get_inputs -r | grep -c '"type": "keyboard"')" -ge 1 ] && break
  sleep 0.1
done
as_user "$vk" keymap period press 1 release 1 || fail "the virtual keyboard was refused"
(cd "$work/run" && exec "${as_user_prefix[@]}" env WAYLAND_DEBUG=client "$VELTA" --windowed --paused \
   >"$work/out" 2>"$work/err") &
velta_pid=$!
wait_sway_window '^velta' >/dev/null
sleep 1
still_running "modifiers before a keymap"
# The case is the one meant: velta's keyboard had modifiers before a keymap.
python3 - "$work/err" <<'PY' || fail "velta's keyboard got its keymap first: the case did not happen"
import re, sys
events = re.findall(r"wl_keyboard@\d+\.(keymap|modifiers)\(", open(sys.argv[1], errors="replace").read())
sys.exit(0 if events and events[0] == "modifiers" else 1)
PY
# A key typed now (its keyboard's keymap comes first) steps one frame.
as_user "$vk" keymap period press 1 release 1 || fail "the virtual keyboard was refused"
await_output "a step of one frame" sway_windows_titled '^velta  0\.016 s .*paused$' >/dev/null ||
  fail "the key typed after modifiers before a keymap was lost: $(sway_windows)"
kill "$staying_pid"
wait "$staying_pid" 2>/dev/null
key_until_exit Escape
[ "$exit_code" -eq 0 ] || fail "modifiers before a keymap: exit code $exit_code: $(tail -n 5 "$work/err")"

# A long stretch of the show with keyboards coming and going. The first
# keyboard holds a key as it enters velta's window, before any modifiers
# event: SDL read that key in no layout at all (the crash "during the show",
# where the first keyboard came only then).
start_velta_as_user --windowed
wait_sway_window '^velta' >/dev/null
sleep 1
as_user "$vk" keymap F23 press 1 wait 300 release 1 || fail "the virtual keyboard was refused"
still_running "a keyboard came with a key held"
start_churn mixed
for second in $(seq 15); do
  sleep 1
  still_running "${second} s into the churn during the show"
done
stop_churn
key_until_exit Escape
[ "$exit_code" -eq 0 ] || fail "during the show: exit code $exit_code: $(cat "$work/err")"
echo "ok"
