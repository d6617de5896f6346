#!/usr/bin/env bash
# An encoder that stops reading must not hold velta: with an "ffmpeg" that
# never reads its input, the frames pile up against the pipe, and SIGTERM
# still ends the capture at once (exit 143, one line, nothing left behind,
# the encoder gone too).
VELTA=$1
. "$(dirname "$0")/lib.sh"
start_x
mkdir "$work/run" "$work/bin" && cd "$work/run" || exit 1
# Found through PATH as the real one would be; exec keeps it one process, so
# killing it closes the pipe.
cat >"$work/bin/ffmpeg" <<SH
#!/bin/sh
echo \$\$ >"$work/encoder.pid"
exec sleep 600
SH
chmod +x "$work/bin/ffmpeg"

(PATH="$work/bin:$PATH" exec "$VELTA" --capture stuck.mp4 --fps 60 >"$work/out" 2>"$work/err") &
velta_pid=$!
for _ in $(seq 600); do
  [ -s "$work/encoder.pid" ] && break
  kill -0 "$velta_pid" 2>/dev/null || fail "velta ended early: $(cat "$work/err")"
  sleep 0.05
done
[ -s "$work/encoder.pid" ] || fail "the encoder was never started: $(cat "$work/err")"
sleep 2  # long enough to fill the pipe and the queue several times over
kill -0 "$velta_pid" 2>/dev/null || fail "velta ended before the signal: $(cat "$work/err")"
way_out_starts
kill -TERM "$velta_pid"
expect_way_out
[ "$exit_code" -eq 143 ] || fail "exit code $exit_code: $(cat "$work/err")"
# (Besides the line saying that the video, without music, has no sound.)
[ "$(grep -v -c '^velta: the video will have no sound: ' "$work/err")" -eq 1 ] ||
  fail "expected one line, got: $(cat "$work/err")"
grep -q "interrupted by signal 15" "$work/err" || fail "message: $(cat "$work/err")"
[ -z "$(ls -A)" ] || fail "left behind: $(ls -A)"
! kill -0 "$(cat "$work/encoder.pid")" 2>/dev/null || fail "the encoder still runs"
echo "ok"
