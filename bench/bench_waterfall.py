"""QvwaterFall.reDraw: the native pass (every frame's outline at once, one
PolyCollection per frame) against the stackplot loop of the same redraw, on
one real chart and the same 200-frame x 513-bin map, in one run.

Run under a display (xvfb-run -a /usr/bin/python3 bench/bench_waterfall.py).
Rows: the redraw without its final canvas draw (the chart's draw call skipped
on both sides, the figure asked for), the whole redraw with the real render,
and the floor both sides share: making and adding 200 PolyCollections from
ready outlines.
"""
import os
import sys
import tkinter as tk

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexa.vexaControlls as qv  # noqa: E402
from bench.timing import best, row  # noqa: E402
from matplotlib.collections import PolyCollection  # noqa: E402

FRAMES, BINS = 200, 513


def stackplot_redraw(p):
    """The redraw as a Python loop of stackplot calls."""
    tt, ff, Z = p.tt, p.ff, p.Z
    N = len(tt)
    fmax, tmax, zmin, zmax = np.max(ff), np.max(tt), np.min(Z), np.max(Z)
    if p.flow != p.fhigh:
        p.ax.set_xlim(p.flow, p.fhigh * p.fscale)
    else:
        p.ax.set_xlim(0, fmax * p.fscale)
    p.ax.set_ylim(0, tmax)
    dx = p.fscale * p.xDist * fmax / N
    dy = tmax * (1 - p.yDist) / N
    sc = p.zDist * tmax / (zmax - zmin)
    for i in range(p.cccM):
        p.ccc[i].remove()
    p.cccM = N
    for i in range(N):
        k = N - 1 - i
        p.ccc[i] = p.ax.stackplot(ff + k * dx, sc * (Z[:, k] - zmin) + k * dy, color=p.cb2, edgecolor=p.cf2)[0]
    p.chart.draw()


def same_picture(p):
    """Both redraws leave the same outlines on the chart."""
    p.reDraw()
    native = [[path.vertices.copy() for path in c.get_paths()] for c in p.ccc[:p.cccM]]
    stackplot_redraw(p)
    ref = [[path.vertices for path in c.get_paths()] for c in p.ccc[:p.cccM]]
    return all(len(a) == len(b) and all(np.array_equal(u, v) for u, v in zip(a, b)) for a, b in zip(native, ref))


def main():
    root = tk.Tk()
    root.geometry("820x620+0+0")
    rng = np.random.default_rng(3)
    p = qv.QvwaterFall(root, 10, 10, 800, 600)
    root.update()
    ff = np.linspace(0, 22050, BINS)
    tt = np.arange(FRAMES) * 0.0232
    Z = np.abs(rng.standard_normal((BINS, FRAMES))) + np.linspace(1, 0, BINS)[:, None]
    p.setValue3D(tt, ff, Z)
    assert same_picture(p), "native and stackplot outlines differ"
    for _ in range(3):  # warm-up of both paths
        p.reDraw()
        stackplot_redraw(p)

    print("QvwaterFall.reDraw, %d frames x %d bins, 800 x 600 chart" % (FRAMES, BINS))
    draw = p.chart.draw
    p.chart.draw = lambda: None  # the render left out, for both sides
    native = best(p.reDraw, repeat=9)
    ref = best(lambda: stackplot_redraw(p), repeat=9)
    p.chart.draw = draw
    ratio = row("redraw without the render", native, ref, target="5x", ref_name="stackplot", width=30)
    native_full = best(p.reDraw, repeat=5)
    ref_full = best(lambda: stackplot_redraw(p), repeat=5)
    row("redraw with the render", native_full, ref_full, ref_name="stackplot", width=30)
    outlines = [c.get_paths()[0].vertices.copy() for c in p.ccc[:p.cccM]]

    def floor():
        for c in [PolyCollection([v], facecolor=p.cb2, edgecolor=p.cf2) for v in outlines]:
            p.ax.add_collection(c, autolim=False)
            c.remove()

    print("%-30s %9.3f ms   (what no outline pass can save)" % ("floor: 200 PolyCollections", best(floor) * 1e3))
    print("target (>= 5x the stackplot loop without the render): %s" % ("met" if ratio >= 5 else "NOT met"))
    root.destroy()


if __name__ == "__main__":
    main()
