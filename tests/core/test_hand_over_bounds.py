"""The hand-over keeps working after an error outside the calls, lets Ctrl-C
end a Qt script as it ends a Tk one, and bounds the calls a worker may leave
pending (in count and in bytes): a worker the GUI thread takes no call from
gets a RuntimeError after a bounded wait, never a wait for ever.  Each case
runs in a child process."""
import os
import signal
import subprocess
import time

import pytest

from tests.helpers import ROOT, SIGINT_AT_DEFAULT

# The toolkit's set-up in a child: win, a sink class Sink, and pump(ms).
SETUP = {
    "tk": """
        import tkinter as tk
        from tests.core import _vxcoretest as core
        win = tk.Tk()
        widget = tk.Label(win)
        Sink = core.TkSink
        def pump(ms):
            win.after(ms, win.quit)
            win.mainloop()
    """,
    "qt": """
        from PyQt5.QtWidgets import QApplication, QLabel
        from tests.core import _vxcoretest as core
        from tests.helpers import qpump
        app = QApplication([])
        widget = QLabel()
        Sink = core.QtSink
        core.qtPrepare()
        def pump(ms):
            qpump(app, ms)
    """,
}

TOOLKITS = pytest.mark.parametrize("toolkit", ["tk", "qt"])


def child(snippet, toolkit, code, timeout=120):
    import textwrap

    head = "import threading, time\nfrom tests.helpers import DEADLINE, drained, wait_until\n"
    return snippet(textwrap.dedent(SETUP[toolkit]) + head + textwrap.dedent(code), timeout=timeout)


@TOOLKITS
def test_a_failing_widget_check_is_reported_and_later_calls_are_delivered(snippet, toolkit):
    rc, out, err = child(snippet, toolkit, """
        class Names:
            def __iter__(self):
                raise ZeroDivisionError("no names")
        class Bad(Sink):
            __widgets__ = Names()
        bad, good = Bad(widget), Sink(widget)
        def worker(k):
            bad.show(k)
            good.show(k)
        for k in (1, 2):
            th = threading.Thread(target=worker, args=(k,)); th.start(); th.join(DEADLINE)
            drained(pump)
        print("good", [v for v, _ in good.got], "bad", bad.got, "pending", core.pending())
    """)
    assert rc == 0, err
    assert "good [1, 2] bad [] pending 0" in out, out + err
    assert "ZeroDivisionError" in err


@TOOLKITS
def test_a_stop_flag_that_runs_python_keeps_the_calls_whole(snippet, toolkit):
    # Reading the worker's `st` runs its Python code, during which the GUI
    # thread takes the control's calls and drops its emptied queue.
    rc, out, err = child(snippet, toolkit, """
        s = Sink(widget)
        class Feeder(threading.Thread):
            @property
            def st(self):
                time.sleep(0.005)
                return 0
            def run(self):
                for k in range(60):
                    s.show(k)
        f = Feeder(); f.start()
        while f.is_alive():
            pump(10)
        wait_until(lambda: core.pending() == 0 and s.got and s.got[-1][0] == 59, lambda: pump(50))
        print("last", s.got[-1][0], "pending", core.pending())
    """)
    assert rc == 0, err
    assert "last 59 pending 0" in out, out + err


@TOOLKITS
def test_a_worker_stops_at_the_count_bound_with_an_error_when_no_loop_runs(snippet, toolkit):
    rc, out, err = child(snippet, toolkit, """
        s = Sink(widget)
        failed = []
        def worker():
            for i in range(400):
                try:
                    s.add(i)
                except RuntimeError as e:
                    failed.append((i, "add" in str(e)))
                    return
        th = threading.Thread(target=worker, daemon=True); th.start(); th.join(DEADLINE)
        print("alive", th.is_alive(), "failed", failed, "pending", core.pending(s))
        drained(pump)
        print("delivered", [v for v, _ in s.got] == list(range(256)))
    """)
    assert rc == 0, err
    assert "alive False failed [(256, True)] pending 256" in out, out + err
    assert "delivered True" in out, out


# (the block a call carries, the call the bound refuses): 512 MiB hold 31
# blocks of 16 MiB; a masked block's copy also holds its 2 MiB mask, so 28.
BLOCKS = {
    "plain": ("np.ones(2 * 2 ** 20)", 31),
    "masked": ("np.ma.masked_array(np.ones(2 * 2 ** 20), mask=np.arange(2 * 2 ** 20) % 2 == 0)", 28),
}


@TOOLKITS
@pytest.mark.parametrize("block", sorted(BLOCKS))
def test_a_worker_stops_at_the_byte_bound_with_an_error_when_no_loop_runs(snippet, toolkit, block):
    made, stop = BLOCKS[block]
    rc, out, err = child(snippet, toolkit, """
        import numpy as np
        s = Sink(widget)
        block = %s
        failed = []
        def worker():
            for i in range(40):
                try:
                    s.add([block, "x"])
                except RuntimeError as e:
                    failed.append(i)
                    return
        th = threading.Thread(target=worker, daemon=True); th.start(); th.join(DEADLINE)
        print("alive", th.is_alive(), "failed", failed, "pending", core.pending(s))
    """ % made)
    assert rc == 0, err
    assert "alive False failed [%d] pending %d" % (stop, stop) in out, out + err


CONTROLS = {"tk": ("vexa.vexaControlls", "tk.Tk()"), "qt": ("vexa.vexaQTControlls", "QWidget()")}


@TOOLKITS
def test_adding_setter_fed_while_the_gui_thread_joins_its_worker_ends(snippet, toolkit):
    module, win = CONTROLS[toolkit]
    code = """
        import sys, threading, numpy as np
        if "%(tk)s" == "qt":
            from PyQt5.QtWidgets import QApplication, QWidget
            app = QApplication([])
        else:
            import tkinter as tk
        import %(module)s as qv
        win = %(win)s
        p = qv.QvPlot(win, 0, 0, 300, 200)
        t = np.linspace(0, 1, 1000)
        def feed():
            for i in range(300):
                p.addValue2D(t, np.sin(t * i))
        th = threading.Thread(target=feed, daemon=True); th.start()
        th.join(60)  # the GUI thread runs no loop meanwhile
        print("alive", th.is_alive())
    """ % {"tk": toolkit, "module": module, "win": win}
    rc, out, err = snippet(code, timeout=120)
    assert rc == 0, err
    assert "alive False" in out, out + err
    assert "RuntimeError" in err and "addValue2D" in err


# Two workers feed two charts; the parent sends SIGINT once the loop runs
# ("signal"), or a handed-over call raises KeyboardInterrupt ("call").  (On
# Tk, tkinter's main loop itself ends on Ctrl-C.)
INTERRUPTED = """
import sys, threading, numpy as np
if "{tk}" == "qt":
    from PyQt5.QtCore import QTimer
    from PyQt5.QtWidgets import QApplication, QWidget
    app = QApplication(sys.argv)
    import vexa.vexaQTControlls as qv
    win = QWidget(); win.resize(820, 320); win.show()
    later = QTimer.singleShot
else:
    import tkinter as tk
    import vexa.vexaControlls as qv
    win = tk.Tk()
    later = win.after
charts = [qv.QvPlotFast(win, x, 0, 400, 300) for x in (0, 410)]
setter = type(charts[0]).setValue2D
if "{how}" == "call":
    made = [0]
    def interrupted(*a):
        made[0] += 1
        if made[0] == 20:
            raise KeyboardInterrupt
        setter(charts[0], *a)
    charts[0].setValue2D = interrupted
def feed(c):
    t = np.linspace(0, 1, 2000)
    k = 0
    while True:
        k += 1
        setter(c, t, np.sin(t * k))
for c in charts:
    threading.Thread(target=feed, args=(c,), daemon=True).start()
if "{how}" == "quit-slot":  # Python runs inside exec_() after the loop has ended
    app.aboutToQuit.connect(lambda: print("cleaned up", flush=True))
later(500, lambda: print("running", flush=True))
if "{tk}" == "qt":
    sys.exit(app.exec_())
else:
    win.mainloop()
"""


@pytest.mark.parametrize("how", ["signal", "call", "quit-slot"])
def test_ctrl_c_ends_a_qt_script_workers_feed(tmp_path, how):
    toolkit = "qt"
    env = dict(os.environ, PYTHONPATH=ROOT, QT_QPA_PLATFORM="offscreen")
    script = tmp_path / "fed.py"  # a file: the traceback shows its lines
    script.write_text(INTERRUPTED.format(tk=toolkit, how=how))
    # As a shell's foreground job, the script starts with Ctrl-C at its default
    # (a runner started in the background may pass SIGINT on ignored).
    proc = subprocess.Popen(["/usr/bin/python3", "-c", SIGINT_AT_DEFAULT, "/usr/bin/python3", str(script)],
                            cwd=ROOT, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        if how != "call":
            assert proc.stdout.readline().strip() == "running", proc.stderr.read()
            time.sleep(1.0)
            proc.send_signal(signal.SIGINT)
        try:
            proc.wait(60)
        except subprocess.TimeoutExpired:
            pytest.fail("the script runs on after Ctrl-C")
        out, err = proc.stdout.read(), proc.stderr.read()
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    # Python ends on an unhandled KeyboardInterrupt by SIGINT (status 130 in a shell).
    assert proc.returncode in (-signal.SIGINT, 130), err
    assert "KeyboardInterrupt" in err and ("app.exec_()" in err or "mainloop" in err), err
    assert "Aborted" not in err and "core dumped" not in err
    if how == "quit-slot":  # the slot ran, and the interrupt was raised after exec_(), not in it
        assert "cleaned up" in out and "<lambda>" not in err, err
