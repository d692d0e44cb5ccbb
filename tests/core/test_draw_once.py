"""Calls a chart gets in one GUI-thread callback apply their data in order
and show the chart once, on the next turn of the event loop: QvMonitor's
four traces and QvSubPlot's four panels draw once, the picture is that of
the same calls made one by one with a showing after each, and what a script
reads right after each call (data, limits, scales) is what that call set.
Tk and Qt."""
import io

import numpy as np
import pytest

from tests.core.test_chart_view_once import draws, host, settle
from tests.helpers import wait_until

N = 400
T = np.linspace(0, 0.02, N)
X = np.linspace(1, 2000, N)


def wave(k, j):
    return 1.5 * np.sin(2 * np.pi * (50 + 30 * j + 7 * k) * T + k)


def level(k, j):
    return 1e-3 + np.abs(np.sinc((X - 300 * (j + 1) - 40 * k) / 100)) * (k + j + 1)


def monitor(qv, parent):
    return qv.QvMonitor(parent, 10, 10, 400, 300)


def monitor_calls(k):
    return [("setValue2DX%d" % (j + 1), (T[1], wave(k, j), "#ffff00", 0, -2, 2)) for j in range(4)]


def monitor_reads(m):
    return [None if m.ccc[j] is None else np.array(m.ccc[j].get_ydata()) for j in range(4)]


def grid(qv, parent):
    return qv.QvSubPlot(parent, 10, 10, 400, 300, N=2, M=2, style=[0, 2, 0, 0])


def grid_calls(k):
    return [("setValue2D%d" % (j + 1), (X, level(k, j))) for j in range(4)]


def grid_reads(p):
    return [(ax.get_xlim(), ax.get_ylim(), ax.get_xscale(), ax.get_yscale(), np.array(ax.lines[-1].get_ydata()))
            for ax in p.axes]


def plot(qv, parent):
    return qv.QvPlot(parent, 10, 10, 400, 300)


def plot_calls(k):
    return [("setValue2D", (X, level(k, 0))), ("setYlim", (-1, 2 + k)), ("setValue2D", (X, level(k, 1))),
            ("setYlim", (0, 0)), ("setValue2D", (X, level(k, 2)))]


def plot_reads(p):
    return [p.ax.get_xlim(), p.ax.get_ylim(), np.array(p.ax.lines[-1].get_ydata())]


CHARTS = {"QvMonitor": (monitor, monitor_calls, monitor_reads),
          "QvSubPlot": (grid, grid_calls, grid_reads),
          "QvPlot": (plot, plot_calls, plot_reads)}


def same(a, b):
    if isinstance(a, np.ndarray) or isinstance(b, np.ndarray):
        return np.array_equal(a, b)
    if isinstance(a, (list, tuple)):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return a == b


def in_callback(kit, fn):
    """fn() run as one callback of the toolkit's loop (a timer's)."""
    if kit == "tk":
        import tkinter

        tkinter._default_root.after(0, fn)
    else:
        from PyQt5.QtCore import QTimer

        QTimer.singleShot(0, fn)


@pytest.mark.parametrize("kit", ["tk", "qt"])
@pytest.mark.parametrize("name", list(CHARTS))
def test_calls_in_one_callback_show_once_what_the_calls_one_by_one_show(kit, name, request):
    make, calls, reads = CHARTS[name]
    qv, parent, pump = host(kit, request)
    single, once = make(qv, parent), make(qv, parent)
    for c in (single, once):
        for method, args in calls(0):
            getattr(c, method)(*args)
    counts = [draws(single), draws(once)]
    settle(pump, counts)
    # one by one, each shown before the next: what each call leaves
    want = []
    for method, args in calls(1):
        was = counts[0][0]
        getattr(single, method)(*args)
        want.append(reads(single))
        assert wait_until(lambda: counts[0][0] > was, lambda: pump(10)), method
    picture = np.asarray(single.chart.buffer_rgba()).copy()
    # the same calls in one callback: each read right after its call
    got, shown = [], []

    def callback():
        for method, args in calls(1):
            getattr(once, method)(*args)
            got.append(reads(once))
        shown.append(counts[1][0])

    was = counts[1][0]
    in_callback(kit, callback)
    assert wait_until(lambda: counts[1][0] > was, lambda: pump(10))
    settle(pump, counts)
    assert got and all(same(g, w) for g, w in zip(got, want)) and len(got) == len(want)
    assert shown == [was]  # nothing drawn during the callback
    assert counts[1][0] == was + 1  # then one showing
    assert np.array_equal(np.asarray(once.chart.buffer_rgba()), picture)


@pytest.mark.parametrize("kit", ["tk", "qt"])
def test_a_figure_saved_right_after_calls_holds_them_and_a_destroyed_chart_is_left_alone(kit, request, capsys):
    """savefig right after the calls, before the loop ran, gives what a
    shown chart gives; a chart destroyed before its showing is not drawn
    and raises nothing."""
    qv, parent, pump = host(kit, request)
    a, b = monitor(qv, parent), monitor(qv, parent)
    for method, args in monitor_calls(0) + monitor_calls(1):
        getattr(a, method)(*args)
        getattr(b, method)(*args)
    pump(50)
    for method, args in monitor_calls(2):
        getattr(a, method)(*args)
    saved = io.BytesIO()
    a.fig.savefig(saved, format="rgba")
    for method, args in monitor_calls(2):
        getattr(b, method)(*args)
    pump(50)
    want = io.BytesIO()
    b.fig.savefig(want, format="rgba")
    assert saved.getvalue() == want.getvalue()
    n = draws(b)
    b.setValue2DX1(T[1], wave(3, 0), "#ffff00", 0, -2, 2)
    if kit == "tk":
        b.chart.get_tk_widget().destroy()
    else:
        import sip

        b.chart.deleteLater()
        from PyQt5.QtCore import QCoreApplication, QEvent

        QCoreApplication.sendPostedEvents(None, QEvent.DeferredDelete)
        assert sip.isdeleted(b.chart)
    pump(50)
    assert n[0] == 0
    assert "Traceback" not in capsys.readouterr().err
