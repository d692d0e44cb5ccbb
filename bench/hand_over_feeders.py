"""Three worker threads call one chart's setter in a loop (QvMonitor:
setValue2DM, one trace each) for 3 s, with 500 and then 2000 points a call,
while the GUI thread runs its loop in passes; each case is a script of its
own (tests/core/feeders.py).  Prints the
longest pass (Tk update(), Qt processEvents()) and the script's whole time
against the targets: Tk 2 s, Qt 0.5 s, script 10 s.

Run under a display: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/hand_over_feeders.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import json
import os
import subprocess
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPT = os.path.join(ROOT, "tests", "core", "feeders.py")
CLASSES = ("QvPlotBar", "QvMonitor", "QvStem", "QvPlot")
TARGET = {"tk": 2.0, "qt": 0.5}
SCRIPT_TARGET = 10.0
POINTS = (500, 2000)


def run(toolkit, cls, points):
    env = dict(os.environ, PYTHONPATH=ROOT, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    t0 = time.monotonic()
    p = subprocess.run([sys.executable, SCRIPT, toolkit, cls, "3", "60", str(points)], capture_output=True,
                       text=True, env=env, cwd=ROOT, timeout=300)
    wall = time.monotonic() - t0
    if p.returncode != 0:
        return None, wall, p.stderr[-300:]
    return json.loads(p.stdout.strip().splitlines()[-1]), wall, ""


def main():
    ok = True
    for points in POINTS:
        print("three workers, %d points a call, 3 s of feeding" % points)
        for toolkit in ("tk", "qt"):
            for cls in CLASSES:
                got, wall, err = run(toolkit, cls, points)
                if got is None:
                    print("%-3s %-10s failed: %s" % (toolkit, cls, err))
                    ok = False
                    continue
                met = got["longest"] <= TARGET[toolkit] and wall <= SCRIPT_TARGET and got["ended"]
                ok = ok and met
                print("%-3s %-10s longest pass %6.3f s (target %.1f s)   script %5.2f s (target %.0f s)   "
                      "passes %6d   calls %6d   %s" % (toolkit, cls, got["longest"], TARGET[toolkit], wall,
                                                       SCRIPT_TARGET, got["passes"], got["made"],
                                                       "met" if met else "NOT met"))
    print("all targets met" if ok else "some target NOT met")


if __name__ == "__main__":
    main()
