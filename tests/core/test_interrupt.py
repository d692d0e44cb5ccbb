"""Ctrl-C ends a Qt script that imported vexa with the KeyboardInterrupt at
app.exec_(), whatever Python ran when it came: a nested event loop, the
script's own busy slot (where it strikes, as in plain Python).  The slots of aboutToQuit still run.  Other errors of
the script's slots keep PyQt's own handling, a SIGINT handler the script set
stays, and no KeyboardInterrupt vexa meets on its way is lost."""
import contextlib
import os
import signal
import subprocess
import time

import numpy as np
import pytest

from tests.helpers import HEADLESS, ROOT, SIGINT_AT_DEFAULT

import vexa._control as ctl
import vexa.vexaControlls as qv
import vexa.vexaDSP as dsp

QT = """
import sys, threading, time, numpy as np
from PyQt5.QtCore import QEventLoop, QTimer
from PyQt5.QtWidgets import QApplication, QWidget
app = QApplication(sys.argv)
import vexa.vexaQTControlls as qv
win = QWidget(); win.resize(420, 320); win.show()
p = qv.QvPlotFast(win, 0, 0, 400, 300)
t = np.linspace(0, 1, 2000)
def feed():
    k = 0
    while True:
        k += 1
        p.setValue2D(t, np.sin(t * k))
def nested(ms):
    loop = QEventLoop()
    QTimer.singleShot(ms, loop.quit)
    loop.exec_()
    print("nested done", flush=True)
app.aboutToQuit.connect(lambda: print("cleaned up", flush=True))
%s
QTimer.singleShot(500, lambda: print("running", flush=True))
sys.exit(app.exec_())
"""

BUSY = """
k = [0]
def busy():
    end = time.perf_counter() + 0.05
    while time.perf_counter() < end:
        pass
    k[0] += 1
    p.setValue2D(t, np.sin(t * k[0]))
timer = QTimer(); timer.timeout.connect(busy); timer.start(0)
"""

CASES = {
    # a loop (as plt.pause or a modal dialog runs) has come and gone before the Ctrl-C
    "after a nested loop": "threading.Thread(target=feed, daemon=True).start()\n"
                           "QTimer.singleShot(300, lambda: nested(100))",
    # the Ctrl-C comes while the nested loop runs
    "in a nested loop": "threading.Thread(target=feed, daemon=True).start()\n"
                        "QTimer.singleShot(300, lambda: nested(30000))",
    # the script's own slot, busy most of the time, is running
    "in the script's own slot": BUSY,
    "in the script's own slot after a nested loop": BUSY + "QTimer.singleShot(300, lambda: nested(100))",
}


def interrupted(tmp_path, code, env=None):
    """Runs code from a file, sends SIGINT a second after it printed
    "running"; returns (status, stdout, stderr)."""
    script = tmp_path / "script.py"  # a file: the traceback shows its lines
    script.write_text(code)
    e = dict(os.environ, PYTHONPATH=ROOT, QT_QPA_PLATFORM="offscreen", **(env or {}))
    proc = subprocess.Popen(["/usr/bin/python3", "-c", SIGINT_AT_DEFAULT, "/usr/bin/python3", str(script)],
                            cwd=ROOT, env=e, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    with contextlib.ExitStack() as stack:
        stack.callback(lambda: proc.poll() is None and (proc.kill(), proc.wait()))
        before = ""
        for line in proc.stdout:  # ends at the child's end at the latest
            if line.strip() == "running":
                break
            before += line
        else:
            pytest.fail("the script ended before it ran: " + proc.stderr.read())
        time.sleep(1.0)
        proc.send_signal(signal.SIGINT)
        deadline = time.monotonic() + 60
        while proc.poll() is None:
            if time.monotonic() > deadline:
                pytest.fail("the script runs on after Ctrl-C")
            time.sleep(0.1)
        return proc.returncode, before + proc.stdout.read(), proc.stderr.read()


@pytest.mark.parametrize("case", list(CASES))
def test_ctrl_c_ends_a_qt_script_at_app_exec(tmp_path, case):
    rc, out, err = interrupted(tmp_path, QT % CASES[case])
    # Python ends on an unhandled KeyboardInterrupt by SIGINT (status 130 in a shell).
    assert rc in (-signal.SIGINT, 130), err
    assert "Aborted" not in err and "core dumped" not in err
    assert err.count("KeyboardInterrupt") == 1, err
    # raised at app.exec_(): its line first; the script's own slot it struck in below it
    tb = err[err.index("Traceback"):].splitlines()
    frames = [ln for ln in tb if ln.startswith('  File "')]
    assert tb[tb.index(frames[0]) + 1].strip() == "sys.exit(app.exec_())", err
    assert all(ln.endswith(("in busy", "in <lambda>")) for ln in frames[1:]), err
    assert "cleaned up" in out, out
    if "nested" in CASES[case]:
        assert "nested done" in out, out  # the slot's own work is done


def test_ctrl_c_ends_a_tk_script_at_mainloop_with_the_qt_module_imported(tmp_path):
    rc, out, err = interrupted(tmp_path, """
import tkinter as tk
import vexa.vexaQTControlls, vexa.vexaControlls as qv
root = tk.Tk()
p = qv.QvPlotFast(root, 0, 0, 300, 200)
root.after(500, lambda: print("running", flush=True))
root.mainloop()
""")
    assert rc in (-signal.SIGINT, 130), err
    assert "KeyboardInterrupt" in err and "root.mainloop()" in err, err


# A slot of the script raising anything but KeyboardInterrupt: what PyQt does
# without vexa, it does with vexa imported.
SLOT_ERROR = """
import sys
from PyQt5.QtCore import QTimer
from PyQt5.QtWidgets import QApplication
app = QApplication(sys.argv)
%s
def slot():
    raise ValueError("the script's own")
QTimer.singleShot(0, slot)
QTimer.singleShot(2000, app.quit)
print("status", app.exec_(), flush=True)
"""


def test_other_errors_of_a_scripts_slot_keep_pyqts_handling(snippet):
    plain = snippet(SLOT_ERROR % "pass")
    rc, out, err = snippet(SLOT_ERROR % "import vexa.vexaQTControlls")
    assert (rc, out) == plain[:2], err
    assert "ValueError: the script's own" in err


def test_a_sigint_handler_the_script_set_is_kept(snippet):
    rc, out, err = snippet("""
        import signal
        def mine(*a):
            pass
        signal.signal(signal.SIGINT, mine)
        import vexa.vexaQTControlls
        print("kept", signal.getsignal(signal.SIGINT) is mine)
    """)
    assert rc == 0, err
    assert "kept True" in out, out


def test_ctrl_c_in_the_deferred_back_end_switch_is_raised(snippet):
    # Without a display, pyplot moves to Qt once the script's QApplication exists.
    rc, out, err = snippet("""
        import sys, matplotlib, matplotlib.pyplot
        import vexa.vexaQTControlls
        def use(*a, **k):
            raise KeyboardInterrupt
        matplotlib.use = use
        from PyQt5.QtWidgets import QApplication
        app = QApplication(sys.argv)
        print("went on", flush=True)
    """, env=HEADLESS)
    assert "KeyboardInterrupt" in err, err
    assert "went on" not in out
    assert rc != 0


class Colour(str):
    """A colour whose == is interrupted once armed."""
    armed = False

    def __eq__(self, other):
        if Colour.armed:
            raise KeyboardInterrupt
        return str.__eq__(self, other)

    __hash__ = str.__hash__


def test_ctrl_c_while_a_chart_compares_its_look_is_raised(win, tk_root):
    p = qv.QvPlot(win, 10, 20, 400, 300, xlow=0, xhigh=1, ylow=-1, yhigh=1)
    t = np.linspace(0, 1, 100)
    p.setValue2D(t, np.sin(t))
    tk_root.update()
    p.ccc.set_color(Colour("red"))
    Colour.armed = True
    try:
        with pytest.raises(KeyboardInterrupt):
            p.setValue2D(t, np.cos(t))
    finally:
        Colour.armed = False


class Index:
    def __index__(self):
        raise KeyboardInterrupt


class Real:
    def __float__(self):
        raise KeyboardInterrupt


SCRIPT = """
class Key:
    def __hash__(self):
        return hash("out1")
    def __eq__(self, other):
        raise KeyboardInterrupt
locals()[Key()] = 0
"""


def run_script(request):
    s = qv.QvScript(request.getfixturevalue("win"), 10, 20, 300, 100)
    s.setValueString(SCRIPT)
    return s.doScript(*range(8))


@pytest.mark.parametrize("call", [
    lambda r: ctl.tf("s") ** Index(),
    lambda r: dsp.QvCorr(Real()),
    lambda r: dsp.iirBandFilter(44100, 500, 2000, np.zeros(64), 0, Index()),
    run_script,
], ids=["power of a transfer function", "QvCorr's length", "order of an IIR filter", "a script's outputs"])
def test_ctrl_c_in_a_values_own_method_leaves_the_call(call, request):
    with pytest.raises(KeyboardInterrupt):
        call(request)


def test_ctrl_c_while_a_chart_reads_its_own_marks_is_raised(win, tk_root):
    p = qv.QvPlot(win, 10, 20, 400, 300, xlow=0, xhigh=1, ylow=-1, yhigh=1)
    t = np.linspace(0, 1, 100)
    p.setValue2D(t, np.sin(t))
    tk_root.update()

    class Interrupted(type(p.ccc)):
        """Every attribute the chart keeps on its line is interrupted."""
        def __getattribute__(self, name):
            if name.startswith("_vexa"):
                raise KeyboardInterrupt
            return super().__getattribute__(name)

    p.ccc.__class__ = Interrupted
    with pytest.raises(KeyboardInterrupt):
        p.setValue2D(t, np.cos(t))
