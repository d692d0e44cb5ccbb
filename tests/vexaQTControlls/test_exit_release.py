"""The package's Qt objects are deleted at the interpreter's exit while their
application and its thread still live, before PyQt's own clean-up and the
finalisation.  A window run again with runpy (as an IDE does) leaves the
first run's application and windows in reference cycles; at exit they went
in any order, and a style-sheeted combo box whose application was already
gone printed "QBasicTimer can only be used with threads started with
QThread".  Runs on X (Xvfb), in child processes with a watchdog."""
import os
import textwrap

import pytest

from tests.helpers import DEADLINE, run_snippet

pytestmark = pytest.mark.skipif(not os.environ.get("DISPLAY"), reason="needs an X display (xvfb-run)")

ON_X = {"QT_QPA_PLATFORM": None, "XDG_RUNTIME_DIR": None}

WATCHDOG = """
    import os, sys, threading, time
    def _watchdog():
        time.sleep(%d)
        print("HUNG", file=sys.stderr, flush=True)
        os._exit(3)
    threading.Thread(target=_watchdog, daemon=True).start()
""" % DEADLINE

# A generated-style instrument: a main window class, its controls, a Qt
# timer control running, closed after a moment, sys.exit(app.exec_()).
WINDOW = """
    import sys
    from PyQt5.QtCore import QTimer
    from PyQt5.QtWidgets import QApplication, QMainWindow, QWidget
    import vexa.vexaQTControlls as qv

    class Main(QMainWindow):
        def __init__(self):
            super().__init__()
            self.win = QWidget()
            self.setCentralWidget(self.win)
            self.combo = qv.QvComboBox(self.win, 10, 10, 150, 30)
            self.timer = qv.QvTimer(self.win, 10, 60, 100, 30, msec=20)
            self.timer.setValueSingle(0)
            QTimer.singleShot(200, self.close)

    app = QApplication(sys.argv)
    mains = [Main() for _ in range(4)]
    for m in mains:
        m.show()
    sys.exit(app.exec_())
"""


def test_a_window_run_three_times_with_runpy_is_silent_at_exit(tmp_path):
    script = tmp_path / "instrument.py"
    script.write_text(textwrap.dedent(WINDOW))
    # The cycles survive to the exit (no collection between runs, as when
    # the collector does not come round); the order PyQt's clean-up takes
    # varies from run to run, so several processes are tried.
    code = WATCHDOG + """
    import gc, runpy
    gc.disable()
    for r in range(3):
        try:
            runpy.run_path(%r, run_name="__main__")
        except SystemExit:
            pass
    print("DONE", flush=True)
    """ % str(script)
    for attempt in range(4):
        rc, out, err = run_snippet(code, env=ON_X)
        assert "DONE" in out, (rc, err[-3000:])
        assert "QBasicTimer" not in err and "QObject::" not in err, (attempt, err[-3000:])


def test_the_package_objects_go_at_exit_and_the_script_objects_stay():
    # An exit hook registered before vexa's import runs after vexa's own.
    code = WATCHDOG + """
    import atexit
    from PyQt5 import sip
    from PyQt5.QtCore import QTimer
    from PyQt5.QtWidgets import QApplication, QWidget
    seen = {}
    def report():
        print({k: sip.isdeleted(v) for k, v in seen.items()}, flush=True)
    atexit.register(report)
    import vexa.vexaQTControlls as qv

    app = QApplication([])
    win = QWidget()
    combo = qv.QvComboBox(win, 10, 10, 150, 30)
    timer = qv.QvTimer(None, 10, 60, 100, 30, msec=20)
    gauge = qv.QvGauge(win, 200, 10, 100, 100)
    lone = qv.QvGauge(None, 200, 10, 100, 100)
    timer.setValueSingle(0)
    win.show()
    QTimer.singleShot(200, app.quit)
    app.exec_()
    seen.update(app=app, win=win, combo=combo.ax, label=timer.ax, qtimer=timer.timer, gauge=gauge, lone=lone)
    """
    rc, out, err = run_snippet(code, env=ON_X)
    assert rc == 0, err[-3000:]
    assert eval(out.strip().splitlines()[-1]) == {
        "app": False, "win": False,
        "combo": True, "label": True, "qtimer": True, "gauge": True, "lone": True,
    }, out + err[-3000:]
