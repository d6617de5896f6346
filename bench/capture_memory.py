#!/usr/bin/env python3
"""Frames in flight, measured from outside: peak memory of a capture that
plays the whole show but writes only its last 100 ms (velta --capture
--from 45900: 2760 frames passed, 6 drawn and read back) against a capture
of 10 frames, and how long velta takes to end after SIGTERM, live and
capturing.

    xvfb-run -a python3 bench/capture_memory.py [BUILD_DIR] [RUNS]

Frames that nobody swaps or reads must not pile up in the driver: the peak
memory ratio should stay near 1 (target <= 1.1). Medians of RUNS runs each
(default 3), alternating, every peak taken in a fresh Python so that
ru_maxrss belongs to that one child.
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
velta = os.path.abspath(os.path.join(build, "velta"))
env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
scratch = tempfile.mkdtemp(prefix="velta-bench-")


def peak_kib(args):
    code = ("import resource,subprocess,sys;"
            "subprocess.run(sys.argv[1:],check=True,stdout=subprocess.DEVNULL,stderr=subprocess.DEVNULL);"
            "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    began = time.perf_counter()
    out = subprocess.run([sys.executable, "-c", code, velta] + args, env=env, cwd=scratch,
                         capture_output=True, text=True, check=True)
    return int(out.stdout.strip()), time.perf_counter() - began


def exit_after_sigterm_ms(args, running_s):
    process = subprocess.Popen([velta] + args, env=env, cwd=scratch,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(running_s)
    began = time.perf_counter()
    process.send_signal(signal.SIGTERM)
    process.wait()
    return (time.perf_counter() - began) * 1000


try:
    few, skipped, few_s, skipped_s = [], [], [], []
    for run in range(runs):
        kib, seconds = peak_kib(["--capture", "few%d/%%04d.png" % run, "--fps", "60", "--to", "160"])
        few.append(kib)
        few_s.append(seconds)
        kib, seconds = peak_kib(["--capture", "end%d/%%04d.png" % run, "--from", "45900"])
        skipped.append(kib)
        skipped_s.append(seconds)
    print("capture of 10 frames:        peak %.1f MiB, %.1f s (medians of %d)"
          % (statistics.median(few) / 1024, statistics.median(few_s), runs))
    print("capture --from 45900 (2760): peak %.1f MiB, %.1f s"
          % (statistics.median(skipped) / 1024, statistics.median(skipped_s)))
    print("peak memory ratio --from 45900 / 10 frames: %.3f (target <= 1.1)"
          % (statistics.median(skipped) / statistics.median(few)))

    if os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY"):
        live = [exit_after_sigterm_ms(["--windowed"], 5) for _ in range(runs)]
        print("live show, SIGTERM after 5 s: exits after %.0f ms (median of %d)" % (statistics.median(live), runs))
    capturing = [exit_after_sigterm_ms(["--capture", "cut.mp4" if shutil.which("ffmpeg") else "cut/%04d.png"], 5)
                 for _ in range(runs)]
    print("capture, SIGTERM after 5 s: exits after %.0f ms (median of %d)" % (statistics.median(capturing), runs))
finally:
    shutil.rmtree(scratch, ignore_errors=True)
