"""Qt QvPlotFast live updates per second against pyqtgraph and against the
floor its contract sets (dataLine's replace of the same n points alone, fixed
axes, no repaint; Qt Charts' own replace, called without conversion).  400 x 300 chart, 0.6 sin + 0.2 noise, setValue2DX
(pyqtgraph: setData), then the events as the event loop runs them until the
view has painted: paint events counted, every frame painted once.  Peers: pyqtgraph with the same 2 px pen plus peak
downsampling and clip to view, and pyqtgraph's default curve.  One run, 3
interleaved rounds, medians of the rates; run once offscreen and once on X.
The machine may be shared: the figures are noisy, hence rounds and medians.

Run: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/bench_qt_plotfast.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import ctypes
import os
import statistics
import subprocess
import time

import numpy as np

from live_chain import Painted
from timing import signals

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
W, H = 400, 300
SIZES = (1_024, 10_000, 100_000, 1_000_000)
ROUNDS = 3
SECONDS = 0.6


def rate(frame, n):
    """Updates per second of frame(i), after a warm-up frame; at least 3
    frames (2 at a million points, where one frame may take seconds)."""
    frame(0)
    least = 2 if n >= 1_000_000 else 3
    k, t0 = 0, time.perf_counter()
    while True:
        frame(k + 1)
        k += 1
        dt = time.perf_counter() - t0
        if dt >= SECONDS and k >= least:
            return k / dt


def child(platform):
    os.environ["QT_QPA_PLATFORM"] = platform
    sys.path.insert(0, ROOT)
    from PyQt5 import sip
    from PyQt5.QtGui import QGuiApplication
    from PyQt5.QtWidgets import QApplication, QWidget

    import vexa.vexaQTControlls as qv
    import pyqtgraph as pg  # after PyQt5, so it binds the same Qt

    app = QApplication.instance() or QApplication([])
    win = QWidget()
    win.resize(2 * W + 10, 2 * H + 10)
    ours = qv.QvPlotFast(win, 0, 0, W, H, xlow=0, xhigh=1, ylow=-1, yhigh=1)
    floor = qv.QvPlotFast(win, W + 10, 0, W, H, xlow=0, xhigh=1, ylow=-1, yhigh=1)
    win.show()
    peers = {}
    for key, y in (("pg_peak", 0), ("pg_default", H + 10)):
        w = pg.PlotWidget()
        w.resize(W, H)
        w.move(0, y)
        w.setXRange(0, 1, padding=0)
        w.setYRange(-1, 1, padding=0)
        w.show()
        if key == "pg_peak":
            c = w.plot(pen=pg.mkPen("y", width=2))
            c.setDownsampling(auto=True, method="peak")
            c.setClipToView(True)
        else:
            c = w.plot(pen="y")
        peers[key] = (w, c)
    app.processEvents()

    counters = {}

    def painting(view, update):
        """A frame: update(i), then events until the view has painted."""
        if id(view) not in counters:
            counters[id(view)] = Painted(view)
        paints = counters[id(view)]

        def frame(i):
            k = paints()
            update(i)
            paints.wait(app, k)
            QGuiApplication.sync()
        return frame

    # QXYSeries::replace(QVector<QPointF>) of the library itself, as the
    # control calls it: no conversion of the points by the binding
    lib = ctypes.CDLL("libQt5Charts.so.5")
    replace = lib["_ZN8QtCharts9QXYSeries7replaceE7QVectorI7QPointFE"]
    replace.argtypes = (ctypes.c_void_p, ctypes.c_void_p)
    replace.restype = None

    rows = {}
    for n in SIZES:
        xs = signals(n)
        t = np.arange(n) / n
        polys = []
        for x in xs:  # the points the floor hands over, built before timing
            floor.setValue2D(t, x)
            polys.append(floor.drawPts)
        series = sip.unwrapinstance(floor.dataLine)
        fns = {
            "vexa": painting(ours.cv.viewport(), lambda i: ours.setValue2DX(1.0 / n, xs[i % 2])),
            "floor": lambda i: replace(series, sip.unwrapinstance(polys[i % 2])),
        }
        for key, (w, c) in peers.items():
            fns[key] = (lambda w, c: painting(w.viewport(), lambda i: c.setData(t, xs[i % 2])))(w, c)
        got = {k: [] for k in fns}
        for _ in range(ROUNDS):
            for k, f in fns.items():
                got[k].append(rate(f, n))
        rows[n] = {k: statistics.median(v) for k, v in got.items()}
        # the first update of a shown chart with automatic axes, until painted
        first = []
        for _ in range(ROUNDS):
            fresh = qv.QvPlotFast(win, 0, H + 10, W, H)
            fresh.wdi.show()
            app.processEvents()
            view = fresh.cv.viewport()
            frame = painting(view, lambda i: fresh.setValue2DX(1.0 / n, xs[i % 2]))
            t0 = time.perf_counter()
            frame(0)
            first.append(1e3 * (time.perf_counter() - t0))
            fresh.wdi.hide()
            fresh.wdi.deleteLater()
            app.processEvents()
        rows[n]["first_ms"] = statistics.median(first)
    return rows


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--child":
        rows = child(sys.argv[2])
        for n, r in rows.items():
            print(n, r["vexa"], r["floor"], r["pg_peak"], r["pg_default"], r["first_ms"])
        return
    print("Qt QvPlotFast updates/s, %d x %d, medians of %d interleaved rounds (shared machine: noisy)" % (W, H, ROUNDS))
    print("load average at start: %.1f %.1f %.1f" % os.getloadavg())
    print("%-9s %8s %9s %9s %10s %11s %13s %11s %10s" % ("platform", "points", "QvPlotFast", "floor", "pg peak",
                                                    "pg default", "/pg peak", "/floor", "first ms"))
    for platform in ("offscreen", "xcb"):
        out = subprocess.run([sys.executable, __file__, "--child", platform], capture_output=True, text=True)
        if out.returncode:
            print(platform, "failed:", out.stderr[-400:])
            continue
        for line in out.stdout.split("\n"):
            if not line.strip():
                continue
            n, v, fl, pk, df, first = (float(s) for s in line.split())
            print("%-9s %8d %10.1f %9.1f %9.1f %10.1f %6.2f /%5.2f %10.2f %10.1f" % (
                platform, n, v, fl, pk, df, v / pk, v / df, v / fl, first))
    print("load average at end: %.1f %.1f %.1f" % os.getloadavg())
    print("targets: QvPlotFast >= 1.0x pg peak at every size, >= 1.0x pg default from 10,000 up,"
          " or >= 0.8x the floor")


if __name__ == "__main__":
    main()
