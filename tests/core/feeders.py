"""Three worker threads feed one chart's setter in a loop while the GUI
thread runs its loop in passes (Tk: update(); Qt: processEvents()).  Run as a
script: feeders.py tk|qt CLASS [SECONDS [BLOCKED [POINTS]]].  Prints one JSON line:
the longest pass, the passes, the calls the workers made and whether each
worker ended once asked.  A pass blocked for BLOCKED seconds ends the process
at once with exit code 3 ({"blocked": true})."""
import json
import os
import sys
import threading
import time

import numpy as np


def main(toolkit, cls, seconds=3.0, blocked=5.0, points=500):
    if toolkit == "qt":
        from PyQt5.QtWidgets import QApplication, QWidget

        app = QApplication([])
        import vexa.vexaQTControlls as qv

        win = QWidget()
        win.resize(800, 600)
        win.show()
        one_pass = app.processEvents
    else:
        import tkinter as tk

        import vexa.vexaControlls as qv

        win = tk.Tk()
        win.geometry("800x600")
        one_pass = win.update
    c = getattr(qv, cls)(win, 10, 10, 700, 500)
    one_pass()
    points = int(points)
    t = np.arange(float(points))
    if cls == "QvMonitor":  # one trace per worker
        def call(k):
            c.setValue2DM(k, t, np.random.rand(points))
    else:
        def call(k):
            c.setValue2D(t, np.random.rand(points))
    stop = False
    made = [0, 0, 0]

    def feed(k):
        while not stop:
            call(k)
            made[k] += 1

    began = [None]

    def watchdog():
        while True:
            time.sleep(0.05)
            s = began[0]
            if s is not None and time.monotonic() - s > blocked:
                print(json.dumps({"blocked": True}), flush=True)
                os._exit(3)

    threading.Thread(target=watchdog, daemon=True).start()
    workers = [threading.Thread(target=feed, args=(k,), daemon=True) for k in range(3)]
    for w in workers:
        w.start()
    longest, passes = 0.0, 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        t0 = began[0] = time.monotonic()
        one_pass()
        began[0] = None
        longest = max(longest, time.monotonic() - t0)
        passes += 1
    stop = True
    for w in workers:
        w.join(10)
    print(json.dumps({"longest": longest, "passes": passes, "made": sum(made),
                      "ended": not any(w.is_alive() for w in workers)}), flush=True)


if __name__ == "__main__":
    a = sys.argv[1:]
    main(a[0], a[1], *(float(v) for v in a[2:]))
