"""A child forked from a worker thread: the thread that forked is the child's
main thread, so a control set there shows at once, as after a fork from the
main thread (plain tkinter and PyQt work from both).  A control of the
parent's window is never set in a child: its connection to the display is the
parent's.  Each case runs in a child process; the forked grandchild has a
watchdog."""
import json
import textwrap

import pytest

# The code (%s) defines build(), which the child runs; the child is forked
# from a worker, or from the main thread when the code sets FROM_MAIN, and
# the parent runs the code's after() once the child has ended.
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
if globals().get("FROM_MAIN"):
    forker()
else:
    th = threading.Thread(target=forker)
    th.start(); th.join()
end, ended = time.monotonic() + 30, False
while not ended and time.monotonic() < end:
    ended = os.waitpid(pid[0], os.WNOHANG)[0] != 0
    time.sleep(0.05)
if not ended:
    os.kill(pid[0], 9); os.waitpid(pid[0], 0)
    print("hung")
globals().get("after", lambda: None)()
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
    # shown when the setter returned: run, not handed over to a loop that is not there
    assert result.get("main") and result.get("shown") == SHOWN[toolkit], (result, err[-3000:])


# The parent shows a control, then forks from its main thread or a worker; in
# the child the control's setter, on the child's main thread and on a worker
# of its own, is refused and touches nothing.  The parent's window lives on.
PARENT = {
    "tk": """
import tkinter as tk
from vexa import vexaControlls as qv
root = tk.Tk()
c = qv.QvLabel(root, 10, 10, 200, 30, txt="parent")
root.update()
def shown():
    return c.ax.cget("text")
def state():  # (no Tk call: a child forked off the main thread has no Tcl thread)
    return c.data
def settle():
    for _ in range(20):
        root.update()
        time.sleep(0.01)
""",
    "qt": """
from PyQt5.QtWidgets import QApplication, QWidget
from vexa import vexaQTControlls as qv
app = QApplication([])
win = QWidget()
c = qv.QvLCDNumber(win, 10, 10, 120, 40)
c.setValueSingle(7)
win.show()
app.processEvents()
def shown():
    return c.ax.value()
state = shown
def settle():
    for _ in range(20):
        app.processEvents()
        time.sleep(0.01)
""",
}

# In the child the control's setter runs on its main thread, then on a
# worker of its own.
SET_IN_CHILD = """
def attempt():
    try:
        c.setValueSingle(1)
        return "None"
    except Exception as e:
        return type(e).__name__
def build():
    got = [attempt()]
    th = threading.Thread(target=lambda: got.append(attempt()))
    th.start(); th.join(30)
    return {"got": got, "shown": state()}
def after():
    settle()
    print(json.dumps({"parent": shown()}))
"""


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
@pytest.mark.parametrize("forker", ["main", "worker"])
def test_a_child_never_sets_a_control_of_its_parents_window(snippet, toolkit, forker):
    code = "FROM_MAIN = %s\n" % (forker == "main") + textwrap.dedent(PARENT[toolkit]) + SET_IN_CHILD
    rc, out, err = snippet(FORK % code, timeout=90)
    assert rc == 0 and "hung" not in out, out + err[-3000:]
    child, parent = [json.loads(line) for line in out.strip().splitlines()[-2:]]
    before = {"tk": "parent", "qt": 7.0}[toolkit]
    assert child == {"main": True, "got": ["RuntimeError", "RuntimeError"], "shown": before}, (child, err[-3000:])
    assert parent == {"parent": before}
