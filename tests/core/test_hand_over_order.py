"""Calls take effect in the order they were made, whichever thread made
them: a setter called on the GUI thread first runs the control's handed-over
calls not yet run (those still pending and those whose worker waits)."""
import threading
import time

import numpy as np

from tests.core import _vxcoretest as core
from tests.helpers import qpump


def test_tk_gui_call_runs_after_the_calls_workers_made_before_it(tk_root, tkpump):
    import tkinter as tk

    lab = tk.Label(tk_root)
    s = core.TkSink(lab)
    threading.Thread(target=lambda: s.add("w1")).start()
    time.sleep(0.2)
    waiting = threading.Thread(target=lambda: s.add("w2"))  # waits: w1 is pending
    waiting.start()
    time.sleep(0.3)
    assert waiting.is_alive() and core.pending(s) == 1
    s.show("gui")  # no loop ran in between
    assert [v for v, _ in s.got] == ["w1", "w2", "gui"]
    assert {n for _, n in s.got} == {"MainThread"}
    waiting.join(5)
    assert not waiting.is_alive() and core.pending(s) == 0
    tkpump(30)
    assert [v for v, _ in s.got] == ["w1", "w2", "gui"]
    lab.destroy()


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
