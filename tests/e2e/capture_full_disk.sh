#!/usr/bin/env bash
# A capture on a full disk fails with one line that gives the reason (not
# libpng's own line, not "no reason given" for ffmpeg, whose words are kept
# even when no log file could be written), and leaves what was there as it
# was: an earlier capture's frames, even those this one would have replaced,
# and an older video under the same name.
# The disk is a 1 MiB tmpfs where one can be mounted (root); elsewhere a
# file-size limit (EFBIG, "File too large") stands in for it.
VELTA=$1
. "$(dirname "$0")/lib.sh"
start_x
disk="$work/disk"
mkdir "$disk" || exit 1
if mount -t tmpfs -o size=1m velta-test "$disk" 2>/dev/null; then
  reason="No space left on device"
  limit=""
  eval "set -- $(trap -p EXIT)"
  trap 'cd /; umount "$disk"; '"$3" EXIT
else
  reason="File too large"
  limit=64  # KiB: less than one frame
fi
cd "$disk" || exit 1

capture_on_full_disk() {  # ARGS...: velta fails for want of room, with one line
  local before after
  before=$(listing)
  (
    trap '' XFSZ  # past the limit a write fails instead of ending the process
    if [ -n "$limit" ]; then ulimit -f "$limit"; fi
    exec "$VELTA" "$@"
  ) >"$work/out" 2>"$work/err"
  local code=$?
  [ "$code" -eq 3 ] || fail "velta $*: exit code $code: $(cat "$work/err")"
  # (Besides the line saying that a video without music has no sound.)
  [ "$(grep -v -c '^velta: the video will have no sound: ' "$work/err")" -eq 1 ] ||
    fail "velta $*: expected one line on stderr: $(cat "$work/err")"
  grep -q "$reason" "$work/err" || fail "velta $*: the line does not say '$reason': $(cat "$work/err")"
  after=$(listing)
  [ "$before" = "$after" ] || fail "velta $*: the folder changed: $(diff <(echo "$before") <(echo "$after"))"
}

# An earlier capture's two frames, then a longer one into the same folder.
"$VELTA" --capture 'frames/%03d.png' --fps 10 --from 20000 --to 20200 2>"$work/err" ||
  fail "the earlier capture: $(cat "$work/err")"
[ "$(ls frames | tr '\n' ' ')" = "200.png 201.png " ] || fail "the earlier capture wrote: $(ls frames)"
capture_on_full_disk --capture 'frames/%03d.png' --fps 10 --from 20000 --to 30000

echo "an older capture" >show.mp4
capture_on_full_disk --capture show.mp4 --fps 30 --from 20000 --to 30000
echo "ok"
