"""One update of each Qt matplotlib chart against matplotlib's best path for
the same picture, in one run: a second chart of the same class and size
driven by hand (set_data / set_segments / set_height on its drawn artists
and one canvas draw), frames alternating between the two so both see the
same load, each frame painted (offscreen or on X).

Rows: QvPlot, QvSemilogX, QvSemilogY, QvLoglog, QvStem, QvPlotBar setValue2D
at 257, 2049 and 16385 points on a 600 x 300 chart with fixed limits;
QvPlotPolar of a polar pattern (automatic radius, moving by a hair between
the frames), QvPlotPolar-swelling (1.6 times larger every other frame) and
QvPlotPolar-steady (the same radius for every frame); QvScatter setValue2D
and QvScatter-mapped setValue3DC (the values as colours, fixed colour
range) of the same points; QvSubPlot setValue2D1 on a one-panel grid with
both pairs set; QvStem-auto, QvSubPlot-4 and QvMonitor-4 as the Tk
benchmark runs them (several calls of one callback, automatic limits).
Cost ratio: native / matplotlib, of the medians and of the fastest frames
(target at most 1.0).  Arguments: the
classes to run.

Run: QT_QPA_PLATFORM=offscreen /usr/bin/python3 bench/bench_qt_line_charts.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run
import os

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from PyQt5.QtWidgets import QApplication, QWidget  # noqa: E402

from bench.bench_tk_line_charts import LIMITS, SIZES, H, W, by_hand, compare, data, feed, grid, make_on  # noqa: E402


def main():
    app = QApplication.instance() or QApplication([sys.argv[0]])
    import vexa.vexaQTControlls as qq

    win = QWidget()
    win.resize(2 * W + 20, H + 60)
    win.show()
    app.processEvents()
    classes = sys.argv[1:] or ["QvPlot", "QvSemilogX", "QvSemilogY", "QvLoglog", "QvStem", "QvPlotPolar",
                               "QvPlotPolar-swelling", "QvPlotPolar-steady", "QvPlotBar", "QvScatter",
                               "QvScatter-mapped", "QvSubPlot", "QvStem-auto", "QvSubPlot-4", "QvMonitor-4"]
    for cls in classes:
        for n in SIZES:
            t, xs = data(cls, n)
            if cls == "QvStem":  # linear axes on Qt
                t = np.linspace(0, 24000, n)
            if cls in ("QvStem-auto", "QvSubPlot-4", "QvMonitor-4"):
                a, b = (make_on(qq, win, cls, x0) for x0 in (0, W + 10))
            elif cls.startswith("QvScatter"):
                a, b = (qq.QvScatter(win, x0, 0, W, H, zlow=0, zhigh=1, **LIMITS) for x0 in (0, W + 10))
            elif cls.startswith("QvPlotPolar"):
                a, b = (qq.QvPlotPolar(win, x0, 0, W, H) for x0 in (0, W + 10))
            elif cls == "QvSubPlot":
                a, b = (grid(qq, win, x0) for x0 in (0, W + 10))
            else:
                a, b = (getattr(qq, cls)(win, x0, 0, W, H, **LIMITS) for x0 in (0, W + 10))
            for c in (a, b):
                c.wdi.show()
                feed(cls, c)(t, xs[0])
            app.processEvents()
            compare(cls, n, a, by_hand(b, cls), t, xs, app.processEvents)
            for c in (a, b):
                c.wdi.deleteLater()
            app.processEvents()


if __name__ == "__main__":
    main()
