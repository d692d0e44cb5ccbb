"""The matplotlib charts: the chart host, QvPlot (curves, limits, zoom,
pop-up), its stem, log and bar siblings, and the pie, polar, 3-D, surface
and contour charts.  Pop-ups through real double clicks on the canvas."""
import inspect
import textwrap

import numpy as np
import pytest
from PyQt5.QtCore import QPoint, Qt
from PyQt5.QtTest import QTest

from .conftest import geom, pos

BUTTONS = ("but1", "but2", "but3", "but4", "but5")
SIBLINGS = ("QvStem", "QvSemilogX", "QvSemilogY", "QvLoglog", "QvPlotBar")


# The constructor parameters of the six matplotlib 2-D charts, all positional or keyword.
E = inspect.Parameter.empty
CHART_PARAMS = [("self", E), ("win", E), ("x0", E), ("y0", E), ("w", E), ("h", E), ("title", ""),
                ("cb1", "#003355"), ("cb2", "#000000"), ("cf1", "#ffffff"), ("cf2", "#00eeff"), ("cf3", "#ffff00")] + \
               [(n, 0) for n in ("xlow", "xhigh", "ylow", "yhigh", "xarray", "yarray")] + [("rx", 1), ("ry", 1)]


@pytest.mark.parametrize("name", ("QvPlot",) + SIBLINGS)
def test_chart_constructor_parameters(qv, name):
    init = getattr(qv, name).__init__
    got = [(p.name, p.default, type(p.default), p.kind) for p in inspect.signature(init).parameters.values()]
    assert got == [(n, d, type(d), inspect.Parameter.POSITIONAL_OR_KEYWORD) for n, d in CHART_PARAMS]
    assert init.__qualname__ == name + ".__init__"


@pytest.fixture
def plt(qv):
    import matplotlib.pyplot as plt

    plt.close("all")
    yield plt
    plt.close("all")


def lines(ch):
    return ch.ax.get_lines()


def hexc(c):
    from matplotlib.colors import to_hex

    return to_hex(c)


def press(ch, double=True):
    """A real press (or double click) in the middle of the chart's canvas."""
    at = QPoint(ch.chart.width() // 2, ch.chart.height() // 2)
    if double:
        QTest.mouseDClick(ch.chart, Qt.LeftButton, Qt.NoModifier, at)
    else:
        QTest.mouseClick(ch.chart, Qt.LeftButton, Qt.NoModifier, at)


class Event:
    def __init__(self, dblclick):
        self.dblclick = dblclick


# ---------------------------------------------------------------- host


def test_host_geometry_figure_buttons_and_sheet(qv, qwin, qapp):
    p = qv.QvPlot(qwin, 10.7, 20, 400, 301)
    assert (p.x0, p.y0, p.w, p.h) == (10, 20, 400, 301)
    assert geom(p.wdi) == (10, 20, 400, 301)
    assert p.wdi.styleSheet() == "background-color : #8888aa; "
    assert p.lay.count() == 1 and p.lay.itemAt(0).widget() is p.chart and p.fig.canvas is p.chart
    m = p.lay.contentsMargins()
    assert (m.left(), m.top(), m.right(), m.bottom()) == (0, 0, 0, 0)
    assert [getattr(p, b).text() for b in BUTTONS] == ["\u25b2", "\u25bc", "\u25c4", "\u25ba", "\u21ba"]
    assert [pos(getattr(p, b)) for b in BUTTONS] == [(390, 100), (390, 120), (390, 180), (390, 200), (390, 150)]
    assert {(getattr(p, b).width(), getattr(p, b).height()) for b in BUTTONS} == {(20, 20)}
    assert {getattr(p, b).styleSheet() for b in BUTTONS} == {"background-color :transparent; color: #ffffff;"}
    assert (p.t, p.x, p.tt, p.xx, p.fx, p.fy, p.curve) == (0, 0, [], [], 1, 1, 0)
    assert lines(p) == [] and p.ax.get_title() == ""
    assert p.plt is qv.plt
    low = qv.QvPlot(qwin, 0, 0, 100, 101)
    assert pos(low.but1) == (80, -19)


def test_host_figure_size_follows_dpi(qv, qwin, plt, monkeypatch):
    monkeypatch.setitem(plt.rcParams, "figure.dpi", 100)
    p = qv.QvPlot(qwin, 0, 0, 400, 300)
    assert tuple(p.fig.get_size_inches()) == (4.0, 3.0)


def test_host_resize_does_not_compound(qv, qwin):
    p = qv.QvPlot(qwin, 10, 20, 300, 200)
    p.resize(2, 2)
    p.resize(2, 2)
    assert geom(p.wdi) == (20, 40, 600, 400) and pos(p.but1) == (600, 170)
    p.resize(1, 1)
    assert geom(p.wdi) == (10, 20, 300, 200) and pos(p.but4) == (290, 150)
    assert (p.x0, p.y0, p.w, p.h) == (10, 20, 300, 200)


def test_host_shows_figure_background(qv, qwin, qapp):
    p = qv.QvPlot(qwin, 0, 0, 300, 200, cb1="#ff0000")
    qapp.processEvents()
    img = p.wdi.grab().toImage()
    assert img.pixelColor(2, img.height() - 2).name() == "#ff0000"


# ---------------------------------------------------------------- QvPlot


def test_curve_title_grid_and_traces(qv, qwin):
    p = qv.QvPlot(qwin, 0, 0, 300, 200, title="T")
    p.setValue2D([0, 1, 2], [1, 2, 3])
    (ln,) = lines(p)
    assert hexc(ln.get_color()) == "#ffff00" and p.ax.get_title() == "T"
    assert all(g.get_visible() for g in p.ax.xaxis.get_gridlines())
    p.addValue2D([0, 1], [5, 6])
    p.addValue2DX(1, [7, 8, 9])
    assert len(lines(p)) == 3 and len(p.tt) == 2 and len(p.xx) == 2
    assert {hexc(ln.get_color()) for ln in lines(p)} == {"#ffff00"}
    p.setValue2D([0, 1], [1, 2])
    assert len(lines(p)) == 1 and p.tt == [] and p.xx == []


@pytest.mark.parametrize("x", [5, True])
def test_int_values_store_and_draw_nothing(qv, qwin, x):
    p = qv.QvPlot(qwin, 0, 0, 300, 200)
    p.setValue2D([0, 1], [1, 2])
    p.addValue2D([0, 1], [2, 3])
    p.setValue2D([5, 6, 7], x)
    assert (p.t, p.x) == ([5, 6, 7], x) and len(lines(p)) == 2 and len(p.tt) == 1


def test_setValue2DX_abscissa_and_int_x(qv, qwin):
    p = qv.QvPlot(qwin, 0, 0, 300, 200)
    p.setValue2DX(0.5, [1, 2, 3, 4])
    assert list(lines(p)[0].get_xdata()) == [0.0, 0.5, 1.0, 1.5]
    p.setValue2DXFast(2, np.array([1, 2, 3, 4]))
    assert list(lines(p)[0].get_xdata()) == [0, 2, 4, 6]
    with pytest.raises(TypeError):
        p.setValue2DX(0.5, 0)
    assert list(p.t) == [0, 2, 4, 6]
    p.setValue2DFast([3, 4], [1, 2])
    assert list(lines(p)[0].get_xdata()) == [3, 4]


def test_zoom_factor_arithmetic_and_reset(qv, qwin):
    p = qv.QvPlot(qwin, 0, 0, 300, 200, ylow=-1, yhigh=1)
    p.setValue2D([0, 1], [0, 0.5])
    p.but1.click()
    assert p.fy == 0.8 and p.ax.get_ylim() == (-0.8, 0.8)
    p.but1.click()
    assert p.ax.get_ylim() == (-0.6400000000000001, 0.6400000000000001)
    p.setValue2D([0, 1], [0, 0.5])  # the zoom survives new data
    assert p.ax.get_ylim() == (-0.6400000000000001, 0.6400000000000001)
    p.but5.click()
    assert p.ax.get_ylim() == (-1, 1) and type(p.fx) is int and type(p.fy) is int and (p.fx, p.fy) == (1, 1)
    for b in [p.but1] * 5 + [p.but2] * 5:
        b.click()
    assert p.fy == 1.0000000000000007


def test_zoom_x_pair_and_equal_pair(qv, qwin):
    p = qv.QvPlot(qwin, 0, 0, 300, 200, xlow=0, xhigh=10)
    p.setValue2D([0, 1], [0, 1])
    p.leftDown()
    assert p.ax.get_xlim() == (0.0, 8.0)
    p.rightDown()
    assert p.fx == 1.0 and p.ax.get_xlim() == (0.0, 10.0)
    ylim = p.ax.get_ylim()
    p.upDown()  # equal y pair: only the factor
    assert p.fy == 0.8 and p.ax.get_ylim() == ylim
    p.setYlim(-1, 1)
    assert p.fy == 1 and p.ax.get_ylim() == (-1, 1)


def test_limit_setters_apply_at_once(qv, qwin):
    p = qv.QvPlot(qwin, 0, 0, 300, 200, xlow=0, xhigh=10)
    p.setValue2D([0, 20], [0, 1])
    p.leftDown()
    p.setXlim(3, 3)
    assert (p.t1, p.t2, p.fx) == (3, 3, 1)
    lo, hi = p.ax.get_xlim()  # (3, 3) at once, widened about 3 by matplotlib
    assert lo < 3 < hi and hi - lo < 1
    p.setXlim(5, 1)
    assert p.ax.get_xlim() == (5, 1)
    p.setValue2D([0, 20], [0, 1])
    assert p.ax.get_xlim() == (5, 1)


def test_zoom_to_limits_not_finite_changes_nothing(qv, qwin):
    p = qv.QvPlot(qwin, 0, 0, 300, 200, xlow=0, xhigh=10)
    p.setValue2D([0, 1], [0, 1])
    p.fx = 1e308
    p.rightDown()
    assert p.fx == 1e308 and p.ax.get_xlim() == (0, 10)


def test_popup_by_double_click(qv, qwin, qapp, plt):
    p = qv.QvPlot(qwin, 0, 0, 300, 200, xlow=0, xhigh=4, ylow=-1, yhigh=1)
    qapp.processEvents()
    p.setValue2D([0, 1, 2], [0, 1, 0])
    p.addValue2D([0, 1], [1, 1])
    p.addValue2D([0, 1, 2, 3], [0, 0, 0, 0])  # traces of other lengths appear too
    p.upDown()
    assert p.setInner(Event(False)) == 0 and plt.get_fignums() == []
    press(p, double=False)
    assert plt.get_fignums() == []
    press(p)
    assert len(plt.get_fignums()) == 1
    ax = plt.gca()
    assert len(ax.get_lines()) == 3 and ax.get_xlim() == (0, 4) and ax.get_ylim() == (-1, 1)
    assert all(g.get_visible() for g in ax.xaxis.get_gridlines())
    press(p)  # the second double click toggles the grid off
    assert len(plt.get_fignums()) == 1 and not any(g.get_visible() for g in plt.gca().xaxis.get_gridlines())


# ---------------------------------------------------------------- chart host of the other charts


@pytest.mark.parametrize("name", ["QvPlotPie", "QvPlotPolar", "QvPlot3D", "QvPlotSurface", "QvPlotContour"])
def test_other_hosts_scale_truncate_and_resize(qv, qwin, plt, name):
    ch = getattr(qv, name)(qwin, 15, 10, 333, 200, rx=1.5, ry=0.5)
    assert (ch.x0, ch.y0, ch.w, ch.h) == (22, 5, 499, 100) and geom(ch.wdi) == (22, 5, 499, 100)
    half = getattr(qv, name)(qwin, 15, 10, 333, 200, rx=0.5, ry=1)
    assert half.w == 166
    assert ch.wdi.styleSheet() == "background-color : #8888aa; " and ch.lay.itemAt(0).widget() is ch.chart
    assert ch.fig.canvas is ch.chart and ch.plt is qv.plt
    ch.resize(2, 2)
    ch.resize(1, 1)
    assert geom(ch.wdi) == (22, 5, 499, 100)
    assert ch.setInner(Event(False)) == 0 and plt.get_fignums() == []


# ---------------------------------------------------------------- pie and polar


def test_pie_wedges_and_font_settings(qv, qwin, plt):
    import matplotlib as mpl

    mpl.rcParams["font.sans-serif"] = ["DejaVu Sans", "Other"]
    pie = qv.QvPlotPie(qwin, 0, 0, 300, 200, title="P", larray=["a", "b", "c"], yarray=[1, 2, 3])
    # The family named where installed, else matplotlib's default one (no findfont warning).
    fm = mpl.font_manager.fontManager
    family = "FangSong" if any(f.name.casefold() == "fangsong" for f in fm.ttflist) else fm.defaultFamily["ttf"]
    assert mpl.rcParams["font.sans-serif"] == [family] and mpl.rcParams["axes.unicode_minus"] is False
    assert len(pie.ax.patches) == 3 and [t.get_text() for t in pie.ax.texts] == ["a", "b", "c"]
    assert pie.ax.get_title() == "P"
    pie.setValue2DStringSingle(["x"], 0)
    assert (pie.t, pie.x) == (["x"], 0) and len(pie.ax.patches) == 3
    pie.setValue2DStringSingle(["x", "y"], [1, 1])
    press(pie)
    assert len(plt.get_fignums()) == 1 and len(plt.gca().patches) == 2


def test_polar_set_add_and_int(qv, qwin, plt):
    pol = qv.QvPlotPolar(qwin, 0, 0, 300, 200)
    assert pol.ax.name == "polar" and lines(pol) == [] and hexc(pol.fig.patch.get_facecolor()) == "#005599"
    pol.setValue2D([0, 1, 2], [1, 2, 3])
    assert len(lines(pol)) == 1
    pol.addValue2D([0, 1], [2, 2])
    pol.addValue2D([0, 1, 2, 3], [1, 1, 1, 1])
    assert len(lines(pol)) == 3 and len(pol.tt) == 2
    pol.setValue2D(0, 0)
    assert (pol.t, pol.x) == (0, 0) and len(lines(pol)) == 3 and len(pol.tt) == 2
    press(pol)
    assert len(plt.gca().get_lines()) == 3
    pol.setValue2D([0, 1], [1, 1])
    assert len(lines(pol)) == 1 and pol.tt == [] and pol.xx == []


# ---------------------------------------------------------------- 3-D, surface, contour


def grid():
    x, y = np.meshgrid(np.linspace(-1, 1, 8), np.linspace(-1, 1, 6))
    return x, y, x * y


@pytest.mark.parametrize("s, what", [(0, "line"), (1, "stem"), (2, "scatter"), (3, "nothing")])
def test_3d_styles(qv, qwin, s, what):
    from matplotlib.collections import PathCollection
    from mpl_toolkits.mplot3d.art3d import Line3DCollection

    p = qv.QvPlot3D(qwin, 0, 0, 300, 200)
    p.setValue3D([0, 1, 2], [0, 1, 0], [1, 2, 3], s=s)
    kinds = {"line": len(p.ax.get_lines()) == 1 and not p.ax.collections,
             "stem": any(isinstance(c, Line3DCollection) for c in p.ax.collections),
             "scatter": any(isinstance(c, PathCollection) for c in p.ax.collections),
             "nothing": not p.ax.get_lines() and not p.ax.collections}
    assert [k for k, v in kinds.items() if v] == [what]


def test_3d_colours_limits_aspect_and_added(qv, qwin, plt):
    p = qv.QvPlot3D(qwin, 0, 0, 400, 200, xlow=-1, xhigh=1)
    assert hexc(p.fig.get_facecolor()) == "#eeeeee"
    p.setValue3D([0, 5], [0, 1], [0, 1])
    assert p.ax.get_xlim() == (-1, 1) and hexc(p.ax.get_facecolor()) == "#eeeeee"
    assert {p.ax.xaxis._axinfo["grid"]["color"], p.ax.zaxis._axinfo["grid"]["color"]} == {"#bbbbbb"}
    p.addValue3D([0, 1], [0, 1], [1, 0])
    p.addValue3D([0, 1, 2], [0, 1, 2], [1, 0, 1], s=2)
    assert len(p.xx) == 2 and len(p.ax.get_lines()) == 2
    press(p)
    assert len(plt.get_fignums()) == 1 and len(plt.gca().get_lines()) == 3
    p.setValue3D(0, 0, 0)
    assert p.xx == [] and len(p.ax.get_lines()) == 2


def test_3d_box_aspect_from_stored_size(qv, qwin):
    p = qv.QvPlot3D(qwin, 0, 0, 400, 200, xarray=[0, 1], yarray=[0, 1], zarray=[0, 1])
    ratio = tuple(p.ax.get_box_aspect())
    p.resize(1, 3)
    p.setValue3D([0, 1], [0, 1], [0, 1])
    assert tuple(p.ax.get_box_aspect()) == ratio
    flat = qv.QvPlot3D(qwin, 0, 0, 400, 200, xarray=[0, 1], yarray=[0, 1], zarray=[0, 1], rate=0)
    assert tuple(flat.ax.get_box_aspect()) != ratio
    # set_box_aspect normalises the triple: (2.0, 1, 0.7) keeps its proportions
    assert ratio[0] / ratio[1] == pytest.approx(2.0) and ratio[2] / ratio[1] == pytest.approx(0.7)


def test_surfaces_contour_and_popups_keep_to_their_own_canvas(qv, qwin, plt):
    x, y, z = grid()
    s1 = qv.QvPlotSurface(qwin, 0, 0, 300, 200, title="S")
    c1 = qv.QvPlotContour(qwin, 0, 200, 300, 200)
    s2 = qv.QvPlotSurface(qwin, 300, 0, 300, 200)
    assert plt.get_fignums() == []  # own figures, not pyplot's
    c1.setValue3D(x, y, z)
    press(s2)  # an empty pop-up figure is pyplot's current one now
    s1.setValue3D(x, y, z)
    plt.close("all")
    s2.setValue3D(x, y, z)
    c1.setValue3D(x, y, z)
    s1.setValue3D(x, y, z)
    for ch in (s1, s2, c1):
        assert len(ch.fig.axes) == 2  # the chart's axes and its colour bar
    assert s1.ax.figure is s1.fig and s2.ax.figure is s2.fig and s1.ax.get_title() == "S"
    cs = c1.fig.axes[0]
    cool = plt.get_cmap("cool")
    assert len(cs.collections) > 20 and tuple(cs.collections[0].get_facecolor()[0]) == pytest.approx(cool(0.0), abs=0.02)
    press(c1)
    assert len(plt.get_fignums()) == 1 and len(plt.gcf().axes) == 2
    assert len(c1.fig.axes) == 2 and len(s1.fig.axes) == 2


# ---------------------------------------------------------------- siblings


@pytest.mark.parametrize("name", SIBLINGS)
def test_sibling_construction(qv, qwin, name):
    ch = getattr(qv, name)(qwin, 10, 20, 300, 201, title="S")
    assert (ch.t, ch.x, ch.fx, ch.fy, ch.curve) == (0, 0, 1, 1, 0) and type(ch.fx) is int
    assert not hasattr(ch, "tt") and not hasattr(ch, "xx")
    assert ch.ax.get_title() == "" and not ch.ax.get_lines() and not ch.ax.patches
    assert [pos(getattr(ch, b)) for b in BUTTONS] == [(290, 50), (290, 70), (290, 130), (290, 150), (290, 100)]
    ch.setValue2D([1, 2, 3], 5)
    assert (list(ch.t), ch.x) == ([1, 2, 3], 5) and ch.ax.get_title() == ""


def test_stem_zoom_does_not_survive_new_data(qv, qwin):
    st = qv.QvStem(qwin, 0, 0, 300, 200, ylow=-1, yhigh=1)
    st.setValue2DX(0.5, [1, 2, 3])
    assert len(st.ax.containers) == 1 and list(st.ax.containers[0].markerline.get_xdata()) == [0, 0.5, 1.0]
    st.upDown()
    st.upDown()
    assert st.ax.get_ylim() == pytest.approx((-0.64, 0.64))
    st.setValue2DFast([0, 1], [0.5, 0.2])
    assert st.ax.get_ylim() == (-1, 1) and st.fy == pytest.approx(0.64)
    st.upDown()
    assert st.ax.get_ylim() == pytest.approx((-0.512, 0.512))
    st.reSet()
    assert st.ax.get_ylim() == (-1, 1) and st.fy == 1
    with pytest.raises(TypeError):
        st.setValue2DX(1, 0)


def test_semilogx_pans_and_log_scales_with_first_data(qv, qwin):
    lx = qv.QvSemilogX(qwin, 0, 0, 300, 200, xlow=10, xhigh=1000)
    assert lx.ax.get_xscale() == "linear"
    lx.setValue2D([10, 100, 1000], [1, 2, 3])
    assert lx.ax.get_xscale() == "log" and lx.ax.get_xlim() == (10, 1000)
    lx.but4.click()
    assert lx.ax.get_xlim() == (12.5, 1250)
    lx.reSet()
    lx.but3.click()
    assert lx.ax.get_xlim() == (8, 800)
    lx.but5.click()
    assert lx.ax.get_xlim() == (10, 1000)
    lx.rightDown()
    lx.setValue2D([10, 100], [1, 2])
    assert lx.ax.get_xlim() == (10, 1000) and lx.fx == 1.25


@pytest.mark.parametrize("name, scales", [("QvSemilogY", ("linear", "log")), ("QvLoglog", ("log", "log"))])
def test_log_scales_and_non_positive_values(qv, qwin, name, scales):
    ch = getattr(qv, name)(qwin, 0, 0, 300, 200, ylow=0, yhigh=100)
    ch.setValue2DXFast(1, np.array([0.0, -1.0, 10.0]))  # non-positive values and limits reach matplotlib
    assert (ch.ax.get_xscale(), ch.ax.get_yscale()) == scales
    ch.setXlim(0, 100)
    ch.upDown()
    ch.leftDown()
    assert ch.fy == 0.8 and ch.fx == 0.8


def test_bar_chart(qv, qwin, plt):
    bar = qv.QvPlotBar(qwin, 0, 0, 300, 200, ylow=0, yhigh=10, xlow=0, xhigh=10)
    assert bar.setInner(Event(False)) == 0
    x = [1, 4, 2, 8]
    bar.setValue2D([1, 2, 3, 4], x)
    assert len(bar.ax.patches) == len(x) and {hexc(p.get_facecolor()) for p in bar.ax.patches} == {"#ffff00"}
    assert bar.ax.get_xlim() == (0, 10)
    bar.but2.click()
    bar.but2.click()
    assert bar.fy == 1.5625 and bar.ax.get_ylim() == (0, 15.625)
    bar.setValue2D([1, 2], [3, 4])
    assert bar.ax.get_ylim() == (0, 10) and bar.fy == 1.5625
    bar.upDown()
    assert bar.fy == 1.25 and bar.ax.get_ylim() == (0, 12.5)
    for op in ("setValue2DX", "addValue2D", "addValue2DX", "setValue2DFast", "setValue2DXFast"):
        with pytest.raises(AttributeError):
            getattr(bar, op)
    press(bar)
    assert len(plt.get_fignums()) == 1 and len(plt.gca().patches) == 2 and plt.gca().get_xlim() != (0, 10)


@pytest.mark.parametrize("name, draw", [("QvStem", "stem"), ("QvSemilogX", "semilogx"), ("QvLoglog", "loglog")])
def test_sibling_popup_at_stored_limits(qv, qwin, plt, name, draw):
    ch = getattr(qv, name)(qwin, 0, 0, 300, 200, xlow=1, xhigh=4, ylow=1, yhigh=9)
    ch.setValue2D([1, 2, 3], [2, 3, 4])
    ch.upDown()
    ch.rightDown()
    press(ch, double=False)
    assert plt.get_fignums() == []
    press(ch)
    ax = plt.gca()
    assert ax.get_xlim() == (1, 4) and ax.get_ylim() == (1, 9)
    assert (ax.get_xscale() == "log") == (draw in ("semilogx", "loglog"))


# ---------------------------------------------------------------- workers and fresh processes

PRELUDE = """
    import threading, numpy as np
    import matplotlib.pyplot as plt
    plt.show = lambda *a, **k: None
    from PyQt5.QtWidgets import QApplication, QWidget
    from tests.helpers import drained, qpump, wait_until
    import vexa.vexaQTControlls as qv
    app = QApplication([])
    w = QWidget(); w.resize(600, 400); w.show()
"""


def run(snippet, body):
    return snippet(textwrap.dedent(PRELUDE) + textwrap.dedent(body))


def test_worker_feed_is_handed_over_and_coalesced(snippet):
    rc, out, err = run(snippet, """
        p = qv.QvPlot(w, 0, 0, 400, 300, ylow=-2, yhigh=2)
        draws = []
        real = p.chart.draw
        p.chart.draw = lambda: (draws.append(threading.current_thread() is threading.main_thread()), real())
        def feed():
            for k in range(200):
                p.setValue2DX(0.001, np.sin(np.arange(2048) * 0.01 * (k + 1)) + k)
            p.addValue2D([0, 1], [0, 1])
        th = threading.Thread(target=feed); th.start(); th.join(60)
        wait_until(lambda: len(p.tt) == 1 and p.x[0] == 199.0, lambda: qpump(app, 20))  # the last calls have run
        qpump(app, 100)
        print("draws", len(draws) < 100, all(draws), "last", p.x[0], "traces", len(p.tt), len(p.ax.get_lines()))
    """)
    assert rc == 0, err
    assert "draws True True last 199.0 traces 1 2" in out, out + err
    assert "QObject" not in err and "thread" not in err.lower(), err


def test_fresh_process_survives_bad_factor_and_bad_data(snippet):
    rc, out, err = run(snippet, """
        p = qv.QvPlot(w, 0, 0, 400, 300, xlow=0, xhigh=10)
        s = qv.QvSemilogY(w, 0, 0, 400, 300, ylow=0, yhigh=-1)
        p.fx = 1e308
        p.but4.click()
        p.fx = float("inf")
        p.but4.click()
        print("kept", p.fx, p.ax.get_xlim())
        p.reSet()
        def bad():
            s.setValue2D([0, 1, 2], [0, -1, 5])  # limits <= 0 on the log axis
            p.setValue2D([1, 2, 3], [1, 2])
        th = threading.Thread(target=bad)
        th.start(); th.join(60)
        drained(lambda ms: qpump(app, ms))
        s.but1.click()
        s.but5.click()
        qpump(app, 100)
        print("alive", p.fx, p.ax.get_xlim())
    """)
    assert rc == 0, err
    assert "kept inf (0.0, 10.0)" in out and "alive 1 (0.0, 10.0)" in out, out + err
    # the handed-over call's traceback is printed
    assert "ValueError: QvPlot.setValue2D: t and x must be of equal length, not 3 and 2" in err
