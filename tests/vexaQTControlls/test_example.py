"""The Qt example instrument runs for real: its main loop is patched to
drive the combo box, the radio buttons and the switch with real events,
resize the window once and close it; nothing may fail."""
import os

from tests.conftest import HEADLESS

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLE = os.path.join(ROOT, "examples", "VEXAExample_SpectrumQt.py")

DRIVE = """
import runpy, sys
from PyQt5.QtWidgets import QApplication
from PyQt5.QtCore import QTimer, Qt, QPoint
from PyQt5.QtTest import QTest
real = QApplication.exec_
seen = {}

def patched(self=None):
    w = [x for x in QApplication.topLevelWidgets() if type(x).__name__ == "vexaMain"][0]
    def at(ms, f):
        QTimer.singleShot(ms, f)
    at(300, lambda: QTest.keyClick(w.mComboBox1.ax, Qt.Key_Down))
    at(500, lambda: seen.update(type1=w.mGenerator1.mtype))
    at(600, lambda: QTest.keyClick(w.mComboBox1.ax, Qt.Key_Up))
    r = w.mRadioBut1.ax[1]
    at(700, lambda: QTest.mouseClick(r, Qt.LeftButton, Qt.NoModifier, QPoint(8, r.height() // 2)))
    at(1900, lambda: seen.update(lcd=w.mLCDNumber1.getValueSingle(), F=w.mGenerator1.F,
                                 type=w.mGenerator1.mtype, spectrum=w.mPlotFast2.dataLine.count()))
    at(2000, lambda: QTest.mouseClick(w.mSwitch1, Qt.LeftButton))
    at(2100, lambda: seen.update(st=w.mGenerator1.st, state=w.mSwitch1.state))
    at(2200, lambda: w.resize(1000, 760))
    at(2600, lambda: seen.update(plot=w.mPlotFast1.wdi.width(), size=(w.width(), w.height())))
    at(2700, w.close)
    return real()

QApplication.exec = patched
try:
    runpy.run_path(%r, run_name="__main__")
except SystemExit as e:
    print("exit", e.code)
for k in sorted(seen):
    print(k, seen[k])
"""


def test_example_runs_drives_resizes_and_closes(snippet):
    rc, out, err = snippet(DRIVE % EXAMPLE, timeout=90)
    assert rc == 0, err
    assert "Traceback" not in err and "Error" not in err, err
    r = dict(line.split(" ", 1) for line in out.splitlines())
    assert r["exit"] == "0" and r["type1"] == "1" and r["type"] == "0" and r["F"] == "250"
    assert abs(float(r["lcd"]) - 250) <= 2.5
    assert int(r["spectrum"]) > 1000
    assert r["st"] == "0" and r["state"] == "False"
    assert r["size"] == "(1000, 760)" and int(r["plot"]) > 580


def test_example_without_display_writes_a_screenshot(snippet, tmp_path):
    shot = tmp_path / "shot.png"
    rc, out, err = snippet("import runpy; runpy.run_path(%r, run_name='__main__')" % EXAMPLE, timeout=90,
                           env=dict(HEADLESS, VEXA_DEMO_SECONDS="1.5", VEXA_DEMO_SHOT=str(shot)))
    assert rc == 0, err
    assert "Traceback" not in err, err
    from PyQt5.QtGui import QImage

    im = QImage(str(shot))
    assert (im.width(), im.height()) == (860, 660)
    assert len({im.pixel(x, y) for x in range(0, 860, 7) for y in range(0, 660, 7)}) > 20
