"""QvwaterFall.reDraw: the native pass (every frame's outline at once, one
PolyCollection per frame) against the stackplot loop of the same redraw, on
one real chart and the same 200-frame x 513-bin map, in one run.

Then the live update: QvwaterFall.addFrame on a map of 30 frames of 1025
points (a spectrum in, the whole waterfall drawn again) beside matplotlib's
best paths for the same update on charts of the same size in the same run:
the frames' outlines computed with numpy and set into existing collections
(set_verts), one collection per frame (the same picture; each frame drawn
by matplotlib's own draw, where the chart's frames draw themselves) and one
collection for all frames (a picture drawn half a pixel apart: matplotlib
draws a collection of one outline that fits the figure as a marker).  The three paths
are called in turns (one update of each a turn) so that a shared machine's
load falls on all alike; fastest and median printed.  Target: at most 1.0x
the best path for the same picture (one collection per frame, fastest of
each); the one-collection path is shown beside it.  The update draws only
the frames (and what the axes draw above them) over the background its
chart cached while nothing else changed: the limits hold from frame to frame
(the times are the map's frame numbers, the frequencies the spectra's), so
only the first update draws the whole figure; the matplotlib paths draw it
whole every time.  The run prints how many whole drawings the update made,
and whether its picture is that of the same map drawn whole by matplotlib's
own drawing of each frame.

Run under a display (xvfb-run -a /usr/bin/python3 bench/bench_waterfall.py).
Rows: the redraw without its final canvas draw (the chart's draw call skipped
on both sides, the figure asked for), the whole redraw with the real render,
and the floor both sides share: making and adding 200 PolyCollections from
ready outlines.
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import statistics
import time
import tkinter as tk

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexa.vexaControlls as qv  # noqa: E402
from bench.timing import best, row  # noqa: E402
from bench.waterfall_outlines import outlines  # noqa: E402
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


LIVE_FRAMES, LIVE_BINS = 30, 1025
LIVE_TARGET = 1.0


def interleaved(fns, reps):
    """Seconds per call of each of fns, called in turns (one call of each a
    turn, `reps` turns, so that a shared machine's load falls on all alike):
    {name: (fastest, median)}."""
    times = {k: [] for k in fns}
    for _ in range(reps):
        for k, fn in fns.items():
            t0 = time.perf_counter()
            fn()
            times[k].append(time.perf_counter() - t0)
    return {k: (min(v), statistics.median(v)) for k, v in times.items()}


def live_update(make, settle=lambda: None, reps=25, label=""):
    """addFrame of a 30-frame map beside set_verts on existing collections:
    make(y) is a waterfall of 600 x 400 at height y, settle() lets the
    toolkit paint (the same after every update of either side)."""
    rng = np.random.default_rng(5)
    ff = np.linspace(0, 24000, LIVE_BINS)
    spectra = [np.abs(rng.standard_normal(LIVE_BINS)) + np.linspace(1, 0, LIVE_BINS) for _ in range(8)]
    p = make(10)
    many = make(10)  # hosts of the references: same figure, same styling
    one = make(10)
    settle()
    for i in range(LIVE_FRAMES):
        p.addFrame(LIVE_FRAMES, ff, spectra[i % 8], 0)
    tt = p.tt
    S = p.Sxx.copy()
    many.setValue3D(tt, ff, S.copy())
    one.setValue3D(tt, ff, S.copy())
    settle()
    for c in many.ccc[:many.cccM]:  # the reference: matplotlib's own drawing of each frame
        vars(c).pop("draw", None)
    for c in one.ccc[:one.cccM]:
        c.remove()
    single = PolyCollection(list(outlines(ff, tt, S, one)), facecolor=one.cb2, edgecolor=one.cf2)
    one.ax.add_collection(single, autolim=False)
    one.cccM = 0
    state = {"i": 0, "S": S}

    def native():
        state["i"] += 1
        p.addFrame(LIVE_FRAMES, ff, spectra[state["i"] % 8], 0)
        settle()

    def next_map():
        state["i"] += 1
        S = np.roll(state["S"], -1, axis=1)
        S[:, -1] = spectra[state["i"] % 8]
        state["S"] = S
        return S

    def ref_many():
        v = outlines(ff, tt, next_map(), many)
        for c, o in zip(many.ccc[:many.cccM], v):
            c.set_verts([o])
        many.chart.draw()
        settle()

    def ref_one():
        single.set_verts(list(outlines(ff, tt, next_map(), one)))
        one.chart.draw()
        settle()

    for _ in range(3):
        native(), ref_many(), ref_one()
    # the pictures: the update against a plain redraw of the same map on a fresh chart
    p.addFrame(LIVE_FRAMES, ff, spectra[0], 0)
    settle()  # shown on the loop's turn
    shown = np.asarray(p.chart.buffer_rgba()).copy()
    plain = make(10)
    plain.setValue3D(p.tt, p.ff, p.Sxx.copy())
    settle()
    for c in plain.ccc[:plain.cccM]:
        vars(c).pop("draw", None)
    plain.chart.draw()  # drawn whole, each frame by matplotlib's own drawing
    same = np.array_equal(shown, np.asarray(plain.chart.buffer_rgba()))

    print("%sQvwaterFall.addFrame, %d frames x %d points, 600 x 400 chart, render included; the three paths called"
          " in turns, %d turns (the machine may be shared: fastest and median)" % (label, LIVE_FRAMES, LIVE_BINS, reps))
    whole, limits = [0], {(p.ax.get_xlim(), p.ax.get_ylim())}
    p.chart.mpl_connect("draw_event", lambda e: whole.__setitem__(0, whole[0] + 1))
    t = interleaved({"native": native, "many": ref_many, "one": ref_one}, reps)
    limits.add((p.ax.get_xlim(), p.ax.get_ylim()))
    for name, ref in (("set_verts per frame", "many"), ("set_verts, one coll.", "one")):
        print("update vs %-21s native %8.3f ms (median %8.3f)   matplotlib %8.3f ms (median %8.3f)   ratio %.2fx"
              " (median %.2fx)" % (name, t["native"][0] * 1e3, t["native"][1] * 1e3, t[ref][0] * 1e3,
                                  t[ref][1] * 1e3, t["native"][0] / t[ref][0], t["native"][1] / t[ref][1]))
    ref_many()  # both reference hosts show one map
    single.set_verts(list(outlines(ff, tt, state["S"], one)))
    one.chart.draw()
    differ = np.any(np.asarray(one.chart.buffer_rgba()) != np.asarray(many.chart.buffer_rgba()), axis=2).sum()
    print("the update: %d whole drawings in %d updates, limits %s" % (
        whole[0], reps, "held (x %s, y %s)" % next(iter(limits)) if len(limits) == 1 else "moved"))
    print("picture: the update %s the plain redraw; one collection differs from one per frame in %d pixels"
          % ("equals" if same else "DIFFERS FROM", differ))
    ratio = t["native"][0] / t["many"][0]
    print("target (at most %gx the same picture's path, one collection per frame, fastest of each): %s (%.3fx; "
          "median %.3fx)" % (LIVE_TARGET, "met" if ratio <= LIVE_TARGET else "NOT met", ratio,
                            t["native"][1] / t["many"][1]))
    return p, many, one, plain


def tk_live_update(root):
    made = live_update(lambda y: qv.QvwaterFall(root, 10, y, 600, 400), root.update)
    for w in made:
        w.chart.get_tk_widget().destroy()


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
    p.chart.get_tk_widget().destroy()
    tk_live_update(root)
    root.destroy()


if __name__ == "__main__":
    main()
