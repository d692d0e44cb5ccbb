"""QvPlotFast.setValue2DX: the native window/clamp/column pass against a numpy
version of the same algorithm, on the same data, in one run.

Run under a display (xvfb-run -a /usr/bin/python3 bench/bench_plotfast.py).
Both sides produce the coordinate list of the curve; the first table leaves
the canvas out (a stub records the list), the second includes the real Tk
canvas call for both (the reference moves its own line with coords, as the
chart does) and is the one the target judges.
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import tkinter as tk

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexa.vexaControlls as qv  # noqa: E402
from bench.timing import best, row  # noqa: E402

WIDTH = 400  # chart width in px; the plot rectangle is 325 columns wide


class StubCanvas:
    _w = ".stub"

    def __init__(self):
        self.last = None
        self.tk = self

    def call(self, _w, op, item, *args):
        if op == "coords":
            self.last = args[0]
        return "line" if op == "type" else ""

    def delete(self, *_):
        pass

    def create_line(self, xy, **_):
        self.last = xy
        return 1


def numpy_reference(p, dx, x):
    """Window, clamp to the y limits (own copy), ordinates and one stroke
    (top, bottom) per pixel column holding every sample of that column."""
    n = len(x)
    start = max(int(p.xmin / dx), 0)
    stop = min(int(p.xmax / dx), n)
    xw = np.clip(x[start:stop], p.ymin, p.ymax)
    t = np.arange(start, stop) * dx
    N = len(xw)
    W = p.w - p.right - p.left
    H = p.h - p.top - p.bottom
    k = dx * W / (p.xmax - p.xmin)
    y = (p.top + H) - H * (xw - p.ymin) / (p.ymax - p.ymin)
    cols = np.trunc(np.arange(N) * k + p.left)
    if N < 4 * W:
        xy = np.empty(2 * N)
        xy[0::2] = cols
        xy[1::2] = y
        return xy.tolist(), xw, t
    starts = np.concatenate(([0], np.flatnonzero(np.diff(cols)) + 1))
    top = np.minimum.reduceat(y, starts)
    bottom = np.maximum.reduceat(y, starts)
    c = cols[starts]
    return np.column_stack((c, top, c, bottom)).ravel().tolist(), xw, t


def main():
    root = tk.Tk()
    root.geometry("%dx320" % (WIDTH + 20))
    rng = np.random.default_rng(1)
    dx = 1e-4
    # Warm-up: the allocator settles on large blocks before anything is timed.
    for n in (1_000_000, 100_000):
        warm = qv.QvPlotFast(root, 0, 0, WIDTH, 300, xlow=0, xhigh=n * dx)
        warm.ax = StubCanvas()
        for _ in range(3):
            warm.setValue2DX(dx, rng.standard_normal(n))
            numpy_reference(warm, dx, rng.standard_normal(n))
    print("coordinate list, canvas stubbed")
    rows = []
    results = {}
    for n in (100_000, 1_000_000):
        x = rng.standard_normal(n) * 0.6
        p = qv.QvPlotFast(root, 0, 0, WIDTH, 300, xlow=0, xhigh=n * dx)
        real = p.ax
        stub = StubCanvas()
        p.ax = stub
        p.setValue2DX(dx, x)
        ref, xw, t = numpy_reference(p, dx, x)
        assert stub.last == ref, "native and numpy coordinate lists differ"
        assert np.array_equal(p.x, xw) and np.array_equal(p.t, t)
        reps = 50 if n <= 100_000 else 10
        nat = best(lambda: p.setValue2DX(dx, x), repeat=reps)
        ref_t = best(lambda: numpy_reference(p, dx, x), repeat=reps)
        ratio = row("%9d samples" % n, nat, ref_t, width=20)
        p.ax = real
        rows.append((n, p, x, reps))
        results[n] = (nat, ratio)
    print("with the real Tk canvas call (judged)")
    for n, p, x, reps in rows:
        own = p.ax.create_line(0, 0, 1, 1, width=p.LineWidth, fill=p.cf3)

        def ref_full():
            xy, _, _ = numpy_reference(p, dx, x)
            p.ax.coords(own, xy)

        nat = best(lambda: p.setValue2DX(dx, x), repeat=reps)
        ref_t = best(ref_full, repeat=reps)
        results[n] = (nat, row("%9d samples" % n, nat, ref_t, width=20))
    ok = all(r >= 5 for _, r in results.values()) and results[100_000][0] < 5e-3
    print("target (>= 5x numpy, < 5 ms native at 100,000 samples): %s" % ("met" if ok else "NOT met"))
    root.destroy()


if __name__ == "__main__":
    main()
