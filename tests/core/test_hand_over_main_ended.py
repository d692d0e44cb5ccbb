"""Once the main thread's code has ended no loop runs a handed-over call
again: a worker that is no daemon gets RuntimeError at once, so it cannot
keep a finished script alive (a thread pool's worker gets it in its Future,
whatever the order of the imports); a daemon worker's calls stay pending
(past a bound, dropped) and the script ends as quietly as before.  A Qt application deleted under a feeding
worker leaves no error, and a later application gets the worker's calls.
Each case runs in a child process with a watchdog: a script that does not
end prints HUNG and exits 3."""
import subprocess
import textwrap

import pytest

from tests.helpers import DEADLINE, HANG, ROOT, watchdog

WATCHDOG = watchdog(2 * DEADLINE)

WINDOW = {
    "tk": """
        import tkinter as tk
        import vexa.vexaControlls as qv
        win = tk.Tk()
        def close_after(ms, first):
            win.after(ms, lambda: (first(), win.destroy()))
        def run():
            win.mainloop()
        def shown(lab):
            return str(lab.ax.cget("text"))
    """,
    "qt": """
        from PyQt5.QtCore import QTimer
        from PyQt5.QtWidgets import QApplication, QWidget
        import vexa.vexaQTControlls as qv
        app = QApplication([])
        win = QWidget()
        win.show()
        def close_after(ms, first):
            QTimer.singleShot(ms, lambda: (first(), win.close()))
        def run():
            app.exec_()
        def shown(lab):
            return lab.ax.text()
    """,
}


def child(code, timeout=HANG):
    """Runs code in a fresh interpreter under the watchdog; (exit code, stdout, stderr)."""
    import os

    env = dict(os.environ, PYTHONPATH=ROOT, QT_QPA_PLATFORM="offscreen")
    p = subprocess.run(["/usr/bin/python3", "-c", textwrap.dedent(WATCHDOG) + textwrap.dedent(code)],
                       capture_output=True, text=True, timeout=timeout, env=env, cwd=ROOT)
    return p.returncode, p.stdout, p.stderr


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
@pytest.mark.parametrize("daemon", [False, True], ids=["no-daemon", "daemon"])
def test_a_worker_never_stopped_lets_the_script_end(toolkit, daemon):
    rc, out, err = child(textwrap.dedent(WINDOW[toolkit]) + textwrap.dedent("""
        lab = qv.QvLabel(win, 10, 10, 200, 30)
        def loop():
            n = 0
            while True:
                n += 1
                lab.setValueString('block %%d' %% n)
                time.sleep(0.01)
        threading.Thread(target=loop, daemon=%s).start()
        close_after(1000, lambda: print("shown while the loop ran:", shown(lab).startswith("block")))
        run()
        print("script done")
    """ % daemon))
    assert "HUNG" not in err, err
    assert rc == 0, err
    assert "shown while the loop ran: True" in out and "script done" in out, out + err
    if daemon:
        assert "Traceback" not in err, err
    else:
        assert "RuntimeError: QvLabel.setValueString()" in err and "the main thread has ended" in err, err
        assert err.count("Traceback") == 1, err


def test_a_worker_waiting_when_the_main_thread_ends_is_told():
    # Its call waits to run (the argument cannot be copied) when the script
    # ends: the wait ends at once with the error, not after a second.
    rc, out, err = child(textwrap.dedent(WINDOW["tk"]) + textwrap.dedent("""
        lab = qv.QvLabel(win, 10, 10, 200, 30)
        class Text:
            def __str__(self):
                return "text"
        started = threading.Event()
        def loop():
            started.set()
            t0 = time.monotonic()
            try:
                lab.setValueString(Text())
            except RuntimeError as e:
                print("told after %.1f s: %s" % (time.monotonic() - t0, e), flush=True)
        threading.Thread(target=loop).start()
        started.wait(10)
        time.sleep(0.2)
    """))
    assert rc == 0 and "HUNG" not in err, err
    assert "the main thread has ended" in out, out + err


def test_deleted_qt_applications_leave_a_daemon_feeder_quiet_and_later_ones_get_its_calls():
    # Three applications in turn, the feeder paused while each ends: the
    # first ends with no round asked for (the feeder's next call asks for
    # one), the second with a round asked for that never comes.
    rc, out, err = child("""
        import numpy as np
        from PyQt5.QtWidgets import QApplication, QWidget
        import vexa.vexaQTControlls as qv
        from tests.helpers import qpump, wait_until
        go, paused = threading.Event(), threading.Event()
        target = {}
        class Feeder(threading.Thread):
            st = 0
            def run(self):
                k = 0
                while self.st == 0:
                    if not go.is_set():
                        paused.set()
                        time.sleep(0.005)
                        continue
                    k += 1
                    for c in list(target.values()):
                        if isinstance(c, qv.QvPlotFast):
                            c.setValue2D(np.linspace(0, 1, 50), np.full(50, k / 1000))
                        else:
                            c.setValueSingle(1000 + k)
                    time.sleep(0.005)
        def session(asked):
            app = QApplication([])
            win = QWidget()
            target.clear()
            target["fast"] = qv.QvPlotFast(win, 0, 0, 300, 200)
            target["lcd"] = lcd = qv.QvLCDNumber(win, 0, 210, 150, 60)
            win.show()
            go.set()
            wait_until(lambda: lcd.ax.value() > 1000, lambda: qpump(app, 50))
            shown = lcd.ax.value() > 1000
            paused.clear()
            go.clear()
            paused.wait(10)
            qpump(app, 200)
            if asked:
                th = threading.Thread(target=lcd.setValueSingle, args=(7,))
                th.start()
                th.join(10)
            return shown  # the application and its window are deleted here
        Feeder(daemon=True).start()
        print("each application shows the feeder's calls:", [session(k == 1) for k in range(3)], flush=True)
        go.set()
        time.sleep(0.1)  # the feeder's calls with no application
    """)
    assert rc == 0 and "HUNG" not in err, err
    assert "each application shows the feeder's calls: [True, True, True]" in out, out + err
    assert "Traceback" not in err and "HandOver" not in err, err


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
@pytest.mark.parametrize("order", ["pool-after-vexa", "pool-before-vexa"])
def test_a_pool_worker_never_stopped_lets_the_script_end_whatever_the_import_order(toolkit, order):
    # The pool's exit hook joins its worker; registered after the package's
    # own, it runs first.  The worker's RuntimeError goes into its Future.
    window = textwrap.dedent(WINDOW[toolkit])
    pool = "from concurrent.futures import ThreadPoolExecutor\n"
    head = window + pool if order == "pool-after-vexa" else pool + window
    rc, out, err = child(head + textwrap.dedent("""
        lab = qv.QvLabel(win, 10, 10, 200, 30)
        def loop():
            n = 0
            while True:
                n += 1
                lab.setValueString('block %d' % n)
                time.sleep(0.01)
        pool = ThreadPoolExecutor(1)
        future = pool.submit(loop)
        future.add_done_callback(lambda f: print("in the future:", repr(f.exception()), flush=True))
        close_after(800, lambda: print("shown while the loop ran:", shown(lab).startswith("block")))
        run()
        print("script done", flush=True)
    """))
    assert "HUNG" not in err, out + err
    assert rc == 0, err
    assert "shown while the loop ran: True" in out and "script done" in out, out + err
    assert "in the future: RuntimeError('QvLabel.setValueString()" in out, out + err
    assert "the main thread has ended" in out and "Traceback" not in err, out + err


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_a_daemon_worker_adding_past_the_bound_after_the_main_thread_ended_stays_quiet(toolkit):
    # A thread that is no daemon keeps the process a while after the main
    # thread ended; the daemon feeder adds far more calls than the bound.
    rc, out, err = child(textwrap.dedent(WINDOW[toolkit]) + textwrap.dedent("""
        import numpy as np
        plot = qv.QvPlot(win, 10, 10, 300, 200)
        x = np.linspace(0, 1, 20)
        added = [0]
        def feed():
            while True:
                plot.addValue2D(x, x)
                added[0] += 1
        close_after(300, lambda: None)
        run()
        def linger():
            threading.main_thread().join()
            threading.Thread(target=feed, daemon=True).start()
            t0 = time.monotonic()
            while added[0] < 2000 and time.monotonic() - t0 < 20:
                time.sleep(0.01)
            print("calls added after the end:", added[0] >= 2000, flush=True)
        threading.Thread(target=linger).start()
    """))
    assert rc == 0 and "HUNG" not in err, out + err
    assert "calls added after the end: True" in out, out + err
    assert "Traceback" not in err and "bound" not in err, out + err
