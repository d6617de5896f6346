#!/usr/bin/env bash
# Without options velta asks first. The box answered by a key press: Return is
# Yes (full screen: the window covers the 1280 x 1024 screen), Escape is No
# (the 640 x 480 window). Escape then ends the show with exit code 0 (the leak
# check included).
VELTA=$1
answer=$2   # Return or Escape
. "$(dirname "$0")/lib.sh"
start_x
watch_first_frame
start_velta
box=$(wait_message_box) || exit 1  # the failure line is already out
xdotool windowfocus --sync "$box"
xdotool key "$answer"
id=$(wait_window '^velta$') || exit 1  # the failure line is already out
case "$answer" in
  Return) want="0 0 1280 1024" ;;
  Escape) want="0 0 640 480" ;;
  *) fail "unknown answer $answer" ;;
esac
seen=""
for _ in $(seq 50); do  # full screen is entered right after the window appears
  seen=$(geometry "$id")
  [ "$seen" = "$want" ] && break
  sleep 0.1
done
[ "$seen" = "$want" ] || fail "after $answer the window is '$seen', expected '$want'"
wait_first_frame
escape_ends_show "$id"
echo "ok"
