"""QvPlot: figure and strip geometry, strip handlers, data operations,
limits, resize, crosshair and pop-up window, with real Tk events."""
import inspect
import threading

import matplotlib.pyplot as plt
from matplotlib.colors import to_hex
import numpy as np
import pytest

import vexa.vexaControlls as qv
from tests.helpers import drained

from .placelog import record_places


@pytest.fixture
def chart(win, tkpump):
    """A 400 x 300 chart at (10, 20), shown."""

    def make(**kw):
        p = qv.QvPlot(win, 10, 20, 400, 300, **kw)
        tkpump(30)
        return p

    return make


def press(widget, tkpump):
    widget.event_generate("<ButtonPress-1>", x=5, y=5)
    tkpump(10)


STRIP = ["ax1", "ax2", "ax3", "ax4", "ax5", "ax0", "ax6", "ax7", "ax8", "ax9", "ax10"]


def test_class_shape():
    assert qv.QvPlot.__bases__ == (object,)
    names = [k for k in vars(qv.QvPlot) if not k.startswith("__") or k == "__init__"]
    assert names == [
        "__init__", "setBorder", "resetDown1", "upDown11", "downDown11", "downDown12", "upDown12",
        "resetDown2", "leftDown21", "rightDown21", "rightDown22", "leftDown22", "delCursor", "setInner1",
        "setInner", "setValue2D_old", "setValue2D", "addValue2D", "setValue2DX", "addValue2DX", "setXlim",
        "setYlim", "setValue2DFast", "setValue2DXFast", "resize", "addValue2D1", "addValue2DX1"]


# The constructor parameters of the matplotlib 2-D charts: the common list,
# then each class's own ones, then rx, ry; all positional or keyword.
E = inspect.Parameter.empty
COMMON = [("self", E), ("win", E), ("x0", E), ("y0", E), ("w", E), ("h", E), ("title", ""), ("cb1", "#003355"),
          ("cb2", "#000000"), ("cf1", "#ffffff"), ("cf2", "#00eeff"), ("cf3", "#ffff00")] + \
         [(n, 0) for n in ("xlow", "xhigh", "ylow", "yhigh", "xarray", "yarray")]


@pytest.mark.parametrize("name,own", [("QvPlot", ["xtype", "ytype"]), ("QvStem", ["xscale", "yscale"]),
                                      ("QvSemilogX", []), ("QvSemilogY", []), ("QvLoglog", []), ("QvPlotBar", [])])
def test_chart_constructor_parameters(name, own):
    init = getattr(qv, name).__init__
    want = COMMON + [(n, 0) for n in own] + [("rx", 1), ("ry", 1)]
    got = [(p.name, p.default, type(p.default), p.kind) for p in inspect.signature(init).parameters.values()]
    assert got == [(n, d, type(d), inspect.Parameter.POSITIONAL_OR_KEYWORD) for n, d in want]
    assert init.__qualname__ == name + ".__init__"


def test_construction_geometry_strip_and_margins(chart):
    p = chart()
    assert (p.x0, p.y0, p.w, p.h) == (10, 20, 400, 300)
    w = p.chart.get_tk_widget()
    assert (w.winfo_x(), w.winfo_y(), w.winfo_width(), w.winfo_height()) == (10, 20, 400, 300)
    where = {n: (int(getattr(p, n).place_info()["x"]), int(getattr(p, n).place_info()["y"])) for n in STRIP}
    assert where["ax1"] == (388, 100) and where["ax2"] == (388, 120) and where["ax5"] == (388, 150)
    assert where["ax3"] == (388, 180) and where["ax4"] == (388, 200)
    assert [where[n] for n in ("ax7", "ax8", "ax6", "ax10", "ax9")] == [(150, 298), (180, 298), (210, 298),
                                                                       (240, 298), (270, 298)]
    texts = [getattr(p, n)["text"] for n in ("ax1", "ax2", "ax5", "ax3", "ax4", "ax7", "ax8", "ax6", "ax10", "ax9")]
    assert texts == ["▲", "▼", "↺", "▼", "▲", "◄", "►", "↺", "►", "◄"]
    assert p.ax1["cursor"] == "sb_up_arrow" and p.ax6["cursor"] == "exchange"
    sp = p.fig.subplotpars
    assert (sp.left, sp.right) == (0.15, 0.9375)
    assert sp.top == pytest.approx(1 - 10 / 300) and sp.bottom == pytest.approx(28 / 300)
    assert (p.t1, p.t2, p.x1, p.x2, p.ccc, p.add, p.tt, p.xx, p.line2, p.line3) == (0, 0, 0, 0, None, 0, [], [], 0, 0)
    assert p.plt is plt and p.fig.get_facecolor()[:3] == pytest.approx((0, 0x33 / 255, 0x55 / 255))


def test_fractional_strip_positions_go_to_place_unrounded(win, tkpump):
    p = qv.QvPlot(win, 0, 0, 400, 301)
    log = record_places(p, STRIP)
    p.resize(1, 1)
    assert log["ax1"]["y"] == 80.5
    assert log["ax0"]["x"] == pytest.approx(200 - 400 / 6.6) and log["ax0"]["width"] == pytest.approx(400 / 3.3)
    q = qv.QvPlot(win, 7, 0, 100, 100, rx=1.5)
    assert q.x0 == 10


# label, pair attributes, start pair, expected pair
STRIP_CASES = [
    ("ax1", ("x1", "x2"), (10, 20), (8.0, 16.0)),
    ("ax1", ("x1", "x2"), (-1, 1), (-0.8, 0.8)),
    ("ax2", ("x1", "x2"), (10, 20), (12.5, 25.0)),
    ("ax3", ("x1", "x2"), (0, 10), (0.25, 10.25)),
    ("ax4", ("x1", "x2"), (0, 10), (-0.25, 9.75)),
    ("ax10", ("t1", "t2"), (0, 10), (-0.25, 9.75)),
    ("ax9", ("t1", "t2"), (0, 10), (0.25, 10.25)),
    ("ax7", ("t1", "t2"), (10, 20), (8.0, 16.0)),
    ("ax8", ("t1", "t2"), (10, 20), (12.5, 25.0)),
]


@pytest.mark.parametrize("label,attrs,start,expected", STRIP_CASES)
def test_strip_buttons_change_and_apply_the_pairs(chart, tkpump, label, attrs, start, expected):
    kw = {"ylow": start[0], "yhigh": start[1]} if attrs[0] == "x1" else {"xlow": start[0], "xhigh": start[1]}
    p = chart(**kw)
    press(getattr(p, label), tkpump)
    assert (getattr(p, attrs[0]), getattr(p, attrs[1])) == expected
    lim = p.ax.get_ylim() if attrs[0] == "x1" else p.ax.get_xlim()
    assert lim == pytest.approx(expected)
    # the reset button of that axis returns to the construction pair
    press(p.ax5 if attrs[0] == "x1" else p.ax6, tkpump)
    assert (getattr(p, attrs[0]), getattr(p, attrs[1])) == start


def test_automatic_pairs_stay_automatic(chart, tkpump):
    p = chart(ylow=5, yhigh=5)
    p.setValue2D(np.arange(10.0), np.sin(np.arange(10.0)))
    for n in ("ax1", "ax2", "ax3", "ax4", "ax5", "ax6", "ax7", "ax8", "ax9", "ax10"):
        press(getattr(p, n), tkpump)
    assert (p.t1, p.t2, p.x1, p.x2) == (0, 0, 5, 5)
    assert p.ax.get_xlim() == (0, 9)


def test_y_reset_after_setYlim_keeps_axes_until_next_data(chart, tkpump):
    p = chart()
    p.setYlim(-1, 1)
    press(p.ax5, tkpump)
    assert (p.x1, p.x2) == (0, 0) and p.ax.get_ylim() == (-1, 1)
    p.setValue2D(np.arange(3.0), np.array([0.0, 4.0, 2.0]))
    assert p.ax.get_ylim() == (0, 4)


@pytest.mark.parametrize("samples,ylim", [
    ([2.0] * 4, (1.8, 2.2)),
    ([-2.0] * 4, (-2.2, -1.8)),                     # never turned over
    ([1.0, np.nan, 3.0, np.inf, -np.inf], (1.0, 3.0)),  # non-finite samples left out
    ([0.5, 0.25, 1.5], (0.25, 1.5)),
])
def test_automatic_y_range(chart, samples, ylim):
    p = chart()
    x = np.array(samples)
    t = np.arange(len(x)) * 0.333
    p.setValue2D(t, x)
    assert p.ax.get_ylim() == pytest.approx(ylim)
    shown = t[np.isfinite(x)]  # a point not drawn does not count
    assert p.ax.get_xlim() == pytest.approx((shown.min(), shown.max()))


def test_fixed_pairs_are_applied_as_stored(chart):
    p = chart(xlow=5, xhigh=1, ylow=-3, yhigh=3)
    p.setValue2D(np.arange(10), np.zeros(10))
    assert p.ax.get_xlim() == (5, 1) and p.ax.get_ylim() == (-3, 3)
    with pytest.warns(UserWarning):  # the identical pair is applied at once
        p.setXlim(0, 0)
    p.setValue2D(np.linspace(0, 0.999, 1000), np.ones(1000))
    assert p.ax.get_xlim() == (0, 0.999)
    p.resetDown2(None)
    assert (p.t1, p.t2) == (5, 1)


def test_data_state_main_curve_and_added_curves(chart):
    p = chart()
    t, x = np.arange(5.0), np.arange(5.0) ** 2
    p.setValue2D(t, x, "#ff0000", 3)
    assert to_hex(p.ccc.get_color()) == "#ff0000" and p.ccc.get_linewidth() == 3
    assert np.array_equal(p.ccc.get_ydata(), x) and p.add == 0
    p.addValue2D(t, x + 1)
    p.addValue2DX(1.0, x + 2)
    assert len(p.tt) == 2 and len(p.xx) == 2 and p.add == 1 and len(p.ax.lines) == 3
    assert p.ax.get_ylim() == (0, 18)  # the automatic range covers the added curves
    p.addValue2D1(t, x, "#00ff00")
    assert p.add == 1 and len(p.tt) == 3
    # the int guard changes nothing but t and x
    p.setValue2D(np.arange(2.0), 0)
    assert (p.t.tolist(), p.x, len(p.ax.lines), len(p.tt)) == ([0, 1], 0, 4, 3)
    with pytest.raises(TypeError, match="^QvPlot.setValue2D: t must be an array"):
        p.setValue2D("keep", 0)  # text is refused before anything is stored
    assert p.t.tolist() == [0, 1]
    p.setValue2D(t, x)
    assert (len(p.ax.lines), p.tt, p.xx, p.add) == (1, [], [], 0)
    assert to_hex(p.ccc.get_color()) == "#ffff00"


def test_step_variants_and_old_form(chart):
    p = chart()
    p.setValue2DX(0.5, np.arange(4.0))
    assert list(p.t) == [0, 0.5, 1.0, 1.5]
    p.setValue2DXFast(2, np.arange(3.0))
    assert list(p.t) == [0, 2, 4]
    p.setValue2DFast(np.arange(3.0), np.ones(3))
    assert np.array_equal(p.x, np.ones(3))
    with pytest.raises(TypeError):  # an int x has no length
        p.setValue2DX(0.5, 0)
    p.addValue2DX1(1, np.arange(3.0), "#123456")
    assert len(p.tt) == 1
    p.setValue2D_old(np.arange(3.0), np.arange(3.0))
    assert p.tt == [] and len(p.ax.lines) == 1


def test_log_axes(chart):
    p = chart(xtype=1)
    p.setValue2D(np.arange(1.0, 10.0), np.arange(1.0, 10.0))
    assert p.ax.get_xscale() == "log" and p.ax.get_yscale() == "linear"
    p.addValue2D(np.arange(1.0, 10.0), np.ones(9))
    assert p.ax.get_xscale() == "log"


def test_resize_is_idempotent_and_matches_construction(chart, tkpump):
    p = chart()
    before = {n: getattr(p, n).place_info() for n in STRIP}
    p.resize(1, 1)
    tkpump(30)
    assert {n: getattr(p, n).place_info() for n in STRIP} == before
    p.resize(1.5, 2)
    tkpump(30)
    once = {n: getattr(p, n).place_info() for n in STRIP}
    p.resize(1.5, 2)
    tkpump(30)
    assert {n: getattr(p, n).place_info() for n in STRIP} == once
    w = p.chart.get_tk_widget()
    assert (w.winfo_x(), w.winfo_y(), w.winfo_width(), w.winfo_height()) == (15, 40, 600, 600)
    assert p.fig.subplotpars.left == 0.1 and (p.x0, p.w) == (10, 400)


def drag(p, tkpump, x, y_mpl):
    w = p.chart.get_tk_widget()
    h = p.chart.figure.bbox.height
    w.event_generate("<ButtonPress-1>", x=x, y=int(h - y_mpl))
    w.event_generate("<Motion>", x=x, y=int(h - y_mpl), state=256)
    tkpump(20)


def test_crosshair_fixed_pairs_part_example(chart, tkpump):
    p = chart(xlow=0, xhigh=10, ylow=-1, yhigh=1)
    log = record_places(p, ["txt0"])
    drag(p, tkpump, 123, 160)
    assert p.txt0["text"] == "2.000000 , 0.000000"
    assert list(p.line3[0].get_xdata()) == [2.0, 2.0] and list(p.line2[0].get_ydata()) == [0.0, 0.0]
    assert log["txt0"] == pytest.approx({"x": 10 + 2 * 400 / 3 - 24, "y": 34, "width": 400 / 3, "height": 20})
    # motion without a button keeps the crosshair as it is
    first = p.line2
    w = p.chart.get_tk_widget()
    w.event_generate("<ButtonRelease-1>", x=123, y=140)
    w.event_generate("<Motion>", x=200, y=100)
    tkpump(20)
    assert p.line2 is first and p.txt0["text"] == "2.000000 , 0.000000"
    # a strip press removes it
    press(p.ax1, tkpump)
    assert p.line2 == 0 and p.line3 == 0 and len(p.ax.lines) == 0
    assert p.txt0.place_info()["width"] == "1"


def test_crosshair_follows_the_pointer_with_automatic_limits(chart, tkpump):
    p = chart()
    p.setValue2D(np.linspace(0, 10, 11), np.linspace(-1, 1, 11))
    drag(p, tkpump, 123, 160)
    assert p.txt0["text"] == "2.000000 , 0.000000"
    drag(p, tkpump, 60 + 315, 30 + 260)
    assert p.txt0["text"] == "10.000000 , 1.000000"
    assert p.ax.get_xlim() == (0, 10) and len(p.ax.lines) == 3
    p.resize(1, 1)
    assert p.line2 == 0 and len(p.ax.lines) == 1


def test_double_click_opens_one_popup_with_the_curve(chart, tkpump):
    plt.close("all")
    p = chart()
    t, x = np.arange(4.0), np.array([1.0, 3.0, 2.0, 5.0])
    p.setValue2D(t, x)
    w = p.chart.get_tk_widget()
    w.event_generate("<ButtonPress-1>", x=100, y=100)
    tkpump(10)
    assert plt.get_fignums() == []
    for _ in range(2):
        for _ in range(2):
            w.event_generate("<ButtonPress-1>", x=100, y=100)
            w.event_generate("<ButtonRelease-1>", x=100, y=100)
        tkpump(10)
    assert len(plt.get_fignums()) == 1
    lines = plt.gcf().axes[0].lines
    assert len(lines) == 1 and np.array_equal(lines[0].get_ydata(), x)
    plt.close("all")


def test_setter_off_the_tk_thread_runs_on_it_with_latest_data(chart, tkpump):
    p = chart()
    seen = []
    orig = p.ax.plot

    def spy(*a, **k):
        seen.append(threading.current_thread() is threading.main_thread())
        return orig(*a, **k)

    p.ax.plot = spy

    def worker():
        for k in range(5):
            p.setValue2DX(1, np.arange(10.0) * k)

    th = threading.Thread(target=worker)
    th.start()
    while th.is_alive():
        tkpump(10)
    assert drained(tkpump, p)  # a loaded machine may need several rounds
    assert seen and all(seen) and len(seen) <= 5
    assert np.array_equal(p.x, np.arange(10.0) * 4)


def _state(p):
    ax = p.ax
    return ([(l.get_xdata().tolist(), l.get_ydata().tolist(), l.get_color(), l.get_linewidth(), l.get_linestyle())
             for l in ax.lines], ax.get_xlim(), ax.get_ylim(), ax.get_title(), ax.get_xscale(), ax.get_yscale(),
            [(g.get_visible(), to_hex(g.get_color()), g.get_linestyle()) for g in ax.xaxis.get_gridlines()],
            len(ax.texts) + len(ax.patches) + len(ax.collections))


@pytest.mark.parametrize("kw", [{}, {"xlow": 0, "xhigh": 50, "ylow": -2, "yhigh": 2}])
def test_many_updates_leave_exactly_what_one_update_draws(chart, tkpump, kw):
    p, ref = chart(**kw), chart(**kw)
    draws = []
    real = p.chart.draw
    p.chart.draw = lambda: (draws.append(1), real())
    rng = np.random.default_rng(1)
    p.setValue2D(np.arange(64.0), rng.standard_normal(64))
    first = p.ccc
    for k in range(100):
        x = rng.standard_normal(64 + k % 2) * (k + 1)
        p.setValue2DX(0.5, x)
    tkpump(30)
    assert len(draws) <= 3 and p.ccc is first  # one kept curve, draws coalesced
    ref.setValue2DX(0.5, x)
    assert _state(p) == _state(ref) and p.tt == [] and p.add == 0
    # a structure change takes the full redraw again
    p.addValue2D(np.arange(5), np.ones(5), "r")
    p.setValue2DX(0.5, x, "g", 3)
    ref.setValue2DX(0.5, x, "g", 3)
    assert _state(p) == _state(ref) and len(p.ax.lines) == 1
    p.ax.set_title("t")
    p.setValue2DX(0.5, x, "g", 3)
    assert p.ax.get_title() == "" and _state(p) == _state(ref)
    p.setValue2DX(0.5, x, "g--", 3)
    ref.setValue2DX(0.5, x, "g--", 3)
    assert _state(p) == _state(ref)
    p.setValue2DX(0.5, x, "g", 3)
    ref.setValue2DX(0.5, x, "g", 3)
    assert _state(p) == _state(ref)
