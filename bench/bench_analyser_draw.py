"""The spectrum analyser's GUI-thread cost per block, chart by chart, beside
its plain twin, on Tk and on Qt, in one run per toolkit.

The charts of bench_live_instruments.py's analyser (live_instruments.py): a
QvSemilogX spectrum with fixed limits, a QvwaterFall of the last FRAMES
spectra (addFrame) and a QvColormesh of the spectrogram (setValue3D), and
their twin, plain matplotlib figures of the same size on the same toolkit
(set_data; set_array and the colour limits on one pcolormesh) drawn whole
with canvas.draw().  The waterfall's twin draws the waterfall's own picture:
a second QvwaterFall of the same map serves as the figure, its frames drawn
by matplotlib's own collection drawing, each block the map rolled by numpy,
every frame's outline set into its collection (set_verts) and the figure
drawn whole; both waterfalls show a full map of FRAMES spectra from the
start (the steady state), and the run prints how many pixels the two
pictures differ in after the last block.  Each block's results are
given to both sides chart by chart on the GUI thread, in turns (the side
that goes first alternates), and a chart's cost is its call and the turn of
the event loop that shows it (vexa shows a chart when the loop next runs;
the twin's draw runs at once, the loop then paints it).  The first WARM
blocks are left out (a log axis is made with the first data).  Median and
fastest per chart, and the whole block; ratio vexa / twin (target: at most
1.0 for the spectrogram, the waterfall and the block).

Options: --toolkit=tk|qt (both by default, each in a process of its own),
--blocks=N (60).
Run: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/bench_analyser_draw.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import statistics
import subprocess
import time

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, ROOT)
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from live_instruments import CH, CW, FRAMES, FS, YPAIR, Feed, Twin, block  # noqa: E402
from waterfall_outlines import outlines  # noqa: E402

WARM = 10
CHARTS = ("spectrum", "spectrogram", "waterfall")


def option(name, default):
    for a in sys.argv[1:]:
        if a.startswith("--%s=" % name):
            return type(default)(a.split("=", 1)[1])
    return default


def run(toolkit, blocks):
    import vexa.vexaDSP as dsp
    from matplotlib.figure import Figure
    if toolkit == "qt":
        os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
        from matplotlib.backends.backend_qt5agg import FigureCanvasQTAgg
        from PyQt5.QtWidgets import QApplication, QWidget

        import vexa.vexaQTControlls as qv
        app = QApplication.instance() or QApplication([sys.argv[0]])
        win = QWidget()
        win.resize(2 * CW + 40, 3 * CH + 60)
        settle = app.processEvents

        def make_canvas(fig, at):
            c = FigureCanvasQTAgg(fig)
            c.setParent(win)
            c.setGeometry(at[0], at[1] + CH + 20, CW, CH)
            return c
    else:
        import tkinter as tk

        from matplotlib.backends.backend_tkagg import FigureCanvasTkAgg

        import vexa.vexaControlls as qv
        win = tk.Tk()
        win.geometry("%dx%d+0+0" % (2 * CW + 40, 3 * CH + 60))
        settle = win.update

        def make_canvas(fig, at):
            c = FigureCanvasTkAgg(fig, master=win)
            c.get_tk_widget().place(x=at[0], y=at[1] + CH + 20, width=CW, height=CH)
            return c

    spec = qv.QvSemilogX(win, 10, 10, CW, CH, "Spectrum", xlow=0, xhigh=FS / 2, **YPAIR)
    mesh = qv.QvColormesh(win, 10, 2 * CH + 50, CW, CH)
    fall = qv.QvwaterFall(win, CW + 20, 10, CW, CH)
    if toolkit == "qt":
        win.show()
    twin = Twin(Figure, make_canvas, "analyser", Feed(), dsp)
    data = []
    for k in range(blocks + FRAMES):
        twin.feed.entry(block(k))
        data.append({name: twin.latest[name][1] for name in CHARTS})
    for d in data[:FRAMES]:  # both waterfalls start full
        fall.addFrame(FRAMES, d["waterfall"][0], d["waterfall"][1], 0)
    data = data[FRAMES:]
    host = qv.QvwaterFall(win, CW + 20, 2 * CH + 50, CW, CH)
    if toolkit == "qt":
        host.wdi.show()
    same_waterfall(host, fall, settle)
    twin.charts["waterfall"] = (host.chart, waterfall_update(host), None)
    settle()
    vexa = {"spectrum": lambda d: spec.setValue2D(*d),
            "spectrogram": lambda d: mesh.setValue3D(*d),
            "waterfall": lambda d: fall.addFrame(FRAMES, d[0], d[1], 0)}

    def plain(name):
        canvas, update, _held = twin.charts[name]
        return lambda d: (update(d), canvas.draw())

    sides = {"vexa": vexa, "plain": {name: plain(name) for name in CHARTS}}
    cost = {(s, n): [] for s in sides for n in CHARTS}
    for k, d in enumerate(data):
        for side in (("vexa", "plain") if k % 2 else ("plain", "vexa")):
            for name in CHARTS:
                t0 = time.perf_counter()
                sides[side][name](d[name])
                settle()
                cost[side, name].append(time.perf_counter() - t0)
    settle()
    print("%s: the analyser's GUI-thread cost per block, %d blocks after %d (%d x %d charts; ms, median / fastest)"
          % (toolkit.upper(), blocks - WARM, WARM, CW, CH))
    whole = {s: [sum(cost[s, n][i] for n in CHARTS) for i in range(WARM, blocks)] for s in sides}
    for name in CHARTS + ("block",):
        v, p = ([cost[s, name][WARM:] for s in ("vexa", "plain")] if name != "block"
                else [whole["vexa"], whole["plain"]])
        mv, mp = statistics.median(v), statistics.median(p)
        print("  %-12s vexa %7.2f / %7.2f   plain %7.2f / %7.2f   ratio %.2f (fastest %.2f)%s" % (
            name, mv * 1e3, min(v) * 1e3, mp * 1e3, min(p) * 1e3, mv / mp, min(v) / min(p),
            "" if name == "spectrum" else "  target <= 1.0: %s" % ("met" if mv / mp <= 1.0 else "NOT met")))
    host.chart.draw()
    settle()
    differ = np.any(np.asarray(fall.chart.buffer_rgba()) != np.asarray(host.chart.buffer_rgba()), axis=2).sum()
    print("  the waterfall and its twin show the same map; their pictures differ in %d pixels" % differ)


def same_waterfall(host, fall, settle):
    """host shows fall's map, each frame drawn by matplotlib's own drawing of
    its collection."""
    host.setValue3D(fall.tt.copy(), fall.ff.copy(), fall.Sxx.copy())
    settle()
    for c in host.ccc[:host.cccM]:
        vars(c).pop("draw", None)
    host.state = {"S": fall.Sxx.copy()}


def waterfall_update(host):
    """The twin's update: the newest spectrum put last in the map, every
    frame's outline set into its collection."""
    def update(d):
        f, A = d
        S = np.roll(host.state["S"], -1, axis=1)
        S[:, -1] = A
        host.state["S"] = S
        for c, v in zip(host.ccc[:host.cccM], outlines(f, host.tt, S, host)):
            c.set_verts([v])
    return update


def main():
    blocks = max(option("blocks", 60), WARM + 5)
    kits = [option("toolkit", "")] if option("toolkit", "") else ["tk", "qt"]
    if len(kits) == 1:
        run(kits[0], blocks)
        return
    for kit in kits:  # each toolkit in a process of its own
        subprocess.run([sys.executable, os.path.abspath(__file__), "--toolkit=" + kit, "--blocks=%d" % blocks],
                       check=True)


if __name__ == "__main__":
    main()
