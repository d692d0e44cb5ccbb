"""Ctrl-C and the package's own error reports: an error of a handed-over call
the package prints while a KeyboardInterrupt raised in a slot of the script
is on its way (the script keeps it) is printed and the script goes on, never
aborted as an error reaching PyQt is; a Ctrl-C an exit handler of the
script catches after its last line leaves the status 0, as plain Python's."""
import os
import subprocess

import pytest

from tests.core.test_interrupt_at_end import SCRIPTS
from tests.helpers import HANG, ROOT, SIGINT_AT_DEFAULT

# A worker's call, handed over, fails when it runs in the backlog of a
# setter the script's slot calls, while a Ctrl-C that struck in that slot is
# on its way.
REPORT_IN_FLIGHT = """
import os, signal, sys, threading, time
import numpy as np
from PyQt5.QtCore import QTimer
from PyQt5.QtWidgets import QApplication, QWidget
import vexa.vexaQTControlls as qv
from tests.core import _vxcoretest as core
app = QApplication(sys.argv)
win = QWidget()
label = qv.QvLabel(win, 10, 10, 200, 30)
plot = qv.QvPlot(win, 10, 50, 300, 200)
win.show()

def on_gui_thread():
    return threading.current_thread() is threading.main_thread()

def ctrl_c():
    os.kill(os.getpid(), signal.SIGINT)  # a Ctrl-C here, in the script's slot
    time.sleep(5)

class FailsOnTheGuiThread:
    def __str__(self):
        if on_gui_thread():
            raise ValueError("no text on the GUI thread")
        return "worker"

class StrikesOnTheGuiThread(list):
    def __len__(self):
        if on_gui_thread():
            ctrl_c()  # numpy, asked for the length, drops the KeyboardInterrupt: no numbers
        return list.__len__(self)

kept = []
%s

def slot():  # all in one slot: no round of the loop runs the worker's call first
    worker.start()
    end = time.monotonic() + 60
    while core.pending() == 0 and time.monotonic() < end:
        time.sleep(0.005)
%s
    print("went on", flush=True)
    app.quit()

QTimer.singleShot(0, slot)
try:
    app.exec_()
finally:
    print("ended", flush=True)
"""

FLIGHTS = {
    # the script catches the Ctrl-C and keeps it: the report is printed, the script goes on
    "kept by the script": (
        "worker = threading.Thread(target=lambda: label.setValueSingle(FailsOnTheGuiThread()), daemon=True)",
        "    try:\n        ctrl_c()\n    except KeyboardInterrupt as e:\n        kept.append(e)\n"
        "    label.setValueSingle('gui')",
        "ValueError: no text on the GUI thread"),
    # a library drops it on its way and fails: the report is printed and the
    # Ctrl-C still ends the script at app.exec_()
    "dropped by a library": (
        "t = np.linspace(0, 1, 8)\n"
        "worker = threading.Thread(target=lambda: plot.addValue2D(t, StrikesOnTheGuiThread(t)), daemon=True)",
        "    plot.addValue2D(t, t)",
        "TypeError: QvPlot.addValue2D: x must be"),
}


def run(tmp_path, code, timeout=HANG):
    script = tmp_path / "script.py"
    script.write_text(code)
    env = dict(os.environ, PYTHONPATH=ROOT, QT_QPA_PLATFORM="offscreen")
    # started as a shell's foreground job starts it: Ctrl-C at its default
    return subprocess.run(["/usr/bin/python3", "-c", SIGINT_AT_DEFAULT, "/usr/bin/python3", str(script)], cwd=ROOT,
                          env=env, capture_output=True, text=True, timeout=timeout)


@pytest.mark.parametrize("case", list(FLIGHTS))
def test_an_error_the_package_reports_while_a_ctrl_c_is_on_its_way(tmp_path, case):
    worker, slot, error = FLIGHTS[case]
    p = run(tmp_path, REPORT_IN_FLIGHT % (worker, slot))
    assert "Fatal Python error" not in p.stderr and p.returncode != -6, p.stderr
    assert error in p.stderr, p.stderr
    if case == "kept by the script":
        assert p.returncode == 0, p.stderr
        assert p.stdout.split() == ["went", "on", "ended"], p.stdout + p.stderr
    else:
        assert p.returncode in (130, -2), p.stderr
        assert "KeyboardInterrupt" in p.stderr and "app.exec_()" in p.stderr, p.stderr
        assert p.stdout.split()[-1] == "ended", p.stdout + p.stderr


# A Ctrl-C after the script's last line, in an exit handler: caught there, the
# script ends with 0; let out, it is shown once and ends the script (130).
AT_EXIT = """
import atexit, os, signal, threading, time
%s
def handler():
    try:
        os.kill(os.getpid(), signal.SIGINT)
        time.sleep(5)
    except KeyboardInterrupt:
        print("caught", flush=True)
        return
    print("not interrupted", flush=True)
atexit.register(handler)
print("last line", flush=True)
"""

@pytest.mark.parametrize("toolkit", list(SCRIPTS))
def test_ctrl_c_caught_by_an_exit_handler_ends_the_script_with_0(tmp_path, toolkit):
    p = run(tmp_path, AT_EXIT % SCRIPTS[toolkit])
    assert p.stdout.split("\n")[:2] == ["last line", "caught"], p.stdout + p.stderr
    assert "KeyboardInterrupt" not in p.stderr, p.stderr
    assert p.returncode == 0, p.stderr


# A Ctrl-C that strikes in a sequence's __len__ while a call converts it:
# numpy drops the KeyboardInterrupt and makes an object array of the items,
# which the call takes.  The Ctrl-C still ends the script (130), on the
# GUI thread's call or on the worker's call it runs ahead of its own.
DROPPED = """
import os, signal, sys, threading, time
import numpy as np
%s

struck = []

class Rows(list):
    def __len__(self):
        if threading.current_thread() is threading.main_thread() and not struck:
            struck.append(1)
            os.kill(os.getpid(), signal.SIGINT)  # a Ctrl-C here, while the call converts
            time.sleep(5)
        return list.__len__(self)

t = np.linspace(0, 1, 8)

def call():
%s
    print("went on", flush=True)
%s
"""

TK = ("import tkinter as tk\nimport vexa.vexaControlls as qv\nfrom tests.core import _vxcoretest as core\n"
      "root = tk.Tk()\nplot = qv.QvPlot(root, 10, 10, 300, 200)\nroot.update()",
      "call()")
QT = ("from PyQt5.QtCore import QTimer\nfrom PyQt5.QtWidgets import QApplication, QWidget\n"
      "import vexa.vexaQTControlls as qv\nfrom tests.core import _vxcoretest as core\n"
      "app = QApplication(sys.argv)\nwin = QWidget()\nplot = qv.QvPlot(win, 10, 10, 300, 200)\nwin.show()",
      "QTimer.singleShot(0, call)  # in the script's slot\nQTimer.singleShot(0, app.quit)\napp.exec_()")
ROADS = {
    "the GUI thread's call": "    plot.addValue2D(t, Rows(t))",
    # the worker's call waits for the GUI thread (its argument cannot be
    # copied); the GUI thread's next call runs it first
    "a worker's call": "    w = threading.Thread(target=lambda: plot.addValue2D(t, Rows(t)), daemon=True)\n"
                       "    w.start()\n"
                       "    end = time.monotonic() + 60\n"
                       "    while core.pending() == 0 and time.monotonic() < end:\n"
                       "        time.sleep(0.005)\n"
                       "    plot.addValue2D(t, t)",
}


@pytest.mark.parametrize("road", list(ROADS))
@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_a_ctrl_c_numpy_drops_in_a_calls_conversion_ends_the_script(tmp_path, toolkit, road):
    setup, run_it = TK if toolkit == "tk" else QT
    p = run(tmp_path, DROPPED % (setup, ROADS[road], run_it))
    assert "went on" not in p.stdout, p.stdout + p.stderr
    assert p.stderr.count("KeyboardInterrupt") == 1, p.stderr
    assert "Fatal Python error" not in p.stderr, p.stderr
    assert p.returncode in (130, -2), p.stderr
