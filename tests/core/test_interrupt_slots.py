"""Ctrl-C in a slot of the script that does not return soon: one that runs
its own processEvents loop (under app.exec_() or under the script's own
loop), one that blocks (joins a worker that never ends, waits on a queue,
computes), a resizeEvent working while win.show() runs; a second Ctrl-C
while the first is held; a child forked from a slot; a host that entered
the interpreter through PyGILState_Ensure.  Each ends by the
KeyboardInterrupt, with its traceback and no abort, and the slot's finally
blocks run."""
import os
import shutil
import subprocess
import sysconfig

import pytest

from tests.core.test_interrupt_loops import ended_by_ctrl_c, interrupted
from tests.helpers import lacks

HEAD = """
import queue, sys, threading, time
from PyQt5.QtCore import QTimer
from PyQt5.QtWidgets import QApplication, QPushButton, QWidget
app = QApplication(sys.argv)
import vexa.vexaQTControlls as qv
win = QWidget(); win.resize(300, 120)
lcd = qv.QvLCDNumber(win, 10, 10, 200, 40)
button = QPushButton("Start", win); button.move(10, 60)
win.show()
def feed():  # a worker that never ends
    k = 0
    while True:
        k += 1
        lcd.setValueSingle(k)
        time.sleep(0.005)
def slot():
    print("running", flush=True)
    try:
%s
    finally:
        print("finally ran", flush=True)
button.clicked.connect(slot)
app.aboutToQuit.connect(lambda: print("cleaned up", flush=True))
QTimer.singleShot(200, button.click)
"""

SLOTS = {
    "own loop": """
        k = 0
        while True:
            k += 1
            lcd.setValueSingle(k)
            app.processEvents()
            time.sleep(0.01)""",
    "join": """
        w = threading.Thread(target=feed, daemon=True); w.start()
        w.join()""",
    "queue": "        queue.Queue().get()",
    "compute": """
        end = time.time() + 20
        while time.time() < end:
            pass""",
    # held in a paint the slot asked for, then raised in the slot's computing, which never lets the GIL go
    "compute after a paint": """
        class Slow(QWidget):
            def paintEvent(self, e):
                end = time.time() + 1.5
                while time.time() < end:
                    pass
        w = Slow(win); w.resize(40, 40); w.show()
        w.repaint()
        while True:
            pass""",
}

ENDS = {
    "app.exec_()": "sys.exit(app.exec_())\n",
    "own processEvents loop": "while True:\n    app.processEvents()\n    time.sleep(0.01)\n",
}


@pytest.mark.parametrize("end", list(ENDS))
@pytest.mark.parametrize("case", list(SLOTS))
def test_ctrl_c_ends_a_slot_that_does_not_return(tmp_path, case, end):
    rc, out, err = interrupted(tmp_path, HEAD % SLOTS[case] + ENDS[end], after=0.5, group=True)
    frames = ended_by_ctrl_c(rc, err)
    assert "finally ran" in out, out
    assert any(where.endswith("in slot") for where, _ in frames), err  # it struck in the slot
    if end == "app.exec_()":  # raised again at app.exec_(), once the loops quit
        assert frames[0][1] == "sys.exit(app.exec_())" and "cleaned up" in out, out + err


BUSY_VIRTUAL = """
import sys, time
from PyQt5.QtWidgets import QApplication, QWidget
app = QApplication(sys.argv)
import vexa.vexaQTControlls as qv
class Win(QWidget):
    def %s(self, e):
        print("running", flush=True)
        end = time.time() + 1.5
        while time.time() < end:
            pass
win = Win(); win.resize(300, 200)
qv.QvLCDNumber(win, 10, 10, 200, 40)
win.show()
sys.exit(app.exec_())
"""


@pytest.mark.parametrize("virtual, again", [
    ("resizeEvent", None),  # the script's own virtual, working while win.show() runs (as the example's)
    ("paintEvent", 0.3),  # a paint holds the first; the second comes while it runs on
], ids=["resizeEvent during show", "second Ctrl-C during a paint"])
def test_ctrl_c_in_a_busy_virtual(tmp_path, virtual, again):
    rc, out, err = interrupted(tmp_path, BUSY_VIRTUAL % virtual, after=0.2, again=again, group=True)
    ended_by_ctrl_c(rc, err)


def test_a_child_forked_from_a_slot_gets_ctrl_c(tmp_path):
    rc, out, err = interrupted(tmp_path, """
import multiprocessing, sys, time
from PyQt5.QtCore import QTimer
from PyQt5.QtWidgets import QApplication, QWidget
app = QApplication(sys.argv)
import vexa.vexaQTControlls as qv
win = QWidget(); qv.QvLCDNumber(win, 10, 10, 200, 40); win.show()
def work():
    try:
        end = time.time() + 12
        while time.time() < end:
            pass
        print("the child ran on", flush=True)
    except KeyboardInterrupt:
        print("the child was interrupted", flush=True)
        raise
def start():
    multiprocessing.get_context("fork").Process(target=work).start()
    time.sleep(0.2)
    print("running", flush=True)
QTimer.singleShot(100, start)
sys.exit(app.exec_())
""", after=0.5, group=True, watchdog=8)
    assert "the child was interrupted" in out, out + err
    assert rc in (-2, 130), err


HOST = r"""
#include <Python.h>
#include <stdio.h>
int main(int argc, char** argv) {
    Py_Initialize();
    PyThreadState* main = PyEval_SaveThread();
    PyGILState_STATE g = PyGILState_Ensure();
    FILE* f = fopen(argv[1], "r");
    int rc = PyRun_SimpleFileEx(f, argv[1], 1);
    PyGILState_Release(g);
    PyEval_RestoreThread(main);
    Py_Finalize();
    return rc ? 1 : 0;
}
"""


def test_ctrl_c_in_a_host_that_entered_through_pygilstate_ensure(tmp_path):
    if not shutil.which("gcc"):
        lacks("no C compiler")
    src = tmp_path / "host.c"
    src.write_text(HOST)
    host = tmp_path / "host"
    inc = sysconfig.get_paths()["include"]
    lib = "python%d.%d" % tuple(__import__("sys").version_info[:2])
    libdir = sysconfig.get_config_var("LIBDIR")
    build = subprocess.run(["gcc", str(src), "-o", str(host), "-I" + inc, "-L" + libdir, "-l" + lib],
                           capture_output=True, text=True)
    if build.returncode:
        lacks("cannot build an embedding host: " + build.stderr[-300:])
    script = tmp_path / "script.py"
    rc, out, err = interrupted(tmp_path, """
import sys, time
sys.argv = ["host"]
sys.path.insert(0, %r)
from PyQt5.QtWidgets import QApplication, QWidget
app = QApplication(sys.argv)
import vexa.vexaQTControlls as qv
win = QWidget(); qv.QvLCDNumber(win, 10, 10, 200, 40); win.show()
print("running", flush=True)
end = time.time() + 8
while time.time() < end:
    app.processEvents()
    time.sleep(0.01)
print("the loop ran out", flush=True)
""" % os.getcwd(), after=0.5, group=True, argv=[str(host), str(script)], watchdog=20)
    assert "the loop ran out" not in out, out
    assert "KeyboardInterrupt" in err, err
