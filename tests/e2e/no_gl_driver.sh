#!/usr/bin/env bash
# A display without a usable OpenGL driver (here: the DRI drivers' folder
# pointed elsewhere, so Mesa's GLX finds no driver and the X server refuses
# the context with BadValue). velta finds out before it asks or shows
# anything: one line saying so and what to install, exit 1, at once; never
# the X library's own "X Error of failed request" report, and no question box.
VELTA=$1
. "$(dirname "$0")/lib.sh"
start_x
for args in "--windowed" "--fullscreen" ""; do
  started=$(now_ms)
  (cd "$work" && exec env LIBGL_DRIVERS_PATH=/nonexistent timeout -s KILL 60 "$VELTA" $args \
    </dev/null >"$work/out" 2>"$work/err")
  code=$?
  elapsed=$(( $(now_ms) - started ))
  what="options '$args'"
  [ "$code" -eq 1 ] || fail "$what: exit code $code after $elapsed ms: $(cat "$work/err")"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what: expected one line on stderr, got: $(cat "$work/err")"
  grep -q "^velta: no usable OpenGL driver (.*): install Mesa's (Debian: apt-get install libgl1-mesa-dri" \
    "$work/err" || fail "$what: unclear: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$what: wrote to stdout: $(cat "$work/out")"
  [ "$elapsed" -lt 10000 ] || fail "$what: took $elapsed ms to give up"
done
echo "ok"
