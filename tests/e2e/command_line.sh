#!/usr/bin/env bash
# Options that end before the show (the run without a display: no_display.sh).
VELTA=$1
. "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$VELTA" --help >"$work/out" 2>"$work/err"; code=$?
[ "$code" -eq 0 ] || fail "--help exit code $code"
for option in --windowed --fullscreen --no-vsync --music --capture --help --version "Exit codes:"; do
  grep -q -- "$option" "$work/out" || fail "--help does not list $option"
done
[ ! -s "$work/err" ] || fail "--help wrote to stderr"
"$VELTA" -h >"$work/out2" 2>/dev/null || fail "-h failed"
cmp -s "$work/out" "$work/out2" || fail "-h differs from --help"

"$VELTA" --version >"$work/out" 2>"$work/err"; code=$?
[ "$code" -eq 0 ] || fail "--version exit code $code"
[ "$(cat "$work/out")" = "velta 0.1.0" ] || fail "--version printed '$(cat "$work/out")'"

"$VELTA" --frobnicate >"$work/out" 2>"$work/err"; code=$?
[ "$code" -eq 2 ] || fail "bad option exit code $code"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "bad option: expected one line on stderr, got: $(cat "$work/err")"
grep -q "see 'velta --help'" "$work/err" || fail "bad option: no pointer to --help: $(cat "$work/err")"
grep -q -- "--frobnicate" "$work/err" || fail "bad option not named: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "bad option wrote to stdout"

"$VELTA" --windowed --fullscreen >/dev/null 2>"$work/err"; code=$?
[ "$code" -eq 2 ] || fail "--windowed --fullscreen exit code $code"

echo "ok"
