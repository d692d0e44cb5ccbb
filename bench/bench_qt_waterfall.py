"""Qt QvwaterFall.reDraw: the native pass (every spectrum's area from the C++
vertex kernel, one PolyCollection each) against the stackplot loop of the same
redraw, on one shown Qt window and the same 200-spectrum x 513-bin map, in one
run.  Both sides include the canvas draw and the paint of the widget; the
target is judged on that.  Two more rows show where the time goes.

Then the live update, as bench_waterfall.py measures it on Tk: addFrame of
a 30-frame map beside set_verts on the drawn collections and one draw, the
paint included on both sides (target at most 1.0x; the update draws the
frames over its chart's cached background while the limits hold).

Run: QT_QPA_PLATFORM=offscreen xvfb-run -a /usr/bin/python3 bench/bench_qt_waterfall.py
(QT_QPA_PLATFORM=xcb paints into the Xvfb screen instead.)
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from PyQt5.QtWidgets import QApplication, QWidget  # noqa: E402

import vexa.vexaQTControlls as qv  # noqa: E402
from bench.bench_waterfall import BINS, FRAMES, live_update, same_picture, stackplot_redraw  # noqa: E402
from bench.timing import best, row  # noqa: E402

TARGET = 2.0


def main():
    app = QApplication.instance() or QApplication([sys.argv[0]])
    win = QWidget()
    win.resize(820, 620)
    p = qv.QvwaterFall(win, 10, 10, 800, 600)
    win.show()
    app.processEvents()
    rng = np.random.default_rng(3)
    ff = np.linspace(0, 22050, BINS)
    tt = np.arange(FRAMES) * 0.0232
    Z = np.abs(rng.standard_normal((BINS, FRAMES))) + np.linspace(1, 0, BINS)[:, None]
    p.setValue3D(tt, ff, Z)
    assert same_picture(p), "native and stackplot areas differ"

    def native():
        p.reDraw()
        app.processEvents()

    def stackplot():
        stackplot_redraw(p)
        app.processEvents()

    for _ in range(3):  # warm-up of both paths
        native()
        stackplot()

    print("Qt QvwaterFall.reDraw, %d spectra x %d bins, 800 x 600 canvas on a shown window (%s)"
          % (FRAMES, BINS, app.platformName()))
    ratio = row("redraw with the canvas draw", best(native, repeat=7), best(stackplot, repeat=7),
                target="%gx" % TARGET, ref_name="stackplot", width=30)
    print("target (>= %gx the stackplot loop, canvas draw included): %s" % (TARGET, "met" if ratio >= TARGET else "NOT met"))

    # where the time goes: the same two redraws without the render, and the render alone
    draw = p.chart.draw
    p.chart.draw = lambda: None
    row("redraw without the render", best(p.reDraw, repeat=7), best(lambda: stackplot_redraw(p), repeat=7),
        ref_name="stackplot", width=30)
    p.chart.draw = draw
    print("%-30s %9.3f ms" % ("render and paint alone", best(lambda: (draw(), app.processEvents()), repeat=7) * 1e3))
    win.close()

    live = QWidget()
    live.resize(620, 440)
    live.show()
    app.processEvents()
    live_update(lambda y: qv.QvwaterFall(live, 10, y, 600, 400), app.processEvents, label="Qt ")
    live.close()


if __name__ == "__main__":
    main()
