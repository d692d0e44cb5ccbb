"""The two "Your first instrument" examples of the reference run for real,
Tk under Xvfb and Qt offscreen: moving the scale moves the filter's band, and
the spectrum that reaches the chart is empty above the band."""
import os

import pytest

from tests.helpers import run_app

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The spectrum block's last amplitude spectrum: the peak inside the band and
# the peak well above its upper edge.
REPORT = """
import numpy as np
f, A = np.asarray(P.mSpectrum1.getArrayTwoAmp()[0]), np.asarray(P.mSpectrum1.getArrayTwoAmp()[1])
print("band", P.mFilter1.f1, P.mFilter1.f2, "st", P.mGenerator1.st)
print("inside", A[(f > 100) & (f < 4000)].max(), "above", A[f > 6000].max())
"""

CASES = {
    "tk": ("VEXAFirstInstrument.py",
           "P = type('P', (), globals())\n"
           "mHScale1.ax.set(5000)\nmHScale1.ax.event_generate('<ButtonRelease-1>', x=5, y=5)"),
    "qt": ("VEXAFirstInstrumentQt.py",
           "P = win\nwin.mHScale1.ax.setValue(5000)"),
}


@pytest.mark.parametrize("toolkit", sorted(CASES))
def test_first_instrument_filters_what_it_shows(tmp_path, toolkit):
    name, actions = CASES[toolkit]
    with open(os.path.join(ROOT, "examples", name), encoding="utf-8") as f:
        script = f.read()
    rc, out, err = run_app(script, tmp_path, actions=actions, report=REPORT, toolkit=toolkit)
    assert rc == 0, err
    assert "Traceback" not in err and "Exception in Tkinter callback" not in err, err
    lines = dict(line.split(" ", 1) for line in out.splitlines() if " " in line)
    f1, f2 = (float(v) for v in lines["band"].split()[:2])
    assert f1 == 0 and abs(f2 - 5000) < 100 and lines["band"].endswith("st 1")
    words = lines["inside"].split()
    inside, above = float(words[0]), float(words[2])
    assert inside > 1e-3 and above < inside / 100
