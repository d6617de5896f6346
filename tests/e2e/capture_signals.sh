#!/usr/bin/env bash
# A signal ends a capture at every stage, however late: exit code 128 + the
# signal, one line on stderr, and the folder as it was (an older video under
# the same name, an earlier capture's frames, nothing else).
#   STAGE: render       rendering into a video (real ffmpeg)
#          render-png   rendering PNG frames into a folder that holds an
#                       earlier capture's frames
#          stalled      an ffmpeg that stopped reading its frames
#          mux          ffmpeg putting video and soundtrack together, after the last frame
#          fifo-open    the music a FIFO named tundrawaves.mp3 with no writer (it is
#                       awaited before the first frame)
#          fifo-stalled --music a FIFO whose writer stalls halfway
# Every stage here is a running capture or one of its waits, never the
# scene's set-up (signal_ends_show.sh's setup case is the one long bound):
# the line comes within EXIT_MS, and the process ends within EXIT_MS more
# the sanitizers' leak check after it; both times are printed.
VELTA=$1
stage=$2
signal=$3   # INT, TERM or HUP
. "$(dirname "$0")/lib.sh"
start_x
mkdir "$work/run" "$work/bin" && cd "$work/run" || exit 1
real_ffmpeg=$(command -v ffmpeg) || fail "no ffmpeg"
writer_pid=""
trap_previous=$(trap -p EXIT)
eval "set -- ${trap_previous:-trap -- '' EXIT}"
trap 'if [ -n "$writer_pid" ]; then kill "$writer_pid" 2>/dev/null; fi; '"$3" EXIT

# ffmpeg on PATH for velta: the real one, which leaves a mark when the
# encoding run is over, or one that stalls (never reads, or muxes for ever).
fake_ffmpeg() {  # BEHAVIOUR: encode-then-mark | never-read | stall-mux
  cat >"$work/bin/ffmpeg" <<SCRIPT
#!/bin/sh
case "\$*" in *pipe:0*) encoding=1 ;; *) encoding="" ;; esac
case "$1" in
  encode-then-mark) "$real_ffmpeg" "\$@"; status=\$?; touch "$work/encoded"; exit \$status ;;
  never-read) touch "$work/encoded"; exec sleep 600 ;;
  stall-mux) [ -n "\$encoding" ] && exec "$real_ffmpeg" "\$@"; touch "$work/encoded"; exec sleep 600 ;;
esac
SCRIPT
  chmod +x "$work/bin/ffmpeg"
  export PATH="$work/bin:$PATH"
}

wait_for() {  # WHAT COMMAND...: up to 60 s
  local what=$1
  shift
  for _ in $(seq 600); do
    "$@" && return 0
    kill -0 "$velta_pid" 2>/dev/null || fail "velta ended before $what: $(cat "$work/err")"
    sleep 0.1
  done
  fail "never $what"
}

echo "an older capture" >show.mp4
target=show.mp4
args=(--fps 10 --to 3000)
case "$stage" in
  render)
    target=show.mp4 args=(--fps 60) ;;
  render-png)
    "$VELTA" --capture 'frames/%04d.png' --fps 10 --from 1000 --to 1300 2>"$work/err" ||
      fail "the earlier capture: $(cat "$work/err")"
    target='frames/%04d.png' args=(--fps 10 --from 1000) ;;
  stalled)
    fake_ffmpeg never-read ;;
  mux)
    make_music tundrawaves.mp3
    fake_ffmpeg stall-mux ;;
  fifo-open)
    mkfifo tundrawaves.mp3
    fake_ffmpeg encode-then-mark ;;
  fifo-stalled)
    make_music "$work/tone.mp3"
    mkfifo music.fifo
    (head -c 40000 "$work/tone.mp3"; exec sleep 600) >music.fifo &
    writer_pid=$!
    args+=(--music music.fifo)
    fake_ffmpeg encode-then-mark ;;
  *) fail "unknown stage '$stage'" ;;
esac
before=$(listing)

("$VELTA" --capture "$target" "${args[@]}" >"$work/out" 2>"$work/err") &
velta_pid=$!
case "$stage" in
  render) wait_for "the video's temporary appeared" sh -c 'ls -A | grep -q "^\.velta-.*show\.mp4$"' ;;
  # A frame of this run exists, under whatever name.
  render-png) wait_for "a new frame was written" sh -c '[ "$(ls -A frames | wc -l)" -gt 3 ]' ;;
  # The music is being copied out of its FIFO.
  fifo-*) wait_for "velta waited for the music" sh -c 'ls -A | grep -q "^\.velta-.*\.music$"'
     sleep 0.5 ;;
  *) wait_for "ffmpeg ran" test -e "$work/encoded"
     sleep 0.5 ;;  # into the wait itself
esac
[ "$stage" = render-png ] && sleep 0.5
kill -s "$signal" "$velta_pid"
started=$(date +%s%N)
# Its line comes once the capture has been taken down.
# (Without music a video capture has said first that it will have no sound.)
while ! grep -q "interrupted" "$work/err"; do
  [ $(( ($(date +%s%N) - started) / 1000000 )) -le "$EXIT_MS" ] ||
    fail "no word from velta $EXIT_MS ms after SIG$signal: $(cat "$work/err")"
  sleep 0.02
done
echo "$stage, SIG$signal: said so $(( ($(date +%s%N) - started) / 1000000 )) ms after the signal (of $EXIT_MS)"
expect_exit_within $(( EXIT_MS + $(leak_check_ms) )) $(( started / 1000000 ))

number=$(kill -l "$signal")
[ "$exit_code" -eq $((128 + number)) ] || fail "exit code $exit_code after SIG$signal: $(cat "$work/err")"
# (Nor the progress a capture past ten seconds has shown: capture_report.sh.)
[ "$(grep -v -c -e '^velta: the video will have no sound: ' -e '^velta: frame [0-9]* of ' "$work/err")" -eq 1 ] ||
  fail "expected one line on stderr: $(cat "$work/err")"
grep -q "interrupted by signal $number" "$work/err" || fail "the message does not say so: $(cat "$work/err")"
after=$(listing)
[ "$before" = "$after" ] || fail "the folder changed: $(diff <(echo "$before") <(echo "$after"))"
echo "ok"
