#!/usr/bin/env bash
# Video capture read back with ffprobe: 640 x 480 H.264 in yuv420p, the
# duration of the frames written, an audio stream exactly when the music file
# is there, no temporaries left.
VELTA=$1
. "$(dirname "$0")/lib.sh"
start_x
mkdir "$work/run" && cd "$work/run" || exit 1

probe() {  # FILE ENTRIES
  ffprobe -v error -show_entries "$2" -of default=noprint_wrappers=1 "$1"
}

check_video() {  # FILE EXPECTED_SECONDS
  local info
  info=$(probe "$1" stream=codec_type,codec_name,width,height,pix_fmt)
  echo "$info" | grep -qx "codec_name=h264" || fail "$1: not H.264: $info"
  echo "$info" | grep -qx "width=640" || fail "$1: width: $info"
  echo "$info" | grep -qx "height=480" || fail "$1: height: $info"
  echo "$info" | grep -qx "pix_fmt=yuv420p" || fail "$1: pixel format: $info"
  local duration
  duration=$(probe "$1" format=duration | cut -d= -f2)
  awk -v d="$duration" -v e="$2" 'BEGIN { exit !(d >= e - 0.05 && d <= e + 0.08) }' ||
    fail "$1: duration $duration, expected $2"
}

# No music here: video only. 44000 <= t < 46000 at 10/s: 20 frames, 2 s.
"$VELTA" --capture silent.mp4 --fps 10 --from 44000 2>"$work/err" || fail "silent capture: $(cat "$work/err")"
check_video silent.mp4 2.0
frames=$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 silent.mp4)
[ "$frames" = "20" ] || fail "silent.mp4 has $frames frames, expected 20"
[ -z "$(probe silent.mp4 stream=codec_type | grep audio)" ] || fail "an audio stream without the music file"

# With music: a 50 s tone made here, the container from the extension.
make_music tundrawaves.mp3
"$VELTA" --capture sound.mkv --fps 25 --from 1000 --to 3000 2>"$work/err" || fail "capture with music: $(cat "$work/err")"
check_video sound.mkv 2.0
probe sound.mkv stream=codec_type | grep -qx "codec_type=audio" || fail "no audio stream with the music file"
audio=$(ffprobe -v error -select_streams a -show_entries stream=sample_rate,channels -of csv=p=0 sound.mkv)
[ "$audio" = "44100,2" ] || fail "audio stream: $audio"
# The tone is heard (the show's volume is up at 1-3 s).
level=$(ffmpeg -hide_banner -nostdin -i sound.mkv -af volumedetect -f null - 2>&1 | sed -n 's/.*mean_volume: \(-*[0-9.]*\) dB/\1/p')
awk -v l="$level" 'BEGIN { exit !(l > -20) }' || fail "the soundtrack is quiet: mean volume $level dB"

# The show fades its music out over 44-46 s: the soundtrack follows, frame by frame.
"$VELTA" --capture fade.mkv --fps 10 --from 43000 2>"$work/err" || fail "capture of the fade: $(cat "$work/err")"
check_video fade.mkv 3.0
mean_volume() {  # FILE START SECONDS
  ffmpeg -hide_banner -nostdin -ss "$2" -t "$3" -i "$1" -af volumedetect -f null - 2>&1 |
    sed -n 's/.*mean_volume: \(-*[0-9.]*\) dB/\1/p'
}
before=$(mean_volume fade.mkv 0 0.9)
late=$(mean_volume fade.mkv 2.75 0.2)
[ -n "$before" ] && [ -n "$late" ] || fail "cannot measure the soundtrack's volume"
awk -v b="$before" -v l="$late" 'BEGIN { exit !(b > -12 && l < b - 15) }' ||
  fail "the soundtrack does not fade: $before dB before 44 s, $late dB near 46 s"

# From the middle of the fade, the frames before it played but not drawn:
# the soundtrack starts where the fade is at 45 s and falls on.
"$VELTA" --capture late.mp4 --fps 10 --from 45000 2>"$work/err" || fail "capture from 45 s: $(cat "$work/err")"
check_video late.mp4 1.0
start=$(mean_volume late.mp4 0 0.2)
end=$(mean_volume late.mp4 0.75 0.2)
whole_start=$(mean_volume fade.mkv 2 0.2)
[ -n "$start" ] && [ -n "$end" ] && [ -n "$whole_start" ] || fail "cannot measure the soundtrack from 45 s"
awk -v s="$start" -v w="$whole_start" -v e="$end" 'BEGIN { d = s - w; exit !(d < 1 && d > -1 && e < s - 8) }' ||
  fail "from 45 s the soundtrack starts at $start dB (from 43 s: $whole_start dB at 45 s) and ends at $end dB"

leftovers=$(ls -A | grep -v -x -e silent.mp4 -e sound.mkv -e fade.mkv -e late.mp4 -e tundrawaves.mp3)
[ -z "$leftovers" ] || fail "left behind: $leftovers"
echo "ok"
