"""What the calling-thread check of a chart setter costs: the check converts
the data once on the calling thread, the body converts it again on the GUI
thread.  Per toolkit and input (numpy arrays of several sizes, a list, a
masked array) it times QvPlot.setValue2D called by a worker whose stop flag is
set (the check and the queueing only) and the same call on the GUI thread
(check, body and the draw it asks for, run to the end), and prints the
check's share of the whole call.  The check is cheap when that share is small
(target: at most 10 % for arrays of 100,000 points and more).

Run under a display: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/checked_setters.py [tk] [qt]
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import json
import os
import subprocess

from toolkit_window import WINDOW

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TARGET = 0.10
LIMIT = 600  # seconds a toolkit's script may take

SCRIPT = WINDOW + r"""
p = qv.QvPlot(win, 10, 10, 500, 350)
run(100)

def inputs():
    for n in (1000, 100000, 1000000):
        t = np.linspace(0, 1, n)
        yield "array %d" % n, t, np.sin(40 * t)
    t = np.linspace(0, 1, 10000)
    yield "list 10000", list(t), list(np.sin(40 * t))
    t = np.linspace(0, 1, 100000)
    yield "masked 100000", t, np.ma.masked_array(np.sin(40 * t), mask=t > 0.5)

def worker_call(t, x, reps):
    times = []
    class W(threading.Thread):
        st = 1  # asked to stop: its calls wait for nothing
        def run(self):
            for _ in range(reps):
                t0 = time.perf_counter()
                p.setValue2D(t, x)
                times.append(time.perf_counter() - t0)
    w = W(daemon=True)
    w.start()
    w.join()
    while core.pending(p):
        run(5)
    return statistics.median(times)

def gui_call(t, x, reps):
    times = []
    for _ in range(reps):
        t0 = time.perf_counter()
        p.setValue2D(t, x)
        if QT:
            app.processEvents()
        else:
            win.update()
        times.append(time.perf_counter() - t0)
    return statistics.median(times)

out = []
for name, t, x in inputs():
    reps = 5 if "1000000" in name else 15
    gui_call(t, x, 2)  # warm
    out.append({"input": name, "check": worker_call(t, x, reps), "whole": gui_call(t, x, reps)})
print(json.dumps(out))
"""


def main(toolkits=("tk", "qt")):
    env = dict(os.environ, PYTHONPATH=ROOT, QT_QPA_PLATFORM="offscreen", PYTHONDONTWRITEBYTECODE="1")
    met = True
    for toolkit in toolkits:
        try:
            p = subprocess.run([sys.executable, "-c", SCRIPT, toolkit], cwd=ROOT, env=env, capture_output=True,
                               text=True, timeout=LIMIT)
        except subprocess.TimeoutExpired:
            print("%s: not done within %d s (NOT met)" % (toolkit, LIMIT))
            met = False
            continue
        if p.returncode != 0:
            print(toolkit, "failed:", p.stderr[-2000:])
            met = False
            continue
        for r in json.loads(p.stdout.strip().splitlines()[-1]):
            share = r["check"] / r["whole"]
            judged = r["input"].startswith(("array 100000", "array 1000000"))
            ok = share <= TARGET or not judged
            met = met and ok
            print("%s %-14s check on the calling thread %8.2f ms, whole GUI-thread call %8.2f ms: %5.1f %%%s"
                  % (toolkit, r["input"], r["check"] * 1e3, r["whole"] * 1e3, share * 100,
                     "" if not judged else " (target %d %%, %s)" % (TARGET * 100, "met" if ok else "NOT met")))
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:] or ("tk", "qt")))
