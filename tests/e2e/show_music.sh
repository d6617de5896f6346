#!/usr/bin/env bash
# The music plays from tundrawaves.mp3 in the working directory and fades to
# silence over the show's last two seconds. SDL's disk audio driver writes
# what the device plays to a file (16-bit stereo at 44100 Hz, in real time),
# which is then measured in windows of 100 ms.
VELTA=$1
. "$(dirname "$0")/lib.sh"
start_x
make_music "$work/tundrawaves.mp3" 60
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/device.raw"
watch_first_frame
start_velta --windowed
id=$(wait_window '^velta$') || exit 1  # the failure line is already out
wait_first_frame
# The show's 46 s from its first frame, then a way out.
expect_exit_within $(( 46000 + EXIT_MS + $(leak_check_ms) )) "$first_frame"
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code: $(cat "$work/err")"
[ -s "$work/device.raw" ] || fail "nothing was played"
python3 - "$work/device.raw" <<'PY' || fail "the music did not play and fade as expected"
import math, struct, sys
data = open(sys.argv[1], "rb").read()
samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
window = 4410 * 2  # 100 ms of stereo
rms = [math.sqrt(sum(s * s for s in samples[i:i + window]) / window)
       for i in range(0, len(samples) - window + 1, window)]
seconds = len(rms) / 10.0
full = sorted(rms[50:400])[len(rms[50:400]) // 2]   # median between 5 s and 40 s
tail = rms[-20:]                                     # the show's last two seconds
print("played %.1f s, full level %.0f, last 2 s:" % (seconds, full), " ".join("%.0f" % r for r in tail))
ok = 40.0 <= seconds <= 60.0 and full > 3000
ok = ok and tail[-1] < 0.1 * full                    # silent at the end
ok = ok and 0.25 * full < tail[10] < 0.75 * full     # about half way through the fade
ok = ok and all(tail[i] >= tail[i + 5] - 0.02 * full for i in range(len(tail) - 5))  # falling
sys.exit(0 if ok else 1)
PY
echo "ok"
