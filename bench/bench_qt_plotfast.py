"""Qt QvPlotFast.setValue2D: one update plus one repaint of the chart, on the
native path (points written into a QPolygonF, min/max in the same pass, one
replace), against the QPointF-list path of the same algorithm and against
pyqtgraph's setData, on the same data, in one run.

Run: QT_QPA_PLATFORM=offscreen xvfb-run -a /usr/bin/python3 bench/bench_qt_plotfast.py
(Xvfb only gives matplotlib, which the module imports, a display to check for.)
"""
import os
import statistics
import sys
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from PyQt5.QtCore import QPointF  # noqa: E402
from PyQt5.QtWidgets import QApplication, QWidget  # noqa: E402

import vexa.vexaQTControlls as qv  # noqa: E402

SIZES = (1024, 16384, 100000)
FRAMES = 15
TARGET = 1.5  # native against the list path at 16,384 points


def list_path(pf, t, x):
    """The algorithm with a list of QPointF: automatic limits from min/max,
    then every point built and handed to replace in one call."""
    n = len(x)
    if pf.t1 == pf.t2:
        pf.X.setRange(t[0], t[n - 1])
    if pf.x1 == pf.x2:
        pf.Y.setRange(min(x), max(x))
    pts = [QPointF(t[i], x[i]) for i in range(n)]
    pf.dataLine.replace(pts)


def frames(n):
    t = np.arange(n) / 44100.0
    return [(t, 0.6 * np.sin(2 * np.pi * 440 * t + k * 0.3)) for k in range(FRAMES)]


def timed(update, repaint, data):
    update(*data[0])  # first frame: layout, ranges
    repaint()
    out = []
    for d in data[1:]:
        t0 = time.perf_counter()
        update(*d)
        repaint()
        out.append(time.perf_counter() - t0)
    return statistics.median(out) * 1e3


def main():
    app = QApplication.instance() or QApplication([])
    win = QWidget()
    win.resize(600, 940)
    native = qv.QvPlotFast(win, 0, 0, 580, 300)
    ref = qv.QvPlotFast(win, 0, 310, 580, 300)
    try:
        import pyqtgraph as pg

        pw = pg.PlotWidget(win)
        pw.setGeometry(0, 620, 580, 300)
        curve = pw.plot(pen="g")
    except ImportError:
        pw = None
    win.show()
    app.processEvents()
    assert native.cv.isVisible() and ref.cv.isVisible()

    print("QvPlotFast (Qt) update + one repaint, median of %d frames, ms" % (FRAMES - 1))
    print("%8s %10s %10s %8s %12s" % ("points", "native", "list", "ratio", "pyqtgraph"))
    ratio_at = {}
    for n in SIZES:
        data = frames(n)
        tn = timed(native.setValue2D, native.cv.viewport().repaint, data)
        tl = timed(lambda t, x: list_path(ref, t, x), ref.cv.viewport().repaint, data)
        if pw is not None:
            tp = "%12.2f" % timed(curve.setData, pw.viewport().repaint, data)
        else:
            tp = "%12s" % "absent"
        assert native.dataLine.pointsVector() == ref.dataLine.pointsVector()
        ratio_at[n] = tl / tn
        print("%8d %10.2f %10.2f %7.2fx %s" % (n, tn, tl, tl / tn, tp))
    r = ratio_at[16384]
    print("native against the list path at 16,384 points: %.2fx (target %.1fx: %s)"
          % (r, TARGET, "met" if r >= TARGET else "NOT met"))


if __name__ == "__main__":
    main()
