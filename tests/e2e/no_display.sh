#!/usr/bin/env bash
# No display to play on: over SSH (no DISPLAY at all) or with a stale one.
# velta, asked or told to open a window, says so in one line and exits 1 at
# once; it must not play the show invisibly on a driver that shows nothing.
# The video driver is left to velta, as a user meets it. A message-box helper
# that fails as zenity does without a display (a blank line and a GTK warning)
# is on the PATH: what it says is not velta's line.
VELTA=$1
. "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/helpers"
printf '#!/bin/sh\necho\necho "(zenity:$$): Gtk-WARNING **: cannot open display: " >&2\nexit 1\n' >"$work/helpers/zenity"
chmod +x "$work/helpers/zenity"
export PATH="$work/helpers:$PATH"
stale=77
while [ -e "/tmp/.X11-unix/X$stale" ] || [ -e "/tmp/.X$stale-lock" ]; do stale=$((stale + 1)); done

for display in none stale; do
  case "$display" in
    none) environment=(-u DISPLAY) ;;
    stale) environment=(DISPLAY=":$stale") ;;
  esac
  for args in "" "--windowed"; do
    started=$(date +%s%N)
    # The bound only keeps a broken velta from holding the test for minutes.
    # shellcheck disable=SC2086
    (cd "$work" && exec env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "${environment[@]}" \
      timeout -s KILL 60 "$VELTA" $args >"$work/out" 2>"$work/err")
    code=$?
    elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
    what="display $display, options '$args'"
    [ "$code" -eq 1 ] || fail "$what: exit code $code after $elapsed ms: $(cat "$work/err")"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what: expected one line on stderr, got: $(cat "$work/err")"
    grep -q "^velta: cannot open the OpenGL window: .*display" "$work/err" || fail "$what: unclear: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$what: wrote to stdout: $(cat "$work/out")"
    [ "$elapsed" -lt 10000 ] || fail "$what: took $elapsed ms to give up"
  done
done
echo "ok"
