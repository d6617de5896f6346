#!/usr/bin/env bash
# SDL shows the question box from a forked child, which inherits only the
# asking thread: a thread running at that moment may hold a lock (the
# allocator's, the dynamic loader's, a library's) that the child then waits on
# or finds half-changed, the box fails, and the question answers itself No.
# So velta asks before it starts any thread: in the process's clone calls, the
# box's fork comes first.
VELTA=$1
. "$(dirname "$0")/lib.sh"
start_x
(cd "$work" && exec strace -f -qq -e trace=clone,clone3,fork,vfork -o "$work/trace" "$VELTA" >"$work/out" 2>"$work/err") &
velta_pid=$!  # strace's, which exits when velta does
wait_message_box >/dev/null || exit 1
first=$(grep -m 1 -E 'clone3?\(|v?fork\(' "$work/trace")
[ -n "$first" ] || fail "no fork for the question box in: $(cat "$work/trace")"
case "$first" in
  *CLONE_THREAD*) fail "a thread was started before the question box: $first" ;;
esac
# velta and the box's child: every process the trace names.
kill -9 $(grep -oE '^[0-9]+|= [0-9]+$' "$work/trace" | grep -oE '[0-9]+' | sort -u) 2>/dev/null
expect_exit_within 10000
echo "ok"
