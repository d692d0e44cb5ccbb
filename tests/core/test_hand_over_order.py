"""Calls take effect in the order they were made, whichever thread made
them: a setter called on the GUI thread first runs the control's handed-over
calls not yet run."""
import threading
import time

import numpy as np

from tests.core import _vxcoretest as core
from tests.helpers import DEADLINE, drained, qpump, wait_until


def test_tk_gui_call_runs_after_the_calls_workers_made_before_it(tk_root, tkpump):
    import tkinter as tk

    lab = tk.Label(tk_root)
    s = core.TkSink(lab)
    for v in ("w1", "w2"):  # neither worker waits for the GUI thread
        worker = threading.Thread(target=s.add, args=(v,))
        worker.start()
        worker.join(DEADLINE)
    assert core.pending(s) == 2
    s.show("gui")  # no loop ran in between
    assert [v for v, _ in s.got] == ["w1", "w2", "gui"]
    assert {n for _, n in s.got} == {"MainThread"}
    assert core.pending(s) == 0
    tkpump(30)
    assert [v for v, _ in s.got] == ["w1", "w2", "gui"]
    lab.destroy()


def test_pending_counts_every_call_not_yet_run_of_any_module(tk_root, tkpump):
    """The count sees a real control's calls (another module than the one
    asking) and, from inside a round, the calls the round took but has not
    run yet."""
    import tkinter as tk

    import vexa.vexaControlls as qv

    lab = qv.QvLabel(tk_root, 10, 10, 200, 40)
    worker = threading.Thread(target=lambda: lab.setValueSingle(7.0))
    worker.start()
    worker.join(5)
    assert core.pending() == 1 and core.pending(lab) == 1
    end = time.monotonic() + DEADLINE
    while core.pending() and time.monotonic() < end:
        tkpump(20)
    assert core.pending() == 0 and lab.ax.cget("text") == "7"

    class Seen(list):
        def append(self, v):
            seen.append(core.pending())
            super().append(v)

    seen = []
    w1, w2 = tk.Label(tk_root), tk.Label(tk_root)
    s1, s2 = core.TkSink(w1), core.TkSink(w2)
    s1.got = Seen()
    for s, v in ((s1, "a"), (s2, "b")):  # one call each: neither worker waits
        worker = threading.Thread(target=s.add, args=(v,))
        worker.start()
        worker.join(5)
    end = time.monotonic() + DEADLINE
    while not seen and time.monotonic() < end:
        tkpump(20)
    assert seen == [1]  # s2's call, taken by the same round, not yet run
    drained(tkpump)
    assert [v for v, _ in s2.got] == ["b"] and core.pending() == 0
    for w in (lab.ax, w1, w2):
        w.destroy()

def curves(n, k):
    t = np.linspace(0, 1, n)
    return t, np.sin(2 * np.pi * k * t) * k


def test_qt_plotfast_stop_slot_keeps_its_own_frame_and_zoom(qapp):
    from PyQt5.QtWidgets import QWidget

    import vexa.vexaQTControlls as qv

    w = QWidget()
    w.resize(820, 320)
    w.show()
    fed, ref = (qv.QvPlotFast(w, x, 0, 400, 300, ylow=-1, yhigh=1, xlow=0, xhigh=1) for x in (0, 410))

    def worker():  # the worker's last frame and a zoom, not taken yet
        fed.setValue2D(*curves(300, 3))
        fed.upDown()
        fed.leftDown()

    th = threading.Thread(target=worker)
    th.start()
    th.join(30)
    for c in (fed, ref):  # the Stop slot: a frame of its own, then the zoom reset
        c.setValue2D(*curves(200, 1))
        c.reSet()
    qpump(qapp, 50)

    def state(c):
        pts = [(p.x(), p.y()) for p in c.dataLine.pointsVector()]
        return pts, (c.Y.min(), c.Y.max(), c.X.min(), c.X.max()), (c.fx, c.fy)

    assert len(state(fed)[0]) == 200
    assert state(fed) == state(ref)
    w.deleteLater()


def test_tk_plot_gui_frame_and_limits_are_not_undone_by_an_older_worker_call(win, tkpump):
    import vexa.vexaControlls as qv

    fed, ref = qv.QvPlot(win, 0, 0, 300, 200), qv.QvPlot(win, 310, 0, 300, 200)

    def worker():
        fed.setValue2D(*curves(300, 3))
        fed.setYlim(-5, 5)

    th = threading.Thread(target=worker)
    th.start()
    th.join(30)
    for c in (fed, ref):
        c.setValue2D(*curves(200, 1))
        c.setYlim(-1.5, 1.5)
    tkpump(50)

    def state(c):
        return [(tuple(line.get_xdata()), tuple(line.get_ydata())) for line in c.ax.lines], c.ax.get_ylim()

    assert len(state(fed)[0][-1][0]) == 200
    assert state(fed) == state(ref)
