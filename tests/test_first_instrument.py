"""The two scripts of the reference page "Your first instrument", read from
the page, are the installed example files and run for real, Tk under Xvfb
and Qt offscreen: moving the scale moves the filter's band, the spectrum
that reaches the chart is empty above the band, and closing the window
stops the generator."""
import html
import os
import re

import pytest

from tests.helpers import run_app

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE = os.path.join(ROOT, "vexa", "html", "first_instrument.html")


def page_script(section):
    """The preformatted script of a section ("2. Tk", "3. Qt") of the page."""
    with open(PAGE, encoding="utf-8") as f:
        text = f.read()
    part = text.split("<h2>%s</h2>" % section, 1)[1].split("<h2>", 1)[0]
    (code,) = re.findall(r"<pre>(.*?)</pre>", part, re.S)
    return html.unescape(code) + "\n"

# The spectrum block's last amplitude spectrum: the peak inside the band and
# the peak well above its upper edge.
REPORT = """
import numpy as np
f, A = np.asarray(P.mSpectrum1.getArrayTwoAmp()[0]), np.asarray(P.mSpectrum1.getArrayTwoAmp()[1])
print("band", P.mFilter1.f1, P.mFilter1.f2, "st", P.mGenerator1.st)
print("inside", A[(f > 100) & (f < 4000)].max(), "above", A[f > 6000].max())
print("width", WIDTH())
CLOSE()
CLOSE()  # a second close must not start the stopped generator again
print("closed st", P.mGenerator1.st)
"""

CASES = {
    "tk": ("2. Tk", "VEXAFirstInstrument.py",
           "P = type('P', (), globals())\nCLOSE = winClose\nWIDTH = lambda: mHScale1.ax.winfo_width()\n"
           "mHScale1.ax.set(5000)\nmHScale1.ax.event_generate('<ButtonRelease-1>', x=5, y=5)"),
    "qt": ("3. Qt", "VEXAFirstInstrumentQt.py",
           "P = win\nCLOSE = win.close\nWIDTH = lambda: win.mHScale1.ax.width()\nwin.mHScale1.ax.setValue(5000)"),
}


@pytest.mark.parametrize("toolkit", sorted(CASES))
def test_first_instrument_filters_what_it_shows(tmp_path, toolkit):
    section, name, actions = CASES[toolkit]
    script = page_script(section)
    with open(os.path.join(ROOT, "vexa", "main", name), encoding="utf-8") as f:
        assert f.read() == script, "the page does not show the installed %s whole" % name
    rc, out, err = run_app(script, tmp_path, actions=actions, report=REPORT, toolkit=toolkit)
    assert rc == 0, err
    assert "Traceback" not in err and "Exception in Tkinter callback" not in err, err
    lines = dict(line.split(" ", 1) for line in out.splitlines() if " " in line)
    f1, f2 = (float(v) for v in lines["band"].split()[:2])
    assert f1 == 0 and abs(f2 - 5000) < 100 and lines["band"].endswith("st 1")
    words = lines["inside"].split()
    inside, above = float(words[0]), float(words[2])
    assert inside > 1e-3 and above < inside / 100
    assert int(lines["width"]) > 210 * 1.2  # the 210-pixel scale grew with the window
    assert lines["closed"] == "st 0"
