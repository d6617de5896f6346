#!/usr/bin/env bash
# --music FILE: the show and its capture find their music wherever it is,
# started from a folder without tundrawaves.mp3 (an installed or moved
# velta); named music that cannot be played (--music, a show file's own)
# keeps the show playing silent, said once on stderr and in the title, but
# fails a capture (a missing default music makes a silent video, with one
# line saying so; played, the built-in show's missing default is quiet).
# --no-vsync only changes pacing: the show plays and sounds the same. SDL's
# disk audio driver writes what the device plays (16-bit stereo, in real
# time) to a file.
VELTA=$1
. "$(dirname "$0")/lib.sh"
start_x
mkdir "$work/music" "$work/run" && cd "$work/run" || exit 1
make_music "$work/music/song.mp3" 10

# RMS level of the device's output after its first half second.
level() {
  python3 - "$1" <<'PY'
import math, struct, sys
data = open(sys.argv[1], "rb").read()[44100 * 4 // 2:]
samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
print(int(math.sqrt(sum(s * s for s in samples) / len(samples))) if samples else 0)
PY
}

play() {  # LABEL ARGS...: plays about 3 s of the show, ended by SIGTERM
  local label=$1
  shift
  rm -f "$work/device.raw"
  watch_first_frame
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/device.raw" start_velta --windowed "$@"
  # --no-vsync titles the window with its status from the first frame on.
  id=$(wait_window '^velta') || exit 1  # the failure line is already out
  wait_first_frame
  if [ -n "${silence:-}" ]; then wait_title "ERROR $silence"; fi
  sleep 2
  way_out_starts
  kill -s TERM "$velta_pid"
  expect_way_out
  expect_interrupted TERM "$DISK_AUDIO_LINES${silence:+|^velta: $silence\$}"
  if [ -n "${silence:-}" ]; then
    [ "$(grep -c -E "^velta: $silence\$" "$work/err")" -eq 1 ] || fail "$label: not once '$silence': $(cat "$work/err")"
  fi
  [ -s "$work/device.raw" ] || fail "$label: no sound device was opened"
  played=$(level "$work/device.raw")
}

# start_velta runs in $work, which holds no tundrawaves.mp3.
play "--music" --music "$work/music/song.mp3"
[ "$played" -gt 3000 ] || fail "--music elsewhere: level $played, the music did not play"
play "--music --no-vsync" --no-vsync --music "$work/music/song.mp3"
[ "$played" -gt 3000 ] || fail "--music with --no-vsync: level $played, the music did not play"
play "without --music" --no-vsync
[ "$played" -lt 100 ] || fail "no music here, yet level $played"
silence="playing without music: cannot play '$work/music/none.mp3': No such file or directory" \
  play "a missing --music" --music "$work/music/none.mp3"
[ "$played" -lt 100 ] || fail "missing music, yet level $played"
"$VELTA" --print-show >"$work/music/own.show"  # its music, tundrawaves.mp3, is not beside it
silence="playing without music: cannot play '$work/music/tundrawaves.mp3': No such file or directory" \
  play "a show file's missing music" "$work/music/own.show"
[ "$played" -lt 100 ] || fail "a show's missing music, yet level $played"

# The capture's soundtrack comes from the same option.
"$VELTA" --capture clip.mp4 --fps 10 --to 1000 --music ../music/song.mp3 2>"$work/err" ||
  fail "capture with --music: $(cat "$work/err")"
streams=$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 clip.mp4 | tr '\n' ' ')
[ "$streams" = "video audio " ] || fail "capture with --music: streams '$streams'"
# Music named with --music that cannot be used ends a capture before its
# first frame: exit code 1, one line, nothing written.
printf '\211PNG\r\n\032\nnot music' >"$work/music/picture.png"
for music in ../music/none.mp3 ../music/picture.png ../music; do
  "$VELTA" --capture silent.mp4 --fps 10 --to 1000 --music "$music" 2>"$work/err"
  code=$?
  [ "$code" -eq 1 ] || fail "capture with the unusable --music $music: exit code $code: $(cat "$work/err")"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "^velta: cannot use the music '$music'" "$work/err" ||
    fail "capture with the unusable --music $music: $(cat "$work/err")"
  [ ! -e silent.mp4 ] || fail "capture with the unusable --music $music wrote a video"
done
# Without --music and without tundrawaves.mp3 here: a video without sound,
# and one line that says so.
"$VELTA" --capture silent.mp4 --fps 10 --to 1000 2>"$work/err" || fail "capture without music: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" -eq 2 ] && grep -q "^velta: the video will have no sound: .*tundrawaves.mp3" "$work/err" &&
  grep -q "^velta: wrote silent.mp4: 10 frames, 1.000 s, without audio, in " "$work/err" ||
  fail "capture without music: stderr: $(cat "$work/err")"
streams=$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 silent.mp4 | tr '\n' ' ')
[ "$streams" = "video " ] || fail "capture without music: streams '$streams'"
echo "ok"
