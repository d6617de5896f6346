#!/usr/bin/env python3
"""What the live show costs in CPU while it plays and while it is paused,
under an X server of its own (Xvfb reports no refresh rate and offers no
vsync: the case where velta paces its frames itself).

    python3 bench/idle_cpu.py [VELTA] [--seconds S] [--runs N] [--no-vsync]

Each run starts `velta --windowed` (silent: no music in the scratch folder)
on a fresh Xvfb, waits for its window, then
  playing: lets it play 2 s and reads the CPU time of all its threads
           (user + system, /proc/PID/stat) over the next S seconds;
  paused:  presses Space (xdotool), waits for "paused" in the title and 1 s
           more, and reads the CPU time over the next S seconds.
Prints CPU seconds per second while playing and CPU seconds over S seconds
paused, min / median / max over the runs. --no-vsync passes that option too.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

parser = argparse.ArgumentParser()
parser.add_argument("velta", nargs="?", default="build/release/velta")
parser.add_argument("--seconds", type=float, default=5.0)
parser.add_argument("--runs", type=int, default=3)
parser.add_argument("--no-vsync", action="store_true")
args = parser.parse_args()

velta = os.path.abspath(args.velta)
ticks = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks  # utime, stime


def title_of(window):
    result = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True)
    return result.stdout.strip()


def wait_for(condition, what, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise SystemExit("gave up waiting for " + what)


def one_run(paused):
    scratch = tempfile.mkdtemp(prefix="velta-idle-")
    with open(os.path.join(scratch, "display"), "w+") as display:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(display.fileno()), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp", "-noreset"], pass_fds=[display.fileno()],
                                stderr=subprocess.DEVNULL)
        try:
            number = wait_for(lambda: (display.seek(0), display.read().strip())[1], "Xvfb")
        except SystemExit:
            xvfb.kill()
            raise
    env = dict(os.environ, DISPLAY=":" + number, SDL_AUDIODRIVER="dummy")
    command = [velta, "--windowed"] + (["--no-vsync"] if args.no_vsync else [])
    show = None
    try:
        show = subprocess.Popen(command, cwd=scratch, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.environ["DISPLAY"] = ":" + number
        window = wait_for(lambda: subprocess.run(["xdotool", "search", "--name", "^velta"], capture_output=True,
                                                 text=True).stdout.split()[:1], "the window")[0]
        time.sleep(2)
        if paused:
            subprocess.run(["xdotool", "key", "--window", window, "space"], check=True)
            wait_for(lambda: "paused" in title_of(window), "the paused title")
            time.sleep(1)
        before = cpu_seconds(show.pid)
        time.sleep(args.seconds)
        return cpu_seconds(show.pid) - before
    finally:
        if show:
            show.kill()
            show.wait()
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(scratch, ignore_errors=True)


def spread(values, digits=3):
    f = "%%.%df" % digits
    return "min " + f % min(values) + "  median " + f % statistics.median(values) + "  max " + f % max(values)


playing = [one_run(False) / args.seconds for _ in range(args.runs)]
paused = [one_run(True) for _ in range(args.runs)]
print("%s%s, %d runs, %.0f s each" % (velta, " --no-vsync" if args.no_vsync else "", args.runs, args.seconds))
print("playing: CPU seconds per second  " + spread(playing))
print("paused:  CPU seconds in %.0f s     " % args.seconds + spread(paused))
