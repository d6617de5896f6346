#!/usr/bin/env python3
"""Frames per second of the live show in full screen on a 1280 x 1024 screen:
drawn at the screen's own resolution (the default) against drawn at 640 x 480
and scaled up (--size 640x480 --fullscreen). Whole processes under an X
server of their own (Xvfb, software rendering).

    python3 bench/full_screen_fps.py [BUILD_DIR] [--runs N] [--seconds S]

Each run starts `velta --fullscreen --no-vsync --start 5000` (the start
option makes the title show the frame rate, refreshed four times a second),
waits two seconds, then reads the window's title every half second for S
seconds (default 10); the run's figure is the median of those readings. The
two ways run in turn, N rounds (at least five); min, median and max of each,
and of the ratio native / scaled round by round.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

parser = argparse.ArgumentParser()
parser.add_argument("build", nargs="?", default="build/release")
parser.add_argument("--runs", type=int, default=5)
parser.add_argument("--seconds", type=float, default=10.0)
args = parser.parse_args()
if args.runs < 5:
    parser.error("at least five runs")
for tool in ("Xvfb", "xdotool"):
    if not shutil.which(tool):
        sys.exit("full_screen_fps: %s is missing (scripts/setup installs it)" % tool)

velta = os.path.abspath(os.path.join(args.build, "velta"))
scratch = tempfile.mkdtemp(prefix="velta-fullscreen-")  # no music there: a silent show

read_end, write_end = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                        pass_fds=(write_end,), stderr=subprocess.DEVNULL)
os.close(write_end)
display = os.read(read_end, 64).decode().split()[0]
env = dict(os.environ, DISPLAY=":" + display, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
env.pop("SDL_VIDEODRIVER", None)


def title_of(window):
    result = subprocess.run(["xdotool", "getwindowname", window], env=env, capture_output=True, text=True)
    return result.stdout.strip()


def one_run(extra):
    process = subprocess.Popen([velta, "--fullscreen", "--no-vsync", "--start", "5000"] + extra, env=env, cwd=scratch,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        window = ""
        for _ in range(300):
            found = subprocess.run(["xdotool", "search", "--name", "^velta"], env=env, capture_output=True, text=True)
            window = found.stdout.split()[0] if found.stdout.split() else ""
            if window or process.poll() is not None:
                break
            time.sleep(0.1)
        if not window:
            sys.exit("velta showed no window: %s" % process.stderr.read().decode())
        time.sleep(2.0)
        readings = []
        end = time.monotonic() + args.seconds
        while time.monotonic() < end:
            match = re.search(r"  (\d+) fps", title_of(window))
            if match:
                readings.append(int(match.group(1)))
            time.sleep(0.5)
        if not readings:
            sys.exit("the title never showed a frame rate: '%s'" % title_of(window))
        return statistics.median(readings)
    finally:
        process.terminate()
        process.wait()


def spread(values, digits=1):
    f = "%%.%df" % digits
    return "min " + f % min(values) + "  median " + f % statistics.median(values) + "  max " + f % max(values)


try:
    ways = {"native 1280x1024": [], "--size 640x480 scaled": ["--size", "640x480"]}
    figures = {name: [] for name in ways}
    for _ in range(args.runs):
        for name, extra in ways.items():
            figures[name].append(one_run(extra))
    print("full screen, 1280 x 1024 Xvfb screen, --no-vsync, show from 5 s, %d runs each in turn" % args.runs)
    for name in ways:
        print("  %-22s fps %s" % (name, spread(figures[name])))
    names = list(ways)
    ratios = [a / b for a, b in zip(figures[names[0]], figures[names[1]])]
    print("  native / scaled ratio %s" % spread(ratios, 3))
finally:
    xvfb.terminate()
    xvfb.wait()
    shutil.rmtree(scratch, ignore_errors=True)
