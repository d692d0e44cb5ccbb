"""A line chart's view (scales, limits) is made in one place, from all the
chart holds: a batch of data and limit calls (the backlog a GUI-thread call
runs first) makes it once and shows the chart once, on the next turn of the
loop, and the picture and limits are those of the same calls made one by
one, each shown before the next."""
import numpy as np
import pytest

from tests.core.test_hand_over_batch import queue
from tests.helpers import qpump, settle, wait_until

F = np.linspace(1, 2000, 400)


def level(k):
    return 1e-3 + np.abs(np.sinc((F - 300 * (k + 1)) / 100)) * (k + 1)


TH = np.linspace(0, 2 * np.pi, 300)


def lobe(k):
    return 1 + (k + 1) * np.abs(np.cos(2 * TH))  # the radius grows with k


LOG = dict(xlow=0, xhigh=2000)  # an end at 0 on the log x axis: it follows the data
GRID = dict(N=2, M=1, style=[2, 0])  # a log x panel over a linear one
# (toolkit, class, constructor keywords, calls after a first setValue2D); the
# last call is made on the GUI thread and runs the others first
CASES = {
    "tk QvPlot": ("tk", "QvPlot", {}, [("setValue2D", (F, level(1))), ("setYlim", (-1, 3)),
                                       ("addValue2D", (F, level(2))), ("setXlim", (0, 1500))]),
    "tk QvSemilogX": ("tk", "QvSemilogX", LOG, [("setValue2D", (F, level(1))), ("setXlim", (0, 1500)),
                                                ("addValue2D", (F / 2, level(2))), ("setYlim", (1e-3, 10))]),
    "tk QvLoglog": ("tk", "QvLoglog", LOG, [("setValue2D", (F, level(1))), ("setYlim", (0.5e-3, 20)),
                                            ("setXlim", (0, 1500))]),
    # the fast setters of the Tk log charts go through the view as well (QvLoglog's draws nothing itself)
    "tk QvSemilogY fast": ("tk", "QvSemilogY", LOG, [("setValue2DFast", (F, level(1))), ("setYlim", (1e-3, 10)),
                                                     ("setValue2DFast", (F / 2, level(2)))]),
    "tk QvLoglog fast": ("tk", "QvLoglog", LOG, [("setValue2D", (F, level(1))), ("setValue2DFast", (F / 2, level(3))),
                                                 ("setXlim", (0, 1500))]),
    "qt QvPlot": ("qt", "QvPlot", {}, [("setValue2D", (F, level(1))), ("addValue2D", (F, level(2))),
                                       ("setYlim", (-1, 3)), ("setXlim", (0, 1500))]),
    "qt QvSemilogX": ("qt", "QvSemilogX", LOG, [("setValue2D", (F, level(1))), ("setYlim", (1e-3, 10)),
                                                ("setXlim", (0, 1500))]),
    "qt QvStem": ("qt", "QvStem", dict(xlow=0, xhigh=2000, ylow=0, yhigh=3),
                  [("setValue2D", (F, level(1))), ("setYlim", (0, 2)), ("setXlim", (100, 1500))]),
    "tk QvPlotBar": ("tk", "QvPlotBar", {}, [("setValue2D", (F, level(1))), ("setYlim", (-1, 3)),
                                             ("setXlim", (0, 1500))]),
    "qt QvPlotBar": ("qt", "QvPlotBar", {}, [("setValue2D", (F, level(1))), ("setYlim", (3, -1)),
                                             ("setXlim", (0, 1500))]),
    "tk QvScatter": ("tk", "QvScatter", dict(ylow=-1, yhigh=4), [("setValue2D", (F, level(1))),
                                                                  ("addValue2D", (F / 2, level(2))),
                                                                  ("addValue3DC", (F, level(3), level(1)))]),
    "qt QvScatter": ("qt", "QvScatter", {}, [("setValue2D", (F, level(1))), ("addValue3DC", (F, level(2), level(1))),
                                             ("addValue2D", (F / 2, level(3)))]),
    # the view of a polar chart is its automatic radius: the calls' scalings counted
    "tk QvPlotPolar": ("tk", "QvPlotPolar", {}, [("setValue2D", (TH, lobe(1))), ("addValue2D", (TH, lobe(3))),
                                                 ("setValue2D", (TH, lobe(2)))]),
    "qt QvPlotPolar": ("qt", "QvPlotPolar", {}, [("setValue2D", (TH, lobe(2))), ("addValue2D", (TH, lobe(1))),
                                                 ("addValue2D", (TH, lobe(3)))]),
    # a panel's view: its pairs (an end at 0 on its log x axis follows the data) and its data
    "tk QvSubPlot": ("tk", "QvSubPlot", GRID, [("setValue2D1", (F, level(1))), ("setXlim", (1, 0, 1500)),
                                               ("setValue2D1", (F / 2, level(2)))]),
    "qt QvSubPlot": ("qt", "QvSubPlot", GRID, [("setValue2DX", (1, F, level(2))), ("setXlim", (1, 0, 1500)),
                                               ("setValue2DX", (1, F * 2, level(1)))]),
}
# the first data of a case, where it is no spectrum set by setValue2D
FIRST = {"QvPlotPolar": ("setValue2D", (TH, lobe(0))), "QvSubPlot": ("setValue2D1", (F, level(0)))}


def views(chart):
    """Counts the limit changes made on the chart's axes (each making of the
    view sets every axis once; a grid's, every panel's); for a polar chart
    the radius set by a scaling to its data.  Counted on the axes' own
    setters: a full redraw clears the axes, and with them the callbacks
    connected to their limit changes (a busy machine may leave the figure
    stale after the first data, so that the next call redraws in full)."""
    n = [0]

    def count(ax, name, emits):
        setter = getattr(ax, name)

        def counted(*a, **k):
            n[0] += emits(k)
            return setter(*a, **k)

        setattr(ax, name, counted)

    if getattr(chart, "ax", None) and chart.ax.name == "polar":
        count(chart.ax, "set_ybound", lambda k: 1)
        return n
    for ax in getattr(chart, "axes", None) or [chart.ax]:
        for name in ("set_xlim", "set_ylim"):
            count(ax, name, lambda k: 1 if k.get("emit", True) else 0)
    return n


def picture(chart):
    """The chart's pixels once the showings it asked for ran."""
    chart.chart.flush_events()
    return np.asarray(chart.chart.buffer_rgba()).copy()


def draws(chart):
    """Counts the showings of the chart's canvas: whole drawings (the blit
    TkAgg's drawing makes inside counted with it) and blits outside one."""
    n, depth = [0], [0]
    canvas = chart.chart
    draw, blit = canvas.draw, canvas.blit

    def drawn(*a, **k):
        n[0] += not depth[0]
        depth[0] += 1
        try:
            return draw(*a, **k)
        finally:
            depth[0] -= 1

    def blitted(*a, **k):
        n[0] += not depth[0]
        return blit(*a, **k)

    canvas.draw, canvas.blit = drawn, blitted
    return n


def host(kit, request):
    """The toolkit's module, a parent shown on screen and its pump."""
    if kit == "tk":
        import vexa.vexaControlls as qv

        return qv, request.getfixturevalue("win"), request.getfixturevalue("tkpump")
    from PyQt5.QtWidgets import QWidget

    import vexa.vexaQTControlls as qv

    app = request.getfixturevalue("qapp")
    parent = QWidget()
    parent.resize(500, 400)
    parent.show()
    request.addfinalizer(parent.deleteLater)
    return qv, parent, lambda ms=50: qpump(app, ms)


# Calls that make the view but draw nothing themselves.
UNSHOWN = {("QvLoglog", "setValue2DFast")}


@pytest.mark.parametrize("case", CASES)
def test_a_batch_of_calls_makes_the_view_once_and_shows_what_calls_one_by_one_show(case, request):
    kit, name, kw, calls = CASES[case]
    qv, parent, pump = host(kit, request)
    plain, batch = (getattr(qv, name)(parent, 10, 10, 400, 300, **kw) for _ in range(2))
    for c in (plain, batch):
        first, args = FIRST.get(name, ("setValue2D", (F, level(0))))
        getattr(c, first)(*args)
    shown, made = [draws(c) for c in (plain, batch)], [views(c) for c in (plain, batch)]
    settle(pump, shown)
    each = []
    for method, args in calls:
        before, was = made[0][0], shown[0][0]
        getattr(plain, method)(*args)
        each.append(made[0][0] - before)
        if (name, method) not in UNSHOWN:  # each call shown before the next
            assert wait_until(lambda: shown[0][0] > was, lambda: pump(10)), method
    assert all(each)
    settle(pump, shown)
    was = shown[1][0]
    queue(batch, calls[:-1])
    getattr(batch, calls[-1][0])(*calls[-1][1])  # runs the backlog first
    # one view, made as the last call alone makes it, read right after the
    # call; the showing waits for the loop
    assert made[1][0] == each[-1] < sum(each)
    for a, b in zip(getattr(batch, "axes", None) or [batch.ax], getattr(plain, "axes", None) or [plain.ax]):
        assert a.get_xlim() == b.get_xlim() and a.get_ylim() == b.get_ylim()
    assert shown[1][0] == was
    assert wait_until(lambda: shown[1][0] > was, lambda: pump(10))
    settle(pump, shown)
    assert shown[1][0] == was + 1
    for a, b in zip(getattr(batch, "axes", None) or [batch.ax], getattr(plain, "axes", None) or [plain.ax]):
        assert a.get_xlim() == b.get_xlim() and a.get_ylim() == b.get_ylim()
        assert (a.get_xscale(), a.get_yscale()) == (b.get_xscale(), b.get_yscale())
    assert np.array_equal(picture(batch), picture(plain))


def test_tk_reused_log_axis_whose_range_reaches_below_0_follows_the_new_data(win, tkpump):
    """An automatic range with an end at or below 0 on a log axis follows the
    data limits, which the update in place must take from the new data."""
    import vexa.vexaControlls as qv

    t = np.linspace(-5, 100, 200)
    reused, fresh = (qv.QvPlot(win, 10, 10, 400, 300, xtype=1) for _ in range(2))
    reused.setValue2D(t, np.sin(t))
    first = reused.ccc
    reused.setValue2D(t * 10, np.sin(t))
    fresh.setValue2D(t * 10, np.sin(t))
    tkpump(50)
    assert reused.ccc is first  # moved in place
    assert reused.ax.get_xlim() == pytest.approx(fresh.ax.get_xlim())
    assert np.array_equal(picture(reused), picture(fresh))


@pytest.mark.parametrize("kit", ["tk", "qt"])
def test_bars_take_new_heights_in_place_after_limit_calls_and_show_a_fresh_charts_picture(kit, request):
    """A limit call turns the y axis from scaling itself to its pair, an
    equal pair turns it back at the next data call: the data calls still move
    the drawn bars and show what a fresh chart given the same calls shows."""
    qv, parent, pump = host(kit, request)
    reused = qv.QvPlotBar(parent, 10, 10, 400, 300)
    reused.setValue2D(F, level(0))
    pump(50)
    rects = list(reused.ax.patches)
    for pair, k in (((-1, 3), 2), ((0, 0), 1)):
        reused.setYlim(*pair)
        reused.setValue2D(F, level(k))
        fresh = qv.QvPlotBar(parent, 10, 10, 400, 300)
        fresh.setYlim(*pair)
        fresh.setValue2D(F, level(k))
        pump(50)
        assert list(reused.ax.patches) == rects  # moved, none made anew
        assert reused.ax.get_ylim() == fresh.ax.get_ylim() and reused.ax.get_xlim() == fresh.ax.get_xlim()
        assert np.array_equal(picture(reused), picture(fresh))
