"""A worker feeding a block of four calls into one control RATE times a
second, on Tk and Qt, quiet or beside three busy loops (--busy): the four
panels of a QvSubPlot (setValue2D1 ... setValue2D4) and the four traces of a
QvMonitor (setValue2DX1 ... setValue2DX4), each block of N samples.

The GUI thread runs its loop (mainloop, app.exec_) for SECONDS; the worker
makes its blocks on a fixed schedule (a late block is made at once).
Printed per case: the blocks the worker made a second (its own rate is
RATE: below it, the hand-over held the worker back), the longest time one
call took (the worker held), and the share of 0.1 s checks at which every
panel or trace shows the block that was newest 0.5 s before, or a later one
(current).  Each case is a process of its own.  VEXA_BENCH_ROOT=DIR runs the
package built in another checkout (an earlier version, for a before figure).

Run: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/hand_over_blocks.py [--busy]
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run
import json
import multiprocessing
import os
import subprocess
import threading
import time

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RATE = 10.0
N = 512
SECONDS = 6.0
CHARTS = {
    "subplot": ("QvSubPlot", {"N": 2, "M": 2}, "setValue2D%d"),
    "monitor": ("QvMonitor", {}, "setValue2DX%d"),
}


def child(toolkit, chart):
    sys.path.insert(0, os.environ.get("VEXA_BENCH_ROOT", ROOT))
    cls, kw, setter = CHARTS[chart]
    if toolkit == "tk":
        import tkinter as tk

        import vexa.vexaControlls as qv

        win = tk.Tk()
        win.geometry("620x420+0+0")

        def run_for(s):
            win.after(int(s * 1000), win.quit)
            win.mainloop()
    else:
        from PyQt5.QtCore import QTimer
        from PyQt5.QtWidgets import QApplication, QWidget

        import vexa.vexaQTControlls as qv

        app = QApplication([])
        win = QWidget()
        win.resize(620, 420)
        win.show()

        def run_for(s):
            QTimer.singleShot(int(s * 1000), app.quit)
            app.exec_()

    c = getattr(qv, cls)(win, 0, 0, 600, 400, **kw)
    run_for(0.5)
    t = np.linspace(0, 1, N)
    made, longest, st = [-1], [0.0], [0]

    def data(k, j):
        y = np.sin(2 * np.pi * (j + 1) * 5 * t + 0.3 * k) * 0.5
        y[0] = k * 1e-3  # tells the block
        return y

    def call(j, y):
        if chart == "subplot":
            getattr(c, setter % (j + 1))(t, y)
        else:
            getattr(c, setter % (j + 1))(1 / N, y, "#ffff00", 0, -1, 1)

    def shown(j):
        line = c.curve[j] if chart == "subplot" else c.ccc[j]
        if line is None or isinstance(line, int):
            return -1  # nothing drawn yet
        if chart == "subplot":
            line = line[0]
        y = np.asarray(line.get_ydata())
        if chart == "monitor":  # the trace's band mapped back
            y = (y - (10 - (j + 1) * 10 / 4)) / (10 / 2 / 4) - 1
        return int(round(y[0] * 1e3)) if len(y) else -1

    def worker():
        nxt = time.monotonic()
        k = 0
        while not st[0]:
            ys = [data(k, j) for j in range(4)]
            for j in range(4):
                a = time.monotonic()
                call(j, ys[j])
                longest[0] = max(longest[0], time.monotonic() - a)
            made[0] = k
            k += 1
            nxt += 1 / RATE
            pause = nxt - time.monotonic()
            if pause > 0:
                time.sleep(pause)
            else:
                nxt = time.monotonic()

    history, checks = [], [0, 0]  # (time, newest made); checks, current

    def checker():
        while not st[0]:
            history.append((time.monotonic(), made[0]))
            time.sleep(0.1)

    def check():  # on the GUI thread: what the control holds now
        now = time.monotonic()
        old = [k for (at, k) in history if at <= now - 0.5]
        if old:
            checks[0] += 1
            checks[1] += all(shown(j) >= old[-1] for j in range(4))
        if not st[0]:
            win.after(100, check) if toolkit == "tk" else QTimer.singleShot(100, check)

    w = threading.Thread(target=worker, daemon=True)
    threading.Thread(target=checker, daemon=True).start()
    start = time.monotonic()
    w.start()
    check()
    run_for(SECONDS)
    st[0] = 1
    elapsed = time.monotonic() - start
    print("RESULT " + json.dumps({"blocks_s": (made[0] + 1) / elapsed, "longest_call_s": longest[0],
                                  "current": checks[1] / max(1, checks[0])}))
    os._exit(0)


def busy():
    while True:
        pass


def main():
    loaded = "--busy" in sys.argv[1:]
    loops = [multiprocessing.Process(target=busy, daemon=True) for _ in range(3 if loaded else 0)]
    for p in loops:
        p.start()
    try:
        for toolkit in ("tk", "qt"):
            for chart in sorted(CHARTS):
                p = subprocess.run([sys.executable, __file__, "--child", toolkit, chart], capture_output=True,
                                   text=True, timeout=600, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
                got = [ln for ln in p.stdout.splitlines() if ln.startswith("RESULT ")]
                if not got:
                    print(toolkit, chart, "failed:", p.stderr[-2000:])
                    continue
                r = json.loads(got[-1][7:])
                print("%-3s %-8s %s  blocks/s %5.2f of %.0f  longest call %6.3f s  current %4.0f %%" % (
                    toolkit, chart, "busy " if loaded else "quiet", r["blocks_s"], RATE, r["longest_call_s"],
                    100 * r["current"]))
    finally:
        for p in loops:
            p.terminate()


if __name__ == "__main__":
    if sys.argv[1:2] == ["--child"]:
        child(sys.argv[2], sys.argv[3])
    else:
        main()
