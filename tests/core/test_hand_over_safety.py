"""Whatever a worker passes or carries, the hand-over neither crashes nor
hangs: arguments that run Python as they are freed, calls dropped by a
KeyboardInterrupt, a fork from a worker, and a thread's `st` that is not a
stop flag.  Each case runs in a child process."""
import textwrap

import pytest

QT = """
    import os, sys, threading, time
    import numpy as np
    from PyQt5.QtWidgets import QApplication, QWidget
    from vexa import vexaQTControlls as qv
    from tests.helpers import qpump, wait_until
    app = QApplication([])
    win = QWidget()
"""


def run(snippet, code, timeout=180):
    return snippet(textwrap.dedent(QT) + textwrap.dedent(code), timeout=timeout)


def test_replaced_arguments_whose_finalizer_lets_the_gui_thread_in_do_not_crash(snippet):
    rc, out, err = run(snippet, """
        sys.setswitchinterval(1e-5)
        class Hz(float):
            def __del__(self):
                time.sleep(0.002)
        lcd = qv.QvLCDNumber(win, 10, 10, 120, 40)
        def feed():
            threading.current_thread().st = 1
            for k in range(3000):
                lcd.setValueSingle(Hz(k))
        th = threading.Thread(target=feed, daemon=True)
        th.start()
        while th.is_alive():
            qpump(app, 5)
        wait_until(lambda: lcd.getValueSingle() == 2999, lambda: qpump(app, 20))  # however many rounds
        print("last", lcd.getValueSingle())
    """)
    assert rc == 0, err[-3000:]
    assert "last 2999.0" in out, out + err[-3000:]


def test_a_call_dropped_by_a_keyboard_interrupt_does_not_leave_its_worker_waiting(snippet):
    # The GUI thread runs both workers' pending calls; the first one's
    # argument raises KeyboardInterrupt, so the second call is dropped.
    rc, out, err = run(snippet, """
        lab = qv.QvLabel(win, 10, 10, 200, 30)
        class Stop:
            def __str__(self):
                raise KeyboardInterrupt
        class Plain:
            def __str__(self):
                return "plain"
        first = threading.Thread(target=lab.setValueSingle, args=(Stop(),), daemon=True)
        second = threading.Thread(target=lab.setValueSingle, args=(Plain(),), daemon=True)
        first.start(); time.sleep(0.2); second.start(); time.sleep(0.2)
        try:
            lab.setValueSingle("gui")
        except KeyboardInterrupt:
            print("interrupted")
        first.join(10); second.join(10)
        print("waiting", first.is_alive(), second.is_alive())
    """)
    assert rc == 0, err[-3000:]
    assert "interrupted" in out and "waiting False False" in out, out + err[-3000:]


def test_a_child_forked_while_a_round_runs_starts_with_no_hand_over_state(snippet):
    # At the fork a round runs a worker's call and another worker's call
    # waits: the child has neither, and its calls on the parent's window are
    # refused at once (never queued, never drawn).
    rc, out, err = run(snippet, """
        from tests.core import _vxcoretest as core
        lab = qv.QvLabel(win, 10, 10, 200, 30)
        other = qv.QvLabel(win, 10, 50, 200, 30)
        inside = threading.Event()
        class Slow:
            def __str__(self):
                inside.set()
                time.sleep(2)
                return "slow"
        pid = []
        def forker():
            inside.wait(30)
            threading.Thread(target=other.setValueSingle, args=("parent",), daemon=True).start()
            wait_until(lambda: core.tally("qt")[0] == 2, lambda: time.sleep(0.01), timeout=1.5)
            at_fork = core.tally("qt")[0]
            p = os.fork()
            if p == 0:  # the child: no GUI thread runs, every call must end
                ok = core.tally("qt") == (0, 0) and core.pending() == 0
                refused = 0
                for v in (1, 2, 3):
                    try:
                        lab.setValueSingle(v)
                    except RuntimeError:
                        refused += 1
                ok = ok and refused == 3 and core.pending() == 0
                ok = ok and lab.ax.text() != "3" and other.ax.text() != "parent"
                os._exit(7 if ok else 8)
            print("calls at the fork", at_fork, inside.is_set())
            pid.append(p)
        threading.Thread(target=lab.setValueSingle, args=(Slow(),), daemon=True).start()
        th = threading.Thread(target=forker, daemon=True)
        th.start()
        while th.is_alive():
            qpump(app, 20)
        end = time.monotonic() + 30
        status = None
        while time.monotonic() < end:
            done, st = os.waitpid(pid[0], os.WNOHANG)
            if done:
                status = os.waitstatus_to_exitcode(st)
                break
            time.sleep(0.05)
        if status is None:
            os.kill(pid[0], 9)
            os.waitpid(pid[0], 0)
        print("child", status)
    """)
    assert rc == 0, err[-3000:]
    assert "calls at the fork 2 True" in out and "child 7" in out, out + err[-3000:]


@pytest.mark.parametrize("flag", ["1", "True", "'running'", "np.array([0.0, 1.0])"])
def test_bounds_hold_whatever_the_worker_carries_as_st(snippet, flag):
    # No loop runs: a worker must stop at the count bound with an error, and
    # a flag that is not a number is read as no flag, never as an error.
    rc, out, err = run(snippet, """
        pl = qv.QvPlot(win, 10, 10, 400, 300)
        x = np.arange(1000.0)
        result = []
        def feed():
            threading.current_thread().st = %s
            for k in range(400):
                try:
                    pl.addValue2D(x, x)
                except RuntimeError as e:
                    result.append((k, "addValue2D" in str(e)))
                    return
                except Exception as e:
                    result.append(repr(e))
                    return
        th = threading.Thread(target=feed, daemon=True)
        th.start(); th.join(60)
        print("result", result)
    """ % flag)
    assert rc == 0, err[-3000:]
    assert "result [(256, True)]" in out, out + err[-3000:]


@pytest.mark.parametrize("seed", [1, 2])
def test_workers_mixing_finalizing_arguments_on_several_paths_do_not_crash(snippet, seed):
    # Replaced, released, withdrawn and taken calls all free arguments whose
    # finalizer lets the other threads in.
    rc, out, err = run(snippet, """
        import random
        sys.setswitchinterval(1e-5)
        class Hz(float):
            def __del__(self):
                time.sleep(0.0005)
        class Obj:  # not copyable: its worker waits for the call to run
            def __init__(self, k):
                self.k = k
            def __str__(self):
                return str(self.k)
            def __del__(self):
                time.sleep(0.0005)
        lcd = qv.QvLCDNumber(win, 10, 10, 120, 40)
        lab = qv.QvLabel(win, 10, 60, 120, 30)
        pl = qv.QvPlot(win, 10, 100, 300, 200)
        def feed(n, stop):
            rnd = random.Random(%d * 10 + n)
            threading.current_thread().st = stop
            for k in range(600):
                what = rnd.random()
                if what < 0.5:
                    lcd.setValueSingle(Hz(k))
                elif what < 0.8:
                    lab.setValueSingle(Obj(k))
                else:
                    pl.setValue2D([Hz(0), Hz(1)], [Hz(k), Hz(k)])
            lcd.setValueSingle(Hz(-n))
        workers = [threading.Thread(target=feed, args=(n, n %% 2), daemon=True) for n in range(3)]
        for w in workers:
            w.start()
        rnd = random.Random(%d)
        while any(w.is_alive() for w in workers):
            qpump(app, rnd.choice([0, 1, 5]))
            if rnd.random() < 0.1:
                lab.setValueSingle(Obj(-1))
        for w in workers:
            w.join(30)
        print("ended", not any(w.is_alive() for w in workers))
    """ % (seed, seed))
    assert rc == 0, err[-3000:]
    assert "ended True" in out, out + err[-3000:]


def test_a_ctrl_c_while_the_tk_poll_is_armed_leaves_the_poll_chain_whole(snippet):
    rc, out, err = snippet(textwrap.dedent("""
        import threading, time, tkinter as tk
        from vexa import vexaControlls as qv
        from tests.core import _vxcoretest as core

        class Root(tk.Tk):
            strike = 0

            def after(self, ms, func=None, *args):
                if Root.strike and getattr(func, "__name__", "") == "pump":
                    Root.strike -= 1
                    raise KeyboardInterrupt
                return super().after(ms, func, *args)

            def report_callback_exception(self, kind, value, tb):
                reported.append(kind.__name__)

        reported = []
        root = Root()
        lab = qv.QvLabel(root, 10, 10, 200, 40)

        def call(v):
            th = threading.Thread(target=lab.setValueSingle, args=(v,))
            th.start()
            th.join(5)
            end = time.monotonic() + 10
            while core.pending() and time.monotonic() < end:
                root.update()
                time.sleep(0.01)

        call(1.0)
        Root.strike = 1
        raised = []
        for v in (2.0, 3.0):
            try:
                call(v)
            except KeyboardInterrupt:  # held in the package's code, it strikes in the script's
                raised.append(v)
        print("text", lab.ax.cget("text"), "pending", core.pending(), reported)
    """), timeout=120)
    assert rc == 0, err[-3000:]
    # never reported by tkinter in the package's own callback; the calls all arrive
    assert "text 3 pending 0 []" in out, out + err[-3000:]
