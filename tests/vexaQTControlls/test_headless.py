"""Without any display the Qt module still imports, after pyplot or the signal
module too: the import makes no QApplication, embedded charts draw offscreen
and pyplot is on the Qt back end right after the import, or, when pyplot came
first (and took a back end without a display), once the script's QApplication
exists.
Other failures of the back-end switch still stop the import."""
import pytest

from tests.helpers import HEADLESS

RUN = """
%s
import sys
import matplotlib
from PyQt5.QtWidgets import QApplication, QWidget
import vexa.vexaQTControlls as qv
print("app_at_import", QApplication.instance() is not None)
print("backend_at_import", matplotlib.get_backend())
import matplotlib.pyplot as plt
app = QApplication(sys.argv)
print("backend", matplotlib.get_backend())
w = QWidget(); w.resize(400, 300); w.show()
p = qv.QvPlot(w, 0, 0, 300, 200, cb1="#ff0000")
p.setValue2D([0, 1, 2], [0, 1, 0])
app.processEvents()
img = p.wdi.grab().toImage()
print("background", img.pixelColor(2, img.height() - 2).name())
print("colours", len({img.pixel(x, y) for x in range(0, img.width(), 3) for y in range(0, img.height(), 3)}))
print("popup", type(plt.figure().canvas).__name__)
"""


@pytest.mark.parametrize("first", ["import vexa.vexaDSP", "import matplotlib.pyplot", "pass"])
def test_imports_and_draws_without_display(snippet, first):
    rc, out, err = snippet(RUN % first, env=HEADLESS, timeout=90)
    assert rc == 0, err
    assert "Traceback" not in err, err
    r = dict(line.split(" ", 1) for line in out.splitlines())
    assert r["app_at_import"] == "False"
    assert r["backend_at_import"] == ("Qt5Agg" if first == "pass" else "agg")
    assert r["backend"] == "Qt5Agg" and r["popup"] == "FigureCanvasQTAgg"
    assert r["background"] == "#ff0000" and int(r["colours"]) > 3


FAIL = """
import sys, matplotlib, matplotlib.pyplot
def use(*a, **k):
    raise %s("refused")
matplotlib.use = use
try:
    import vexa.vexaQTControlls
except %s as e:
    print("raised", e)
print("kept", "vexa.vexaQTControlls" in sys.modules)
"""


@pytest.mark.parametrize("error, env", [
    ("ImportError", {}),  # a display is there: the switch failed for another reason
    ("ValueError", HEADLESS),
], ids=["display", "headless"])
def test_other_back_end_failures_stop_the_import(snippet, error, env):
    rc, out, err = snippet(FAIL % (error, error), env=env)
    assert rc == 0, err
    assert out.split("\n")[:2] == ["raised refused", "kept False"]
