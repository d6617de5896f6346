#!/usr/bin/env python3
"""The web export's time and size: `velta SHOW --export-web DIR` run again
and again (the first into a new folder, the rest each replacing the earlier
export), wall time per run; then the folder's size, plain and gzipped (level
9, as a server's gzip sends it), the web runtime's part and the show's own
files' part.

    bench/web_export.py VELTA [SHOW] [--runs N]
"""
import argparse
import gzip
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RUNTIME = {"index.html", "velta.js", "velta.wasm", "velta.data", "velta-page.js", "velta-page.css", "fonts-licence.txt"}

parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
parser.add_argument("velta")
parser.add_argument("show", nargs="?", default=os.path.join(ROOT, "examples", "aurora.show"))
parser.add_argument("--runs", type=int, default=9)
options = parser.parse_args()

with tempfile.TemporaryDirectory(prefix="velta-bench-export-") as work:
    site = os.path.join(work, "site")
    times = []
    for _ in range(options.runs):
        started = time.perf_counter()
        done = subprocess.run([options.velta, options.show, "--export-web", site, "--quiet"], capture_output=True, text=True)
        times.append((time.perf_counter() - started) * 1000)
        if done.returncode != 0:
            sys.exit("web_export: velta said: " + done.stderr.strip())
    sizes = {"runtime": [0, 0], "show": [0, 0]}
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.join(folder, name)
            data = open(path, "rb").read()
            part = "runtime" if os.path.relpath(path, site) in RUNTIME else "show"
            sizes[part][0] += len(data)
            sizes[part][1] += len(gzip.compress(data, 9))
    print("export: median %.0f ms (%.0f-%.0f), %d runs" % (statistics.median(times), min(times), max(times), options.runs))
    mb = lambda n: n / 1e6
    print("folder: %.2f MB, %.2f MB gzipped; runtime %.2f MB gzipped, the show's own files %.2f MB gzipped"
          % (mb(sizes["runtime"][0] + sizes["show"][0]), mb(sizes["runtime"][1] + sizes["show"][1]),
             mb(sizes["runtime"][1]), mb(sizes["show"][1])))
