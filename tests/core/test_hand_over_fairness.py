"""One worker feeds a bar chart, a line chart and a readout every 30 ms (a
histogram, its CDF and the round's number, as a statistics lab shows them):
every control stays current, not only the first one a round reaches.  Each
run is a child process (tests/core/fairness.py) under the test's watchdog;
a look every 100 ms reads what each control shows and the age of that call."""
import json
import os
import subprocess
import sys

import pytest

from tests.helpers import HANG, ROOT

SCRIPT = os.path.join(ROOT, "tests", "core", "fairness.py")
# The lag the looks after the first 2 s may show at most: the target is half
# a second; the bound leaves room for a machine several times slower, every
# core taken, while a control the rounds never reach shows a call 2 s old or
# older at every look after the first 2 s, and 8 s old at the end.  Where the
# GUI thread itself is that slow (a sanitized build), a fair round shows a call
# as old as a draw of every control (each a gap between looks) plus the draw
# during which it waited to be taken: the bound is at least that many of the
# longest gaps.
BOUND = 2.0


# Charts drawn as they are, and two controls each of whose calls takes
# longer than a round may run (so every round ends after its first call of
# one, on any machine): a control a round did not reach comes first in the
# next.
@pytest.mark.parametrize("toolkit, classes", [
    ("tk", "QvPlotBar,QvPlot,QvDigital"),
    ("qt", "QvPlotBar,QvPlot,QvLCDNumber"),
    ("qt", "Slow,Slow,QvLCDNumber"),
])
def test_every_fed_control_shows_a_recent_call(toolkit, classes):
    env = dict(os.environ, PYTHONPATH=ROOT, QT_QPA_PLATFORM="offscreen")
    p = subprocess.run([sys.executable, SCRIPT, toolkit, "8", classes, "1", "500x400"],
                       capture_output=True, text=True, env=env, cwd=ROOT, timeout=HANG)
    assert p.returncode == 0, p.stderr[-2000:]
    got = json.loads(p.stdout.strip().splitlines()[-1])
    assert got["ended"]
    looks = [t for t, _ in got["lags"][0] if t >= 2.0]
    bound = max(BOUND, (len(got["classes"]) + 1) * max(b - a for a, b in zip(looks, looks[1:])))
    for cls, lags in zip(got["classes"], got["lags"]):
        late = [(t, lag) for t, lag in lags if t >= 2.0]
        assert late, cls
        worst = max(late, key=lambda v: v[1])
        assert worst[1] < bound, (cls, worst, bound, late)
