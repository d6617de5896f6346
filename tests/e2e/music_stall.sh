#!/usr/bin/env bash
# Music from a FIFO whose writer stalls never holds the show: the frame loop
# runs, a signal ends the show at once and the show ends by itself at 46 s
# (the music is silence from the stall on). Music from a file starts at
# --start: the first sound the device plays is from the start time, not from
# the music's beginning. SDL's disk audio driver writes what the device plays
# to a file (16-bit stereo at 44100 Hz).
VELTA=$1
case=$2  # stall-signal, stall-end or start
. "$(dirname "$0")/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_x
writer=""
trap "[ -n \"\$writer\" ] && kill \$writer 2>/dev/null; $(trap -p EXIT | sed "s/^trap -- '//; s/' EXIT\$//")" EXIT

# 30 s of a 300 Hz tone, then 30 s of 1000 Hz.
sox -n -r 44100 -c 2 "$work/low.wav" synth 30 sine 300 vol 0.5 2>"$work/sox.log" &&
  sox -n -r 44100 -c 2 "$work/high.wav" synth 30 sine 1000 vol 0.5 2>>"$work/sox.log" &&
  sox "$work/low.wav" "$work/high.wav" "$work/tone.wav" 2>>"$work/sox.log" || fail "sox: $(cat "$work/sox.log")"
lame --quiet -b 128 "$work/tone.wav" "$work/tone.mp3" || fail "lame could not encode the test tone"
rm "$work/low.wav" "$work/high.wav" "$work/tone.wav"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/device.raw"

case $case in
stall-signal)
  # The issue's `(head -c 400000 t.mp3; sleep 25) > m`: 25 s of music, then
  # nothing; the show starts at 40 s, past what came.
  # A writer's end is held open here from the start (read and write, so
  # that opening it waits for nobody): velta finds the writer there.
  mkfifo "$work/music" && exec 4<>"$work/music" || fail "cannot make the FIFO"
  (head -c 400000 "$work/tone.mp3"; exec sleep 120) >"$work/music" 2>/dev/null &
  writer=$!
  start_velta --windowed --start 40000 --music "$work/music"
  id=$(wait_window '^velta') || exit 1
  wait_title '^velta  4[0-9]\.[0-9]{3} s  [0-9]+ fps'  # frames are drawn
  way_out_starts
  kill -s TERM "$velta_pid"
  expect_way_out
  expect_interrupted TERM "$DISK_AUDIO_LINES"
  ;;
stall-end)
  # `--music <(sleep 120)`: a writer that never writes, the end held open
  # here. The show runs its last 8 s at speed 2 and ends by itself.
  mkfifo "$work/music" && exec 4<>"$work/music" || fail "cannot make the FIFO"
  # From its first frame (the white clear colour in the middle) 4 s to go.
  watch_first_frame
  start_velta --windowed --start 38000 --speed 2 --music "$work/music"
  wait_first_frame
  expect_exit_within $(( 4000 + EXIT_MS + $(leak_check_ms) )) "$first_frame"
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code: $(cat "$work/err")"
  ;;
start)
  start_velta --windowed --start 40000 --music "$work/tone.mp3"
  id=$(wait_window '^velta') || exit 1
  wait_title '^velta  4[0-9]\.[0-9]{3} s  [0-9]+ fps'
  sleep 1
  way_out_starts
  kill -s TERM "$velta_pid"
  expect_way_out
  expect_interrupted TERM "$DISK_AUDIO_LINES"
  python3 - "$work/device.raw" <<'PY' || fail "the first sound played is not from the start time (1000 Hz)"
import struct, sys
data = open(sys.argv[1], "rb").read()
left = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 4 * 4])[0::2]
loud = next((i for i, s in enumerate(left) if abs(s) > 4000), None)
if loud is None:
    print("nothing audible was played")
    sys.exit(1)
window = left[loud:loud + 441]  # the first 10 ms of sound
crossings = sum(1 for a, b in zip(window, window[1:]) if a < 0 <= b)
print("first sound at %.3f s: %d rising zero crossings in 10 ms (300 Hz gives 3, 1000 Hz 10)" % (loud / 44100, crossings))
sys.exit(0 if crossings >= 8 else 1)
PY
  ;;
*) fail "unknown case '$case'" ;;
esac
echo "ok"
