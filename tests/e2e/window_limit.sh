#!/usr/bin/env bash
# A window larger than the window layer can make, with a display there: the
# one line names the limit (not a missing display), exit code 2.
VELTA=$1
. "$(dirname "$0")/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_x
for size in 32767x32767 16385x480 640x16386; do
  start_velta --windowed --size "$size"
  expect_exit_within 60000
  [ "$exit_code" -eq 2 ] || fail "--size $size: exit code $exit_code: $(cat "$work/err")"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "^velta: --size $size is beyond the largest window, 16384x16384$" "$work/err" ||
    fail "--size $size: $(cat "$work/err")"
done
echo "ok"
