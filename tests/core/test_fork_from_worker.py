"""A child forked from a worker thread: the thread that forked is the child's
main thread, so a control set there shows at once, as after a fork from the
main thread (plain tkinter and PyQt work from both).  Each case runs in a
child process; the forked grandchild has a watchdog."""
import json
import textwrap

import pytest

FORK = """
import json, os, sys, threading, time
%s
def child():
    try:
        result = {"main": threading.current_thread() is threading.main_thread()}
        result.update(build())
    except BaseException as e:
        result = {"error": repr(e)}
    os.write(1, (json.dumps(result) + "\\n").encode())
    os._exit(0)

pid = []
def forker():
    p = os.fork()
    if p == 0:
        child()
    pid.append(p)
th = threading.Thread(target=forker)
th.start(); th.join()
end, ended = time.monotonic() + 30, False
while not ended and time.monotonic() < end:
    ended = os.waitpid(pid[0], os.WNOHANG)[0] != 0
    time.sleep(0.05)
if not ended:
    os.kill(pid[0], 9); os.waitpid(pid[0], 0)
    print("hung")
"""

CHILD = {
    "tk": """
import tkinter as tk
from vexa import vexaControlls as qv
def build():
    root = tk.Tk()
    lab = qv.QvLabel(root, 10, 10, 200, 30)
    t = time.monotonic()
    lab.setValueString("42")
    return {"shown": lab.ax.cget("text"), "took": time.monotonic() - t}
""",
    "qt": """
from vexa import vexaQTControlls as qv
def build():
    from PyQt5.QtWidgets import QApplication, QWidget
    app = QApplication([])
    win = QWidget()
    lcd = qv.QvLCDNumber(win, 10, 10, 120, 40)
    t = time.monotonic()
    lcd.setValueSingle(42)
    return {"shown": lcd.ax.value(), "took": time.monotonic() - t}
""",
}
SHOWN = {"tk": "42", "qt": 42.0}


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_a_child_forked_from_a_worker_sets_its_controls_at_once(snippet, toolkit):
    rc, out, err = snippet(FORK % textwrap.dedent(CHILD[toolkit]), timeout=90)
    assert rc == 0, err[-3000:]
    assert "hung" not in out, out + err[-3000:]
    result = json.loads(out.strip().splitlines()[-1])
    assert result.get("main") and result.get("shown") == SHOWN[toolkit], (result, err[-3000:])
    assert result["took"] < 0.5, result  # run, not handed over to a loop that is not there
