"""A Ctrl-C held in a paint near the script's end, whose raise the helper
thread queues again while the main thread computes in C holding the GIL:
it strikes in the script's code that follows, or, with none left, is shown
once as the interpreter ends; never a SystemError.  Each case runs many
times (fewer in the sanitizer lane) on one core shared with a busy process."""
import contextlib
import os
import subprocess
import sys

import pytest

from tests.helpers import ROOT, SIGINT_AT_DEFAULT, Tethered, runs

RUNS = runs(8)

SCRIPT = """
import signal, sys, time
signal.signal(signal.SIGINT, signal.default_int_handler)
from PyQt5.QtWidgets import QApplication, QWidget
app = QApplication(sys.argv)
import vexa.vexaQTControlls as qv
win = QWidget(); qv.QvLCDNumber(win, 10, 10, 200, 40)
class Held(QWidget):
    armed = False
    def paintEvent(self, e):
        if Held.armed:
            Held.armed = False
            signal.raise_signal(signal.SIGINT)  # held: a paint
            for i in range(1000):  # its handler and its raise's first try run here
                pass
w = Held(win); w.resize(40, 40); win.show()
app.processEvents()
Held.armed = True
w.repaint()
print("painted", flush=True)
%s
sum(range(2000000))  # in C, holding the GIL: the raise is queued again meanwhile
%s"""

CASES = {  # (before the computing in C, after it)
    "script ends": ("", ""),
    # no Python runs as the interpreter ends: the call is left for its last pending calls
    "script ends, no threading": ("sys.modules.pop('threading')", ""),
    # computing until it strikes (its helper thread may wait for a busy core); "ran on" if it never does
    "script computes on": ("", """
end = time.perf_counter() + 30
while time.perf_counter() < end:
    pass
print("ran on", flush=True)
"""),
}


@contextlib.contextmanager
def busy_core():
    """A core of this process's, kept busy by another process for the block."""
    cpu = max(os.sched_getaffinity(0))
    busy = Tethered([sys.executable, "-c", "while True: pass"],
                            preexec_fn=lambda: os.sched_setaffinity(0, {cpu}))
    try:
        yield cpu
    finally:
        busy.kill()
        busy.wait()


@pytest.mark.parametrize("case", list(CASES))
def test_a_ctrl_c_held_near_the_end_never_turns_into_a_system_error(tmp_path, case):
    script = tmp_path / "script.py"
    script.write_text(SCRIPT % CASES[case])
    env = dict(os.environ, PYTHONPATH=ROOT, QT_QPA_PLATFORM="offscreen")
    with busy_core() as cpu:
        for _ in range(RUNS):
            p = subprocess.run(["/usr/bin/python3", str(script)], cwd=ROOT, env=env, capture_output=True, text=True,
                               timeout=120, preexec_fn=lambda: os.sched_setaffinity(0, {cpu}))
            err = p.stderr
            assert "painted" in p.stdout, err
            assert "SystemError" not in err and "bad argument" not in err, err
            assert "Fatal" not in err and "Aborted" not in err, err
            assert err.count("KeyboardInterrupt") == 1, err  # shown once
            # it ends the script: by SIGINT as plain Python's uncaught one (130 in a shell)
            assert p.returncode in (130, -2), err
            if CASES[case][1]:  # struck in the script's computing, as plain Python's would
                assert p.returncode in (130, -2) and "ran on" not in p.stdout, err
                assert err.count("Traceback") == 1 and 'script.py", line' in err, err


# The script's last line draws: the Ctrl-C held in that paint waits for the
# drawing to return, and nothing of the script is left to raise it in.
LAST_LINE_DRAWS = SCRIPT.split('print("painted"')[0].replace("Held.armed = True\nw.repaint()\n", """\
sys.modules.pop('threading')
print("painted", flush=True)
Held.armed = True
w.repaint()
""")


def test_a_ctrl_c_held_in_the_last_lines_drawing_is_shown_once(tmp_path):
    script = tmp_path / "script.py"
    script.write_text(LAST_LINE_DRAWS)
    env = dict(os.environ, PYTHONPATH=ROOT, QT_QPA_PLATFORM="offscreen")
    for _ in range(RUNS):
        p = subprocess.run(["/usr/bin/python3", str(script)], cwd=ROOT, env=env, capture_output=True, text=True,
                           timeout=120)
        assert "painted" in p.stdout, p.stderr
        assert "SystemError" not in p.stderr and "Fatal" not in p.stderr, p.stderr
        assert p.stderr.count("KeyboardInterrupt") == 1, p.stderr
        assert p.returncode in (130, -2), p.stderr  # not a success


# A Ctrl-C once the script's code has ended, while the interpreter joins a
# thread that is no daemon: it lands in threading's shutdown, which only
# reports it ("Exception ignored in"), and still ends the script.
JOINED = """
import signal, threading, time
%s
def ctrl_c_at_the_join():
    while threading.main_thread().is_alive():
        time.sleep(0.01)
    signal.pthread_kill(threading.main_thread().ident, signal.SIGINT)  # as a Ctrl-C reaches it
    time.sleep(30)
    print("joined", flush=True)
threading.Thread(target=ctrl_c_at_the_join).start()
print("ended", flush=True)
"""

SCRIPTS = {
    "tk": "import tkinter as tk\nimport vexa.vexaControlls as qv\nroot = tk.Tk()\n"
          "qv.QvLabel(root, 10, 10, 200, 30)\nroot.update()",
    "qt": "import sys\nfrom PyQt5.QtWidgets import QApplication, QWidget\nimport vexa.vexaQTControlls as qv\n"
          "app = QApplication(sys.argv)\nwin = QWidget()\nqv.QvLCDNumber(win, 10, 10, 200, 40)\nwin.show()\n"
          "app.processEvents()",
}


def foreground(tmp_path, text):
    """Runs the script text as a shell's foreground job starts it: Ctrl-C at
    its default, whatever the runner ignores."""
    script = tmp_path / "script.py"
    script.write_text(text)
    env = dict(os.environ, PYTHONPATH=ROOT, QT_QPA_PLATFORM="offscreen")
    return subprocess.run(["/usr/bin/python3", "-c", SIGINT_AT_DEFAULT, "/usr/bin/python3", str(script)], cwd=ROOT,
                          env=env, capture_output=True, text=True, timeout=120)


@pytest.mark.parametrize("toolkit", list(SCRIPTS))
def test_a_ctrl_c_in_threadings_shutdown_ends_the_script_with_130(tmp_path, toolkit):
    p = foreground(tmp_path, JOINED % SCRIPTS[toolkit])
    assert "ended" in p.stdout and "joined" not in p.stdout, p.stderr
    assert p.stderr.count("KeyboardInterrupt") == 1, p.stderr
    assert p.returncode in (130, -2), p.stderr


# A Ctrl-C striking in code the interpreter runs on its own (a weak
# reference's callback as an object goes): there it is only reported
# ("Exception ignored in") and dropped; it is sent again and ends the script.
IN_A_FINALISER = """
import os, signal, sys, time, weakref
%s
%s
class Node: pass
node = Node()
def gone(_):
    os.kill(os.getpid(), signal.SIGINT)
    for _ in range(100000): pass  # its handler runs here
keep = weakref.ref(node, gone)
del node
end = time.monotonic() + 5
while time.monotonic() < end: pass
print("not interrupted", flush=True)
"""

# The script's own report hook, keeping what it is given (as a log may)
HOOKS = {"default hook": "", "hook keeping the reports": (
    "kept = []\nsys.unraisablehook = lambda a: (kept.append(a), sys.__unraisablehook__(a))")}


@pytest.mark.parametrize("hook", list(HOOKS))
@pytest.mark.parametrize("toolkit", list(SCRIPTS))
def test_a_ctrl_c_dropped_in_a_finaliser_still_ends_the_script(tmp_path, toolkit, hook):
    p = foreground(tmp_path, IN_A_FINALISER % (SCRIPTS[toolkit], HOOKS[hook]))
    assert "not interrupted" not in p.stdout, p.stderr
    assert "Exception ignored in" in p.stderr, p.stderr  # it did strike in the callback
    assert p.returncode in (130, -2), p.stderr
