#!/usr/bin/env python3
"""What a user pays to start velta, measured on whole processes, cold (each
run a fresh process: libraries, driver and fonts are met for the first time).

    xvfb-run -a python3 bench/startup.py [BUILD_DIR] [--runs N] [--show-memory]

1. Start-up to the first frame: `velta --capture DIR/%05d.png --to 1` (the
   show's own start-up, scene set-up, first pass of the frame loop, first
   frame read back and written), the same with the built-in show given as a
   show file (velta-file: `velta --print-show` written out and read back),
   against two baselines that open the same
   hidden window, draw their first frame and write it the same way:
   velta-bench-minimal (a cleared frame) and velta-bench-textured (one
   textured quad). Run in turn, velta / minimal / textured, N rounds.
   Wall time from spawn to exit, CPU time of all the process's threads (user
   + system), peak resident memory; min, median and max of each, and of the
   ratios round by round.
2. Parts of the start-up, cold: velta-bench-cold first-text, programs and
   demo-init, each timed inside a fresh process, N processes each.
3. With --show-memory: peak memory and CPU time of the whole live show
   (velta --windowed, 46 s) against the minimal clear-and-present loop for
   the same 46 s, N each (about 1.5 minutes a round).
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import time

parser = argparse.ArgumentParser()
parser.add_argument("build", nargs="?", default="build/release")
parser.add_argument("--runs", type=int, default=9)
parser.add_argument("--show-memory", action="store_true")
parser.add_argument("--velta", help="the velta program to measure (default: BUILD_DIR/velta)")
args = parser.parse_args()
if args.runs < 5:
    parser.error("at least five runs")

env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
bench = os.path.join(args.build, "bench")
velta = args.velta or os.path.join(args.build, "velta")
scratch = tempfile.mkdtemp(prefix="velta-startup-")


def run(command, cwd=None):
    """(wall ms, cpu ms of all threads, peak RSS MiB, stdout) of one whole process."""
    began = time.perf_counter()
    process = subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out, err = process.stdout.read(), process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    wall = (time.perf_counter() - began) * 1000
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise SystemExit("%s failed (%d): %s" % (" ".join(command), process.returncode, err.decode().strip()))
    return wall, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss / 1024, out.decode()


def spread(values, unit="", digits=1):
    f = "%%.%df%s" % (digits, unit)
    return "min " + f % min(values) + "  median " + f % statistics.median(values) + "  max " + f % max(values)


print("%d runs each, whole processes, LIBGL_ALWAYS_SOFTWARE=1" % args.runs)

showFile = os.path.join(scratch, "velta.show")
with open(showFile, "wb") as f:
    f.write(subprocess.run([velta, "--print-show"], check=True, stdout=subprocess.PIPE).stdout)

# 1. Start-up to the first frame.
programs = {
    "velta": lambda k: [velta, "--capture", os.path.join(scratch, "v%d-%%05d.png" % k), "--to", "1"],
    "velta-file": lambda k: [velta, showFile, "--capture", os.path.join(scratch, "s%d-%%05d.png" % k), "--to", "1"],
    "minimal": lambda k: [os.path.join(bench, "velta-bench-minimal"), "--first-frame", os.path.join(scratch, "m%d.png" % k)],
    "textured": lambda k: [os.path.join(bench, "velta-bench-textured"), os.path.join(scratch, "t%d.png" % k)],
}
figures = {name: {"wall": [], "cpu": [], "rss": []} for name in programs}
for name, command in programs.items():  # one warm-up each: the file cache, not the process
    run(command(-1))
for k in range(args.runs):
    for name, command in programs.items():
        wall, cpu, rss, _ = run(command(k))
        figures[name]["wall"].append(wall)
        figures[name]["cpu"].append(cpu)
        figures[name]["rss"].append(rss)

print("\nstart-up to the first frame written (velta --capture F --to 1 against baselines doing the same)")
for name in programs:
    f = figures[name]
    print("  %-10s wall %s" % (name, spread(f["wall"], " ms")))
    print("  %-10s cpu  %s" % ("", spread(f["cpu"], " ms")))
    print("  %-10s peak %s" % ("", spread(f["rss"], " MiB")))
for shown in ("velta", "velta-file"):
    for base in ("minimal", "textured"):
        for figure in ("wall", "cpu", "rss"):
            ratios = [a / b for a, b in zip(figures[shown][figure], figures[base][figure])]
            print("  %s/%-8s %-4s ratio %s" % (shown, base, figure, spread(ratios, "", 3)))

# 2. Parts, cold.
print("\nparts of the start-up, each timed once inside a fresh process")
for part in ("first-text", "programs", "demo-init"):
    inner, innerCpu, walls = [], [], []
    for _ in range(args.runs):
        wall, _, _, out = run([os.path.join(bench, "velta-bench-cold"), part])
        partWall, partCpu = (float(x) for x in out.split())
        inner.append(partWall)
        innerCpu.append(partCpu)
        walls.append(wall)
    print("  %-10s wall %s" % (part, spread(inner, " ms", 2)))
    print("  %-10s cpu  %s   (whole process wall %s)" % ("", spread(innerCpu, " ms", 2), spread(walls, " ms")))

# 3. The whole live show.
if args.show_memory:
    print("\nwhole live show (46 s) against the minimal clear-and-present loop, in turn")
    # The live show plays music: a 46-second soundtrack made here, as the tests make theirs.
    wav = os.path.join(scratch, "tone.wav")
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "46", "sine", "440", "vol", "0.3"],
                   check=True)
    subprocess.run(["lame", "--quiet", "-b", "192", wav, os.path.join(scratch, "tundrawaves.mp3")], check=True)
    shows = {"velta": [velta, "--windowed"], "minimal": [os.path.join(bench, "velta-bench-minimal"), "46"]}
    peaks = {name: {"cpu": [], "rss": []} for name in shows}
    for _ in range(args.runs):
        for name, command in shows.items():
            _, cpu, rss, _ = run(command, cwd=scratch)
            peaks[name]["cpu"].append(cpu / 1000)
            peaks[name]["rss"].append(rss)
    for name in shows:
        print("  %-8s peak %s, cpu %s" % (name, spread(peaks[name]["rss"], " MiB"), spread(peaks[name]["cpu"], " s")))
    ratios = [a / b for a, b in zip(peaks["velta"]["rss"], peaks["minimal"]["rss"])]
    print("  velta/minimal peak ratio %s" % spread(ratios, "", 3))

subprocess.run(["rm", "-rf", scratch])
