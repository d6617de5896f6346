#!/usr/bin/env bash
# SDL shows the question box from a forked child, which inherits only the
# asking thread: a thread running at that moment may hold a lock (the
# allocator's, the dynamic loader's, a library's) that the child then waits on
# or finds half-changed, the box fails, and the question answers itself No.
# So velta asks before it starts any thread: while the box is up, velta's own
# process has made no thread, only forks (the box's, and the OpenGL probe's
# child, whose driver threads are its own).
VELTA=$1
. "$(dirname "$0")/lib.sh"
start_x
(cd "$work" && exec strace -f -qq -e trace=clone,clone3,fork,vfork -o "$work/trace" "$VELTA" >"$work/out" 2>"$work/err") &
velta_pid=$!  # strace's, which exits when velta does
wait_message_box >/dev/null || exit 1
main=$(head -n 1 "$work/trace" | cut -d ' ' -f 1)
own=$(grep -E "^$main +(clone3?\(|v?fork\()" "$work/trace")
[ -n "$own" ] || fail "no fork for the question box in: $(cat "$work/trace")"
thread=$(grep -m 1 CLONE_THREAD <<<"$own")
[ -z "$thread" ] || fail "a thread was started before the question box: $thread"
# velta and the box's child: every process the trace names.
kill -9 $(grep -oE '^[0-9]+|= [0-9]+$' "$work/trace" | grep -oE '[0-9]+' | sort -u) 2>/dev/null
expect_exit_within 10000
echo "ok"
