#!/usr/bin/env bash
# Frames that nobody reads must not pile up: a capture that skips to the
# show's last 100 ms passes some 700 frames it never reads (played through
# without drawing), and its peak memory stays that of a capture of a few
# frames (a frame or two in flight, nothing kept per frame passed). The same
# holds for the frames that are read, so a capture of them all stays flat too.
VELTA=$1
. "$(dirname "$0")/lib.sh"
start_x
mkdir "$work/run" && cd "$work/run" || exit 1
# A sanitizer build holds freed memory in quarantine (256 MiB by default),
# which would count here as if velta kept it.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=1"

peak_kib() {  # ARGS...: velta's peak resident size in KiB; the capture must succeed
  python3 - "$VELTA" "$@" <<'PY'
import resource, subprocess, sys
done = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
if done.returncode != 0:
    sys.exit("exit code %d: %s" % (done.returncode, done.stderr.strip()))
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
PY
}

mkdir few end
few=$(peak_kib --capture 'few/%04d.png' --fps 15 --to 200) || fail "short capture: $few"
skipped=$(peak_kib --capture 'end/%04d.png' --fps 15 --from 45900) || fail "capture of the end: $skipped"
[ "$(ls end | tr '\n' ' ')" = "0689.png " ] || fail "the capture of the end wrote: $(ls end)"
echo "peak: $few KiB for 3 frames, $skipped KiB for 690 frames of which 1 is written"
# Piled-up frames cost hundreds of KiB each; a flat run stays within noise.
[ "$skipped" -le $((few * 3 / 2)) ] || fail "memory grew with the frames passed: $skipped KiB against $few KiB"
echo "ok"
