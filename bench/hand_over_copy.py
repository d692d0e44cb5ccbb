"""What the hand-over's copy of a worker's arrays costs against a live
chart's update: QvPlotFast (Tk, and Qt in a process of its own), 400 x 300,
at 1,024 and 100,000 points.  frame: one setValue2DX on the GUI thread, shown
(Tk: update plus an X round trip; Qt: events, then the view painted with grab); copy: the copy the hand-over
makes of a call's array (ndarray.copy, as it does it); then copy / frame,
target at most 5 %.  A worker-fed rate (setValue2DX from a worker thread,
handed over, copy included, while the toolkit's own main loop runs, as in a
script) is printed beside the GUI thread's own.

Run under a display: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/hand_over_copy.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import subprocess
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from timing import best, rate, signals  # noqa: E402

W, H = 400, 300
SIZES = (1_024, 100_000)
SECONDS = 1.0


def fed_rate(p, shown, run_loop, dx, xs, seconds=SECONDS):
    """Calls per second the main loop runs while a worker feeds p as fast as
    the hand-over lets it."""
    stop = [False]
    seen = [0]
    setter = type(p).setValue2DX

    def counted(d, x):
        seen[0] += 1
        setter(p, d, x)

    p.setValue2DX = counted

    def feed():
        i = 0
        while not stop[0]:
            setter(p, dx, xs[i % len(xs)])
            i += 1

    th = threading.Thread(target=feed, daemon=True)
    th.start()
    for _ in range(5):
        shown()
    seen[0] = 0
    t0 = time.perf_counter()
    run_loop(seconds)
    r = seen[0] / (time.perf_counter() - t0)
    stop[0] = True
    th.join(5)
    del p.setValue2DX
    return r


def bench(toolkit):
    current = []  # the chart being timed
    if toolkit == "qt":
        from PyQt5.QtCore import QTimer
        from PyQt5.QtWidgets import QApplication, QWidget

        app = QApplication([])
        import vexa.vexaQTControlls as qv

        def parent():
            w = QWidget()
            w.resize(W + 20, H + 20)
            w.show()
            return w

        def drop(w):
            w.deleteLater()

        def shown():  # events, then the chart's view painted
            app.processEvents()
            if current:
                current[-1].cv.grab()

        def run_loop(seconds):  # a busy processEvents loop would keep the GIL from the worker
            QTimer.singleShot(int(seconds * 1000), app.quit)
            app.exec_()
    else:
        import tkinter as tk

        import vexa.vexaControlls as qv

        root = tk.Tk()
        root.geometry("%dx%d+0+0" % (W + 20, H + 20))

        def parent():
            f = tk.Frame(root, width=W + 20, height=H + 20)
            f.place(x=0, y=0)
            return f

        def drop(w):
            w.destroy()

        def shown():
            root.update()
            root.winfo_pointerxy()

        def run_loop(seconds):
            root.after(int(seconds * 1000), root.quit)
            root.mainloop()
    for n in SIZES:
        xs = signals(n)
        win = parent()
        p = qv.QvPlotFast(win, 0, 0, W, H)
        current.append(p)
        shown()
        dx = 1.0 / n

        def frame(i):
            p.setValue2DX(dx, xs[i % 2])
            shown()

        per_frame = 1.0 / max(rate(frame, SECONDS), rate(frame, SECONDS))
        copy = best(xs[0].copy, repeat=15, number=20)
        fed = fed_rate(p, shown, run_loop, dx, xs)
        print("%-3s QvPlotFast %7d points   frame %8.3f ms (%6.1f/s)   copy %7.1f us   copy/frame %5.2f %% "
              "(target 5 %%: %s)   worker-fed %6.1f/s"
              % (toolkit, n, per_frame * 1e3, 1 / per_frame, copy * 1e6, 100 * copy / per_frame,
                 "met" if copy <= 0.05 * per_frame else "NOT met", fed))
        current.clear()
        drop(win)
        shown()


if __name__ == "__main__":
    if len(sys.argv) > 1:
        bench(sys.argv[1])
    else:
        bench("tk")
        sys.stdout.flush()
        env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
        subprocess.run([sys.executable, os.path.abspath(__file__), "qt"], env=env, check=False)
