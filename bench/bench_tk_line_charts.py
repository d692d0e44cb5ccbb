"""One update of each Tk matplotlib line chart against matplotlib's best path
for the same picture, in one run: a second chart of the same class and size
driven by hand (set_data / set_segments / set_height on its drawn artists,
relim and autoscale_view where the limits follow the data, and one canvas
draw), frames alternating between the two so both see the same load.

Rows: QvPlot (linear and log x), QvSemilogX, QvSemilogY, QvLoglog, QvStem (log x), QvPlotBar
setValue2D of a spectrum-like curve at 257, 2049 and 16385 points on a
600 x 300 chart with fixed limits; QvPlotPolar of a polar pattern
(automatic radius, moving by a hair between the frames),
QvPlotPolar-swelling (the radius 1.6 times larger every other frame, the
radial axis relabelled) and QvPlotPolar-steady (automatic radius, the same for every frame); QvScatter setValue2D of the same points (set_offsets by
hand) and QvScatter-mapped setValue3DC with the values as colours, fixed
colour range (set_offsets and set_array by hand); QvSubPlot setValue2D1
on a one-panel grid of the same size with both pairs set.  Several calls of one callback, each row one GUI-thread
frame: QvStem-auto (QvStem with automatic limits, the second frame 1.6
times the first: relim and autoscale_view by hand), QvSubPlot-4
(setValue2D1 ... setValue2D4 on a 2 x 2 grid with the pairs set: four
set_data and one draw by hand), QvMonitor-4 (setValue2DX1 ...
setValue2DX4, fixed ranges: four set_ydata and one draw of the monitor's own
figure by hand).  Arguments: the classes to run.  Cost ratio: native / matplotlib, of the medians and of the fastest frames (target at most 1.0).

Run under a display: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/bench_tk_line_charts.py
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

W, H = 600, 300
SIZES = (257, 2049, 16385)
FRAMES = 24
LIMITS = dict(xlow=1, xhigh=24000, ylow=1e-4, yhigh=10)
MON_DT, MON_LOW, MON_HIGH = 1 / 20480, -2.0, 2.0  # QvMonitor-4: each trace's step and fixed range


def frames(n):
    f = np.linspace(1, 24000, n)
    rng = np.random.default_rng(n)
    return f, [1e-3 + np.abs(np.sinc((f - 3000) / 500)) + 1e-3 * rng.random(n) for _ in range(2)]


def by_hand(p, cls):
    """The drawn artists' data set and one draw."""
    if cls == "QvSubPlot-4":
        lines = [a.lines[0] for a in p.axes]

        def frame(t, xs):
            for line, x in zip(lines, xs):
                line.set_data(t, x)
            p.chart.draw()
        return frame
    if cls == "QvMonitor-4":
        lines = [p.ccc[j] for j in range(4)]
        ky = 10 / (MON_HIGH - MON_LOW) / 4

        def frame(t, xs):
            for j, (line, y) in enumerate(zip(lines, xs)):
                line.set_ydata(ky * (y - MON_LOW) + (10 - (j + 1) * 10 / 4))
            p.chart.draw()
        return frame
    ax = p.axes[0] if cls == "QvSubPlot" else p.ax
    if cls.startswith("QvStem"):
        markers, stems, base = ax.containers[0]
        automatic = cls == "QvStem-auto"

        def frame(t, x):
            markers.set_data(t, x)
            stems.set_segments(np.stack([np.column_stack([t, np.zeros_like(x)]), np.column_stack([t, x])], 1))
            base.set_xdata([t.min(), t.max()])
            if automatic:
                ax.relim()
                ax.autoscale_view()
            p.chart.draw()
        return frame
    if cls == "QvPlotBar":
        bars = list(ax.patches)

        def frame(t, x):
            for b, h in zip(bars, x):
                b.set_height(h)
            p.chart.draw()
        return frame
    if cls.startswith("QvScatter"):
        points, mapped = ax.collections[0], cls.endswith("mapped")

        def frame(t, x):
            points.set_offsets(np.column_stack([t, x]))
            if mapped:
                points.set_array(x)
            p.chart.draw()
        return frame
    line = ax.lines[0]
    automatic = cls.startswith("QvPlotPolar")  # its radius follows the data

    def frame(t, x):
        line.set_data(t, x)
        if automatic:
            ax.relim()
            ax.autoscale_view()
        p.chart.draw()
    return frame


def make(root, cls, x0):
    return make_on(qv, root, cls, x0)


def make_on(qv, root, cls, x0):
    """A chart of the row cls, of the module qv (Tk or Qt)."""
    if cls == "QvStem-auto":
        return qv.QvStem(root, x0, 0, W, H)
    if cls == "QvSubPlot-4":
        return grid(qv, root, x0, 2)
    if cls == "QvMonitor-4":
        return qv.QvMonitor(root, x0, 0, W, H)
    if cls.startswith("QvPlotPolar"):
        return qv.QvPlotPolar(root, x0, 0, W, H)
    if cls.startswith("QvScatter"):
        return qv.QvScatter(root, x0, 0, W, H, zlow=0, zhigh=1, **LIMITS)
    if cls == "QvSubPlot":
        return grid(qv, root, x0)
    if cls == "QvPlot-logx":
        return qv.QvPlot(root, x0, 0, W, H, xtype=1, **LIMITS)
    kw = dict(LIMITS, xscale=1) if cls == "QvStem" else dict(LIMITS)
    return getattr(qv, cls)(root, x0, 0, W, H, **kw)


def data(cls, n):
    """The chart's frames: a spectrum, bars of a spectrum, a polar pattern."""
    if cls == "QvPlotPolar":
        th = np.linspace(0, 2 * np.pi, n)
        return th, [1.2 + np.cos(3 * th + k) for k in range(2)]
    if cls == "QvPlotPolar-swelling":  # the radius and its labels change every frame
        th = np.linspace(0, 2 * np.pi, n)
        return th, [(1.2 + np.cos(3 * th + k)) * (1 + 0.6 * k) for k in range(2)]
    if cls == "QvPlotPolar-steady":  # radii from 1 to 2 in every frame
        th = np.linspace(0, 2 * np.pi, n)
        rs = [1.5 + 0.45 * np.cos((k + 3) * th) for k in range(2)]
        for r in rs:
            r[:2] = 2, 1
        return th, rs
    if cls == "QvStem-auto":  # the second frame 1.6 times the first: the limits follow
        f, xs = frames(n)
        return f, [xs[0], 1.6 * xs[1]]
    if cls in ("QvSubPlot-4", "QvMonitor-4"):  # a frame: four curves
        f, xs = frames(n)
        if cls == "QvMonitor-4":
            f = np.arange(n) * MON_DT
        return f, [[(0.5 + 0.1 * j) * x for j in range(4)] for x in xs]
    return frames(n)


def grid(qv, parent, x0, side=1):
    """A side x side sub-plot grid with the limits set on every panel."""
    p = qv.QvSubPlot(parent, x0, 0, W, H, N=side, M=side, style=[0] * side * side)
    for k in range(1, side * side + 1):
        p.setXlim(k, LIMITS["xlow"], LIMITS["xhigh"])
        p.setYlim(k, LIMITS["ylow"], LIMITS["yhigh"])
    return p


def feed(cls, chart):
    """The chart's data call: setValue3DC with the values as colours for a
    mapped scatter; the four panels' or traces' calls of one frame."""
    if cls == "QvSubPlot-4":
        calls = [getattr(chart, "setValue2D%d" % (j + 1)) for j in range(4)]
        return lambda t, xs: [c(t, x) for c, x in zip(calls, xs)]
    if cls == "QvMonitor-4":
        calls = [getattr(chart, "setValue2DX%d" % (j + 1)) for j in range(4)]
        return lambda t, xs: [c(MON_DT, x, "#ffff00", 0, MON_LOW, MON_HIGH) for c, x in zip(calls, xs)]
    if cls == "QvScatter-mapped":
        return lambda t, x: chart.setValue3DC(t, x, x)
    return chart.setValue2D1 if cls == "QvSubPlot" else chart.setValue2D


def compare(cls, n, chart, hand, t, xs, shown):
    """Frames alternating between the chart's data call and the hand-driven
    twin, each shown; prints both medians, their ratio and that of the fastest
    frames."""
    call = feed(cls, chart)
    sides = (lambda i: call(t, xs[i % 2]), lambda i: hand(t, xs[i % 2]))
    times = ([], [])
    for i in range(FRAMES):
        for k, side in enumerate(sides):
            t0 = time.perf_counter()
            side(i)
            shown()
            if i >= 2:
                times[k].append(time.perf_counter() - t0)
    native, ref = statistics.median(times[0]), statistics.median(times[1])
    ratio, fastest = native / ref, min(times[0]) / min(times[1])
    met = "met" if max(ratio, fastest) <= 1.0 else "NOT met"
    print("%-11s %6d points  native %8.2f ms   matplotlib %8.2f ms   cost ratio %5.2f, fastest %5.2f"
          " (target <= 1.0: %s)" % (cls, n, native * 1e3, ref * 1e3, ratio, fastest, met), flush=True)


def main():
    root = tk.Tk()
    root.geometry("%dx%d+0+0" % (2 * W + 20, H + 60))
    root.update()
    classes = sys.argv[1:] or ["QvPlot", "QvPlot-logx", "QvSemilogX", "QvSemilogY", "QvLoglog", "QvStem", "QvPlotPolar",
                                "QvPlotPolar-swelling", "QvPlotPolar-steady", "QvPlotBar", "QvScatter", "QvScatter-mapped", "QvSubPlot",
                                "QvStem-auto", "QvSubPlot-4", "QvMonitor-4"]
    for cls in classes:
        for n in SIZES:
            t, xs = data(cls, n)
            a, b = make(root, cls, 0), make(root, cls, W + 10)
            for c in (a, b):
                feed(cls, c)(t, xs[0])
            root.update()
            compare(cls, n, a, by_hand(b, cls), t, xs, root.update)
            for c in (a, b):
                c.chart.get_tk_widget().destroy()
    root.destroy()


if __name__ == "__main__":
    main()
