#!/usr/bin/env bash
# velta --windowed --start 29000 --loop 29000:31000 keeps playing that range,
# picture and music. The music is a linear rising sweep, 200 Hz at 0 s and 46 Hz
# higher every second, so its pitch tells which second of it plays; SDL's
# disk driver writes what the device plays. The title's show time stays in
# the range and wraps, and the sweep stays between its 29th and 31st second.
# Escape still ends the show at once.
VELTA=$1
. "$(dirname "$0")/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_x
make_music "$work/tundrawaves.mp3" 50 "sine 200:2500"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/device.raw"
start_velta --windowed --start 29000 --loop 29000:31000
id=$(wait_window '^velta') || exit 1  # the failure line is already out

# The show time in the title, sampled for about 7 s once the status shows.
times=()
for _ in $(seq 300); do
  title=$(xdotool getwindowname "$id" 2>/dev/null)
  [[ $title =~ ^velta\ \ ([0-9]+\.[0-9]{3})\ s\ .*loop\ 29\.000-31\.000\ s$ ]] && break
  sleep 0.1
done
[[ $title =~ loop ]] || fail "the title never showed the loop: '$title'"
begin=$(date +%s%N)
for _ in $(seq 70); do
  title=$(xdotool getwindowname "$id" 2>/dev/null)
  [[ $title =~ ^velta\ \ ([0-9]+\.[0-9]{3})\ s ]] && times+=("${BASH_REMATCH[1]}")
  sleep 0.1
done
played_ms=$(( ($(date +%s%N) - begin) / 1000000 ))
escape_ends_show "$id"

python3 - "$played_ms" "${times[@]}" <<'PY' || fail "the show did not keep playing 29000..31000"
import sys
played = int(sys.argv[1])
times = [float(t) for t in sys.argv[2:]]
wraps = sum(1 for a, b in zip(times, times[1:]) if b < a)
print("show times %s .. %s over %d ms, %d jumps back" % (min(times), max(times), played, wraps))
ok = all(29.0 <= t <= 31.0 for t in times) and wraps >= 2
sys.exit(0 if ok else 1)
PY

[ -s "$work/device.raw" ] || fail "nothing was played"
python3 - "$work/device.raw" <<'PY' || fail "the music did not keep playing its 29th to 31st second"
import struct, sys
data = open(sys.argv[1], "rb").read()
left = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])[0::2]
rate, window = 44100, 4410  # 100 ms
def pitch(part):
    rising = [i for i in range(1, len(part)) if part[i - 1] < 0 <= part[i]]
    return (len(rising) - 1) * rate / (rising[-1] - rising[0]) if len(rising) > 2 else 0.0
pitches = [pitch(left[i:i + window]) for i in range(0, len(left) - window, window)]
low, high = 200 + 46 * 28.8, 200 + 46 * 31.2
# Before the first frame the music plays from its start while the scene is built.
first = next((i for i, p in enumerate(pitches) if low <= p <= high), None)
assert first is not None, "never in the range: %s" % pitches[:80]
heard = [p for p in pitches[first:-3] if p > 0]  # the last windows may hold the shutdown
seconds = [round((p - 200) / 46, 1) for p in heard]
print("%d windows from %.1f s on: seconds of the sweep %.1f .. %.1f" % (len(heard), first / 10, min(seconds), max(seconds)))
ok = len(heard) >= 40 and all(low <= p <= high for p in heard)
sys.exit(0 if ok else 1)
PY
echo "ok"
