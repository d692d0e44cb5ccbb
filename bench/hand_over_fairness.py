"""Workers feed controls of mixed cost (matplotlib bar and line charts, a
native chart, readouts, meters) at 33 Hz while the GUI thread runs its loop;
a look every 100 ms notes each control's lag, the age of the call it shows
(tests/core/fairness.py, a script of its own per case).  Prints, per case,
the worst lag of each control after the first 2 s against the target of
0.5 s, the worst lag of the run's first and last third (the lag must not
grow) and each worker's calls a second.

Run under a display: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/hand_over_fairness.py [SECONDS]
(10 s a case by default; 60 for the long run).
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import json
import os
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPT = os.path.join(ROOT, "tests", "core", "fairness.py")
MIXED = {
    "tk": ["QvPlotBar", "QvPlot", "QvDigital", "QvPlotFast", "QvGauge", "QvKnob", "QvPlotBar", "QvPlot"],
    "qt": ["QvPlotBar", "QvPlot", "QvLCDNumber", "QvPlotFast", "QvGauge", "QvKnob", "QvPlotBar", "QvPlot"],
}
CASES = ((1, 1), (3, 1), (3, 3), (8, 1), (8, 2), (8, 4))  # (controls, workers)
TARGET = 0.5
WARM = 2.0


def run(toolkit, controls, workers, seconds):
    env = dict(os.environ, PYTHONPATH=ROOT, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    names = ",".join(MIXED[toolkit][:controls])
    p = subprocess.run([sys.executable, SCRIPT, toolkit, str(seconds), names, str(workers)], capture_output=True,
                       text=True, env=env, cwd=ROOT, timeout=seconds * 10 + 120)
    if p.returncode != 0:
        return None, p.stderr[-300:]
    return json.loads(p.stdout.strip().splitlines()[-1]), ""


def main(seconds=10.0):
    ok = True
    for toolkit in ("tk", "qt"):
        for controls, workers in CASES:
            got, err = run(toolkit, controls, workers, seconds)
            if got is None:
                print("%s %d controls %d workers failed: %s" % (toolkit, controls, workers, err))
                ok = False
                continue
            worst = 0.0
            rows = []
            for cls, lags in zip(got["classes"], got["lags"]):
                late = [lag for t, lag in lags if t >= WARM]
                third = max(1, len(late) // 3)
                worst = max(worst, max(late))
                rows.append("%s %.2f (%.2f/%.2f)" % (cls, max(late), max(late[:third]), max(late[-third:])))
            met = worst < TARGET and got["ended"]
            ok = ok and met
            print("%-2s %d controls %d workers  worst lag %5.2f s (target %.1f)  calls/s %s  %s" % (
                toolkit, controls, workers, worst, TARGET, "/".join("%.0f" % r for r in got["rate"]),
                "met" if met else "NOT met"))
            print("     per control, worst (first third / last third): " + ", ".join(rows))
    print("all targets met" if ok else "some target NOT met")


if __name__ == "__main__":
    main(*(float(v) for v in sys.argv[1:]))
