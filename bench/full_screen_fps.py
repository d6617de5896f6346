#!/usr/bin/env python3
"""The live show's frame rate in full screen over the whole show, with dynamic
resolution (the default) and without it (--size at the screen's own size,
which fixes the size drawn), on an X server of its own (Xvfb, 1920 x 1080 by
default, Mesa's software renderer).

    python3 bench/full_screen_fps.py [BUILD_DIR] [--runs N] [--screen WxH] [--also-640] [--cores LIST]
                                     [--no-fixed] [--bare-copy]

Each run starts `velta --fullscreen --start 1` (the start option makes the
title show the frame rate and, with dynamic resolution, the size drawn,
refreshed four times a second) and reads the window's title about every
0.1 s until the show ends by itself. Every title the show wrote is one
reading: the frame rate over its quarter of a second. A quarter holds 15 or
16 frames at 60 fps, so one reading alone swings from 56 to 64 with where
the quarter's edges fall; the readings are therefore taken four at a time,
as whole seconds (each quarter's frames are its rate times the show time
since the reading before). The ways run in turn, N rounds (default 1); per
way: the median, 5th percentile, slowest and fastest of those seconds' frame
rates, the share of the display's frames (60 a second) drawn over the whole
show, the rate of its first second (from the first title, a quarter second in,
to the last within 1 s), and the share of show time at each size drawn, the
full size (the screen's own picture, 1440x1080 on 1920 x 1080) first; and
the share drawn at full size in the seconds where the fixed size held 59 fps
or more (there the full size is known to fit). The
load average of the machine, which other programs share, before and after
each run says what the figures are worth. --also-640 adds --size 640x480
(the smallest picture, scaled up). --cores 2,3 runs everything (velta and
its X server) on those cores only, as a two-core machine would. --no-fixed
leaves out the fixed size. --bare-copy also runs velta-bench-bare_copy (in
BUILD_DIR/bench) on the same screen for 10 s: the 640 x 480 picture copied
scaled to the screen and nothing drawn, the limit of full screen without a
GPU; velta's median against that limit (or 60, the lower) is the ratio.
"""
import argparse
import collections
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

REFRESH = 60

parser = argparse.ArgumentParser()
parser.add_argument("build", nargs="?", default="build/release")
parser.add_argument("--runs", type=int, default=1)
parser.add_argument("--screen", default="1920x1080")
parser.add_argument("--also-640", action="store_true")
parser.add_argument("--cores", help="a comma-separated list of the CPUs to run on")
parser.add_argument("--no-fixed", action="store_true")
parser.add_argument("--bare-copy", action="store_true")
args = parser.parse_args()
if args.cores:
    os.sched_setaffinity(0, {int(c) for c in args.cores.split(",")})  # inherited by Xvfb and velta
if args.runs < 1:
    parser.error("at least one run")
if not re.fullmatch(r"\d+x\d+", args.screen):
    parser.error("--screen takes WxH")
for tool in ("Xvfb", "xdotool"):
    if not shutil.which(tool):
        sys.exit("full_screen_fps: %s is missing (scripts/setup installs it)" % tool)

velta = os.path.abspath(os.path.join(args.build, "velta"))
scratch = tempfile.mkdtemp(prefix="velta-fullscreen-")  # no music there: a silent show

read_end, write_end = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", args.screen + "x24", "-nolisten", "tcp"],
                        pass_fds=(write_end,), stderr=subprocess.DEVNULL)
os.close(write_end)
display = os.read(read_end, 64).decode().split()[0]
env = dict(os.environ, DISPLAY=":" + display, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
env.pop("SDL_VIDEODRIVER", None)
TITLE = re.compile(r"^velta  (\d+\.\d+) s  (\d+) fps(?:  (\d+x\d+))?")


def load():
    return float(open("/proc/loadavg").read().split()[0])


def one_run(extra):
    """The distinct titles of one whole show: (show time, fps, size)."""
    process = subprocess.Popen([velta, "--fullscreen", "--start", "1"] + extra, env=env, cwd=scratch,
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
        seen = {}
        while process.poll() is None:
            title = subprocess.run(["xdotool", "getwindowname", window], env=env, capture_output=True,
                                   text=True).stdout.strip()
            match = TITLE.match(title)
            if match:
                seen[match.group(1)] = (float(match.group(1)), int(match.group(2)), match.group(3) or "")
            time.sleep(0.1)
        if not seen:
            sys.exit("the title never showed a frame rate")
        return sorted(seen.values())
    finally:
        if process.poll() is None:
            process.terminate()
        process.wait()


def seconds_of(titles):
    """(show time at its start, at its end, frames) of each whole second of
    one run: four quarters together, a quarter's frames being its rate times
    the show time since the reading before. A gap of more than a reading (one
    the polling missed) starts a new second, for that reading's rate covers
    only its own quarter."""
    seconds = []
    frames = 0.0
    quarters = 0
    start = None
    for (before, _, _), (now, fps, _) in zip(titles, titles[1:]):
        step = now - before
        if step <= 0 or step > 0.4:
            frames = 0.0
            quarters = 0
            continue
        if quarters == 0:
            start = before
        frames += fps * step
        quarters += 1
        if quarters == 4:
            seconds.append((start, now, frames))
            frames = 0.0
            quarters = 0
    return seconds


def per_second(runs):
    """(frames, seconds) of each whole second of every run."""
    seconds = [(frames, end - start) for titles in runs for start, end, frames in seconds_of(titles)]
    if not seconds:
        sys.exit("no whole second of readings")
    return seconds


def full_size_where_fixed_holds(dynamic_runs, fixed_runs):
    """The share of show time drawn at full size by dynamic resolution, in
    the seconds where the fixed full size held the display's rate (59 fps or
    more) in the same round, and how many seconds those were of all."""
    at_full = within = 0.0
    held = total = 0
    for dynamic, fixed in zip(dynamic_runs, fixed_runs):
        seconds = seconds_of(fixed)
        holding = [(start, end) for start, end, frames in seconds if frames / (end - start) >= REFRESH - 1]
        held += len(holding)
        total += len(seconds)
        for (before, _, _), (now, _, size) in zip(dynamic, dynamic[1:]):
            if not size or not 0 < now - before <= 0.4:
                continue
            overlap = sum(max(0.0, min(now, end) - max(before, start)) for start, end in holding)
            within += overlap
            if size == full_size():
                at_full += overlap
    return (100 * at_full / within if within else float("nan")), held, total


def full_size():
    """The 4:3 picture at the screen's own resolution (the top size drawn)."""
    width, height = (int(v) for v in args.screen.split("x"))
    if width * 3 <= height * 4:
        return "%dx%d" % (width, -(-width * 3 // 4))
    return "%dx%d" % (-(-height * 4 // 3), height)


def time_at_sizes(runs):
    """Show time drawn at each size over every run: each reading's size
    stands for the quarter before it."""
    spans = collections.Counter()
    for titles in runs:
        for (before, _, _), (now, _, size) in zip(titles, titles[1:]):
            if size and 0 < now - before <= 0.4:
                spans[size] += now - before
    return spans


def first_second(runs):
    """The frame rate over each run's first second: the readings up to 1 s,
    each its rate over the quarter before it (the first from the show's start)."""
    rates = []
    for titles in runs:
        frames = span = 0.0
        before = 0.0
        for now, fps, _ in titles:
            if now > 1.05:
                break
            frames += fps * (now - before)
            span += now - before
            before = now
        if span > 0:
            rates.append(frames / span)
    return statistics.median(rates) if rates else float("nan")


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


try:
    ways = {"dynamic resolution": []}
    if not args.no_fixed:
        ways["fixed %s" % args.screen] = ["--size", args.screen]
    if args.also_640:
        ways["fixed 640x480"] = ["--size", "640x480"]
    readings = {name: [] for name in ways}  # a list of titles per run
    loads = {name: [] for name in ways}
    for _ in range(args.runs):
        for name, extra in ways.items():
            before = load()
            readings[name].append(one_run(extra))
            loads[name].append((before, load()))
    print("full screen on a %s Xvfb screen, software rendering, the whole show from 1 ms, %d run(s) each in turn"
          % (args.screen, args.runs))
    for name in ways:
        seconds = per_second(readings[name])
        frames = sum(f for f, _ in seconds)
        span = sum(s for _, s in seconds)
        rates = [f / s for f, s in seconds]
        print("  %-20s %3d seconds: median %.0f fps, 5th percentile %.0f fps, %.1f%% of the display's %d frames a second drawn"
              "; slowest second %.0f fps, fastest %.0f fps; first second %.0f fps"
              % (name, len(rates), statistics.median(rates), percentile(rates, 0.05), 100 * frames / (REFRESH * span),
                 REFRESH, min(rates), max(rates), first_second(readings[name])))
        sizes = time_at_sizes(readings[name])
        if sizes:
            total = sum(sizes.values())
            print("  %-20s %.1f%% of the show drawn at full size (%s); sizes drawn: %s"
                  % ("", 100 * sizes.get(full_size(), 0.0) / total, full_size(),
                     ", ".join("%s %.0f%%" % (size, 100 * spent / total) for size, spent
                               in sorted(sizes.items(), key=lambda i: -int(i[0].split("x")[0])))))
        print("  %-20s load average before / after each run: %s" % ("", ", ".join("%.1f / %.1f" % l for l in loads[name])))
        if name == "dynamic resolution":
            dynamic_median = statistics.median(rates)
    fixed_name = "fixed %s" % args.screen
    if fixed_name in readings:
        share, held, total = full_size_where_fixed_holds(readings["dynamic resolution"], readings[fixed_name])
        print("  %-20s %.1f%% drawn at full size where the fixed size holds %d fps (%d of %d seconds)"
              % ("dynamic resolution", share, REFRESH - 1, held, total))
    if args.bare_copy:
        bare = subprocess.run([os.path.join(os.path.dirname(velta), "bench", "velta-bench-bare_copy"), "10"], env=env,
                              cwd=scratch, capture_output=True, text=True)
        found = re.search(r"([\d.]+) fps", bare.stdout)
        if bare.returncode != 0 or not found:
            sys.exit("velta-bench-bare_copy failed: %s" % bare.stderr.strip())
        limit = min(float(found.group(1)), REFRESH)
        print("  %-20s 640x480 copied scaled to the screen, nothing drawn: %.1f fps; velta's median / that limit: %.2f"
              % ("bare copy", float(found.group(1)), dynamic_median / limit))
finally:
    xvfb.terminate()
    xvfb.wait()
    shutil.rmtree(scratch, ignore_errors=True)
