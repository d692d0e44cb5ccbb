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

REPORT_IN_FLIGHT = """
import os, signal, sys, threading, time
from PyQt5.QtCore import QTimer
from PyQt5.QtWidgets import QApplication, QWidget
import vexa.vexaQTControlls as qv
from tests.core import _vxcoretest as core
app = QApplication(sys.argv)
win = QWidget()
label = qv.QvLabel(win, 10, 10, 200, 30)
win.show()

class FailsOnTheGuiThread:
    def __str__(self):
        if threading.current_thread() is threading.main_thread():
            raise ValueError("no text on the GUI thread")
        return "worker"

worker = threading.Thread(target=lambda: label.setValueSingle(FailsOnTheGuiThread()), daemon=True)
kept = []

def slot():
    try:
        os.kill(os.getpid(), signal.SIGINT)  # a Ctrl-C in this slot of the script
        time.sleep(5)
    except KeyboardInterrupt as e:
        kept.append(e)  # caught and kept: it is still on its way as far as PyQt knows
    print("caught", len(kept), flush=True)
    label.setValueSingle("gui")  # the worker's call runs first, fails and is reported
    print("went on", label.ax.text(), flush=True)
    app.quit()

def start():
    worker.start()
    end = time.monotonic() + 60
    while core.pending() == 0 and time.monotonic() < end:
        time.sleep(0.005)
    QTimer.singleShot(0, slot)

QTimer.singleShot(0, start)
app.exec_()
print("ended", flush=True)
"""


def run(tmp_path, code, timeout=HANG):
    script = tmp_path / "script.py"
    script.write_text(code)
    env = dict(os.environ, PYTHONPATH=ROOT, QT_QPA_PLATFORM="offscreen")
    # started as a shell's foreground job starts it: Ctrl-C at its default
    return subprocess.run(["/usr/bin/python3", "-c", SIGINT_AT_DEFAULT, "/usr/bin/python3", str(script)], cwd=ROOT,
                          env=env, capture_output=True, text=True, timeout=timeout)


def test_ctrl_c_an_error_the_package_reports_while_a_kept_ctrl_c_is_on_its_way(tmp_path):
    p = run(tmp_path, REPORT_IN_FLIGHT)
    assert "Fatal Python error" not in p.stderr and p.returncode == 0, p.stderr
    assert "ValueError: no text on the GUI thread" in p.stderr, p.stderr
    assert p.stdout.split() == ["caught", "1", "went", "on", "gui", "ended"], p.stdout + p.stderr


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
