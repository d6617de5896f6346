#!/usr/bin/env python3
"""Start-up to the first presented frame, and peak memory: velta against a
minimal program that opens the same 640 x 480 GL window, in one run.

    xvfb-run -a python3 bench/startup.py [BUILD_DIR] [RUNS]

Start-up: whole processes of velta-bench-startup (minimal, then show,
alternating), wall time from spawn to exit and the in-process time to the
first presented frame; medians and the ratio. Peak memory: the largest
resident size of a whole windowed show (velta --windowed, 46 s) against the
minimal program's clear-and-present loop over the same 46 s.
"""
import os
import statistics
import subprocess
import sys
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
startup = os.path.join(build, "bench", "velta-bench-startup")


def one(kind):
    began = time.perf_counter()
    out = subprocess.run([startup, kind], env=env, capture_output=True, text=True, check=True)
    return (time.perf_counter() - began) * 1000, float(out.stdout.strip())


walls = {"minimal": [], "show": []}
firsts = {"minimal": [], "show": []}
for _ in range(runs):
    for kind in ("minimal", "show"):
        wall, first = one(kind)
        walls[kind].append(wall)
        firsts[kind].append(first)
for kind in ("minimal", "show"):
    print("%-8s process %.1f ms, main() to first frame %.1f ms (medians of %d)"
          % (kind, statistics.median(walls[kind]), statistics.median(firsts[kind]), runs))
print("ratio show/minimal: process %.3f, to first frame %.3f"
      % (statistics.median(walls["show"]) / statistics.median(walls["minimal"]),
         statistics.median(firsts["show"]) / statistics.median(firsts["minimal"])))

if "--no-memory" in sys.argv:
    sys.exit(0)



# ru_maxrss of children is the largest of all children so far: measure the
# smaller one (minimal) first, and each in a fresh Python for a clean figure.
def peak_of(command):
    code = ("import resource,subprocess,sys,os;"
            "subprocess.run(sys.argv[1:],check=True,stdout=subprocess.DEVNULL,stderr=subprocess.DEVNULL);"
            "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    out = subprocess.run([sys.executable, "-c", code] + command, env=env, capture_output=True, text=True, check=True)
    return int(out.stdout.strip())


minimal = peak_of([os.path.join(build, "bench", "velta-bench-minimal"), "46"])
show = peak_of([os.path.join(build, "velta"), "--windowed"])
print("peak memory: minimal %.1f MiB, show %.1f MiB, ratio %.3f" % (minimal / 1024, show / 1024, show / minimal))
