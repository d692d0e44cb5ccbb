"""Strip, zoom and reset buttons called from a worker are handed over as a
GUI-thread call is run: after the worker's own earlier calls still pending,
in order, with the limits the same calls give on the GUI thread, and no
drawing off the GUI thread."""
import threading

import numpy as np
import pytest

from tests.helpers import drained, from_worker, pump

import vexa.vexaControlls as qv

T = np.linspace(1.0, 9.0, 50)
X = 2.0 + np.sin(T)
STRIP = ["resetDown1", "upDown11", "downDown11", "downDown12", "upDown12",
         "resetDown2", "leftDown21", "rightDown21", "rightDown22", "leftDown22"]
Y_ONLY = STRIP[:5]
LIMITS = dict(xlow=0, xhigh=10, ylow=0.5, yhigh=20)


def drawn_on(chart):
    """The threads of every drawing and blit of the chart's canvas."""
    threads = []
    canvas = chart.chart
    for owner, name in ((canvas, "draw"), (canvas, "blit"), (canvas, "draw_idle"), (canvas.figure, "draw")):
        plain = getattr(owner, name)

        def seen(*a, _plain=plain, **k):
            threads.append(threading.current_thread())
            return _plain(*a, **k)
        setattr(owner, name, seen)
    return threads


def state(p):
    return (p.t1, p.t2, p.x1, p.x2), tuple(p.ax.get_xlim()), tuple(p.ax.get_ylim())


def calls(p, button):
    p.setXlim(2, 8)
    p.setYlim(1, 5)
    getattr(p, button)(None)


CASES = ([("QvPlot", {}, b) for b in STRIP] + [("QvSemilogX", {}, b) for b in STRIP]
         + [("QvStem", {}, b) for b in ("leftDown21", "upDown12", "resetDown2")]
         + [("QvPlotBar", {}, b) for b in Y_ONLY])


@pytest.mark.parametrize("cls, kw, button", CASES, ids=["%s-%s" % (c, b) for c, _k, b in CASES])
def test_a_strip_button_from_a_worker_acts_as_on_the_gui_thread(win, tk_root, cls, kw, button):
    def make():
        p = getattr(qv, cls)(win, 0, 0, 400, 300, **LIMITS, **kw)
        p.setValue2D(T, X)
        tk_root.update()
        return p

    ref = make()
    calls(ref, button)
    tk_root.update()
    p = make()
    threads = drawn_on(p)
    assert from_worker(lambda: calls(p, button)) is None  # queued at once: its earlier calls still pending
    assert drained(lambda ms: pump(tk_root, ms), p)
    tk_root.update()
    assert state(p) == state(ref)
    assert threads and all(t is threading.main_thread() for t in threads)


def test_a_workers_zoom_keeps_its_limits_with_the_data_after_it(win, tk_root):
    """The issue's case: setXlim(2, 8) then a zoom in, from a worker, shows
    1.6 ... 6.4, and later data of the worker keep it."""
    p = qv.QvPlot(win, 0, 0, 400, 300, **LIMITS)
    p.setValue2D(T, X)
    tk_root.update()

    assert from_worker(lambda: (p.setXlim(2, 8), p.leftDown21(None), p.setValue2D(T, 2 * X))) is None
    assert drained(lambda ms: pump(tk_root, ms), p)
    tk_root.update()
    assert (p.t1, p.t2) == (1.6, 6.4) and p.ax.get_xlim() == (1.6, 6.4)
    assert np.array_equal(p.ax.lines[0].get_ydata(), 2 * X)


F = np.linspace(0, 4000, 65)
SIGNAL = np.sin(np.arange(4096) * 0.3)
# (class, construction, the worker's earlier call, the state the operations set, operations)
OTHERS = [
    ("QvPlotFast", (), lambda p: p.setValue2DX(1e-4, SIGNAL[:400]), ("xmin", "xmax", "ymin", "ymax", "fLeft", "fRight"),
     ["upDown", "downDown", "resetDown", "leftDown1", "rightDown1", "leftDown2", "rightDown2"]),
    ("QvwaterFall", (), lambda p: p.addFrame(8, F, np.abs(np.sin(F)), 0), ("xDist", "yDist", "zDist", "fscale"),
     ["upZ", "downZ", "upF", "downF", "reset"]),
    ("QvSpecgram", ("#000000", "#ffffff", "#ffff00", 1 / 8000, SIGNAL[:2048], 256, 0, 60, "jet"),
     lambda p: p.setValue2DX(1 / 8000, SIGNAL), ("st", "mode", "cmap", "x1", "x2", "y1", "y2"),
     ["yPress", "xPress", "upDown11", "downDown11", "downDown12", "upDown12", "resetDown1", "setMode", "setMap"]),
]


@pytest.mark.parametrize("cls, args, first, names, ops", OTHERS, ids=[o[0] for o in OTHERS])
def test_zoom_and_theme_operations_from_a_worker_run_after_its_pending_calls(win, tk_root, cls, args, first, names,
                                                                            ops):
    def make():
        p = getattr(qv, cls)(win, 0, 0, 400, 300, *args)
        tk_root.update()
        return p

    def held(p):
        return tuple(getattr(p, n) for n in names)

    for op in ops:
        ref = make()
        first(ref)
        getattr(ref, op)(None)
        tk_root.update()
        p = make()
        before = held(p)
        steps = []
        assert from_worker(lambda: (first(p), getattr(p, op)(None), steps.append(held(p)))) is None, op
        assert steps == [before], op  # handed over: nothing ran on the worker
        assert drained(lambda ms: pump(tk_root, ms), p)
        tk_root.update()
        assert held(p) == held(ref), op


@pytest.mark.parametrize("cls, kw", [("QvSemilogX", {}), ("QvPlot", {"xtype": 1}), ("QvStem", {"xscale": 1})],
                         ids=["QvSemilogX", "QvPlot", "QvStem"])
def test_a_workers_data_is_checked_against_the_pair_its_pending_step_gives(win, tk_root, tk_errors, cls, kw):
    """A shift of (0.01, 10) puts the low end below 0, where it follows the
    data: data with no time above 0 is then refused, on the GUI thread one
    by one and in the worker whose step still waits, and nothing changes."""
    def make():
        p = getattr(qv, cls)(win, 0, 0, 400, 300, **kw)
        p.setValue2D(T, X)
        tk_root.update()
        return p

    ref = make()
    ref.setXlim(0.01, 10)
    ref.rightDown22(None)
    with pytest.raises(ValueError, match=r"^%s\.setValue2D: t must be an array with a value above 0" % cls):
        ref.setValue2D(-T, X)
    tk_root.update()
    p = make()
    got = from_worker(lambda: (p.setXlim(0.01, 10), p.rightDown22(None), p.setValue2D(-T, X)))
    assert isinstance(got, ValueError) and str(got).startswith("%s.setValue2D: " % cls)
    assert drained(lambda ms: pump(tk_root, ms), p)
    tk_root.update()
    assert tk_errors == []
    assert state(p) == state(ref)
    assert np.array_equal(p.ax.lines[0].get_xdata(), T)
