"""QvArrayX fed long blocks: one update plus one repaint (grab) of the real
control, offscreen, with the outline reduced to the picture's pixel columns
against the per-point path of the same control (_vexa_perPoint), on the same
data, in one run; ratio printed.  Target: 10^6 points within 100 ms a frame.

  sizes   441,000 (a 10-second WAV at 44.1 kHz) and 1,000,000 samples
  data    noise in the value range, and a slow sine; time in seconds
          (everything in the left pixel columns) and spread over the x range

Run: QT_QPA_PLATFORM=offscreen xvfb-run -a /usr/bin/python3 bench/bench_qt_arrayx_large.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import statistics
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from PyQt5.QtWidgets import QApplication, QWidget  # noqa: E402

import vexa.vexaQTControlls as qv  # noqa: E402

TARGET_MS = 100  # 10^6 points a frame, reduced path


def timed(step, frames):
    step()
    out = []
    for _ in range(frames):
        t0 = time.perf_counter()
        step()
        out.append(time.perf_counter() - t0)
    return statistics.median(out) * 1e3


def main():
    app = QApplication.instance() or QApplication([])
    win = QWidget()
    win.resize(700, 500)
    win.show()
    rng = np.random.default_rng(0)
    worst = 0.0
    print("%-30s %12s %12s %8s" % ("case", "per point ms", "reduced ms", "ratio"))
    for n in (441_000, 1_000_000):
        for label, t, x in (
            ("noise, x range", np.linspace(0, 10000, n), rng.uniform(-0.2, 0.6, n)),
            ("sine, x range", np.linspace(0, 10000, n), 0.2 + 0.2 * np.sin(np.arange(n) * 0.003)),
            ("noise, seconds", np.arange(n) / 44100, rng.uniform(-1, 1, n)),
        ):
            ms = []
            for plain in (True, False):
                a = qv.QvArrayX(win, 0, 0, 500, 350)
                if plain:
                    a._vexa_perPoint = True

                def step():
                    a.setValue2D(t, x)
                    a.ax.grab()

                ms.append(timed(step, 2 if plain else 9))
                a.ax.deleteLater()
            if n == 1_000_000:
                worst = max(worst, ms[1])
            print("%-30s %12.1f %12.1f %8.1f" % ("%d %s" % (n, label), ms[0], ms[1], ms[0] / ms[1]))
            app.processEvents()
    print("10^6 points, worst reduced frame: %.1f ms (target %d ms): %s"
          % (worst, TARGET_MS, "met" if worst <= TARGET_MS else "NOT met"))


if __name__ == "__main__":
    main()
