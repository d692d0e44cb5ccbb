"""A backlog costs its data, not its draws: a worker whose stop flag is set
waits for nothing, so its 200 calls of QvPlot.addValue2D (200 points each)
queue up while no loop runs; then one call of the chart on the GUI thread
runs them all before itself.  Prints, per toolkit, the time of that call
(target: at most 0.5 s), of one call alone on a chart holding as many
curves, and the time the loop takes to run the same backlog in its rounds.
Each toolkit runs in a script of its own.

Run under a display: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/hand_over_batch.py [tk] [qt]
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import json
import os
import subprocess

from toolkit_window import WINDOW

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TARGET = 0.5
CALLS = 200
POINTS = 200
LIMIT = 300  # seconds a toolkit's script may take

SCRIPT = WINDOW + r"""
CALLS, POINTS = int(sys.argv[2]), int(sys.argv[3])
t = np.linspace(0, 1, POINTS)

def curve(k):
    return np.sin(2 * np.pi * (k % 9 + 1) * t) * (1 + k % 5)

def queue(plot):
    class Feeder(threading.Thread):
        st = 1  # asked to stop: its calls wait for nothing
        def run(self):
            for k in range(CALLS):
                plot.addValue2D(t, curve(k))
    f = Feeder(daemon=True)
    f.start()
    f.join()
    assert core.pending(plot) == CALLS

# a backlog, then a call on the GUI thread
p = qv.QvPlot(win, 10, 10, 500, 350)
run(50)
queue(p)
t0 = time.perf_counter()
p.addValue2D(t, curve(CALLS))
backlog = time.perf_counter() - t0
left = core.pending(p)

# one call alone, on a chart holding as many curves
t0 = time.perf_counter()
p.addValue2D(t, curve(CALLS + 1))
alone = time.perf_counter() - t0

# the same backlog run by the loop's rounds
q = qv.QvPlot(win, 10, 10, 500, 350)
run(50)
queue(q)
t0 = time.perf_counter()
while core.pending(q):
    run(5)
rounds = time.perf_counter() - t0
print(json.dumps({"backlog": backlog, "alone": alone, "rounds": rounds, "left": left}))
"""


def main(toolkits=("tk", "qt")):
    env = dict(os.environ, PYTHONPATH=ROOT, QT_QPA_PLATFORM="offscreen", PYTHONDONTWRITEBYTECODE="1")
    met = True
    for toolkit in toolkits:
        try:
            p = subprocess.run([sys.executable, "-c", SCRIPT, toolkit, str(CALLS), str(POINTS)], cwd=ROOT, env=env,
                               capture_output=True, text=True, timeout=LIMIT)
        except subprocess.TimeoutExpired:
            print("%s: not done within %d s (target %.1f s, NOT met)" % (toolkit, LIMIT, TARGET))
            met = False
            continue
        if p.returncode != 0:
            print(toolkit, "failed:", p.stderr[-2000:])
            met = False
            continue
        r = json.loads(p.stdout.strip().splitlines()[-1])
        ok = r["backlog"] <= TARGET and r["left"] == 0
        met = met and ok
        print("%s: %d queued addValue2D (%d points) and the GUI-thread call after them %.3f s (target %.1f s, %s);"
              " one call alone %.3f s; the backlog in the loop's rounds %.3f s%s"
              % (toolkit, CALLS, POINTS, r["backlog"], TARGET, "met" if ok else "NOT met", r["alone"], r["rounds"],
                 "; %d calls left pending" % r["left"] if r["left"] else ""))
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:] or ("tk", "qt")))
