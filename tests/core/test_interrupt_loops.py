"""Ctrl-C ends a Qt script that imported vexa whatever its loop does: an idle
window, a modal dialog, the example instrument once its switch stopped the
generator (nothing runs Python there until the signal wakes the loop), and a
script driving its own processEvents loop, where the SIGINT may come while Qt
runs a paintEvent or matplotlib's idle draw of a chart (held until it
returned) or a slot of the script (raised there, without PyQt's abort).  A
SIGINT handler and a wake-up descriptor the script set are kept."""
import contextlib
import os
import signal
import subprocess
import time

import pytest

from tests.helpers import ROOT, SIGINT_AT_DEFAULT

EXAMPLE = os.path.join(ROOT, "examples", "VEXAExample_SpectrumQt.py")


def interrupted(tmp_path, code, after=0.5, on_x=False, again=None, group=False, argv=None, watchdog=15):
    """Runs code from a file, sends SIGINT `after` seconds after it printed
    "running" (None: the script sends its own), and again `again` seconds
    later; group: to its whole process group, as a terminal does.  Returns
    (status, stdout, stderr).  A script still running `watchdog` s after the
    SIGINT fails the test."""
    script = tmp_path / "script.py"  # a file: the traceback shows its lines
    script.write_text(code)
    env = dict(os.environ, PYTHONPATH=ROOT, QT_QPA_PLATFORM="offscreen")
    if on_x and os.environ.get("DISPLAY"):
        del env["QT_QPA_PLATFORM"]
    cmd = ["/usr/bin/python3", "-c", SIGINT_AT_DEFAULT] + (argv or ["/usr/bin/python3", str(script)])
    proc = subprocess.Popen(cmd, cwd=ROOT, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            start_new_session=group)

    def send():
        if group:
            os.killpg(proc.pid, signal.SIGINT)
        else:
            proc.send_signal(signal.SIGINT)

    with contextlib.ExitStack() as stack:
        stack.callback(lambda: proc.poll() is None and (os.killpg(proc.pid, signal.SIGKILL) if group else proc.kill(),
                                                        proc.wait()))
        before = ""
        for line in proc.stdout:
            if line.strip() == "running":
                break
            before += line
        else:
            pytest.fail("the script ended before it ran: " + proc.stderr.read())
        if after is not None:
            time.sleep(after)
            send()
            if again is not None:
                time.sleep(again)
                if proc.poll() is None:
                    send()
        try:
            out, err = proc.communicate(timeout=watchdog)
        except subprocess.TimeoutExpired:
            pytest.fail("the script runs on after Ctrl-C")
        return proc.returncode, before + out, err


def ended_by_ctrl_c(rc, err):
    """Python's end on an unhandled KeyboardInterrupt (status 130 in a shell),
    one traceback and no abort; returns its frames as (where, line) pairs,
    outermost first."""
    assert rc in (-signal.SIGINT, 130), err
    assert "Aborted" not in err and "core dumped" not in err and "Fatal" not in err, err
    assert err.count("KeyboardInterrupt") == 1 and err.count("Traceback") == 1, err
    lines = err[err.index("Traceback"):].splitlines()
    return [(a.strip(), b.strip()) for a, b in zip(lines, lines[1:]) if a.startswith('  File "')]


IDLE = """
import sys
from PyQt5.QtCore import QTimer
from PyQt5.QtWidgets import QApplication, QMessageBox, QWidget
app = QApplication(sys.argv)
import vexa.vexaQTControlls as qv
win = QWidget()
qv.QvLCDNumber(win, 10, 10, 200, 40)
win.show()
%s
QTimer.singleShot(300, lambda: print("running", flush=True))
sys.exit(app.exec_())
"""

# The example's own loop, once its switch has stopped the generator.
EXAMPLE_STOPPED = """
import runpy
from PyQt5.QtCore import QTimer
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QApplication
real = QApplication.exec

def stopped(self=None):
    w = [x for x in QApplication.topLevelWidgets() if type(x).__name__ == "vexaMain"][0]
    def wait():
        if w.mGenerator1.st == 0 and not w.mSwitch1.state:
            return print("running", flush=True)
        QTimer.singleShot(50, wait)
    QTimer.singleShot(500, lambda: QTest.mouseClick(w.mSwitch1, 1))
    QTimer.singleShot(500, wait)
    return real()

QApplication.exec = stopped
runpy.run_path(%r, run_name="__main__")
""" % EXAMPLE


@pytest.mark.parametrize("code, line", [
    (IDLE % "", "sys.exit(app.exec_())"),
    (IDLE % "QTimer.singleShot(200, lambda: QMessageBox.information(win, 'Note', 'A modal dialog'))",
     "sys.exit(app.exec_())"),
    (EXAMPLE_STOPPED, "return real()"),
], ids=["idle window", "modal dialog", "example after its switch"])
def test_ctrl_c_ends_an_idle_qt_loop(tmp_path, code, line):
    rc, out, err = interrupted(tmp_path, code)
    assert ended_by_ctrl_c(rc, err)[-1][1] == line, err


# The script's own loop, no app.exec_(): the SIGINT comes from outside, or the
# script sends it itself from inside code Qt calls within processEvents.
PUMPED = """
import os, signal, sys, time
import numpy as np
from PyQt5.QtCore import QTimer
from PyQt5.QtWidgets import QApplication, QWidget
from matplotlib.backends.backend_qtagg import FigureCanvasQTAgg
app = QApplication(sys.argv)
import vexa.vexaQTControlls as qv
win = QWidget(); win.resize(600, 400)
chart = qv.QvPlot(win, 10, 10, 580, 380, 'Wave', xlow=0, xhigh=1, ylow=-1.2, yhigh=1.2)
win.show()
t = np.linspace(0, 1, 1000)
k = 0
sent = []
def kill(at):
    if k >= at and not sent:
        sent.append(k)
        os.kill(os.getpid(), signal.SIGINT)
        sum(range(10000))  # Python runs on here: the handler runs inside Qt's call
        print("left", flush=True)
%s
print("running", flush=True)
while True:
    k += 1
    chart.setValue2D(t, np.sin(2*np.pi*3*t + 0.1*k))
    app.processEvents()
    time.sleep(0.01)
"""

# The same inside matplotlib's paintEvent, the script's own, a timer's slot.
SELF = {
    "matplotlib's paintEvent": """
paint = FigureCanvasQTAgg.paintEvent
def painted(self, e):
    kill(20)
    paint(self, e)
FigureCanvasQTAgg.paintEvent = painted
""",
    "the script's paintEvent": """
class Mark(QWidget):
    def paintEvent(self, e):
        kill(20)
mark = Mark(win); mark.setGeometry(0, 0, 10, 10); mark.show()
timer = QTimer(); timer.timeout.connect(mark.update); timer.start(0)
""",
    "a timer's slot": "timer = QTimer(); timer.timeout.connect(lambda: kill(20)); timer.start(0)",
    # a library's code in the chart's drawing that matplotlib's idle draw runs
    # (its module's file is matplotlib's): the signal is sent from there
    "matplotlib's idle draw": """
import matplotlib
drawhook = {"__name__": "drawhook", "__file__": matplotlib.__file__}
exec('''
import os, signal, sys
def strike(event):
    f = sys._getframe()
    while f is not None and f.f_code.co_name != "_draw_idle":
        f = f.f_back
    main = sys.modules["__main__"]
    if f is None or main.k < 20 or main.sent:
        return
    main.sent.append(1)
    os.kill(os.getpid(), signal.SIGINT)
    sum(range(10000))
    print("left", flush=True)
''', drawhook)
chart.chart.mpl_connect("draw_event", drawhook["strike"])
timer = QTimer(); timer.timeout.connect(chart.chart.draw_idle); timer.start(0)
""",
}
HELD = ("matplotlib's paintEvent", "the script's paintEvent", "matplotlib's idle draw")

LOOP = ("while True:", "chart.setValue2D(t, np.sin(2*np.pi*3*t + 0.1*k))", "app.processEvents()", "time.sleep(0.01)")


@pytest.mark.parametrize("case", list(SELF))
def test_ctrl_c_inside_qt_in_a_bare_processevents_loop_comes_out_in_the_script(tmp_path, case):
    rc, out, err = interrupted(tmp_path, PUMPED % SELF[case], after=None)
    frames = ended_by_ctrl_c(rc, err)
    assert frames[0][1] in LOOP, err  # raised out of the loop's own line
    if case in HELD:
        assert "left" in out, err  # what Qt called ran to its end
        # raised once Python is back in the script's code: at a line of the
        # loop or in a call the loop makes (the chart's setter), never in a drawing
        inside = ("in painted", "in paintEvent", "in kill", "in strike", "in _draw_idle", "in draw")
        assert not any(where.endswith(inside) for where, _ in frames), err
    else:  # the script's own slot: struck there, as in plain Python
        assert "left" not in out and frames[-1][0].endswith("in kill"), err


@pytest.mark.parametrize("after", [1.0, 1.7, 2.4])
def test_ctrl_c_ends_a_scripts_processevents_loop(tmp_path, after):
    rc, out, err = interrupted(tmp_path, PUMPED % "", after=after, on_x=True)
    frames = ended_by_ctrl_c(rc, err)
    # from the loop's own line (inside the chart's setter is the script's call too)
    assert frames[0][1] in LOOP and "paintEvent" not in err, err


def test_a_handler_and_a_wakeup_descriptor_the_script_set_are_kept(tmp_path):
    # Its handler runs on the idle window; its descriptor gets what the signals
    # wrote during app.exec_() and is set again after.
    rc, out, err = interrupted(tmp_path, """
import signal, socket, sys
from PyQt5.QtCore import QTimer
from PyQt5.QtWidgets import QApplication, QWidget
mine, theirs = socket.socketpair()
mine.setblocking(False)
signal.set_wakeup_fd(mine.fileno())
def quit(*a):
    print("handled", flush=True)
    app.quit()
signal.signal(signal.SIGINT, quit)
app = QApplication(sys.argv)
import vexa.vexaQTControlls as qv
win = QWidget(); qv.QvLCDNumber(win, 10, 10, 200, 40); win.show()
QTimer.singleShot(300, lambda: print("running", flush=True))
print("status", app.exec_())
print("written", list(theirs.recv(16)))
print("kept", signal.set_wakeup_fd(-1) == mine.fileno(), signal.getsignal(signal.SIGINT) is quit)
""")
    assert rc == 0, err
    assert "handled" in out and "status 0" in out, out
    assert "written [%d]" % signal.SIGINT in out and "kept True True" in out, out
