#!/usr/bin/env bash
# A compositor without a seat (a headless Weston): SDL 2.26 would crash in its
# Wayland start-up, so velta asks the compositor first.
#   - only Wayland named: exit code 1 at once, one line saying why (asked or
#     told to open a window, and with SDL_VIDEODRIVER=wayland);
#   - an X server named too: the show opens there, Escape ends it;
#   - a capture does not care: it needs no display.
VELTA=$1
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
wayland_work
start_weston

for run in "--windowed" "" "--windowed SDL_VIDEODRIVER=wayland"; do
  read -r args driver <<<"$run"
  # shellcheck disable=SC2086
  (cd "$work/run" && as_user env ${driver:+"$driver"} timeout -s KILL 60 "$VELTA" $args >"$work/out" 2>"$work/err")
  code=$?
  what="options '$args'${driver:+, $driver}"
  [ "$code" -eq 1 ] || fail "$what: exit code $code: $(cat "$work/err")"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what: expected one line on stderr, got: $(cat "$work/err")"
  grep -q "^velta: cannot open the OpenGL window: .*$WAYLAND_DISPLAY offers no seat" "$work/err" ||
    fail "$what: unclear: $(cat "$work/err")"
done

(cd "$work/run" && as_user "$VELTA" --capture 'f/%03d.png' --fps 4 --to 1000 2>"$work/err") ||
  fail "capture: $(cat "$work/err")"
[ "$(ls "$work/run/f" | wc -l)" -eq 4 ] || fail "capture wrote $(ls "$work/run/f")"

start_xvfb
watch_first_frame
start_velta_as_user --windowed
id=$(wait_window '^velta$') || exit 1  # the failure line is already out
wait_first_frame  # Escape is taken by the running frame loop
escape_ends_show "$id"
[ ! -s "$work/err" ] || fail "on X: stderr: $(cat "$work/err")"
echo "ok"
