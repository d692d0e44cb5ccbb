"""A backlog of handed-over calls: a worker whose stop flag is set waits for
nothing, so its 200 calls of a chart's adding setter (QvPlot.addValue2D, 64
points each) queue up while the loop does not run; a second worker feeds a
label meanwhile, waiting as workers do.  Then the loop runs until nothing is
pending.  Prints, per toolkit, the longest stretch the GUI thread's own 1 ms
timer waited while the backlog ran (target 0.5 s: the window stays
responsive; one call of the chart with its redraw takes about 0.1 s), the
time to run the backlog and the label worker's longest call.  Each toolkit
runs in a script of its own.

Run under a display: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/hand_over_backlog.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import json
import os
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TARGET = 0.5
CALLS = 200

SCRIPT = r"""
import json, sys, threading, time
import numpy as np
from tests.core import _vxcoretest as core
QT = sys.argv[1] == "qt"
beats = []
if QT:
    from PyQt5.QtCore import QTimer
    from PyQt5.QtWidgets import QApplication, QWidget
    app = QApplication([])
    import vexa.vexaQTControlls as qv
    win = QWidget(); win.resize(900, 400); win.show()
    timer = QTimer(); timer.timeout.connect(lambda: beats.append(time.monotonic())); timer.start(1)
    def run(ms):
        end = time.monotonic() + ms / 1000
        while time.monotonic() < end:
            app.processEvents()
else:
    import tkinter as tk
    import vexa.vexaControlls as qv
    win = tk.Tk(); win.geometry("900x400")
    def beat():
        beats.append(time.monotonic()); win.after(1, beat)
    win.after(1, beat)
    def run(ms):
        win.after(int(ms), win.quit); win.mainloop()
plot = qv.QvPlot(win, 0, 0, 600, 380)
label = qv.QvLabel(win, 620, 10, 200, 40)
run(300)
t = np.linspace(0, 1, 64)
def flood():
    threading.current_thread().st = 1
    for k in range(%d):
        plot.addValue2D(t, np.sin(t * k))
longest = [0.0]
done = [False]
def labels():
    k = 0
    while not done[0]:
        t0 = time.monotonic()
        label.setValueSingle(float(k))
        longest[0] = max(longest[0], time.monotonic() - t0)
        k += 1
        time.sleep(0.005)
w = threading.Thread(target=flood); w.start(); w.join()
lab = threading.Thread(target=labels, daemon=True); lab.start()
queued = core.pending()
t0 = time.monotonic()
beats[:] = [t0]
while core.pending(plot):
    run(20)
drained = time.monotonic() - t0
beats.append(t0 + drained)
done[0] = True
while lab.is_alive():  # its last call runs in the loop too
    run(20)
gaps = [b - a for a, b in zip(beats, beats[1:])]
print(json.dumps({"queued": queued, "drained": drained, "gap": max(gaps), "label": longest[0]}))
""" % CALLS


def main():
    ok = True
    env = dict(os.environ, PYTHONPATH=ROOT, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"),
               MPLBACKEND="Agg")
    print("a worker with its stop flag set queues %d QvPlot.addValue2D calls; a second one feeds a label" % CALLS)
    for toolkit in ("tk", "qt"):
        p = subprocess.run([sys.executable, "-c", SCRIPT, toolkit], capture_output=True, text=True, env=env,
                           cwd=ROOT, timeout=600)
        if p.returncode != 0:
            print("%-3s failed: %s" % (toolkit, p.stderr[-300:]))
            ok = False
            continue
        got = json.loads(p.stdout.strip().splitlines()[-1])
        met = got["gap"] <= TARGET
        ok = ok and met
        print("%-3s %3d calls queued   longest wait of the GUI's own timer %6.3f s (target %.1f s)   "
              "backlog run in %5.2f s   label worker's longest call %6.3f s   %s"
              % (toolkit, got["queued"], got["gap"], TARGET, got["drained"], got["label"],
                 "met" if met else "NOT met"))
    print("all targets met" if ok else "some target NOT met")


if __name__ == "__main__":
    main()
