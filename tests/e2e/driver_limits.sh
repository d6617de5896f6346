#!/usr/bin/env bash
# velta on drivers that lack something, made with Mesa's overrides:
#   no-fbo          no framebuffer objects: full screen draws straight into the
#                   window; the show runs and Escape ends it with exit code 0;
#   no-multitexture GL_ARB_multitexture missing: the scene cannot be set up,
#                   one line on stderr, exit code 1.
VELTA=$1
case_name=$2
. "$(dirname "$0")/lib.sh"
start_x
case "$case_name" in
  no-fbo)
    export MESA_GL_VERSION_OVERRIDE=2.1 MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object
    watch_first_frame
    start_velta --fullscreen
    id=$(wait_window '^velta$') || exit 1  # the failure line is already out
    wait_first_frame
    escape_ends_show "$id"
    ;;
  no-multitexture)
    export MESA_EXTENSION_OVERRIDE=-GL_ARB_multitexture
    start_velta --windowed
    expect_exit_within 30000  # the check comes in the scene's set-up, not in a running show
    [ "$exit_code" -eq 1 ] || fail "exit code $exit_code: $(cat "$work/err")"
    grep -q "^velta: cannot set up the scene" "$work/err" || fail "stderr: $(cat "$work/err")"
    [ "$(grep -c '^velta: ' "$work/err")" -eq 1 ] || fail "expected one line: $(cat "$work/err")"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok"
