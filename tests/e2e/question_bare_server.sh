#!/usr/bin/env bash
# On an X server whose only client is velta (as under xinit: the server
# resets whenever its last client leaves), Yes to the question still opens
# the show. The box is a connection of its own that ends with the answer; a
# server left with no client then would reset and refuse velta's window.
VELTA=$1
. "$(dirname "$0")/lib.sh"
start_x 1280x1024 reset
start_velta
# No poll of ours reaches the server before the box's process exists: until
# velta is connected, a poll leaving would itself reset the server.
await_output "the question box's process" pgrep -P "$velta_pid" >/dev/null || exit 1
box=$(wait_message_box) || exit 1
# What keeps the server from resetting: velta's own connection, open while
# the box's comes and goes (the reset below is a race; this is not).
holds_x_connection "$velta_pid" || fail "velta holds no connection of its own while the box asks"
xdotool windowfocus --sync "$box"
xdotool key Return
# Nor while the box goes, nor for the half second after, when velta opens
# its window: a poll of ours connected then would keep the server up for it.
for _ in $(seq 200); do
  [ -z "$(pgrep -P "$velta_pid")" ] && break
  sleep 0.05
done
sleep 0.5
id=$(wait_window '^velta$') || exit 1
escape_ends_show "$id"
[ ! -s "$work/err" ] || fail "velta wrote: $(cat "$work/err")"
echo "ok"
