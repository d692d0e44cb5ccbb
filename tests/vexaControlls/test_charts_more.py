"""QvPlotBar, QvPlotPie, QvPlotPolar, QvPlot3D, QvPlotSurface and QvPlotContour
under real Tk events: class shape, strip buttons, data setters, limits, box,
colour bars, resize, pop-up windows and calls from worker threads."""
import threading
from types import SimpleNamespace

import matplotlib as mpl
import matplotlib.axes
import matplotlib.pyplot as plt
from matplotlib.colors import to_hex
from matplotlib.container import StemContainer
import numpy as np
import pytest

import vexa.vexaControlls as qv
from tests.helpers import drained, wait_until

from .placelog import record_places

CLASSES = {
    "QvPlotBar": ["__init__", "setBorder", "resetDown1", "upDown11", "downDown11", "downDown12", "upDown12",
                  "setInner", "setValue2D", "setXlim", "setYlim", "resize"],
    "QvPlotPie": ["__init__", "setInner", "setValue2DStringSingle", "resize"],
    "QvPlotPolar": ["__init__", "setInner", "setValue2D", "addValue2D", "resize"],
    "QvPlot3D": ["__init__", "setInner", "setValue3D", "addValue3D", "resize"],
    "QvPlotSurface": ["__init__", "setInner", "setValue3D", "resize"],
    "QvPlotContour": ["__init__", "setInner", "setValue3D", "resize"],
}

X, Y = np.meshgrid(np.linspace(-1, 1, 12), np.linspace(-1, 1, 8))
Z = X ** 2 - Y


@pytest.fixture(autouse=True)
def pyplot_and_fonts():
    """Each test starts with no pyplot figure and leaves the two process-wide
    settings the pie chart changes as it found them."""
    saved = {k: mpl.rcParams[k] for k in ("font.sans-serif", "axes.unicode_minus")}
    plt.close("all")
    yield
    plt.close("all")
    mpl.rcParams.update(saved)


CLOCK = [100000]


def presses(widget, tkpump, n):
    """n presses 50 ms apart, well after the last ones (Tk tells a double
    click by the event times)."""
    CLOCK[0] += 10000
    assert wait_until(widget.winfo_viewable, lambda: tkpump(10))  # events reach it once it is on screen
    for k in range(n):
        t = CLOCK[0] + 50 * k
        widget.event_generate("<ButtonPress-1>", x=50, y=50, time=t)
        widget.event_generate("<ButtonRelease-1>", x=50, y=50, time=t + 10)
    tkpump(10)


def double_click(widget, tkpump):
    presses(widget, tkpump, 2)


def single_press(widget, tkpump):
    presses(widget, tkpump, 1)


def canvas_of(chart):
    return chart.chart.get_tk_widget()


def test_classes_are_plain_with_their_operations_at_their_rows():
    for name, ops in CLASSES.items():
        cls = getattr(qv, name)
        assert cls.__bases__ == (object,) and type(cls) is type and cls.__doc__ is None
        assert [k for k in vars(cls) if not k.startswith("__") or k == "__init__"] == ops, name
    names = [n for n in vars(qv) if not n.startswith("__")]
    at = names.index("QvPlot")
    assert names[at + 1:at + 7] == list(CLASSES)


# ---------------------------------------------------------------- bar chart

@pytest.fixture
def bar(win, tkpump):
    def make(**kw):
        b = qv.QvPlotBar(win, 10, 20, 400, 300, **kw)
        tkpump(30)
        return b

    return make


# presses, in order, from ylow -1, yhigh 1 -> pair
BAR_STRIP = [
    (["ax1"], (-0.8, 0.8)),
    (["ax2"], (-1.25, 1.25)),
    (["ax3"], (-0.95, 1.05)),
    (["ax4"], (-1.05, 0.95)),
    (["ax2", "ax3", "ax5"], (-1, 1)),
]


@pytest.mark.parametrize("labels, pair", BAR_STRIP)
def test_bar_y_buttons_change_and_apply_the_pair(bar, tkpump, labels, pair):
    b = bar(ylow=-1, yhigh=1)
    b.setValue2D(np.arange(4.0), np.array([0.5, -0.5, 0.2, 0.9]))
    for name in labels:
        single_press(getattr(b, name), tkpump)
    assert (b.x1, b.x2) == pytest.approx(pair)
    assert b.ax.get_ylim() == pytest.approx(pair)
    assert (b.x10, b.x20) == (-1, 1)
    # the pair holds for the next data as well
    b.setValue2D(np.arange(3.0), np.array([5.0, 6.0, 7.0]))
    assert b.ax.get_ylim() == pytest.approx(pair)


def test_bar_construction_labels_and_margins(bar):
    b = bar(title="Spectrum", cb1="#102030", cf1="#f0e0d0")
    assert (b.x0, b.y0, b.w, b.h) == (10, 20, 400, 300)
    w = canvas_of(b)
    assert (w.winfo_x(), w.winfo_y(), w.winfo_width(), w.winfo_height()) == (10, 20, 400, 300)
    info = b.ax0.place_info()
    assert [info[k] for k in ("x", "y", "width", "height")] == ["61", "296", "340", "22"]
    assert b.ax0["text"] == "Spectrum" and b.ax0["bg"] == "#102030" and b.ax0["fg"] == "#f0e0d0"
    where = {n: (getattr(b, n).place_info()["x"], getattr(b, n).place_info()["y"]) for n in
             ("ax1", "ax2", "ax5", "ax3", "ax4")}
    assert where == {"ax1": ("388", "100"), "ax2": ("388", "120"), "ax5": ("388", "150"), "ax3": ("388", "180"),
                     "ax4": ("388", "200")}
    assert [getattr(b, n)["text"] for n in ("ax1", "ax2", "ax5", "ax3", "ax4")] == ["▲", "▼", "↺", "▼", "▲"]
    assert b.ax4["cursor"] == "sb_up_arrow" and b.ax5["cursor"] == "exchange"
    sp = b.fig.subplotpars
    assert (sp.left, sp.right) == (0.15, 0.9375) and sp.bottom == pytest.approx(28 / 300)
    assert b.ccc is None and b.plt is plt and len(b.ax.patches) == 0
    for absent in ("ax6", "txt0", "tt", "delCursor", "setInner1"):
        assert not hasattr(b, absent)


def test_bar_data_int_guard_and_limit_setters(bar):
    b = bar(cf2="#00eeff", cf3="#ff8800")
    t, x = np.arange(6.0), np.array([1.0, 3.0, 2.0, 5.0, 4.0, 0.5])
    b.setValue2D(t, x)
    assert len(b.ax.patches) == 6
    assert {to_hex(p.get_facecolor()) for p in b.ax.patches} == {"#ff8800"}
    grid = b.ax.xaxis.get_gridlines()[0]
    assert grid.get_visible() and grid.get_linestyle() == "-." and to_hex(grid.get_color()) == "#00eeff"
    bars = list(b.ax.patches)
    b.setValue2D(t[:2], 0)
    assert list(b.ax.patches) == bars and b.x == 0 and len(b.t) == 2
    with pytest.warns(UserWarning, match="identical"):  # matplotlib widens the equal pair
        b.setYlim(2, 2)
    assert (b.x1, b.x2) == (2, 2) and b.ax.get_ylim() != pytest.approx((0, 5.25))
    assert b.ax.get_ylim()[0] < 2 < b.ax.get_ylim()[1] < 3
    b.setValue2D(t, x * 10)
    assert b.ax.get_ylim()[1] >= 50
    b.setXlim(-1, 8)
    assert b.ax.get_xlim() == (-1, 8)
    b.setValue2D(t, x)
    assert b.ax.get_xlim() == (-1, 8)


def test_bar_resize_is_idempotent(bar, tkpump):
    b = bar()
    before = {n: getattr(b, n).place_info() for n in ("ax0", "ax1", "ax2", "ax3", "ax4", "ax5")}
    b.resize(1, 1)
    tkpump(20)
    assert {n: getattr(b, n).place_info() for n in before} == before
    log = record_places(b, ["ax0", "ax1"])
    for _ in range(2):
        b.resize(1.5, 2)
        tkpump(20)
        assert log["ax0"] == {"x": 15 + 51, "y": 40 + 600 - 24, "width": 600 - 60, "height": 22}
        assert log["ax1"] == {"x": 15 + 600 - 22, "y": 40 + 300.0 - 70, "width": 18, "height": 18}
        w = canvas_of(b)
        assert (w.winfo_x(), w.winfo_y(), w.winfo_width(), w.winfo_height()) == (15, 40, 600, 600)
    assert b.fig.subplotpars.left == 0.1 and (b.x0, b.w) == (10, 400)


# ---------------------------------------------------------------- pie chart

def test_pie_fonts_wedges_and_int_guard(win):
    p = qv.QvPlotPie(win, 10, 20, 300, 300, title="Share")
    # The family named where installed, else matplotlib's default one (no findfont warning).
    fm = mpl.font_manager.fontManager
    family = "FangSong" if any(f.name.casefold() == "fangsong" for f in fm.ttflist) else fm.defaultFamily["ttf"]
    assert mpl.rcParams["font.sans-serif"] == [family] and mpl.rcParams["axes.unicode_minus"] is False
    assert len(p.ax.patches) == 0 and p.plt is plt
    p.setValue2DStringSingle(["a", "b"], [1, 2])
    assert len(p.ax.patches) == 2
    assert [t.get_text() for t in p.ax.texts] == ["a", "b"] and p.ax.get_title() == "Share"
    wedges = list(p.ax.patches)
    p.setValue2DStringSingle(["c"], 0)
    assert list(p.ax.patches) == wedges and p.t == ["c"] and p.x == 0
    p.setValue2DStringSingle(["x", "y", "z"], np.array([1.0, 1.0, 2.0]))
    assert len(p.ax.patches) == 3


# ---------------------------------------------------------------- polar chart

def test_polar_set_and_add_curves(win):
    theta = np.linspace(0, 2 * np.pi, 30)
    p = qv.QvPlotPolar(win, 10, 20, 300, 300, title="Pattern", cf1="#ffffff", cf3="#ffff00", tarray=theta,
                       rarray=np.ones(30))
    assert p.ax.name == "polar" and len(p.ax.lines) == 1 and p.ax.get_title() == "Pattern"
    assert to_hex(p.ax.title.get_color()) == "#ffffff" and to_hex(p.ax.lines[0].get_color()) == "#ffff00"
    p.addValue2D(theta[:5], np.ones(5) * 2)
    p.addValue2D(theta[:7], np.ones(7) * 3)
    assert len(p.ax.lines) == 3 and [len(a) for a in p.tt] == [5, 7] and [a[0] for a in p.xx] == [2, 3]
    p.setValue2D(theta, np.ones(30) * 0.5)
    assert len(p.ax.lines) == 1 and p.tt == [] and p.xx == []
    p.addValue2D(theta, np.ones(30))
    p.setValue2D(0, 0)
    assert len(p.ax.lines) == 2 and len(p.tt) == 1 and p.x == 0


def test_polar_double_click_draws_curves_of_different_lengths(win, tkpump):
    theta = np.linspace(0, 2 * np.pi, 30)
    p = qv.QvPlotPolar(win, 10, 20, 300, 300, tarray=theta, rarray=np.ones(30))
    p.addValue2D(theta[:5], np.ones(5))
    p.addValue2D(theta[:7], np.ones(7))
    tkpump(30)
    double_click(canvas_of(p), tkpump)
    assert len(plt.get_fignums()) == 1
    assert [len(line.get_xdata()) for line in plt.gca().lines] == [30, 5, 7]


# ---------------------------------------------------------------- 3-D chart

PTS = (np.arange(5.0), np.arange(5.0) * 2, np.sin(np.arange(5.0)))


def artists3d(ax):
    return len(ax.lines), len(ax.collections), len(ax.containers)


# style -> what it leaves on the axes
STYLES = [
    (0, "line"),
    (1, "stem"),
    (2, "scatter"),
    (3, "nothing"),
]


@pytest.mark.parametrize("adding", [False, True])
@pytest.mark.parametrize("s, kind", STYLES)
def test_3d_drawing_styles(win, s, kind, adding):
    d = qv.QvPlot3D(win, 0, 0, 400, 300)
    if adding:
        d.setValue3D(*PTS, s=3)
        d.addValue3D(*PTS, c="#123456", s=s)
        assert len(d.xx) == 1
    else:
        d.setValue3D(*PTS, c="#123456", s=s)
        assert d.xx == [] and d.x is PTS[0]
    lines, collections, containers = artists3d(d.ax)
    if kind == "line":
        assert (lines, collections, containers) == (1, 0, 0)
        assert to_hex(d.ax.lines[0].get_color()) == "#123456"
    elif kind == "stem":
        assert containers == 1 and isinstance(d.ax.containers[0], StemContainer)
        marker, stems, base = d.ax.containers[0]
        assert (marker.get_marker(), marker.get_linestyle()) == ("None", "None")  # nothing drawn at the tips
        assert to_hex(stems.get_colors()[0]) == "#123456"
    elif kind == "scatter":
        assert (lines, collections, containers) == (0, 1, 0)
    else:
        assert (lines, collections, containers) == (0, 0, 0)


def test_3d_limits_colours_and_box(win):
    d = qv.QvPlot3D(win, 0, 0, 400, 200, cb2="#ff0000", cf2="#00ff00", xlow=5, xhigh=5, zlow=-1, zhigh=1)
    assert d.fig.subplotpars.top != 1.3 and len(d.fig.axes) == 1
    d.setValue3D(*PTS)
    assert d.ax.get_zlim() == (-1, 1)
    lo, hi = d.ax.get_xlim()
    assert lo < 0.5 and 3.5 < hi < 5
    assert d.fig.subplotpars.top == 1.3 and d.fig.subplotpars.left == -0.15
    box = d.ax._box_aspect
    assert box[0] / box[1] == pytest.approx(2) and box[2] / box[1] == pytest.approx(0.7)
    assert d.ax.xaxis._axinfo["grid"]["color"] == "#00ff00" and d.ax.xaxis._axinfo["grid"]["linewidth"] == 0.25
    assert d.ax.zaxis._axinfo["grid"]["color"] != "#00ff00"
    assert tuple(d.ax.xaxis.pane.get_facecolor()[:3]) == (1.0, 0.0, 0.0)
    flat = qv.QvPlot3D(win, 0, 0, 400, 200, rate=0)
    flat.setValue3D(*PTS)
    assert flat.fig.subplotpars.top != 1.3
    box = flat.ax._box_aspect
    assert box[0] / box[1] == pytest.approx(1) and box[2] / box[1] == pytest.approx(0.75)


def test_3d_int_data_forgets_added_sets_but_keeps_the_drawing(win):
    d = qv.QvPlot3D(win, 0, 0, 400, 300, xarray=PTS[0], yarray=PTS[1], zarray=PTS[2])
    d.addValue3D(*PTS)
    assert len(d.ax.lines) == 2 and len(d.xx) == 1
    d.setValue3D(0, 0, 0)
    assert len(d.ax.lines) == 2 and d.xx == [] and d.x == 0


# ---------------------------------------------------------------- surface and contour

@pytest.mark.parametrize("cls", [qv.QvPlotSurface, qv.QvPlotContour])
def test_surface_contour_keep_one_axes_and_one_colour_bar(win, cls):
    c = cls(win, 0, 0, 400, 200, title="Heights")
    assert c.fig.axes == [] and c.x == 0
    c.setValue3D(X, Y, Z)
    assert len(c.fig.axes) == 2
    other = plt.figure()
    c.setValue3D(X, Y, Z * 2)
    assert len(c.fig.axes) == 2 and other.axes == [] and plt.gcf() is other
    assert c.fig.axes[0].get_title() == "Heights"
    shown = c.fig.axes[0]
    c.setValue3D(0, Y, Z)
    assert c.fig.axes[0] is shown and c.x == 0


def test_surface_box_follows_the_stored_geometry(win):
    s = qv.QvPlotSurface(win, 0, 0, 400, 200, xarray=X, yarray=Y, zarray=Z)
    assert s.ax.name == "3d" and s.ax is s.fig.axes[0]
    for _ in range(2):
        box = s.ax._box_aspect
        assert box[0] / box[1] == pytest.approx(2) and box[2] / box[1] == pytest.approx(0.7)
        s.resize(1, 2)
        s.setValue3D(X, Y, Z)
    assert s.fig.subplotpars.top == 1.3
    assert s.ax.collections[0].get_cmap().name == "coolwarm"


def test_contour_levels_and_colour_map(win, monkeypatch):
    seen = []
    orig = matplotlib.axes.Axes.contourf

    made = []

    def spy(self, *a, **k):
        seen.append((a[3:], k))
        made.append(orig(self, *a, **k))
        return made[-1]

    monkeypatch.setattr(matplotlib.axes.Axes, "contourf", spy)
    c = qv.QvPlotContour(win, 0, 0, 400, 200, xarray=X, yarray=Y, zarray=Z)
    assert seen == [((64,), {"cmap": "cool"})]
    assert made[0].cmap.name == "cool" and made[0].axes is c.fig.axes[0]
    assert c.fig.axes[1].get_label() == "<colorbar>"
    assert not hasattr(c, "ax")
    few = qv.QvPlotContour(win, 0, 0, 400, 200, scale=8, xarray=X, yarray=Y, zarray=Z)
    assert len(few.fig.axes[0].collections) < len(c.fig.axes[0].collections)


def test_unknown_colour_map_raises_on_the_first_data_set(win):
    c = qv.QvPlotContour(win, 0, 0, 400, 200, cmap="no-such-map")
    assert c.color == "no-such-map"
    with pytest.raises(ValueError, match="no-such-map"):
        c.setValue3D(X, Y, Z)


# ---------------------------------------------------------------- all six

def make_bar(win):
    return qv.QvPlotBar(win, 10, 20, 300, 200, xarray=np.arange(3.0), yarray=np.array([1.0, 2.0, 3.0]))


def make_pie(win):
    return qv.QvPlotPie(win, 10, 20, 300, 200, larray=["a", "b"], varray=[1, 3])


def make_polar(win):
    return qv.QvPlotPolar(win, 10, 20, 300, 200, tarray=np.linspace(0, 6, 9), rarray=np.ones(9))


def make_3d(win):
    return qv.QvPlot3D(win, 10, 20, 300, 200, xarray=PTS[0], yarray=PTS[1], zarray=PTS[2])


def make_surface(win):
    return qv.QvPlotSurface(win, 10, 20, 300, 200, xarray=X, yarray=Y, zarray=Z)


def make_contour(win):
    return qv.QvPlotContour(win, 10, 20, 300, 200, xarray=X, yarray=Y, zarray=Z)


# factory, placed widget(s), pop-up draws into: "current" figure or a "new" one, what it shows
ALL = [
    (make_bar, False, "current", lambda ax: len(ax.patches) == 3),
    (make_pie, False, "current", lambda ax: len(ax.patches) == 2),
    (make_polar, False, "current", lambda ax: ax.name == "polar" and len(ax.lines) == 1),
    (make_3d, True, "new", lambda ax: ax.name == "3d" and len(ax.lines) == 1),
    (make_surface, True, "new", lambda ax: ax.name == "3d" and len(ax.collections) == 1),
    (make_contour, True, "new", lambda ax: len(ax.collections) > 0),
]
IDS = ["bar", "pie", "polar", "3d", "surface", "contour"]


@pytest.mark.parametrize("make, framed, into, shows", ALL, ids=IDS)
def test_construction_resize_and_pop_up(win, tkpump, make, framed, into, shows):
    c = make(win)
    canvas = canvas_of(c)
    outer = c.f1 if framed else canvas
    place = lambda: (outer.winfo_x(), outer.winfo_y(), outer.winfo_width(), outer.winfo_height())
    wait_until(lambda: place() == (10, 20, 300, 200), lambda: tkpump(10))
    assert plt.get_fignums() == []
    assert place() == (10, 20, 300, 200)
    for _ in range(2):
        c.resize(1.5, 2)
        wait_until(lambda: place() == (15, 40, 450, 400) and canvas.winfo_width() == 450, lambda: tkpump(10))
        assert place() == (15, 40, 450, 400)
        assert (canvas.winfo_width(), canvas.winfo_height()) == (450, 400)
        if framed:
            assert (canvas.winfo_x(), canvas.winfo_y()) == (0, 0)
    assert (c.x0, c.y0, c.w, c.h) == (10, 20, 300, 200)

    assert c.setInner(SimpleNamespace(dblclick=False)) == 0
    single_press(canvas, tkpump)
    assert plt.get_fignums() == []
    current = plt.figure()
    double_click(canvas, tkpump)
    figs = [plt.figure(n) for n in plt.get_fignums()]
    if into == "current":
        assert figs == [current]
    else:
        assert len(figs) == 2 and figs[0] is current and current.axes == []
    assert shows(figs[-1].axes[0])


def test_3d_pop_up_draws_added_sets_of_different_lengths_as_lines(win, tkpump):
    d = make_3d(win)
    d.addValue3D(np.arange(7.0), np.arange(7.0), np.arange(7.0), s=1)
    d.addValue3D(np.arange(3.0), np.arange(3.0), np.arange(3.0), s=2)
    tkpump(30)
    double_click(canvas_of(d), tkpump)
    assert len(plt.get_fignums()) == 1
    ax = plt.gcf().axes[0]
    assert [len(line.get_xdata()) for line in ax.lines] == [5, 7, 3] and len(ax.collections) == 0


# ---------------------------------------------------------------- worker threads

def run_worker(target, tkpump, *controls):
    th = threading.Thread(target=target)
    th.start()
    while th.is_alive():
        tkpump(10)
    assert drained(tkpump, *controls)


def test_setters_off_the_tk_thread_run_on_it(win, tkpump):
    b = make_bar(win)
    p = make_polar(win)
    tkpump(30)
    on_main = []
    for ax in (b.ax, p.ax):
        for name in ("bar", "plot"):
            orig = getattr(ax, name)

            def spy(*a, _orig=orig, **k):
                on_main.append(threading.current_thread() is threading.main_thread())
                return _orig(*a, **k)

            setattr(ax, name, spy)

    def worker():
        for k in range(5):
            b.setValue2D(np.arange(3.0), np.arange(3.0) * k)
        for k in range(4):
            p.addValue2D(np.arange(3.0), np.ones(3) * k)

    run_worker(worker, tkpump, b, p)
    assert on_main and all(on_main)
    assert np.array_equal(b.x, np.arange(3.0) * 4)
    assert [a[0] for a in p.xx] == [0, 1, 2, 3] and len(p.ax.lines) == 5
