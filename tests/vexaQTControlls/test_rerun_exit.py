"""A window run again with runpy (as an IDE runs a script again) leaves the
first run's QApplication and window in a reference cycle.  At exit PyQt's
clean-up deleted that older application among the widgets, taking the event
dispatcher with it: the combo boxes deleted after it printed "QBasicTimer can
only be used with threads started with QThread", or the process crashed.  An
older application the controls were made under is now left to the process's
end.  Each process runs on X (its own Xvfb, the xcb platform) with a watchdog."""
import os
import shutil
import subprocess
import textwrap

import pytest

from tests.helpers import DEADLINE, HANG, ROOT, watchdog

pytestmark = pytest.mark.skipif(not shutil.which("xvfb-run"), reason="needs xvfb-run")

WATCHDOG = watchdog(DEADLINE)

# An instrument as the tester's: a main window, its combo boxes, closed after
# a moment, sys.exit(app.exec_()).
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
            self.combos = [qv.QvComboBox(self.win, 10, 10 + 40 * i, 150, 30) for i in range(COMBOS)]
            QTimer.singleShot(200, self.close)

    app = QApplication(sys.argv)
    m = Main()
    m.show()
    sys.exit(app.exec_())
"""

# Runs the window RUNS times; the collector is off, so the older runs'
# applications are surely alive at exit (as when it does not come round).
DRIVER = """
    import gc, runpy
    gc.disable()
    for r in range(RUNS):
        try:
            runpy.run_path(SCRIPT, run_name="__main__")
        except SystemExit:
            pass
    print("DONE", flush=True)
"""


def run_on_x(code, tmp_path):
    xdg = tmp_path / "xdg"
    xdg.mkdir(mode=0o700, exist_ok=True)
    env = dict(os.environ, PYTHONPATH=ROOT + os.pathsep + os.environ.get("PYTHONPATH", ""))
    env.update(QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=str(xdg))
    env.pop("QT_FATAL_WARNINGS", None)
    p = subprocess.run(
        ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "/usr/bin/python3", "-c", textwrap.dedent(code)],
        capture_output=True, text=True, timeout=HANG, env=env, cwd=ROOT,
    )
    return p.returncode, p.stdout, p.stderr


@pytest.mark.parametrize("runs, combos", [(2, 1), (3, 4)])
def test_a_window_run_again_with_runpy_is_silent_at_exit(tmp_path, runs, combos):
    script = tmp_path / "instrument.py"
    script.write_text("COMBOS = %d\n" % combos + textwrap.dedent(WINDOW))
    code = WATCHDOG + "    RUNS, SCRIPT = %d, %r\n" % (runs, str(script)) + DRIVER
    # The order of PyQt's clean-up differs from process to process.
    for attempt in range(3):
        rc, out, err = run_on_x(code, tmp_path)
        assert "DONE" in out and rc == 0, (attempt, rc, err[-3000:])
        assert "QBasicTimer" not in err and "QObject::" not in err and "QWidget::" not in err, (attempt, err[-3000:])


def test_only_an_older_application_is_left_at_exit(tmp_path):
    # A hook registered before the first control's runs after vexa's own
    # and before PyQt's clean-up: the current application and every window
    # are still PyQt's to delete.
    script = tmp_path / "instrument.py"
    script.write_text("COMBOS = 1\n" + textwrap.dedent(WINDOW))
    code = WATCHDOG + """
    import atexit, gc, runpy, weakref
    from PyQt5 import sip
    from PyQt5.QtWidgets import QApplication
    gc.disable()
    apps, windows = [], []
    def report():
        print("older", [sip.ispyowned(a) for a in apps[:-1]], "current", sip.ispyowned(apps[-1]),
              "windows", [sip.ispyowned(w) for w in windows], flush=True)
    atexit.register(report)
    for r in range(3):
        try:
            g = runpy.run_path(%r, run_name="__main__")
        except SystemExit:
            pass
        apps.append(QApplication.instance())
        windows.extend(w for w in QApplication.topLevelWidgets() if type(w).__name__ == "Main")
    """ % str(script)
    rc, out, err = run_on_x(code, tmp_path)
    assert rc == 0, err[-3000:]
    assert "older [False, False] current True windows [True, True, True]" in out, out + err[-3000:]
