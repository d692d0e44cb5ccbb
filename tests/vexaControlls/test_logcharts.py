"""QvStem, QvSemilogX, QvSemilogY, QvLoglog: frame, strip, data and limits,
crosshair and pop-up window, with real Tk events."""
import inspect
import threading

import matplotlib.pyplot as plt
from matplotlib.backend_bases import MouseEvent
from matplotlib.colors import to_hex
from matplotlib.figure import Figure
import numpy as np
import pytest

import vexa.vexaControlls as qv
from tests.helpers import wait_until

from .placelog import record_places

CLASSES = ["QvStem", "QvSemilogX", "QvSemilogY", "QvLoglog"]
LOG = ["QvSemilogY", "QvLoglog"]
STRIP = ["ax1", "ax2", "ax3", "ax4", "ax5", "ax0", "ax6", "ax7", "ax8", "ax9", "ax10"]
BUTTONS = [n for n in STRIP if n != "ax0"]


@pytest.fixture
def make(win, tkpump):
    """make(class name, x0, y0, w, h, **kw): a chart on win, shown."""

    def build(name, x0=10, y0=20, w=400, h=300, **kw):
        p = getattr(qv, name)(win, x0, y0, w, h, **kw)
        tkpump(30)
        # a button takes generated presses once it is on screen, and a pointer
        # event maps to the chart's data once the figure has its widget's size
        canvas = p.chart.get_tk_widget()
        until(lambda: all(getattr(p, n).winfo_viewable() for n in BUTTONS) and canvas.winfo_viewable()
              and (canvas.winfo_width(), canvas.winfo_height()) == tuple(round(v) for v in p.fig.bbox.size), tkpump)
        return p

    return build


@pytest.fixture
def tk_errors(tk_root):
    errors = []
    tk_root.report_callback_exception = lambda *a: errors.append(a[1])
    yield errors
    del tk_root.report_callback_exception


def until(cond, tkpump):
    """Runs the Tk loop until cond() holds (however slow the machine)."""
    assert wait_until(cond, lambda: tkpump(10)), "condition not met"


def press(widget, tkpump):
    widget.event_generate("<ButtonPress-1>", x=5, y=5)
    tkpump(10)


def drag(p, tkpump, x, y_mpl):
    """Left button pressed and moved to (x, y_mpl), y counted from the bottom."""
    w = p.chart.get_tk_widget()
    h = w.winfo_height()
    w.event_generate("<ButtonPress-1>", x=x, y=h - y_mpl)
    w.event_generate("<Motion>", x=x, y=h - y_mpl, state=256)
    w.event_generate("<ButtonRelease-1>", x=x, y=h - y_mpl)
    tkpump(20)


class Shown(list):
    """A count read after the chart's showings asked for ran (one turn of its loop)."""

    def __init__(self, p):
        super().__init__([0])
        self.p = p

    def __getitem__(self, i):
        self.p.chart.flush_events()
        return super().__getitem__(i)

    def __setitem__(self, i, v):  # counting anew: the showings asked for before are not counted
        self.p.chart.flush_events()
        super().__setitem__(i, v)


def counting_draws(p):
    p.chart.flush_events()  # counted from a chart that shows its calls so far
    n = Shown(p)
    draw = p.chart.draw

    def counted():
        list.__setitem__(n, 0, list.__getitem__(n, 0) + 1)
        draw()

    p.chart.draw = counted
    return n


def curves(p):
    return [ln for ln in p.ax.lines if ln not in (p.line2 or []) + (p.line3 or [])]


def test_classes_sit_in_the_table_with_their_operations():
    names = list(vars(qv))
    at = [names.index(n) for n in ["QvPlot"] + CLASSES + ["QvKnob"]]
    assert at == sorted(at) and at[4] - at[1] == 3
    ops = ["__init__", "setBorder", "resetDown1", "upDown11", "downDown11", "downDown12", "upDown12", "resetDown2",
           "leftDown21", "rightDown21", "rightDown22", "leftDown22", "delCursor", "setInner1", "setInner",
           "setValue2D", "addValue2D", "setValue2DX", "addValue2DX", "setXlim", "setYlim", "setValue2DFast",
           "setValue2DXFast", "resize"]
    common = ["win", "x0", "y0", "w", "h", "title", "cb1", "cb2", "cf1", "cf2", "cf3", "xlow", "xhigh", "ylow",
              "yhigh", "xarray", "yarray"]
    for n in CLASSES:
        cls = getattr(qv, n)
        assert cls.__bases__ == (object,) and type(cls) is type
        assert [k for k in vars(cls) if not k.startswith("__") or k == "__init__"] == ops
        params = list(inspect.signature(cls).parameters)
        extra = ["xscale", "yscale"] if n == "QvStem" else []
        assert params == common + extra + ["rx", "ry"]


def test_stem_defaults_colours_grid_margins_and_scaling(make):
    p = make("QvStem", 0, 0, 301, 200, rx=0.5)
    assert (p.w, p.h) == (150, 200) and p.fig.bbox.width == 150
    assert to_hex(p.fig.patch.get_facecolor()) == "#003355" and to_hex(p.ax.get_facecolor()) == "#000000"
    assert to_hex(p.ax.xaxis.get_ticklabels()[0].get_color()) == "#ffffff"
    g = p.ax.xaxis.get_gridlines()[0]
    assert g.get_visible() and to_hex(g.get_color()) == "#00eeff"
    assert g.get_linestyle() == "-." and g.get_linewidth() == 0.5
    sp = p.fig.subplotpars
    assert (sp.left, sp.right, sp.top, sp.bottom) == pytest.approx((60 / 150, 1 - 25 / 150, 1 - 10 / 200, 28 / 200))
    assert (p.t, p.x, p.tt, p.xx, p.curve, p.line2, p.line3, p.text2, p.text3, p.ccc) == \
        (0, 0, [], [], 0, 0, 0, 0, 0, None)
    assert (p.xscale, p.yscale) == (0, 0) and p.plt is plt
    assert p.ax0["text"] == "" and p.txt0.place_info()["width"] == "1"


@pytest.mark.parametrize("name", CLASSES[1:])
def test_log_chart_attributes(make, name):
    p = make(name)
    own = {k for k in vars(p) if not k.startswith("ax")}
    base = {"t10", "t20", "x10", "x20", "t1", "t2", "x1", "x2", "x0", "y0", "w", "h", "curve", "t", "x", "tt",
            "xx", "cb1", "cb2", "cf1", "cf2", "cf3", "line2", "line3", "fig", "chart", "txt0"}
    assert own == (base | {"plt", "text2", "text3"} if name == "QvSemilogX" else base)
    assert p.ax.get_xscale() == p.ax.get_yscale() == "linear"  # no curve drawn yet


def test_stem_data_and_limits(make):
    p = make("QvStem")
    p.setValue2DX(0.5, [1, 2, 3])
    segs = p.ax.containers[0].stemlines.get_segments()
    assert [s[0][0] for s in segs] == [0, 0.5, 1.0] and [s[1][1] for s in segs] == [1, 2, 3]
    assert to_hex(p.ax.containers[0].stemlines.get_color()[0]) == "#ffff00"
    with pytest.raises(TypeError):  # an int x has no length
        p.setValue2DX(0.5, 0)
    assert len(p.ax.containers) == 1
    p.addValue2D(np.arange(3.0), np.ones(3))
    p.addValue2DX(1, np.ones(4))
    assert len(p.ax.containers) == 3 and len(p.tt) == 2 and len(p.xx) == 2
    p.setValue2D(np.arange(3.0), 0)  # only stored
    assert (p.t.tolist(), p.x, len(p.ax.containers), len(p.tt)) == ([0, 1, 2], 0, 3, 2)
    with pytest.raises(TypeError, match="^QvStem.setValue2D: t must be an array"):
        p.setValue2D("kept", 0)  # text is refused before anything is stored
    assert p.t.tolist() == [0, 1, 2]
    p.setXlim(10, 0)
    p.setValue2DFast(np.arange(5.0), np.arange(5.0))
    assert p.ax.get_xlim() == (10, 0) and len(p.ax.containers) == 1 and p.tt == [] and p.xx == []
    with pytest.warns(UserWarning):  # the identical pair reaches the axes at once
        p.setXlim(3, 3)
    p.setValue2DXFast(2, np.arange(4.0))
    assert (p.t1, p.t2) == (3, 3) and p.ax.get_xlim()[1] >= 6 and list(p.t) == [0, 2, 4, 6]
    p.setYlim(-1, 5)
    assert p.ax.get_ylim() == (-1, 5)


def test_stem_log_switches_and_fixed_pairs_at_construction(make):
    p = make("QvStem", xscale=1, xlow=2, xhigh=8, ylow=1, yhigh=2)
    assert p.ax.get_xlim() == (2, 8) and p.ax.get_ylim() == (1, 2)
    p.addValue2D(np.arange(1.0, 4.0), np.ones(3))  # the first data made the axes as setValue2D would
    assert p.ax.get_xscale() == "log" and p.ax.get_xlim() == (2, 8) and p.ax.get_ylim() == (1, 2)
    p.setValue2D(np.arange(1.0, 10.0), np.arange(1.0, 10.0))
    assert p.ax.get_xscale() == "log" and p.ax.get_yscale() == "linear" and p.ax.get_xlim() == (2, 8)
    q = make("QvStem", yscale=1)
    q.setValue2D(np.arange(1.0, 4.0), np.arange(1.0, 4.0))
    assert q.ax.get_yscale() == "log"


def test_strip_geometry_same_on_all_four(make):
    for name in CLASSES:
        p = make(name, 100, 50, 400, 301)
        log = record_places(p, STRIP)
        p.resize(1, 1)
        got = {n: (log[n]["x"], log[n]["y"]) for n in ("ax1", "ax5", "ax4", "ax7", "ax6", "ax9")}
        assert got == {"ax1": (478, 130.5), "ax5": (478, 180.5), "ax4": (478, 230.5), "ax7": (240.0, 329),
                       "ax6": (300.0, 329), "ax9": (360.0, 329)}, name
        assert all((log[n]["width"], log[n]["height"]) == (18, 18) for n in BUTTONS)
        assert p.ax1["text"] == "▲" and p.ax1["cursor"] == "sb_up_arrow" and p.ax6["cursor"] == "exchange"
        assert p.ax1["font"] in ("{times new roman} 11", "{Times New Roman} 11")


# class, label, pair attributes, start pair, stored pair, applied pair (None: as stored)
STRIP_CASES = [
    ("QvStem", "ax1", "y", (10, 20), (8.0, 16.0), None),
    ("QvStem", "ax2", "y", (10, 20), (12.5, 25.0), None),
    ("QvStem", "ax3", "y", (0, 10), (0.25, 10.25), None),
    ("QvStem", "ax4", "y", (0, 10), (-0.25, 9.75), None),
    ("QvStem", "ax10", "x", (0, 10), (-0.25, 9.75), None),
    ("QvStem", "ax9", "x", (0, 10), (0.25, 10.25), None),
    ("QvSemilogX", "ax1", "y", (10, 20), (8.0, 16.0), None),
    ("QvSemilogX", "ax10", "x", (1, 100), (1e-11, 97.525), None),
    ("QvSemilogX", "ax7", "x", (1, 100), (0.8, 80.0), None),
    ("QvSemilogY", "ax1", "y", (1, 100), (0.8, 80.0), None),
    ("QvSemilogY", "ax2", "y", (1, 100), (1.25, 125.0), None),
    ("QvSemilogY", "ax3", "y", (1, 100), (3.475, 102.475), None),
    ("QvSemilogY", "ax4", "y", (1, 100), (-1.475, 97.525), None),
    ("QvSemilogY", "ax10", "x", (1e-11, 10), (1e-11, 9.75), None),
    ("QvLoglog", "ax8", "x", (1, 100), (1.25, 125.0), None),
    ("QvLoglog", "ax10", "x", (1, 100), (1e-11, 97.525), None),
]


@pytest.mark.parametrize("name,label,axis,start,stored,applied", STRIP_CASES)
def test_strip_buttons(make, tkpump, name, label, axis, start, stored, applied):
    kw = {"ylow": start[0], "yhigh": start[1]} if axis == "y" else {"xlow": start[0], "xhigh": start[1]}
    p = make(name, **kw)
    press(getattr(p, label), tkpump)
    pair = (p.x1, p.x2) if axis == "y" else (p.t1, p.t2)
    assert pair == pytest.approx(stored)
    lim = p.ax.get_ylim() if axis == "y" else p.ax.get_xlim()
    assert lim == pytest.approx(applied or stored)
    press(p.ax5 if axis == "y" else p.ax6, tkpump)
    assert ((p.x1, p.x2) if axis == "y" else (p.t1, p.t2)) == start


def test_strip_with_automatic_pairs_and_direct_x_reset(make, tkpump):
    p = make("QvLoglog")
    p.setValue2D(np.arange(1.0, 10.0), np.arange(1.0, 10.0))
    before = (p.ax.get_xlim(), p.ax.get_ylim())
    for n in BUTTONS:
        press(getattr(p, n), tkpump)
    assert (p.ax.get_xlim(), p.ax.get_ylim()) == before
    assert (p.t1, p.t2, p.x1, p.x2) == (0, 0, 0, 0)
    # called directly in one go, the handlers redraw once, on the next turn of the loop
    draws = counting_draws(p)
    for h in ("upDown11", "downDown11", "downDown12", "upDown12", "resetDown1", "leftDown21", "rightDown21",
              "rightDown22", "leftDown22", "resetDown2"):
        getattr(p, h)(None)
    assert draws[0] == 1 and (p.ax.get_xlim(), p.ax.get_ylim()) == before
    q = make("QvSemilogY", xlow=-5, xhigh=5)
    q.setXlim(1, 2)
    press(q.ax6, tkpump)  # the reset goes to the axes without the guard
    assert (q.t1, q.t2) == (-5, 5) and q.ax.get_xlim() == (-5, 5)
    press(q.ax7, tkpump)
    assert (q.t1, q.t2) == (1e-11, 4.0)


@pytest.mark.parametrize("name", LOG)
def test_log_chart_layout_and_resize(make, tkpump, name):
    p = make(name, 20, 30, 660, 400)
    log = record_places(p, STRIP)
    p.resize(1, 1)
    assert {n: log[n]["x"] for n in ("ax1", "ax2", "ax5", "ax3", "ax4")} == dict.fromkeys(
        ("ax1", "ax2", "ax5", "ax3", "ax4"), 658)
    assert [log[n]["y"] for n in ("ax1", "ax2", "ax5", "ax3", "ax4")] == [160, 180, 210, 240, 260]
    assert [log[n]["x"] for n in ("ax7", "ax8", "ax6", "ax10", "ax9")] == [290, 320, 350, 380, 410]
    assert {log[n]["y"] for n in ("ax7", "ax8", "ax6", "ax10", "ax9")} == {408}
    assert (log["ax0"]["x"], log["ax0"]["y"], log["ax0"]["width"], log["ax0"]["height"]) == \
        pytest.approx((250, 406, 200, 22))
    first = {n: dict(log[n]) for n in STRIP}
    p.resize(1.5, 0.5)
    tkpump(30)
    assert [log[n]["y"] for n in ("ax1", "ax2", "ax5", "ax3", "ax4")] == [45, 65, 95, 125, 145]
    assert log["ax1"]["x"] == 998
    assert [log[n]["x"] for n in ("ax7", "ax8", "ax6", "ax10", "ax9")] == [465, 495, 525, 555, 585]
    assert log["ax7"]["y"] == 193
    assert (log["ax0"]["x"], log["ax0"]["y"], log["ax0"]["width"]) == pytest.approx((375, 191, 300))
    w = p.chart.get_tk_widget()
    assert (w.winfo_x(), w.winfo_y(), w.winfo_width(), w.winfo_height()) == (30, 15, 990, 200)
    sp = p.fig.subplotpars
    assert (sp.left, sp.right, sp.top, sp.bottom) == pytest.approx((60 / 990, 1 - 25 / 990, 0.95, 0.14))
    assert (p.x0, p.y0, p.w, p.h) == (20, 30, 660, 400)
    p.resize(1, 1)
    tkpump(30)
    assert {n: log[n] for n in STRIP} == first
    assert (w.winfo_x(), w.winfo_y(), w.winfo_width(), w.winfo_height()) == (20, 30, 660, 400)


SETXLIM_CASES = [((0, 100), (1e-11, 100)), ((-5, 0), (1e-11, 2e-11)), ((-5, 5), (1e-11, 5)),
                 ((-2, -1), (1e-11, 2e-11)), ((100, 0), (100, 2e-11))]


@pytest.mark.parametrize("name", CLASSES[1:])
def test_guarded_limits(make, name):
    p = make(name, xlow=0, xhigh=1000)
    for args, pair in SETXLIM_CASES:
        p.setXlim(*args)
        assert (p.t1, p.t2) == pair and p.ax.get_xlim() == pair
    assert (p.t10, p.t20) == (0, 1000)
    draws = counting_draws(p)
    p.setXlim(3, 3)
    p.setYlim(0, 0)
    assert draws[0] == 0 and (p.t1, p.t2, p.x1, p.x2) == (100, 2e-11, 0, 0)
    p.setYlim(-1, 1)
    assert (p.x1, p.x2) == (-1, 1) and draws[0] == 1


@pytest.mark.parametrize("name", CLASSES[1:])
def test_log_chart_data(make, name):
    p = make(name)
    t, x = np.arange(1.0, 11.0), np.arange(1.0, 11.0) ** 2
    draws = counting_draws(p)
    p.setValue2D(t, x)
    assert draws[0] == 1 and len(curves(p)) == 1 and to_hex(p.ax.lines[0].get_color()) == "#ffff00"
    log = {"QvSemilogX": ("log", "linear"), "QvSemilogY": ("linear", "log"), "QvLoglog": ("log", "log")}[name]
    assert (p.ax.get_xscale(), p.ax.get_yscale()) == log
    p.addValue2D(t, x + 1)
    p.addValue2DX(1, x + 2)
    assert len(curves(p)) == 3 and len(p.tt) == 2
    p.setValue2DFast(t, x * 2)
    p.setValue2DXFast(1, x * 3)
    assert len(curves(p)) == 4 and np.array_equal(p.curve[0].get_ydata(), x * 3)
    p.setValue2D(t, x)
    assert len(curves(p)) == 1 and p.tt == [] and p.xx == []
    # the fast curve was cleared with the axes; the next one replaces nothing else
    p.setValue2DFast(t, x)
    p.setValue2DFast(t, x * 2)
    assert len(curves(p)) == 2
    # a failing fast call leaves a removed line in curve; the next one goes on
    with pytest.raises(ValueError):
        p.setValue2DFast(t, x[:3])
    p.setValue2DFast(t, x * 4)
    assert len(curves(p)) == 2
    # a float is data, an int only stored
    p.setValue2D(0.5, 2.0)
    assert len(curves(p)) == 1
    p.setValue2DFast(t, 0)
    assert (p.t is t, p.x, len(curves(p))) == (True, 0, 1)
    draws[0] = 0
    p.setValue2DFast(t, x)
    assert draws[0] == (0 if name == "QvLoglog" else 1)


@pytest.mark.parametrize("name", CLASSES[1:])
def test_drawing_setValue2D_renders_once_with_or_without_fixed_pairs(make, name):
    p = make(name)
    draws = counting_draws(p)
    p.setValue2D(np.arange(1.0, 5.0), np.arange(1.0, 5.0))
    assert draws[0] == 1
    q = make(name, xlow=1, xhigh=10, ylow=1, yhigh=100)
    draws = counting_draws(q)
    q.setValue2D(np.arange(1.0, 5.0), np.arange(1.0, 5.0))
    assert draws[0] == 1 and q.ax.get_xlim() == (1, 10) and q.ax.get_ylim() == (1, 100)


def test_semilogx_constructor_limits_reach_the_axes_with_the_first_data(make):
    p = make("QvSemilogX", xlow=0, xhigh=1000, ylow=-1, yhigh=1,
             xarray=np.arange(1.0, 5.0), yarray=np.zeros(4))
    # the stand-in of the lower limit 0 is stored; the log axis ignores it, as matplotlib ignores a 0
    assert (p.t1, p.t2, p.t10) == (1e-11, 1000, 0) and p.ax.get_xlim()[1] == 1000
    plain = Figure().add_subplot()
    plain.semilogx(np.arange(1.0, 5.0), np.zeros(4))
    assert p.ax.get_xlim()[0] == pytest.approx(plain.get_xlim()[0])
    q = make("QvSemilogX", xlow=1, xhigh=100)
    assert q.ax.get_xlim() == (0, 1)  # nothing applied without data


# class, kwargs, widget size, event position, read-out
CROSSHAIR_CASES = [
    ("QvStem", dict(xlow=0, xhigh=10, ylow=-1, yhigh=1), (685, 340), (360, 180), "5.000000 , 0.000000"),
    ("QvStem", dict(xlow=1, xhigh=100, ylow=-1, yhigh=1), (685, 340), (360, 180), "50.500000 , 0.000000"),
    ("QvSemilogX", dict(xlow=1, xhigh=100, ylow=-1, yhigh=1), (685, 340), (360, 180), "10.000000 , 0.000000"),
    ("QvLoglog", dict(xlow=1, xhigh=1000, ylow=1, yhigh=100), (585, 440), (310, 230), "31.622777 , 10.000000"),
    ("QvSemilogY", dict(xlow=1e-11, xhigh=100, ylow=1, yhigh=100), (585, 440), (310, 230),
     "50.000000 , 10.000000"),
]


@pytest.mark.parametrize("name,kw,size,at,text", CROSSHAIR_CASES)
def test_crosshair_read_out(make, tkpump, name, kw, size, at, text):
    p = make(name, 100, 50, *size, **kw)
    log = record_places(p, ["txt0"])
    drag(p, tkpump, *at)
    assert p.txt0["text"] == text
    xv, yv = (float(v) for v in text.split(" , "))
    assert p.line3[0].get_xdata() == pytest.approx([xv, xv]) and p.line2[0].get_ydata() == pytest.approx([yv, yv])
    assert list(p.line2[0].get_xdata()) == [kw["xlow"], kw["xhigh"]]
    assert to_hex(p.line2[0].get_color()) == "#00eeff" and p.line2[0].get_linewidth() == 1
    W = size[0]
    assert log["txt0"] == pytest.approx({"x": 100 + 2 * W / 3 - 24, "y": 64, "width": W / 3, "height": 20})


@pytest.mark.parametrize("name", ["QvSemilogX", "QvStem"])
def test_a_shown_crosshair_never_widens_the_automatic_axis_a_limit_call_scales(make, tkpump, name):
    t, x = np.arange(1.0, 101.0), np.sin(np.arange(100.0) / 9)
    p, ref = (make(name, 100, 50, 685, 340, xlow=1, xhigh=100) for _ in range(2))
    for c in (p, ref):
        c.setValue2D(t, x)
    drag(p, tkpump, 360, 180)
    assert p.line2 != 0 and p.line2[0] in p.ax.lines
    for c in (p, ref):
        c.setXlim(2, 50)
    assert p.ax.get_ylim() == pytest.approx(ref.ax.get_ylim()) and p.line2[0] in p.ax.lines


def test_crosshair_label_place_of_the_log_example(make, tkpump):
    p = make("QvLoglog", 20, 30, 585, 440, xlow=1, xhigh=1000, ylow=1, yhigh=100)
    log = record_places(p, ["txt0"])
    drag(p, tkpump, 310, 230)
    assert log["txt0"] == pytest.approx({"x": 386, "y": 44, "width": 195, "height": 20})


def test_stem_log_axis_crosshair_follows_the_pointer(make, tkpump):
    p = make("QvStem", 100, 50, 685, 340, xlow=1, xhigh=100, ylow=-1, yhigh=1, xscale=1)
    p.setValue2D(np.arange(1.0, 100.0), np.zeros(99))
    drag(p, tkpump, 360, 180)
    assert p.txt0["text"] == "10.000000 , 0.000000"


@pytest.mark.parametrize("name", CLASSES)
def test_crosshair_follows_the_pointer_with_automatic_pairs(make, tkpump, name):
    p = make(name, 0, 0, 485, 340)
    p.setValue2D(np.arange(1.0, 101.0), np.arange(1.0, 101.0))
    lims = (p.ax.get_xlim(), p.ax.get_ylim())
    for x, y in ((110, 80), (300, 250), (460, 300)):
        drag(p, tkpump, x, y)
        fx, fy = (x - 60) / 400, (y - 30) / 300
        (a, b), (c, d) = lims
        xlog, ylog = p.ax.get_xscale() == "log", p.ax.get_yscale() == "log"
        xv = 10 ** (np.log10(a) + fx * np.log10(b / a)) if xlog else a + fx * (b - a)
        yv = 10 ** (np.log10(c) + fy * np.log10(d / c)) if ylog else c + fy * (d - c)
        assert p.txt0["text"] == "{:.6f} , {:.6f}".format(xv, yv)
        assert (p.ax.get_xlim(), p.ax.get_ylim()) == lims  # the crosshair never widens the view
    # the crosshair's pixel meets the pointer horizontally
    px = p.ax.transData.transform((p.line3[0].get_xdata()[0], 1))[0]
    assert px == pytest.approx(460, abs=1.5)


@pytest.mark.parametrize("name", CLASSES)
def test_no_motion_raises(make, tkpump, tk_errors, name):
    p = make(name)
    drag(p, tkpump, 200, 150)  # all limits 0
    if name != "QvStem":
        assert p.line2 == 0 and p.txt0.place_info()["width"] == "1"
    q = make(name, xlow=-1, xhigh=1, ylow=-1, yhigh=1)
    drag(q, tkpump, 200, 150)
    for size in ({"width": 85}, {"height": 40}):
        r = make(name, xlow=1, xhigh=10, ylow=1, yhigh=10)
        drag(r, tkpump, 200, 150)
        r.chart.get_tk_widget().place(**size)
        tkpump(30)
        drag(r, tkpump, 20, 20)
        assert r.line2 == 0 and r.txt0.place_info()["width"] == "1"
    assert tk_errors == []


@pytest.mark.parametrize("name", CLASSES)
def test_crosshair_lifecycle(make, tkpump, tk_errors, name):
    p = make(name, xlow=1, xhigh=10, ylow=1, yhigh=10)
    p.setValue2D(np.arange(1.0, 11.0), np.arange(1.0, 11.0))
    drag(p, tkpump, 200, 150)
    first = p.line2
    assert first != 0 and p.txt0.place_info()["width"] != "1"
    w = p.chart.get_tk_widget()
    w.event_generate("<Motion>", x=100, y=100)  # no button held
    tkpump(20)
    assert p.line2 is first
    p.setValue2D(np.arange(1.0, 11.0), np.arange(1.0, 11.0))  # clears the lines, keeps the read-out
    assert p.txt0.place_info()["width"] != "1"
    press(p.ax1, tkpump)
    assert p.line2 == 0 and p.line3 == 0 and p.txt0.place_info()["width"] == "1"
    drag(p, tkpump, 200, 150)
    n = len(p.ax.lines)
    p.resize(1, 1)
    assert p.line2 == 0 and len(p.ax.lines) == n - 2
    p.delCursor()
    p.delCursor()
    assert tk_errors == []


@pytest.mark.parametrize("name,call", [("QvStem", None), ("QvSemilogX", ("log", "linear")),
                                       ("QvSemilogY", ("linear", "log")), ("QvLoglog", ("log", "log"))])
def test_double_click_opens_one_new_popup_each_time(make, tkpump, name, call):
    plt.close("all")
    p = make(name, xlow=2, xhigh=3, xscale=1) if name == "QvStem" else make(name, xlow=2, xhigh=3)
    t, x = np.arange(1.0, 5.0), np.array([1.0, 3.0, 2.0, 5.0])
    p.setValue2D(t, x)
    w = p.chart.get_tk_widget()
    w.event_generate("<ButtonPress-1>", x=100, y=100)
    w.event_generate("<ButtonRelease-1>", x=100, y=100)
    tkpump(10)
    assert plt.get_fignums() == []
    single = MouseEvent("button_press_event", p.chart, 100, 100, button=1, dblclick=False)
    assert p.setInner(single) == 0
    for k in (1, 2):
        for _ in range(2):  # far from the last press: a new double click
            w.event_generate("<ButtonPress-3>", x=100 * k, y=100)
            w.event_generate("<ButtonRelease-3>", x=100 * k, y=100)
        tkpump(10)
        assert len(plt.get_fignums()) == k
    ax = plt.gcf().axes[0]
    if call is None:
        assert len(ax.containers) == 1 and ax.get_xscale() == "linear"
        assert np.array_equal(ax.containers[0].markerline.get_ydata(), x)
    else:
        assert (ax.get_xscale(), ax.get_yscale()) == call and np.array_equal(ax.lines[0].get_ydata(), x)
    assert ax.get_xlim()[0] < 2  # none of the chart's limits
    plt.close("all")


@pytest.mark.parametrize("name", ["QvStem", "QvSemilogY"])
def test_setters_off_the_tk_thread_run_on_it(make, tkpump, name):
    p = make(name)
    seen = []
    draw = p.chart.draw

    def spy():
        seen.append(threading.current_thread() is threading.main_thread())
        draw()

    p.chart.draw = spy

    def worker():
        for k in range(1, 6):
            p.setValue2DX(1, np.arange(1.0, 11.0) * k)
        for _ in range(3):
            p.addValue2DX(1, np.arange(1.0, 11.0))
        p.setYlim(1, 100)

    th = threading.Thread(target=worker)
    th.start()
    # the worker never waits for the window: its calls run, and the chart draws, once the loop turns
    assert wait_until(lambda: not th.is_alive() and (p.x1, p.x2) == (1, 100) and seen, lambda: tkpump(10))
    assert all(seen)
    assert np.array_equal(p.x, np.arange(1.0, 11.0) * 5) and len(p.tt) == 3


@pytest.mark.parametrize("code", [59, 60, 61, 62])
def test_designer_defaults_construct_and_take_their_inputs(win, tkpump, tk_errors, code):
    """What a generated script does with codes 59-62: the catalogue's
    constructor text, data through the offered inputs, a drag, a double click."""
    import vexa.vexaCodeGenerator as gen

    plt.close("all")
    name, par, _, w, h = gen.getInitControlPar(code, 1)
    p = eval("qv.{}(win, 0, 0, {}, {}, {})".format(gen.typeToName(code), w, h, par))
    tkpump(30)
    t = np.linspace(1, 5000, 500)
    for inp in [i for i in gen.setMenu1(name) if i]:
        getattr(p, inp)(*((t, np.sqrt(t)) if inp == "setValue2D" else (10, np.sqrt(t))))
    tkpump(30)
    drag(p, tkpump, 300, 100)
    assert p.txt0["text"] != ""
    w = p.chart.get_tk_widget()
    for _ in range(2):
        w.event_generate("<ButtonPress-1>", x=300, y=100)
        w.event_generate("<ButtonRelease-1>", x=300, y=100)
    tkpump(20)
    assert len(plt.get_fignums()) == 1 and tk_errors == []
    plt.close("all")
