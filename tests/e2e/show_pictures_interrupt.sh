#!/usr/bin/env bash
# A show's pictures never hold velta: whatever its picture worker is doing,
# every way out ends velta within a second, and a picture that would block
# (a FIFO) is refused.
#   fifo          a FIFO picture (each ending) is refused at start, live and
#                 capturing; saved into a playing show it is a fault in the
#                 title, and the next save is still seen
#   start-SIG     SIGTERM, SIGINT or SIGHUP 1.5 s into the making of four
#                 slow pictures at start
#   start-Escape  Escape in the window while they are made at start
#   capture-TERM  SIGTERM 1.5 s into their making for a capture: no video,
#                 no temporary left
#   title-bytes   a saved show whose fault quotes control bytes: escaped on
#                 stderr and in the window's title, never sent as they are
#   reload-TERM   SIGTERM 1.5 s into their making after a save
#   reload-Escape Escape, the same
VELTA=$1
CASE=$2
. "$(dirname "$0")/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_x
mkdir "$work/show"
show="$work/show/s.show"

# Four pictures, each some 1.5 G value steps (within the work limit): seconds
# of work each, the longest operation a good part of a second.
for n in 1 2 3 4; do
  {
    echo "program 4096x4096 layers 2 rgb 1 1 1"
    echo "Plasma layer=0 seed=$n smoothness=1"
    for _ in 1 2 3; do
      echo "SineWarp dst=1 src=0 freqH=3 freqV=3 ampH=0.01 ampV=0.01 phaseH=0.01 phaseV=0.01"
      echo "SineWarp dst=0 src=1 freqH=3 freqV=3 ampH=0.01 ampV=0.01 phaseH=0.01 phaseV=0.01"
    done
  } > "$work/show/slow$n.vtx"
done
# Writes a show of 10 s drawing picture $1 (a file="..." or builtin=...) and, with $2, the slow ones too.
write_show() {
  {
    echo "show length=10s"
    echo "picture main $1"
    if [ -n "${2:-}" ]; then for n in 1 2 3 4; do echo "picture slow$n file=\"slow$n.vtx\""; done; fi
    echo "slot front"
    echo "sprite card"
    echo "at 0s"
    echo "set card texture=main rect=0,0,128,128"
    echo "put card slot=front"
  } > "$show.new" && mv "$show.new" "$show"
}

quick='builtin=gradient'
playing='^velta  [0-9.]+ s  [0-9]+ fps  loop 0\.000-10\.000 s$'
case $CASE in
fifo)
  for ending in png vq vtx vtpg; do
    rm -f "$work/show/pipe.$ending"
    mkfifo "$work/show/pipe.$ending"
    write_show "file=\"pipe.$ending\""
    for way in --windowed "--capture $work/x.mp4"; do
      started=$(now_ms)
      # shellcheck disable=SC2086
      start_velta "$show" $way
      expect_exit_within 10000 "$started"
      [ "$exit_code" -eq 1 ] || fail "$ending $way: exit code $exit_code: $(cat "$work/err")"
      grep -q "picture 'main': '.*pipe\.$ending' is not a regular file" "$work/err" ||
        fail "$ending $way: $(cat "$work/err")"
    done
  done
  write_show "$quick"
  start_velta "$show" --windowed --loop 0:10000
  id=$(wait_window '^velta') || exit 1
  wait_title "$playing"
  write_show 'file="pipe.png"'
  wait_title "ERROR .*picture 'main': .* is not a regular file"
  write_show "$quick"
  wait_title "$playing"
  escape_ends_show "$id"
  ;;
start-TERM | start-INT | start-HUP)
  signal=${CASE#start-}
  write_show "$quick" slow
  start_velta "$show" --windowed
  sleep 1.5
  kill -0 "$velta_pid" || fail "velta ended before the signal: $(cat "$work/err")"
  started=$(now_ms)
  kill "-$signal" "$velta_pid"
  expect_exit_within 1000 "$started"
  [ "$exit_code" -eq $(( 128 + $(kill -l "$signal") )) ] || fail "exit code $exit_code: $(cat "$work/err")"
  grep -q "^velta: interrupted by signal" "$work/err" || fail "no line for the signal: $(cat "$work/err")"
  ;;
capture-TERM)
  write_show "$quick" slow
  start_velta "$show" --capture "$work/out.mp4"
  sleep 1.5
  kill -0 "$velta_pid" || fail "velta ended before the signal: $(cat "$work/err")"
  started=$(now_ms)
  kill -TERM "$velta_pid"
  expect_exit_within 1000 "$started"
  [ "$exit_code" -eq 143 ] || fail "exit code $exit_code: $(cat "$work/err")"
  grep -q "^velta: interrupted by signal 15" "$work/err" || fail "no line for the signal: $(cat "$work/err")"
  [ -z "$(ls -A "$work" | grep 'out\.mp4')" ] || fail "a video was left: $(ls -A "$work")"
  ;;
title-bytes)
  write_show "$quick"
  start_velta "$show" --windowed --loop 0:10000
  id=$(wait_window '^velta') || exit 1
  wait_title "$playing"
  write_show "$(printf 'builtin=\033]0;PWNED\007')"
  wait_title 'ERROR .*PWNED'
  # xprop writes a backslash as \\ and a control byte as \NNN.
  name=$(xprop -id "$id" _NET_WM_NAME)
  grep -qF '\\x1b]0;PWNED\\x07' <<<"$name" || fail "the title: $name"
  grep -qF '\033' <<<"$name" && fail "the title holds the raw bytes: $name"
  grep -qF '\x1b]0;PWNED\x07' "$work/err" || fail "stderr: $(od -c "$work/err" | head)"
  grep -q $'\033' "$work/err" && fail "stderr holds the raw bytes: $(od -c "$work/err" | head)"
  escape_ends_show "$id"
  ;;
start-Escape)
  write_show "$quick" slow
  start_velta "$show" --windowed
  id=$(wait_window '^velta') || exit 1
  xdotool windowfocus --sync "$id"
  started=$(now_ms)
  xdotool key Escape
  expect_exit_within 1000 "$started"
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code: $(cat "$work/err")"
  ;;
reload-TERM | reload-Escape)
  write_show "$quick"
  start_velta "$show" --windowed --loop 0:10000
  id=$(wait_window '^velta') || exit 1
  wait_title "$playing"
  write_show "$quick" slow
  sleep 1.5
  kill -0 "$velta_pid" || fail "velta ended before the way out: $(cat "$work/err")"
  if [ "$CASE" = reload-TERM ]; then
    started=$(now_ms)
    kill -TERM "$velta_pid"
    expected=143
  else
    xdotool windowfocus --sync "$id"
    started=$(now_ms)
    xdotool key Escape
    expected=0
  fi
  expect_exit_within 1000 "$started"
  [ "$exit_code" -eq "$expected" ] || fail "exit code $exit_code: $(cat "$work/err")"
  ;;
*) fail "unknown case '$CASE'" ;;
esac
echo "ok"
