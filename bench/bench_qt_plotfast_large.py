"""Qt QvPlotFast at millions of points: the cost of a painted update per
point against the cost of copying one float64, and the memory the chart
holds.

Time: in one process, numpy's copy of n float64 (np.copyto into a kept
array, best of 7) and painted updates of a shown 400 x 300 chart
(setValue2DX, then the events as the event loop runs them until the view
has painted) at 10^6, 3*10^6 and 10^7 points.  The slope between 10^6 and
10^7 points is the cost per point; its ratio to the copy's slope is judged
(target <= 6x).  Copy and frames are both taken as the best of their runs,
the least disturbed figure on a shared machine; the ratio of the median
frames is printed beside it.
Memory: a fresh child process shows the chart, makes its two signals of
10^6 points, then runs 12 painted updates; the growth of its resident
memory over that is divided by the points (target <= 24 bytes a point).
Each part runs REPS times in its own child (the machine may be shared).
With --beside DIR ... (checkouts of other versions, each built there),
their charts are timed in the same run, their children taking turns with
this tree's, and every table is printed.

Run: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/bench_qt_plotfast_large.py [--beside DIR ...]
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import gc
import os
import statistics
import subprocess
import time

import numpy as np

from live_chain import Painted
from timing import best, signals

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
W, H = 400, 300
SIZES = (1_000_000, 3_000_000, 10_000_000)
FRAMES = 9
REPS = 5
MEM_N = 1_000_000
MEM_UPDATES = 12
TIME_TARGET = 6.0
MEM_TARGET = 24.0


def rss():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def chart():
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    sys.path.insert(0, os.environ.get("VEXA_BENCH_ROOT", ROOT))
    from PyQt5.QtGui import QGuiApplication
    from PyQt5.QtWidgets import QApplication, QWidget

    import vexa.vexaQTControlls as qv

    app = QApplication.instance() or QApplication([sys.argv[0]])
    win = QWidget()
    win.resize(W + 10, H + 10)
    plot = qv.QvPlotFast(win, 0, 0, W, H, xlow=0, xhigh=1, ylow=-1.5, yhigh=1.5)
    win.show()
    app.processEvents()
    paints = Painted(plot.cv.viewport())

    def frame(n, x):
        k = paints()
        plot.setValue2DX(1.0 / n, x)
        paints.wait(app, k, limit=60.0)
        QGuiApplication.sync()

    return app, win, plot, frame


def timing_child():
    app, win, plot, frame = chart()
    for n in SIZES:
        xs = signals(n)
        dst = np.empty(n)
        copy = best(np.copyto, dst, xs[0], repeat=7)
        del dst
        frame(n, xs[1])  # warm-up: the chart's buffers at this size
        times = []
        for i in range(FRAMES):
            t0 = time.perf_counter()
            frame(n, xs[i % 2])
            times.append(time.perf_counter() - t0)
        print(n, copy, min(times), statistics.median(times), flush=True)
        del xs
        gc.collect()


def memory_child():
    app, win, plot, frame = chart()
    xs = signals(MEM_N)
    frame(16, xs[0][:16])  # the chart's items made and painted once
    gc.collect()
    before = rss()
    for i in range(MEM_UPDATES):
        frame(MEM_N, xs[i % 2])
    gc.collect()
    after = rss()
    assert plot.dataLine.count() == MEM_N
    print(after - before, flush=True)


def run(part, root=ROOT):
    env = dict(os.environ, VEXA_BENCH_ROOT=root)
    out = subprocess.run([sys.executable, os.path.abspath(__file__), part], capture_output=True, text=True,
                         cwd=os.path.dirname(os.path.abspath(__file__)), env=env)
    if out.returncode:
        raise SystemExit(part + " failed:\n" + out.stderr[-1500:])
    return [line.split() for line in out.stdout.split("\n") if line.strip()]


class Figures:
    """The child runs of one version of the chart."""

    def __init__(self, root):
        self.root = root
        self.copies = {n: [] for n in SIZES}
        self.frames = {n: [] for n in SIZES}
        self.medians = {n: [] for n in SIZES}
        self.held = []

    def measure(self):
        for r in run("time", self.root):
            n = int(r[0])
            self.copies[n].append(float(r[1]))
            self.frames[n].append(float(r[2]))
            self.medians[n].append(float(r[3]))
        self.held.append(float(run("memory", self.root)[0][0]) / MEM_N)

    def report(self):
        copy = {n: min(v) for n, v in self.copies.items()}
        best_frame = {n: min(v) for n, v in self.frames.items()}
        median_frame = {n: statistics.median(v) for n, v in self.medians.items()}
        print("chart of %s" % self.root)
        print("%10s %12s %14s %16s %12s" % ("points", "copy ms", "frame ms best", "frame ms median", "best ns/pt"))
        for n in SIZES:
            print("%10d %12.2f %14.2f %16.2f %12.2f" % (n, 1e3 * copy[n], 1e3 * best_frame[n],
                                                      1e3 * median_frame[n], 1e9 * best_frame[n] / n))
        lo, hi = SIZES[0], SIZES[-1]
        cs = (copy[hi] - copy[lo]) / (hi - lo)
        s = (best_frame[hi] - best_frame[lo]) / (hi - lo)
        sm = (median_frame[hi] - median_frame[lo]) / (hi - lo)
        ratio = s / cs
        bpp = statistics.median(self.held)
        print("slope 10^6..10^7: frame %.2f ns/pt, copy %.3f ns/pt, ratio %.1fx  target <= %gx: %s"
              "  (median frames: %.2f ns/pt, %.1fx)"
              % (1e9 * s, 1e9 * cs, ratio, TIME_TARGET, "met" if ratio <= TIME_TARGET else "NOT met", 1e9 * sm,
                 sm / cs))
        print("held at %d points after %d updates: %.1f bytes/pt (runs: %s)  target <= %g: %s"
              % (MEM_N, MEM_UPDATES, bpp, " ".join("%.1f" % b for b in self.held), MEM_TARGET,
                 "met" if bpp <= MEM_TARGET else "NOT met"))
        return s


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "time":
        return timing_child()
    if len(sys.argv) > 1 and sys.argv[1] == "memory":
        return memory_child()
    versions = [Figures(ROOT)]
    if len(sys.argv) > 2 and sys.argv[1] == "--beside":
        versions += [Figures(os.path.abspath(d)) for d in sys.argv[2:]]
    print("Qt QvPlotFast, %d x %d, painted setValue2DX; %d child runs (shared machine: noisy)"
          % (W, H, REPS))
    print("load average at start: %.1f %.1f %.1f" % os.getloadavg())
    for _ in range(REPS):
        for v in versions:  # turn by turn, so a busy spell falls on both
            v.measure()
    slopes = [v.report() for v in versions]
    for v, slope in zip(versions[1:], slopes[1:]):
        print("this tree against %s: %.2f against %.2f ns/pt (%.2fx)"
              % (v.root, 1e9 * slopes[0], 1e9 * slope, slopes[0] / slope))
    print("load average at end: %.1f %.1f %.1f" % os.getloadavg())


if __name__ == "__main__":
    main()
