#!/usr/bin/env python3
"""How fast a capture runs and how much memory it holds, on whole velta
processes. For each velta given (several: compared run by run, in turn, on the
same machine state):

  - the whole show at 60 fps to MP4 (with its soundtrack): wall time and its
    ratio to the show's 46 s of real time (target <= 0.35);
  - peak memory of that capture against a capture of 10 frames to MP4
    (target <= 1.2): velta's own peak (VmHWM, read while it runs) and the
    largest process's (ru_maxrss, ffmpeg included);
  - frames before --from: the show's first 10 s played but only its last
    100 ms written (--from 9900 --to 10000) against all 600 frames written
    (--to 10000); frames passed unwritten must cost no more than written ones
    (ratio <= 1; they are not drawn, so far less; on a shared machine the
    CPU time says it, the wall time also says how much of the machine the
    run got);
  - with --png, the whole show to PNG files too.

    xvfb-run -a python3 bench/capture_speed.py [--runs N] [--size WxH] [--png] VELTA [VELTA...]

VELTA is a velta program or a build folder holding one. --size WxH is passed
on to every velta that lists --size in its --help (others are skipped). The
soundtrack is made here (a 50 s tone, sox and lame, as the tests make theirs)
and every capture runs in its folder. Each figure: min / median / max over
RUNS runs (default 5); ratios are taken run by run, then summarised.
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

SHOW_SECONDS = 46.0

parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
parser.add_argument("velta", nargs="+")
parser.add_argument("--runs", type=int, default=5)
parser.add_argument("--size", help="WxH, passed on to a velta that takes --size")
parser.add_argument("--png", action="store_true", help="also the whole show to PNG files")
options = parser.parse_args()

veltas = []
for given in options.velta:
    path = os.path.join(given, "velta") if os.path.isdir(given) else given
    veltas.append(os.path.abspath(path))
env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
scratch = tempfile.mkdtemp(prefix="velta-capture-speed-")


def size_args(velta):
    if not options.size:
        return []
    shown = subprocess.run([velta, "--help"], capture_output=True, text=True, env=env).stdout
    return ["--size", options.size] if "--size" in shown else None


def run(velta, args):
    """(wall seconds, velta's VmHWM in KiB, largest process's ru_maxrss in KiB,
    CPU seconds of velta and the ffmpeg runs it waited for)."""
    out = os.path.join(scratch, "out")
    shutil.rmtree(out, ignore_errors=True)
    os.mkdir(out)
    args = [a.replace("OUT", out) for a in args]
    began = time.perf_counter()
    process = subprocess.Popen([velta] + args, env=env, cwd=scratch,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    peak = [0]
    ended = threading.Event()

    def watch():  # VmHWM only grows: the last reading before exit is velta's peak, near enough
        status = "/proc/%d/status" % process.pid
        while not ended.is_set():  # never poll(): the wait4 below must reap velta itself
            try:
                with open(status) as f:
                    for line in f:
                        if line.startswith("VmHWM:"):
                            peak[0] = max(peak[0], int(line.split()[1]))
            except OSError:
                break
            time.sleep(0.02)

    watcher = threading.Thread(target=watch)
    watcher.start()
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - began
    ended.set()
    process.returncode = os.waitstatus_to_exitcode(status)
    watcher.join()
    error = process.stderr.read().decode(errors="replace").strip()
    if process.returncode != 0:
        sys.exit("%s %s: exit code %d: %s" % (velta, " ".join(args), process.returncode, error))
    shutil.rmtree(out, ignore_errors=True)
    return seconds, peak[0], usage.ru_maxrss, usage.ru_utime + usage.ru_stime


def spread(values, unit="", digits=2):
    form = "%%.%df%s" % (digits, unit)
    return "min " + form % min(values) + ", median " + form % statistics.median(values) + ", max " + form % max(values)


try:
    made = subprocess.run("sox -n -r 44100 -c 2 -b 16 tone.wav synth 50 sine 440 vol 0.3 && "
                          "lame --quiet -b 192 tone.wav tundrawaves.mp3 && rm tone.wav",
                          shell=True, cwd=scratch)
    if made.returncode != 0:
        sys.exit("sox and lame are needed to make the soundtrack")
    cases = [("mp4", ["--capture", "OUT/show.mp4", "--fps", "60"]),
             ("few", ["--capture", "OUT/few.mp4", "--fps", "60", "--to", "160"]),
             ("part", ["--capture", "OUT/part.mp4", "--fps", "60", "--to", "10000"]),
             ("skip", ["--capture", "OUT/skip.mp4", "--fps", "60", "--from", "9900", "--to", "10000"])]
    if options.png:
        cases.append(("png", ["--capture", "OUT/%05d.png", "--fps", "60"]))
    results = {velta: {name: [] for name, _ in cases} for velta in veltas}
    extra = {velta: size_args(velta) for velta in veltas}
    for velta in veltas:
        if extra[velta] is None:
            print("%s: takes no --size; measured at its own size" % velta)
            extra[velta] = []
    for number in range(options.runs):
        for name, args in cases:
            for velta in veltas:  # in turn, so every velta meets the same machine state
                results[velta][name].append(run(velta, args + extra[velta]))
        # Each run's figures as they come, so that a cut-short run still tells something.
        print("run %d: " % (number + 1) + "; ".join(
            "%s %s" % (os.path.basename(velta), " ".join("%s %.1f s/%.1f cpu" % (name, results[velta][name][-1][0],
                                                                               results[velta][name][-1][3])
                                                        for name, _ in cases))
            for velta in veltas), flush=True)

    print("%d runs each, in turn%s" % (options.runs, ", --size " + options.size if options.size else ""))
    for velta in veltas:
        r = results[velta]
        wall = [s for s, _, _, _ in r["mp4"]]
        print("\n" + velta)
        print("  whole show to MP4: %s; x real time: %s (target <= 0.35); CPU %s"
              % (spread(wall, " s", 1), spread([s / SHOW_SECONDS for s in wall], "", 3),
                 spread([c for _, _, _, c in r["mp4"]], " s", 1)))
        print("  peak memory, whole show / 10 frames: velta %s (target <= 1.2), largest process %s"
              % (spread([a[1] / b[1] for a, b in zip(r["mp4"], r["few"])], "", 3),
                 spread([a[2] / b[2] for a, b in zip(r["mp4"], r["few"])], "", 3)))
        print("    velta's own peak: whole show %s, 10 frames %s"
              % (spread([p / 1024 for _, p, _, _ in r["mp4"]], " MiB", 1),
                 spread([p / 1024 for _, p, _, _ in r["few"]], " MiB", 1)))
        print("  --from 9900 --to 10000 (600 frames passed, 6 written) / --to 10000 (600 written) (target <= 1): "
              "wall %s, CPU %s"
              % (spread([a[0] / b[0] for a, b in zip(r["skip"], r["part"])], "", 3),
                 spread([a[3] / b[3] for a, b in zip(r["skip"], r["part"])], "", 3)))
        if options.png:
            print("  whole show to PNG: %s; x real time: %s; CPU %s"
                  % (spread([s for s, _, _, _ in r["png"]], " s", 1),
                     spread([s / SHOW_SECONDS for s, _, _, _ in r["png"]], "", 3),
                     spread([c for _, _, _, c in r["png"]], " s", 1)))
    if len(veltas) > 1:
        first = results[veltas[0]]
        for velta in veltas[1:]:
            r = results[velta]
            print("\n%s / %s, run by run:" % (velta, veltas[0]))
            for name, _ in cases:
                print("  %-5s wall time: %s; CPU time: %s"
                      % (name, spread([a[0] / b[0] for a, b in zip(r[name], first[name])], "", 3),
                         spread([a[3] / b[3] for a, b in zip(r[name], first[name])], "", 3)))
finally:
    shutil.rmtree(scratch, ignore_errors=True)
