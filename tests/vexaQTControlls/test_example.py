"""The Qt example instrument runs for real: its main loop is patched to
drive the combo box, the radio buttons and the switch with real events,
resize the window once and close it; nothing may fail."""
import os

from tests.helpers import HEADLESS

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLE = os.path.join(ROOT, "examples", "VEXAExample_SpectrumQt.py")

DRIVE = """
import runpy, sys, time
from PyQt5.QtWidgets import QApplication
from PyQt5.QtCore import QTimer, Qt, QPoint
from PyQt5.QtTest import QTest
real = QApplication.exec_
seen = {}

def patched(self=None):
    w = [x for x in QApplication.topLevelWidgets() if type(x).__name__ == "vexaMain"][0]
    r = w.mRadioBut1.ax[1]
    g = w.mGenerator1
    # (condition to wait for, action once it holds); each step waits for its
    # condition however slow the machine, up to one deadline for the whole run
    steps = [
        (lambda: w.isVisible(), lambda: QTest.keyClick(w.mComboBox1.ax, Qt.Key_Down)),
        (lambda: g.mtype == 1, lambda: (seen.update(type1=g.mtype), QTest.keyClick(w.mComboBox1.ax, Qt.Key_Up))),
        (lambda: g.mtype == 0, lambda: QTest.mouseClick(r, Qt.LeftButton, Qt.NoModifier, QPoint(8, r.height() // 2))),
        (lambda: g.F == 250 and abs(w.mLCDNumber1.getValueSingle() - 250) <= 2.5
         and w.mPlotFast2.dataLine.count() > 1000, lambda: None),
        (lambda: True, lambda: QTest.mouseClick(w.mSwitch1, Qt.LeftButton)),
        (lambda: g.st == 0 and not w.mSwitch1.state, lambda: w.resize(1000, 760)),
        (lambda: (w.width(), w.height()) == (1000, 760) and w.mPlotFast1.wdi.width() > 580, lambda: None),
    ]
    deadline = time.monotonic() + 300

    def record():
        seen.update(lcd=w.mLCDNumber1.getValueSingle(), F=g.F, type=g.mtype, spectrum=w.mPlotFast2.dataLine.count(),
                    st=g.st, state=w.mSwitch1.state, plot=w.mPlotFast1.wdi.width(), size=(w.width(), w.height()))

    def tick():
        if steps and steps[0][0]():
            steps.pop(0)[1]()
            if len(steps) == 3:
                record()  # the generator's measures, before the switch stops it
        if not steps or time.monotonic() > deadline:
            if steps:
                print("stuck", 7 - len(steps))
            else:
                seen.update(st=g.st, state=w.mSwitch1.state, plot=w.mPlotFast1.wdi.width(),
                            size=(w.width(), w.height()))
            w.close()
            return
        QTimer.singleShot(20, tick)

    QTimer.singleShot(0, tick)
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
    assert "stuck" not in r, out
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
