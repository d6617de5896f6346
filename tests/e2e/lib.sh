# Shared by the end-to-end scripts. Each script gets an X server of its own
# (Xvfb picks a free display itself), so scripts can run side by side.
set -u
# velta picks its video driver as it would for a user: a driver forced from
# outside could hide what happens without a display.
unset SDL_VIDEODRIVER

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts Xvfb (a screen of $1, default 1280x1024) and points DISPLAY at it;
# stops it (and a left-over velta) on exit. With $2 "reset" the server resets
# when its last client leaves, as X servers do by default (under xinit too).
# -noreset: by default the server resets whenever its last client leaves, and
# a client connecting meanwhile is dropped. The scripts' own polls come and go,
# so velta's question box (a connection of its own) was sometimes refused and
# the question answered itself No.
start_x() {
  work=$(mktemp -d)
  velta_pid=""
  xvfb_pid=""
  trap 'if [ -n "$velta_pid" ]; then kill -9 "$velta_pid" 2>/dev/null; fi; if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; fi; rm -rf "$work"' EXIT
  launch_xvfb "${1:-1280x1024}" "${2:-}"
}

# Starts Xvfb with a screen of $1 in $work and waits for its display (up to
# 10 s); sets xvfb_pid and DISPLAY. Whoever calls it stops it on exit. $2
# "reset": without -noreset.
launch_xvfb() {
  local noreset=-noreset
  [ "${2:-}" = reset ] && noreset=""
  # shellcheck disable=SC2086  # no word when the server may reset
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp $noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# Starts velta with the given arguments in the scratch directory (no music
# file there: a silent show); its output goes to $work/out and $work/err.
start_velta() {
  (cd "$work" && exec "$VELTA" "$@" >"$work/out" 2>"$work/err") &
  velta_pid=$!
}

# Runs COMMAND... every 0.1 s until it prints something, for up to 30 s,
# and prints the first line it printed. Fails when velta ends first; after
# 30 s says there was no WHAT and returns 1.
await_output() {
  local what=$1 line
  shift
  for _ in $(seq 300); do
    line=$("$@" | head -n 1)
    if [ -n "$line" ]; then echo "$line"; return 0; fi
    kill -0 "$velta_pid" 2>/dev/null || fail "velta ended before $what appeared: $(cat "$work/err")"
    sleep 0.1
  done
  echo "FAIL: no $what after 30 s" >&2
  return 1
}

# Starts `velta --capture long.mp4 --fps 60` (the whole show) in the current
# folder and waits until its temporary file is there (up to 30 s): a capture
# under way, for a signal to interrupt.
start_long_capture() {
  (exec "$VELTA" --capture long.mp4 --fps 60 >"$work/out" 2>"$work/err") &
  velta_pid=$!
  await_output "the video's temporary file" long_capture_temporary >/dev/null ||
    fail "the video's temporary file never appeared: $(ls -A) $(cat "$work/err")"
}

long_capture_temporary() {
  ls -A | grep '^\.velta-.*long\.mp4$'
}

# Prints the id of the first window whose name matches the regular
# expression, waiting up to 30 s; fails when none appears.
wait_window() {
  await_output "a window named '$1'" xdotool_search "$1" || exit 1
}

xdotool_search() {
  xdotool search --name "$1" 2>/dev/null
}

# The id of SDL's message box, found by its caption in the window tree
# (it carries no hints xdotool could search by); waits up to 30 s.
wait_message_box() {
  await_output "the question box" question_box_id || exit 1
}

question_box_id() {
  xwininfo -root -tree 2>/dev/null | grep -F '"Dialog::Query(FULLSCREEN)"' | awk '{print $1}'
}

# True when process $1 itself (not a child) has a connection open to the X
# server of DISPLAY: one of its sockets' peers is the server's end.
holds_x_connection() {
  ss -xpn | awk -v who="pid=$1," -v path="/tmp/.X11-unix/X${DISPLAY#:}" '
    index($0, who) {peers[$8] = 1}
    $5 == path || $5 == "@" path {server[$6] = 1}
    END {for (inode in peers) if (inode in server) exit 0; exit 1}'
}

# "x y width height" of a window as the X server has it.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}

# Waits for velta to end within $1 milliseconds of now, or of $2 (a time
# from now_ms, taken before a slow step such as ldd); sets exit_code, and
# exit_ms to how long it took (printed, so that the margin can be seen).
expect_exit_within() {
  local started deadline
  started=${2:-$(( $(date +%s%N) / 1000000 ))}
  deadline=$(( started + $1 ))
  while kill -0 "$velta_pid" 2>/dev/null; do
    [ $(( $(date +%s%N) / 1000000 )) -le "$deadline" ] || fail "velta still running $1 ms later"
    sleep 0.02
  done
  wait "$velta_pid"
  exit_code=$?
  velta_pid=""
  exit_ms=$(( $(date +%s%N) / 1000000 - started ))
  echo "velta ended within $exit_ms ms (of $1)"
  # The X server drops a dead client's windows a moment later: a velta
  # started next must not be taken for one whose window is still listed.
  if [ -n "${DISPLAY:-}" ]; then
    for _ in $(seq 100); do
      [ -z "$(xdotool_search '^velta')" ] && break
      sleep 0.02
    done
  fi
}

# Waits up to 30 s for the title of window $id to match the regular
# expression; fails when velta ends first.
wait_title() {
  for _ in $(seq 300); do
    title=$(xdotool getwindowname "$id" 2>/dev/null)
    if [[ $title =~ $1 ]]; then return 0; fi
    if ! kill -0 "$velta_pid" 2>/dev/null; then
      wait "$velta_pid"  # its exit code, for a velta that ends without a word
      fail "velta ended with exit code $?: $(cat "$work/err")"
    fi
    sleep 0.1
  done
  fail "the title is '$title', not matching '$1'"
}

# The time now in milliseconds.
now_ms() {
  echo $(( $(date +%s%N) / 1000000 ))
}

# Watches for velta's first frame (first_frame.py): call it before
# start_velta, then wait_first_frame. For a plain run from 0 only: it looks
# for the opening picture in the middle of the window.
watch_first_frame() {
  rm -f "$work/first_frame" "$work/first_frame.gone" "$work/first_frame.ready"
  python3 "$(dirname "${BASH_SOURCE[0]}")/first_frame.py" "$work/first_frame" 2>"$work/first_frame.log" &
  # Python takes seconds to start on a busy machine: velta starts once it looks.
  for _ in $(seq 600); do
    [ -e "$work/first_frame.ready" ] && return 0
    sleep 0.1
  done
  fail "the first-frame watcher did not start: $(cat "$work/first_frame.log")"
}

# Waits up to 60 s (a loaded machine, the sanitizer build) for the first
# frame that watch_first_frame saw; sets first_frame to its time (now_ms),
# some 10 ms after the frame.
wait_first_frame() {
  for _ in $(seq 600); do
    if [ -s "$work/first_frame" ]; then
      first_frame=$(cat "$work/first_frame")
      return 0
    fi
    kill -0 "$velta_pid" 2>/dev/null || fail "velta ended before its first frame: $(cat "$work/err")"
    sleep 0.1
  done
  fail "no frame drawn in 60 s: $(cat "$work/first_frame.log")"
}

# Every way out of a running show (Escape, SIGTERM, SIGINT, the show's end)
# takes at most this long once the frame loop runs: a frame or three (a key
# is taken one message per frame) and the shutdown, on a busy machine.
EXIT_MS=2000

# Under AddressSanitizer with leak checking on, the check runs after velta's
# own shutdown, in the same process: 2 to 10 s measured with six builds
# running (0.5 s for the rest of the way out), so the process gets this much
# more; velta's own way out, up to its window going, keeps EXIT_MS when
# watch_first_frame watches it. The release build, and the runs that turn
# leak checking off, keep EXIT_MS for the whole process.
leak_check_ms() {
  case "${ASAN_OPTIONS:-}" in *detect_leaks=0*) echo 0; return ;; esac
  if ldd "$VELTA" 2>/dev/null | grep -q libasan; then echo 30000; else echo 0; fi
}

# Call right before the key press or signal that ends the show.
way_out_starts() {
  way_out_started=$(now_ms)
}

# A real Escape in window $1 ends the running show: within EXIT_MS (see
# expect_way_out), exit code 0.
escape_ends_show() {
  xdotool windowfocus --sync "$1"
  way_out_starts
  xdotool key Escape
  expect_way_out
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after Escape: $(cat "$work/err")"
}

# Waits for velta to end by a way out of the running show (see EXIT_MS),
# timed from way_out_starts.
expect_way_out() {
  local asked=${way_out_started:-$(now_ms)}
  expect_exit_within $(( EXIT_MS + $(leak_check_ms) )) "$asked"
  if [ -s "$work/first_frame" ]; then
    for _ in $(seq 50); do [ -s "$work/first_frame.gone" ] && break; sleep 0.02; done
    [ -s "$work/first_frame.gone" ] || fail "the watcher did not see the window go"
    local gone=$(( $(cat "$work/first_frame.gone") - asked ))
    echo "the window went within $gone ms (of $EXIT_MS)"
    [ "$gone" -le "$EXIT_MS" ] || fail "the window went $gone ms later, not within $EXIT_MS ms"
  fi
}

# SDL's disk audio driver announces itself on stderr: these lines are its own.
DISK_AUDIO_LINES='^CRITICAL: .*disk|^CRITICAL:  Writing to file'

# After SIG$1 (INT, TERM or HUP) ended the live show: exit code 128 + N and
# one line on stderr naming it; lines matching the extended regular
# expression $2 (a sound driver's own, say) are let through.
expect_interrupted() {
  local number name
  number=$(kill -l "$1")
  case "$1" in INT) name=Interrupt ;; TERM) name=Terminated ;; HUP) name=Hangup ;; *) fail "no name for SIG$1" ;; esac
  [ "$exit_code" -eq $((128 + number)) ] || fail "exit code $exit_code after SIG$1, not $((128 + number)): $(cat "$work/err")"
  [ "$(grep -v -E "${2:-^$}" "$work/err")" = "velta: interrupted by signal $number ($name)" ] ||
    fail "after SIG$1, not one line saying so: $(cat "$work/err")"
}

# A test MP3 made here: FILE, its length in seconds (default 50) and sox's
# synth effect (default a 440 Hz sine), at half of full scale, 44.1 kHz stereo.
make_music() {
  local file=$1 seconds=${2:-50} synth=${3:-sine 440}
  # shellcheck disable=SC2086  # the synth effect is several words
  sox -n -r 44100 -c 2 -b 16 "$work/tone.wav" synth "$seconds" $synth vol 0.5 2>"$work/sox.log" ||
    fail "sox: $(cat "$work/sox.log")"
  lame --quiet -b 192 "$work/tone.wav" "$file" || fail "lame could not encode $file"
  rm -f "$work/tone.wav"
}

# Names, types, and each regular file's size, time and checksum under the
# current folder: what a failed or interrupted run must leave as it was.
listing() {
  find . \( -type f -printf '%p %s %T@ ' -exec md5sum {} \; \) -o -printf '%p %y\n' | sort
}

# Pauses the show in window $id (Space) and seeks to exactly 24000 ms: Home,
# then Shift+Right (5 s) four times and Right (1 s) four times, each step
# seen in the title (full screen names the size drawn after the rate).
pause_at_24000() {
  xdotool key space
  wait_title '^velta  [0-9]+\.[0-9]{3} s  [0-9]+ fps(  [0-9]+x[0-9]+)?  paused$'
  xdotool key Home
  wait_title '^velta  0\.000 s  [0-9]+ fps(  [0-9]+x[0-9]+)?  paused$'
  xdotool key shift+Right shift+Right shift+Right shift+Right Right Right Right Right
  wait_title '^velta  24\.000 s  [0-9]+ fps(  [0-9]+x[0-9]+)?  paused$'
}
