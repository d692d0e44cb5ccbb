"""Qt QvPlotBar.setValue2D, 400 x 300 chart offscreen, each update shown
(pending events processed): new heights in place against the bars built anew
(the path every other change takes, forced by dropping the chart's record of
its bars), and against a plain matplotlib figure of the same axes driven by
hand (set_height of each bar, relim, autoscale_view, draw).  Fixed limit
pairs and automatic limits; 64 and 512 bars; 3 interleaved rounds, medians
of each round's best.

Run: QT_QPA_PLATFORM=offscreen /usr/bin/python3 bench/qt_bar.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import statistics

import numpy as np

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from PyQt5.QtWidgets import QApplication, QWidget  # noqa: E402

import vexa.vexaQTControlls as qv  # noqa: E402
from timing import best  # noqa: E402

SIZES = (64, 512)
ROUNDS = 3
LIMITS = {"fixed": {"xlow": -1, "xhigh": 512, "ylow": -2, "yhigh": 3}, "automatic": {}}


def per_update(frame):
    """Milliseconds per frame(i): two warm-up frames, then the best of 3 runs
    of 8 frames (the 8 data sets in turn)."""
    frame(0)
    frame(1)
    step = iter(range(10**9))
    return best(lambda: frame(next(step)), repeat=3, number=8) * 1e3


def main():
    app = QApplication.instance() or QApplication([sys.argv[0]])
    win = QWidget()
    win.resize(900, 700)
    win.show()
    app.processEvents()

    def chart(kw):
        ch = qv.QvPlotBar(win, 0, 0, 400, 300, title="bars", **kw)
        ch.wdi.show()
        app.processEvents()
        return ch

    print("%-10s %5s %12s %12s %12s %9s %9s" % ("limits", "bars", "in place", "anew", "by hand", "anew/in", "hand/in"))
    for name, kw in LIMITS.items():
        for n in SIZES:
            t = np.arange(n)
            xs = [0.5 + np.sin(t * 0.1 + k) * (1 + k % 3) for k in range(8)]

            def in_place(ch):
                def frame(i):
                    ch.setValue2D(t, xs[i % 8])
                    app.processEvents()
                return frame

            def anew(ch):
                def frame(i):
                    ch.ax._vexa_bar = None
                    ch.setValue2D(t, xs[i % 8])
                    app.processEvents()
                return frame

            def by_hand(ch):
                ch.setValue2D(t, xs[0])
                rects = list(ch.ax.patches)

                def frame(i):
                    for r, h in zip(rects, xs[i % 8]):
                        r.set_height(h)
                    ch.ax.relim()
                    ch.ax.autoscale_view()
                    ch.chart.draw()
                    app.processEvents()
                return frame

            got = {"in": [], "anew": [], "hand": []}
            for _ in range(ROUNDS):
                for key, drive in (("in", in_place), ("anew", anew), ("hand", by_hand)):
                    ch = chart(kw)
                    got[key].append(per_update(drive(ch)))
                    ch.wdi.deleteLater()
                    app.processEvents()
            m = {k: statistics.median(v) for k, v in got.items()}
            print("%-10s %5d %9.1f ms %9.1f ms %9.1f ms %8.2fx %8.2fx" % (
                name, n, m["in"], m["anew"], m["hand"], m["anew"] / m["in"], m["hand"] / m["in"]))


if __name__ == "__main__":
    main()
