"""The matplotlib figure panels: the caller's figure, sub-plot grids, the
oscilloscope monitor, scatter, colour mesh and waterfall, on real Qt widgets
with real mouse events on their canvases."""
import textwrap

import numpy as np
import pytest
from matplotlib.artist import Artist
from matplotlib.collections import QuadMesh
from matplotlib.colors import to_hex
from matplotlib.container import StemContainer
from matplotlib.figure import Figure
from PyQt5 import sip
from PyQt5.QtCore import QCoreApplication, QEvent, QPoint, Qt
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QApplication

from tests import log_mesh, panel_gaps
from tests.helpers import same_frames, stackplot_outlines

from .conftest import geom, pos


@pytest.fixture
def plt(qv):
    import matplotlib.pyplot as plt

    plt.close("all")
    yield plt
    plt.close("all")


@pytest.fixture
def shows(plt, monkeypatch):
    """Records each call of pyplot's show."""
    calls = []
    monkeypatch.setattr(plt, "show", lambda *a, **k: calls.append(a))
    return calls


def press(canvas, double=True, button=Qt.LeftButton):
    """A real click (or double click) in the middle of a canvas."""
    at = QPoint(canvas.width() // 2, canvas.height() // 2)
    if double:
        QTest.mouseDClick(canvas, button, Qt.NoModifier, at)
    else:
        QTest.mouseClick(canvas, button, Qt.NoModifier, at)


class Seen(list):
    """Drawings counted, read once the showings asked for ran (a chart shows
    its calls on the next turn of the loop, once)."""

    def __len__(self):
        QApplication.processEvents()
        return super().__len__()

    def __eq__(self, other):
        QApplication.processEvents()
        return list(self) == other


def spy_draws(p):
    QApplication.processEvents()  # counted from a chart that shows its calls so far
    calls = Seen()
    real = p.chart.draw
    p.chart.draw = lambda: (calls.append(1), real())
    return calls


def spy_shows(p):
    """Whole drawings and blits of a chart's canvas: each shows a feed."""
    calls = spy_draws(p)
    real = p.chart.blit
    p.chart.blit = lambda *a: (calls.append(1), real(*a))
    return calls


def deferred_deletes():
    QCoreApplication.sendPostedEvents(None, QEvent.DeferredDelete)


def margins(lay):
    m = lay.contentsMargins()
    return (m.left(), m.top(), m.right(), m.bottom())


def hexc(c):
    return to_hex(c)


# ---------------------------------------------------------------- QvFigure


def two_axes_figure():
    fig = Figure()
    a, b = fig.add_subplot(211), fig.add_subplot(212)
    a.plot([1, 2])
    b.plot([1, 2])
    b.plot([2, 1])
    a.set_xlabel("x")
    a.set_ylabel("y")
    return fig, a, b


def test_figure_empty_panel(qv, qwin, qapp, plt, shows):
    p = qv.QvFigure(qwin, 10.9, 20, 300, 200, rx=1, ry=1)
    assert (p.x0, p.y0, p.w, p.h) == (10, 20, 300, 200) and geom(p.wdi) == (10, 20, 300, 200)
    assert (p.chart, p.kk) == (None, 0) and p.lay.count() == 0
    assert p.wdi.styleSheet() == "background-color : #dddddd; " and margins(p.lay) == (2, 2, 2, 2)
    assert not any(hasattr(p, n) for n in ("fig", "ax", "plt"))
    p.resize(2, 1)
    p.resize(2, 1.5)
    assert geom(p.wdi) == (20, 30, 600, 300) and (p.x0, p.y0, p.w, p.h) == (10, 20, 300, 200)
    qapp.processEvents()
    QTest.mouseDClick(p.wdi, Qt.LeftButton)
    assert shows == [] and plt.get_fignums() == []


def test_figure_recolours_every_part(qv, qwin):
    p = qv.QvFigure(qwin, 0, 0, 300, 200, cb="#111111", cb1="#222222", cf="#333333", cf1="#444444", cf2="#555555")
    fig, a, b = two_axes_figure()
    sc = b.scatter([1], [1], color="#00ff00")
    p.setValueFig(fig)
    assert hexc(fig.get_facecolor()) == "#111111"  # the caller's own figure is changed
    for ax in (a, b):
        assert hexc(ax.get_facecolor()) == "#222222"
        ticks = ax.xaxis.get_major_ticks() + ax.yaxis.get_major_ticks()
        assert {hexc(t.tick1line.get_color()) for t in ticks} == {"#333333"}
        assert {hexc(t.label1.get_color()) for t in ticks} == {"#333333"}
        assert hexc(ax.xaxis.label.get_color()) == hexc(ax.yaxis.label.get_color()) == "#333333"
        assert {hexc(s.get_edgecolor()) for s in ax.spines.values()} == {"#444444"}
        grid = ax.xaxis.get_gridlines()[0]
        assert grid.get_visible() and grid.get_linestyle() == "-." and hexc(grid.get_color()) == "#444444"
        assert {hexc(ln.get_color()) for ln in ax.get_lines()} == {"#555555"}
    assert hexc(sc.get_facecolor()[0]) == "#00ff00"  # only lines take cf2


def test_figure_without_colours_or_axes(qv, qwin):
    fig, a, _ = two_axes_figure()
    colour = a.get_lines()[0].get_color()
    qv.QvFigure(qwin, 0, 0, 300, 200).setValueFig(fig)
    assert hexc(fig.get_facecolor()) == "#ffffff" and a.get_lines()[0].get_color() == colour
    assert not a.xaxis.get_gridlines()[0].get_visible()
    bare = Figure()
    p = qv.QvFigure(qwin, 0, 0, 300, 200, cb="#123456", cb1="#222222", cf2="#555555")
    p.setValueFig(bare)
    assert hexc(bare.get_facecolor()) == "#123456" and p.chart.figure is bare and p.kk == 1


@pytest.mark.parametrize("tight, laid_out", [(False, False), (True, True), (1, True), (2, False), ("yes", False)])
def test_figure_tight_only_when_equal_to_true(qv, qwin, tight, laid_out):
    fig, _, _ = two_axes_figure()
    qv.QvFigure(qwin, 0, 0, 300, 200, tight=tight).setValueFig(fig)
    assert (fig.subplotpars.left != 0.125) == laid_out


def test_figure_one_canvas_after_each_figure(qv, qwin, qapp):
    p = qv.QvFigure(qwin, 0, 0, 300, 200)
    f1, f2 = Figure(), Figure()
    f1.add_subplot(111).plot([1, 2])
    f2.add_subplot(111).plot([2, 1])
    old = []
    for fig in (f1, f2, f2):  # the same figure twice gets a canvas of its own
        p.setValueFig(fig)
        old.append(p.chart)
        assert p.lay.count() == 1 and p.lay.itemAt(0).widget() is p.chart and p.chart.figure is fig
    assert p.kk == 1 and len({id(c) for c in old}) == 3
    deferred_deletes()
    assert [sip.isdeleted(c) for c in old] == [True, True, False]
    assert p.chart.parent() is p.wdi


class Unpaintable(Artist):
    def draw(self, renderer):
        raise RuntimeError("this artist cannot be drawn")


@pytest.mark.parametrize("bad", ["not a figure", "bad colour", "fails to draw"])
def test_figure_failing_figure_leaves_previous_one_shown(qv, qwin, bad):
    p = qv.QvFigure(qwin, 0, 0, 300, 200, cf2="#555555", tight=True)
    good = Figure()
    good.add_subplot(111).plot([1, 2])
    p.setValueFig(good)
    shown = p.chart
    fig = Figure()
    fig.add_subplot(111).plot([1, 2])
    if bad == "not a figure":
        fig, error = object(), TypeError
    elif bad == "bad colour":
        p.cf2, error = "not a colour", ValueError
    else:
        fig.add_artist(Unpaintable())
        error = RuntimeError
    with pytest.raises(error):
        p.setValueFig(fig)
    deferred_deletes()
    assert p.chart is shown and p.kk == 1 and not sip.isdeleted(shown)
    assert p.lay.count() == 1 and p.lay.itemAt(0).widget() is shown


def test_figure_any_press_calls_show(qv, qwin, qapp, shows):
    p = qv.QvFigure(qwin, 0, 0, 300, 200)
    fig = Figure()
    fig.add_subplot(111)
    p.setValueFig(fig)
    qapp.processEvents()
    press(p.chart, double=False)
    assert len(shows) == 1
    press(p.chart, double=False, button=Qt.RightButton)
    assert len(shows) == 2
    press(p.chart)
    assert len(shows) >= 3
    p.setValueFig(fig)  # the new canvas is connected, once
    qapp.processEvents()
    del shows[:]
    press(p.chart, double=False)
    assert len(shows) == 1


# ---------------------------------------------------------------- QvSubPlot


def cells(p):
    return [(a.get_subplotspec().rowspan.start, a.get_subplotspec().colspan.start) for a in p.axes]


def test_subplot_default_panel(qv, qwin, plt):
    p = qv.QvSubPlot(qwin, 10, 20, 400.7, 300, rx=1, ry=1)
    assert (p.x0, p.y0, p.w, p.h) == (10, 20, 400, 300) and geom(p.wdi) == (10, 20, 400, 300)
    assert p.wdi.styleSheet() == "background-color : #8888aa; " and margins(p.lay) == (0, 0, 0, 0)
    assert p.lay.itemAt(0).widget() is p.chart and p.fig.canvas is p.chart and p.plt is plt
    dpi = plt.rcParams["figure.dpi"]
    assert tuple(p.fig.get_size_inches()) == pytest.approx((400 / dpi, 300 / dpi))
    assert cells(p) == [(0, 0), (1, 0)] and hexc(p.fig.get_facecolor()) == "#003355"
    assert [len(getattr(p, n)) for n in ("t1", "t2", "x1", "x2", "curve")] == [16] * 5
    assert len({id(getattr(p, n)) for n in ("t1", "t2", "x1", "x2", "curve")}) == 5
    t = np.linspace(0, 1, 20)
    p.setValue2D1(t, np.sin(t))
    p.setValue2D2(t, np.cos(t))
    for ax in p.axes:
        assert hexc(ax.get_facecolor()) == "#000000"
        grid = ax.xaxis.get_gridlines()[0]
        assert grid.get_visible() and grid.get_linestyle() == "-." and hexc(grid.get_color()) == "#00eeff"
        assert hexc(ax.xaxis.get_major_ticks()[0].label1.get_color()) == "#ffffff"
        (line,) = ax.get_lines()
        assert hexc(line.get_color()) == "#ffff00"
    assert plt.get_fignums() == []  # the panel's figure is not pyplot's


def test_subplot_default_style_is_one_shared_list(qv, qwin):
    a, b = qv.QvSubPlot(qwin, 0, 0, 300, 300), qv.QvSubPlot(qwin, 0, 0, 300, 300)
    assert a.style is b.style and a.style == [0] * 8
    mine = [0, 4]
    c = qv.QvSubPlot(qwin, 0, 0, 300, 300, style=mine)
    assert c.style is mine
    mine[0] = 3  # read at each drawing
    c.setValue2D1(np.arange(1.0, 5.0), np.arange(1.0, 5.0))
    assert c.axes[0].get_yscale() == "log"


@pytest.mark.parametrize("N, M, expected", [
    (2, 1, [(0, 0), (1, 0)]),
    (3, 3, [(0, 0), (1, 0)]),  # over 8: 2 x 1
    (4, 2, [(r, c) for r in range(4) for c in range(2)]),
    (1, 8, [(0, c) for c in range(8)]),
    (1, 1, [(0, 0)]),
    (0, 3, []),
])
@pytest.mark.filterwarnings("ignore:Tight layout not applied")
def test_subplot_grid_sizes(qv, qwin, N, M, expected):
    p = qv.QvSubPlot(qwin, 0, 0, 400, 300, N=N, M=M)
    assert cells(p) == expected


def test_subplot_styles_and_one_drawing_each(qv, qwin):
    p = qv.QvSubPlot(qwin, 0, 0, 600, 400, N=3, M=2, style=[0, 1, 2, 3, 4, 9])
    draws = spy_shows(p)
    t = np.linspace(1, 10, 20)
    for _ in range(3):
        for k in range(1, 7):
            p.setValue2DX(k, t, t * k)
    assert len(draws) == 1  # the feeds made in one go show once (drawn whole or blitted), also style 9
    a = p.axes
    assert [len(ax.get_lines()) for ax in (a[0], a[2], a[3], a[4])] == [1, 1, 1, 1]
    assert [(ax.get_xscale(), ax.get_yscale()) for ax in a[:5]] == [
        ("linear", "linear"), ("linear", "linear"), ("log", "linear"), ("linear", "log"), ("log", "log")]
    stem = p.curve[1]
    assert isinstance(stem, StemContainer) and stem.markerline.get_marker() in ("None", " ", "")
    assert a[1].containers == [stem] and len(a[1].collections) == 1
    assert hexc(stem.stemlines.get_color()[0]) == "#ffff00"
    assert not a[5].get_lines() and not a[5].collections and p.curve[5] == 0
    assert list(a[0].get_lines()[0].get_ydata()) == list(t)
    p.style[1] = 0  # a stem replaced by a line
    p.setValue2D2(t, t)
    assert a[1].containers == [] and not a[1].collections and len(a[1].get_lines()) == 1
    p.plot(1, t, 2 * t)  # a drawing operation alone does not draw
    assert len(draws) == 2 and len(a[0].get_lines()) == 1
    p.draw()
    assert len(draws) == 3


def test_subplot_index_errors_and_failed_drawing(qv, qwin):
    p = qv.QvSubPlot(qwin, 0, 0, 400, 300)
    t = np.arange(5.0)
    for call in (p.setValue2D3, p.setValue2D4):
        with pytest.raises(IndexError):
            call(t, t)
    assert p.curve[2] == 0
    short = qv.QvSubPlot(qwin, 0, 0, 400, 300, style=[0])
    with pytest.raises(IndexError):
        short.setValue2D2(t, t)
    p.plot(1, t, t)
    shown = p.curve[0]
    calls = [(n, (1,)) for n in ("plot", "stem", "semilogx", "semilogy", "loglog", "setValue2DX")]
    for name, k in calls + [("setValue2D1", ())]:
        with pytest.raises(ValueError, match=r"QvSubPlot\.%s: t and x must be of equal length, not 5 and 3" % name):
            getattr(p, name)(*k, t, t[:3])
        assert p.curve[0] is shown and p.axes[0].get_lines() == shown  # refused before the shown curve goes
    p.setValue2D1(t, t)
    assert len(p.axes[0].get_lines()) == 1


def test_subplot_limits(qv, qwin):
    p = qv.QvSubPlot(qwin, 0, 0, 400, 300)
    draws = spy_draws(p)
    p.setValue2D1(np.arange(20.0), np.arange(20.0))
    p.setXlim(1, 0, 10)
    p.setXlim(1, 5, 5)  # stored, not applied
    assert p.axes[0].get_xlim() == (0, 10) and (p.t1[0], p.t2[0]) == (5, 5)
    p.setYlim(2, 10, 0)
    assert p.axes[1].get_ylim() == (10, 0) and (p.x1[1], p.x2[1]) == (10, 0)
    assert len(draws) == 1
    with pytest.raises(IndexError):
        p.setXlim(3, 0, 1)
    assert (p.t1[2], p.t2[2]) == (0, 0)  # refused before anything is stored


def test_subplot_click_and_resize(qv, qwin, qapp, plt, shows):
    p = qv.QvSubPlot(qwin, 10, 20, 300, 200)
    p.setValue2D1([0, 1], [0, 1])
    qapp.processEvents()
    draws = spy_draws(p)
    press(p.chart)
    press(p.chart, double=False)
    assert plt.get_fignums() == [] and shows == [] and draws == [] and len(p.axes[0].get_lines()) == 1
    for _ in range(2):
        p.resize(2, 2)
        assert geom(p.wdi) == (20, 40, 600, 400)
    p.resize(1, 1)
    assert geom(p.wdi) == (10, 20, 300, 200) and (p.w, p.h) == (300, 200)


# ---------------------------------------------------------------- QvMonitor


def hlines(ax, style):
    return sorted(ln.get_ydata()[0] for ln in ax.get_lines()
                  if ln.get_linestyle() == style and ln.get_xdata()[0] != ln.get_xdata()[1])


def vlines(ax):
    return sorted(ln.get_xdata()[0] for ln in ax.get_lines() if ln.get_xdata()[0] == ln.get_xdata()[1])


def label_box(lb):
    return geom(lb)


def test_monitor_screen(qv, qwin):
    p = qv.QvMonitor(qwin, 10, 20, 400, 300)
    assert hlines(p.ax, "-") == [0, 2.5, 5, 7.5] and hlines(p.ax, "-.") == [1.25, 3.75, 6.25, 8.75]
    assert vlines(p.ax) == list(range(10))
    assert {hexc(ln.get_color()) for ln in p.ax.get_lines()} == {"#00eeff"}
    assert {hexc(s.get_edgecolor()) for s in p.ax.spines.values()} == {"#00eeff"}
    assert p.ax.get_xticks().size == 0 and p.ax.get_yticks().size == 0
    assert p.ax.get_xlim() == (0, 10) and p.ax.get_ylim() == (0, 10)
    (cap,) = p.ax.texts
    assert cap.get_text() == "Amplitude" and cap.get_rotation() == 90 and cap.get_position() == (-0.5, 5)
    assert hexc(cap.get_color()) == "#ffffff"
    assert hexc(p.fig.get_facecolor()) == hexc(p.ax.get_facecolor()) == "#113344"
    assert [lb.text() for lb in (p.txt1, p.txt2, p.txt3)] == ["0", "1", "Time"]
    assert [label_box(lb) for lb in (p.txt1, p.txt2, p.txt3)] == [
        (35, 300, 100, 20), (300, 300, 100, 20), (160, 300, 100, 20)]
    assert [int(lb.alignment() & Qt.AlignHorizontal_Mask) for lb in (p.txt1, p.txt2, p.txt3)] == [
        int(Qt.AlignLeft), int(Qt.AlignRight), int(Qt.AlignHCenter)]
    assert {lb.styleSheet() for lb in (p.txt1, p.txt2, p.txt3)} == {"background-color : #113344; color: #ffffff;"}
    assert geom(p.wdi) == (10, 20, 400, 300) and p.wdi.styleSheet() == "background-color : #8888aa; "
    assert len(p.ccc) == 256 and all(v is None for v in p.ccc)


@pytest.mark.parametrize("T, text", [(0, "1"), (0.02, "0.02"), (1500, "1.5e+03"), (0.125, "0.125")])
def test_monitor_width_label(qv, qwin, T, text):
    p = qv.QvMonitor(qwin, 0, 0, 300, 200, T=T, xlable="秒", cb1="#000000", cf1="#ff0000")
    assert p.txt2.text() == text and p.txt3.text() == "秒"
    assert p.txt1.styleSheet() == "background-color : #000000; color: #ff0000;"


def test_monitor_traces_fill_their_bands(qv, qwin):
    p = qv.QvMonitor(qwin, 0, 0, 400, 300)
    draws = spy_draws(p)
    t, y = np.linspace(0, 1, 101), np.linspace(-1, 3, 101)
    p.setValue2D1(t, y)
    line = p.ccc[0]
    assert (line.get_ydata().min(), line.get_ydata().max()) == (7.5, 10) and line.get_xdata()[-1] == 10
    assert hexc(line.get_color()) == "#ffff00" and p.txt2.text() == "1"
    p.setValue2D4(t, y, c="#ff0000")
    assert (p.ccc[3].get_ydata().min(), p.ccc[3].get_ydata().max()) == (0, 2.5)
    assert hexc(p.ccc[3].get_color()) == "#ff0000"
    p.setValue2DX2(0.001, np.sin(np.arange(1000.0)))
    assert p.txt2.text() == "0.999" and p.ccc[1].get_xdata()[-1] == pytest.approx(10)
    p.setValue2DM(1, t, y, ylow=-1, yhigh=1)
    assert p.ccc[1].get_ydata()[0] == 5 and p.ccc[1].get_ydata()[50] == 7.5  # 1 on the upper edge
    p.setValue2DM(2, t, y, x0=0.5)
    assert p.ccc[2].get_xdata()[0] == 5
    p.setValue2DXM(3, 0.5, np.arange(3.0), cl=1)
    assert list(p.ccc[3].get_xdata()) == [0, 5, 10]
    assert len(draws) == 1
    p.setXWidth(0.125)
    assert (p.T, p.txt2.text()) == (0.125, "0.125") and len(draws) == 1
    p.setValue2D1(t, y)
    assert p.ccc[0].get_xdata()[-1] == 80 and p.txt2.text() == "0.125"
    p.setXWidth(0)
    assert p.txt2.text() == "0"
    p.setValue2DX3(0.01, y)
    assert p.txt2.text() == "1"


@pytest.mark.parametrize("M, level, middle", [(0, 0.0, 8.75), (0, 0.25, 8.75), (0, -3.0, 8.75), (2, 5.0, 3.75)])
def test_monitor_constant_trace_is_centred(qv, qwin, M, level, middle):
    p = qv.QvMonitor(qwin, 0, 0, 400, 300)
    p.setValue2DM(M, np.linspace(0, 1, 11), np.full(11, level))
    assert np.all(p.ccc[M].get_ydata() == middle)


def test_monitor_zero_width_draws_nothing(qv, qwin):
    p = qv.QvMonitor(qwin, 0, 0, 400, 300)
    n = len(p.ax.get_lines())
    p.setValue2D2(np.zeros(5), np.arange(5.0))
    assert len(p.ax.get_lines()) == n and p.ccc[1] is None and p.txt2.text() == "1"


@pytest.mark.parametrize("M", [256, 300, -1])
@pytest.mark.parametrize("cl", [0, 1])
def test_monitor_trace_number_out_of_range(qv, qwin, M, cl):
    p = qv.QvMonitor(qwin, 0, 0, 400, 300, wn=256)
    t = np.linspace(0, 1, 11)
    p.setValue2DM(255, t, t)
    last = p.ccc[255]
    lines = list(p.ax.get_lines())
    draws = spy_draws(p)
    with pytest.raises(IndexError):
        p.setValue2DM(M, t, t, cl=cl)
    assert list(p.ax.get_lines()) == lines and p.ccc[255] is last and draws == []


T11 = np.linspace(0, 1, 11)


@pytest.mark.parametrize("call, args, M", [
    ("setValue2DM", (2, T11, T11), 2),
    ("setValue2DM", (255, T11, T11, "#ff0000", 0, 0, 0, 1), 255),  # cl=1 keeps the old line: still nothing added
    ("setValue2DXM", (2, 0.1, T11), 2),
    ("setValue2D3", (T11, T11), 2),
    ("setValue2DX4", (0.1, T11), 3),
])
def test_monitor_refuses_a_trace_without_a_band(qv, qwin, call, args, M):
    """Trace M is drawn in band M: with wn = 2 bands, traces 2 and up have
    none on the screen and are refused, naming the call, before anything
    changes; after clearFig(4) the same call lands in its band."""
    p = qv.QvMonitor(qwin, 0, 0, 400, 300, wn=2)
    p.setValue2D1(T11, T11)
    lines, draws = list(p.ax.get_lines()), spy_draws(p)
    with pytest.raises(ValueError, match=r"^QvMonitor\.%s: trace %d has no band on a screen of wn = 2 bands "
                                         r"\(traces 0 \.\. 1\)" % (call, M)):
        getattr(p, call)(*args)
    assert list(p.ax.get_lines()) == lines and p.ccc[M] is None and draws == [] and p.txt2.text() == "1"
    if M < 4:
        p.clearFig(4)
        getattr(p, call)(*args)
        ys = p.ccc[M].get_ydata()
        assert (ys.min(), ys.max()) == (7.5 - 2.5 * M, 10 - 2.5 * M)


def test_monitor_keep_and_clear(qv, qwin):
    p = qv.QvMonitor(qwin, 0, 0, 400, 300)
    t, y = np.linspace(0, 1, 11), np.linspace(0, 1, 11)
    grid = len(p.ax.get_lines())
    p.setValue2DM(0, t, y, cl=1)
    first = p.ccc[0]
    p.setValue2DM(0, t, y + 1, cl=1)
    second = p.ccc[0]
    assert first in p.ax.get_lines() and second in p.ax.get_lines()
    p.setValue2DM(0, t, y + 2, cl=0)  # replaces the trace's last line (second), keeps first
    assert first in p.ax.get_lines() and len(p.ax.get_lines()) == grid + 2
    assert p.ccc[0] in p.ax.get_lines() and p.ccc[0] is not first
    draws = spy_draws(p)
    p.clearFig(2)
    assert p.wn == 2 and hlines(p.ax, "-") == [0, 5] and hlines(p.ax, "-.") == [2.5, 7.5]
    assert len(p.ax.get_lines()) == 4 + 10 and draws == [] and p.ax.get_xticks().size == 0
    assert [tx.get_text() for tx in p.ax.texts] == ["Amplitude"]
    p.setValue2D2(t, y)
    assert (p.ccc[1].get_ydata().min(), p.ccc[1].get_ydata().max()) == (0, 5)
    p.clearFig()
    assert p.wn == 2 and len(p.ax.get_lines()) == 4 + 10


def test_monitor_resize(qv, qwin):
    p = qv.QvMonitor(qwin, 10, 20, 400, 300)
    for _ in range(2):
        p.resize(2, 2)
        assert geom(p.wdi) == (20, 40, 800, 600)
        assert [pos(lb) for lb in (p.txt1, p.txt2, p.txt3)] == [(45, 620), (710, 620), (370, 620)]
    p.resize(1, 1)
    assert pos(p.txt2) == (300, 300) and (p.x0, p.y0, p.w, p.h) == (10, 20, 400, 300)


# ---------------------------------------------------------------- QvScatter


def test_scatter_series_and_counts(qv, qwin, plt):
    p = qv.QvScatter(qwin, 0, 0, 400, 300, xlow=0, xhigh=10)
    assert (p.add, p.add1, p.tt, p.ff, p.Z, p.t, p.x) == (0, 0, [], [], [], [], [])
    assert hexc(p.fig.get_facecolor()) == hexc(p.ax.get_facecolor()) == "#ffffff"
    draws = spy_draws(p)
    t = np.arange(5.0)
    p.setValue2D(t, t)
    first = hexc(plt.rcParams["axes.prop_cycle"].by_key()["color"][0])
    assert hexc(p.ax.collections[0].get_facecolor()[0]) == first and p.ax.get_xlim() == (0, 10)
    p.addValue2D(t, t + 1)
    p.addValue2D(t, t + 2, c="#ff0000")
    assert [hexc(c.get_facecolor()[0]) for c in p.ax.collections[1:]] == ["#00eeff", "#ff0000"]
    assert p.add1 == 3 and p.t[1] is t and len(p.x) == 3
    assert {tuple(c.get_sizes()) for c in p.ax.collections} == {(5,)}
    p.setValue3DC(t, t, t)  # clears the axes and its own kind only
    assert len(p.ax.collections) == 1 and (p.add, p.add1, len(p.t)) == (1, 3, 3) and p.ax.get_xlim() == (0, 10)
    p.addValue3DC(t, t, t * 10)
    a, b = p.ax.collections
    assert (a.norm.vmax, b.norm.vmax) == (4, 40) and a.get_cmap().name == "cool"  # own ranges
    p.setValue2D(t, t, c="#00ff00")
    assert (p.add, p.add1, len(p.tt), len(p.t)) == (2, 1, 2, 1)
    assert hexc(p.ax.collections[0].get_facecolor()[0]) == "#00ff00"
    assert len(draws) == 1
    with pytest.raises(ValueError):
        p.addValue2D(t, t[:2])
    assert p.add1 == 1


@pytest.mark.parametrize("zlow, zhigh, vmin, vmax", [(0, 1, 0, 1), (2, 2, 0, 4), (0, 0, 0, 4)])
def test_scatter_colour_range_only_when_pair_differs(qv, qwin, zlow, zhigh, vmin, vmax):
    p = qv.QvScatter(qwin, 0, 0, 400, 300, zlow=zlow, zhigh=zhigh, ylow=-1, yhigh=1, dot=9, cmap="jet")
    t = np.arange(5.0)
    p.setValue3DC(t, t, t)
    p.addValue3DC(t, t, t)
    assert [(c.norm.vmin, c.norm.vmax) for c in p.ax.collections] == [(vmin, vmax)] * 2
    assert p.ax.get_ylim() == (-1, 1) and p.ax.collections[0].get_sizes()[0] == 9
    assert p.ax.collections[1].get_cmap().name == "jet"


# ---------------------------------------------------------------- QvColormesh


def test_colormesh_before_data(qv, qwin, qapp, plt, shows):
    p = qv.QvColormesh(qwin, 0, 0, 400, 300)
    assert (p.cmap, p.t1, p.t2, p.x1, p.x2, p.ylog) == ("bwr", 0, 0, 0, 0, 0)
    assert not any(hasattr(p, n) for n in ("tt", "ff", "Z"))
    draws = spy_draws(p)
    p.setCmap("rainbow")  # kept, nothing drawn
    assert p.cmap == "rainbow" and len(p.ax.collections) == 0 and draws == []
    qapp.processEvents()
    press(p.chart)
    assert plt.get_fignums() == [] and shows == []
    p.setValue3D(np.arange(3.0), np.arange(2.0), np.ones((2, 3)))
    assert p.ax.collections[0].get_cmap().name == "rainbow"


@pytest.mark.parametrize("ylog, scale", [(1, "log"), (0, "linear"), (2, "linear")])
def test_colormesh_map_cmap_and_scale(qv, qwin, ylog, scale):
    p = qv.QvColormesh(qwin, 0, 0, 400, 300, ylog=ylog)
    assert hexc(p.fig.get_facecolor()) == hexc(p.ax.get_facecolor()) == "#113344"
    draws = spy_draws(p)
    tt, ff = np.arange(1.0, 5.0), np.array([1.0, 10.0, 100.0])
    p.setValue3D(tt, ff, np.random.default_rng(7).random((3, 4)))
    (mesh,) = p.ax.collections
    assert isinstance(mesh, QuadMesh) and mesh.get_cmap().name == "bwr" and p.ax.get_yscale() == scale
    p.setCmap("Greys")
    assert [m.get_cmap().name for m in p.ax.collections] == ["Greys"] and p.ax.get_yscale() == scale
    p.reDraw()
    assert len(p.ax.collections) == 1 and p.ax.get_yscale() == scale and len(draws) == 1


def test_colormesh_log_axis_shows_a_spectrogram_from_0_hz(qv, qwin, qapp):
    log_mesh.check_band(qv.QvColormesh(qwin, 0, 0, 400, 300, ylog=1), qapp.processEvents)


def test_colormesh_limits(qv, qwin):
    p = qv.QvColormesh(qwin, 0, 0, 400, 300)
    tt, ff = np.arange(1.0, 5.0), np.array([1.0, 10.0, 100.0])
    p.setValue3D(tt, ff, np.ones((3, 4)))
    draws = spy_draws(p)
    p.setXlim(2, 3)
    p.setYlim(5, 50)
    assert p.ax.get_xlim() == (2, 3) and p.ax.get_ylim() == (5, 50) and len(draws) == 1
    p.setValue3D(tt, ff, np.zeros((3, 4)))
    assert p.ax.get_xlim() == (2, 3) and p.ax.get_ylim() == (5, 50)
    p.setXlim(3, 3)  # an equal pair: the map's own range at once
    assert p.ax.get_xlim() == (0.5, 4.5)
    p.setYlim(3, 3)
    assert p.ax.get_ylim() == (-3.5, 145.0) and (p.x1, p.x2) == (3, 3)
    p.reDraw()
    assert p.ax.get_xlim() == (0.5, 4.5)


# ---------------------------------------------------------------- chart hosts of the panels


@pytest.mark.parametrize("name, face", [("QvScatter", "#ffffff"), ("QvColormesh", "#113344"),
                                        ("QvwaterFall", "#113344")])
def test_panel_hosts_scale_and_resize(qv, qwin, plt, name, face):
    p = getattr(qv, name)(qwin, 15, 10, 333, 200, rx=1.5, ry=0.5)
    assert (p.x0, p.y0, p.w, p.h) == (22, 5, 499, 100) and geom(p.wdi) == (22, 5, 499, 100)
    assert p.wdi.styleSheet() == "background-color : #8888aa; " and margins(p.lay) == (0, 0, 0, 0)
    assert p.lay.itemAt(0).widget() is p.chart and p.fig.canvas is p.chart and p.plt is plt
    assert hexc(p.fig.get_facecolor()) == face and plt.get_fignums() == []
    p.resize(2, 2)
    p.resize(1, 1)
    assert geom(p.wdi) == (22, 5, 499, 100) and (p.w, p.h) == (499, 100)
    assert p.setInner(type("Press", (), {"dblclick": False})()) == 0


# ---------------------------------------------------------------- QvwaterFall


def bare(ax):
    return ax.get_yticks().size == 0 and not any(s.get_visible() for s in ax.spines.values())


def test_waterfall_areas_are_stackplot_areas(qv, qwin):
    p = qv.QvwaterFall(qwin, 10, 20, 400, 300)
    assert bare(p.ax) and (p.MM, p.cccM, p.fscale) == (0, 0, 1) and len(p.ccc) >= 8192
    assert not any(hasattr(p, n) for n in ("tt", "ff", "Z"))
    draws = spy_draws(p)
    ff, tt = np.linspace(0, 1000, 9), np.arange(4.0)
    Z = np.random.default_rng(4).random((9, 4))
    p.setValue3D(tt, ff, Z)
    same_frames(p, stackplot_outlines(tt, ff, Z))
    assert bare(p.ax) and p.ax.get_xlim() == (0, 1000) and p.ax.get_ylim() == (0, 3) and draws == [1]
    dx, dy, dz = 0.1 * 1000 / 4, 3 * 0.9 / 4, 0.1 * 3 / (Z.max() - Z.min())
    for i in range(4):  # slot i holds column 3 - i, shifted by dx, dy times its column
        k = 3 - i
        v = p.ccc[i].get_paths()[0].vertices
        assert v[:, 0].min() == pytest.approx(k * dx)
        assert v[:, 1].max() == pytest.approx(k * dy + dz * (Z[:, k].max() - Z.min()))
    assert hexc(p.ccc[0].get_facecolor()[0]) == "#000000" and hexc(p.ccc[0].get_edgecolor()[0]) == "#00eeff"
    first = list(p.ccc[:4])
    p.setValue3D(tt[:2], ff, Z[:, :2])  # fewer columns: exactly those
    same_frames(p, stackplot_outlines(tt[:2], ff, Z[:, :2]))
    assert all(c.axes is None for c in first) and bare(p.ax) and p.ax.get_ylim() == (0, 1)


def test_waterfall_options_and_band(qv, qwin):
    p = qv.QvwaterFall(qwin, 0, 0, 400, 300, cb2="#101010", cf2="#ff0000", xDist=0.2, yDist=0.5, zDist=0.3,
                       flow=100, fhigh=2000)
    ff, tt = np.linspace(0, 1000, 7), np.arange(3.0) * 2
    Z = np.random.default_rng(5).random((7, 3))
    p.setValue3D(tt, ff, Z)
    ref = stackplot_outlines(tt, ff, Z, xDist=0.2, yDist=0.5, zDist=0.3)
    for mine, theirs in zip(p.ccc[:3], ref):
        assert np.array_equal(mine.get_paths()[0].vertices, theirs.get_paths()[0].vertices)
    assert hexc(p.ccc[2].get_facecolor()[0]) == "#101010" and hexc(p.ccc[2].get_edgecolor()[0]) == "#ff0000"
    assert p.ax.get_xlim() == (100, 2000) and p.ax.get_ylim() == (0, 4)
    p.fscale = 2
    p.reDraw()
    assert p.ax.get_xlim() == (100, 4000)
    p.flow = p.fhigh = 0
    p.reDraw()
    assert p.ax.get_xlim() == (0, 2000)


def test_waterfall_add_frame_rolls(qv, qwin):
    p = qv.QvwaterFall(qwin, 0, 0, 400, 300)
    ff = np.linspace(0, 100, 5)
    A, B = np.arange(5.0), np.arange(5.0) + 10
    p.addFrame(4, ff, A, 0)
    p.addFrame(4, ff * 3, B, 0)  # later frequencies are ignored
    assert p.MM == 4 and list(p.tt) == [0, 1, 2, 3] and p.ff is ff and p.cccM == 4
    assert np.array_equal(p.Sxx, np.column_stack([np.zeros(5), np.zeros(5), A, B])) and p.Z is p.Sxx
    q = qv.QvwaterFall(qwin, 0, 0, 400, 300)
    q.addFrame(4, ff, A, 1)
    q.addFrame(4, ff, B, 1)
    assert np.array_equal(q.Sxx, np.column_stack([B, A, np.zeros(5), np.zeros(5)]))
    kept = q.Sxx.copy()
    q.addFrame(4, ff, A, 2)
    assert np.array_equal(q.Sxx, kept)
    for amp in (np.arange(4.0), np.arange(6.0), 3.0):
        with pytest.raises(ValueError):
            q.addFrame(4, ff, amp, 0)
        assert np.array_equal(q.Sxx, kept)
    fresh = qv.QvwaterFall(qwin, 0, 0, 400, 300)
    with pytest.raises(ValueError):
        fresh.addFrame(4, ff, np.arange(3.0), 1)
    assert (fresh.MM, fresh.cccM, len(fresh.ax.collections)) == (0, 0, 0) and not hasattr(fresh, "Sxx")


def test_waterfall_flat_silent_and_single_frame(qv, qwin):
    p = qv.QvwaterFall(qwin, 0, 0, 400, 300)
    ff, tt = np.linspace(0, 100, 5), np.arange(3.0)
    p.setValue3D(tt, ff, np.full((5, 3), 7.0))  # zero span: flat on the offsets
    dy = 2 * 0.9 / 3
    for i in range(3):
        v = p.ccc[i].get_paths()[0].vertices
        assert np.all(np.isfinite(v)) and set(np.round(v[:, 1], 12)) == {0, round((2 - i) * dy, 12)}
    one = qv.QvwaterFall(qwin, 0, 0, 400, 300)
    one.addFrame(1, ff, np.arange(5.0), 0)  # largest time 0
    assert one.ax.get_ylim() == (0, 1) and np.all(np.isfinite(one.ccc[0].get_paths()[0].vertices))
    one.addFrame(1, ff, np.zeros(5), 0)
    assert one.cccM == 1 and np.all(np.isfinite(one.ccc[0].get_paths()[0].vertices))


def test_waterfall_before_any_map_and_frames_updated_in_place(qv, qwin):
    p = qv.QvwaterFall(qwin, 0, 0, 400, 300)
    with pytest.raises(AttributeError, match=r"^QvwaterFall\.reDraw: no map"):
        p.reDraw()
    assert p.cccM == 0 and len(p.ax.collections) == 0
    rng = np.random.default_rng(94)
    ff = np.linspace(0, 20000, 129)
    for _ in range(5):
        p.addFrame(4, ff, rng.random(129), 0)
    kept = list(p.ccc[:4])
    p.addFrame(4, ff, rng.random(129), 1)
    assert list(p.ccc[:4]) == kept  # updated in place
    q = qv.QvwaterFall(qwin, 0, 0, 400, 300)
    q.setValue3D(p.tt, p.ff, p.Sxx.copy())
    for w in (p, q):
        w.chart.draw()
    assert np.array_equal(np.asarray(p.chart.buffer_rgba()), np.asarray(q.chart.buffer_rgba()))


def test_waterfall_grows_past_8192_spectra(qv, qwin):
    p = qv.QvwaterFall(qwin, 0, 0, 400, 300)
    p.setValue3D(np.arange(9000.0), np.array([0.0, 1.0]), np.ones((2, 9000)))
    assert p.cccM == 9000 and len(p.ccc) >= 9000 and len(p.ax.collections) == 9000
    p.setValue3D(np.arange(3.0), np.array([0.0, 1.0]), np.ones((2, 3)))
    assert p.cccM == 3 and len(p.ax.collections) == 3 and bare(p.ax)


# ---------------------------------------------------------------- pop-ups by real double clicks


def monitor_case(qv, win):
    p = qv.QvMonitor(win, 0, 0, 300, 200)
    p.setValue2D1(np.linspace(0, 1, 5), np.arange(5.0))
    return p


def scatter_case(qv, win):
    p = qv.QvScatter(win, 0, 0, 300, 200, xlow=0, xhigh=9)
    t = np.arange(5.0)
    p.setValue3DC(t, t, t)
    p.addValue2D(t, t)
    p.addValue2D(t, t + 1)
    return p


def colormesh_case(qv, win):
    p = qv.QvColormesh(win, 0, 0, 300, 200)
    p.setValue3D(np.arange(3.0), np.arange(2.0), np.ones((2, 3)))
    p.setCmap("Reds")
    return p


def waterfall_case(qv, win):
    p = qv.QvwaterFall(win, 0, 0, 300, 200)
    p.setValue3D(np.array([0.0, 2.0]), np.array([0.0, 10.0, 20.0]), np.array([[1.0, 2.0], [3.0, 4.0], [5.0, 6.0]]))
    return p


def monitor_popup(p, fig, shows):
    import vexa.vexaQTControlls as qv

    (ax,) = fig.axes
    assert len(ax.images) == 1 and len(shows) == 1
    assert np.array_equal(ax.images[0].get_array(), np.asarray(qv.fig2Image(p.fig)))  # the screen as it is


def scatter_popup(p, fig, shows):
    assert shows == [1, 3] and len(fig.axes) == 2 and fig.axes[0].get_xlim() == (0, 9)  # points and colour bar


def colormesh_popup(p, fig, shows):
    assert len(fig.axes) == 2 and fig.axes[0].collections[0].get_cmap().name == "Reds" and len(shows) == 1


def waterfall_popup(p, fig, shows):
    ax = fig.axes[0]
    assert ax.name == "3d" and len(fig.axes) == 2 and ax.collections[0].get_cmap().name == "cool"
    assert len(shows) == 1


@pytest.mark.parametrize("make, check", [(monitor_case, monitor_popup), (scatter_case, scatter_popup),
                                         (colormesh_case, colormesh_popup), (waterfall_case, waterfall_popup)])
def test_popups_by_double_click(qv, qwin, qapp, plt, monkeypatch, make, check):
    p = make(qv, qwin)
    qapp.processEvents()
    lines = len(p.ax.get_lines()) + len(p.ax.collections)
    seen = []
    monkeypatch.setattr(plt, "show", lambda *a: seen.append(len(plt.gcf().axes[0].collections)))
    press(p.chart, double=False)
    assert plt.get_fignums() == [] and seen == []
    press(p.chart)
    assert len(plt.get_fignums()) == 1
    check(p, plt.gcf(), seen)
    assert len(p.ax.get_lines()) + len(p.ax.collections) == lines and p.fig is not plt.gcf()


def test_waterfall_popup_closes_other_windows(qv, qwin, qapp, plt, shows):
    p = waterfall_case(qv, qwin)
    qapp.processEvents()
    others = [plt.figure(), plt.figure()]
    press(p.chart)
    assert len(plt.get_fignums()) == 1 and plt.gcf() not in others and plt.gcf().axes[0].name == "3d"
    press(p.chart)
    assert len(plt.get_fignums()) == 1 and len(shows) == 2


# ---------------------------------------------------------------- workers and fresh processes

PRELUDE = """
    import threading, numpy as np
    import matplotlib.pyplot as plt
    plt.show = lambda *a, **k: None
    from matplotlib.figure import Figure
    from PyQt5.QtCore import QPoint, Qt
    from PyQt5.QtTest import QTest
    from PyQt5.QtWidgets import QApplication, QWidget
    from tests.helpers import qpump, wait_until
    import vexa.vexaQTControlls as qv
    app = QApplication([])
    w = QWidget(); w.resize(1000, 700); w.show()
    draws = []
    def spy(p):
        real = p.chart.draw
        p.chart.draw = lambda: (draws.append(threading.current_thread() is threading.main_thread()), real())
"""


def run(snippet, body):
    return snippet(textwrap.dedent(PRELUDE) + textwrap.dedent(body))


def test_worker_setters_are_handed_over(snippet):
    rc, out, err = run(snippet, """
        m = qv.QvMonitor(w, 0, 0, 400, 300)
        sp = qv.QvSubPlot(w, 400, 0, 400, 300)
        wf = qv.QvwaterFall(w, 0, 300, 400, 300)
        sc = qv.QvScatter(w, 400, 300, 300, 300)
        cm = qv.QvColormesh(w, 700, 300, 300, 300)
        fg = qv.QvFigure(w, 800, 0, 200, 300)
        for p in (m, sp, wf, sc, cm):
            spy(p)
        t, ff = np.linspace(0, 1, 50), np.linspace(0, 10, 4)
        f = Figure(); f.add_subplot(111).plot([1, 2])
        def feed():
            for k in range(100):
                m.setValue2DX1(0.01, np.arange(10.0) * (k + 1), ylow=0, yhigh=1000)
                sp.setValue2D1(t, t * k)
                cm.setValue3D(np.arange(3.0), np.arange(2.0), np.full((2, 3), float(k)))
            for k in range(5):
                wf.addFrame(5, ff, np.full(4, k + 1.0), 0)
                sc.addValue2D(t, t + k)
            sp.setValue2D3(t, t)  # no third sub-plot: raises on the GUI thread
            try:
                wf.addFrame(5, ff, np.ones(3), 0)  # wrong length: refused on the worker itself
            except ValueError as e:
                print("refused", e)
            fg.setValueFig(f)
        th = threading.Thread(target=feed); th.start()
        # the figure is not copied: the worker waits until the GUI thread ran its call
        wait_until(lambda: not th.is_alive(), lambda: qpump(app, 20))
        wait_until(lambda: getattr(fg.chart, "figure", None) is f and sc.add1 == 5 and wf.cccM == 5 and cm.Z[0, 0] == 99.0,
                   lambda: qpump(app, 20))  # the last calls of every control have run
        qpump(app, 100)
        print("main", len(draws) > 0 and all(draws))
        print("monitor", round(m.ccc[0].get_ydata().max(), 9))
        print("subplot", sp.axes[0].get_lines()[0].get_ydata()[-1], len(sp.axes[0].get_lines()))
        print("mesh", cm.Z[0, 0], len(cm.ax.collections))
        print("waterfall", wf.Sxx[0].tolist(), wf.cccM)
        print("scatter", sc.add1, len(sc.ax.collections))
        print("figure", fg.kk, fg.lay.count(), fg.chart.figure is f)
        m.setValue2D1(t, t)
        print("alive", m.ccc[0].get_xdata()[-1])
    """)
    assert rc == 0, err
    for line in ("main True", "monitor 9.75", "subplot 99.0 1", "mesh 99.0 1", "waterfall [1.0, 2.0, 3.0, 4.0, 5.0] 5",
                 "scatter 5 5", "figure 1 1 True", "alive 10.0"):
        assert line in out, out + err
    assert "refused QvwaterFall.addFrame: a spectrum Amp of shape (3,) for a map of 4 frequencies" in out, out + err
    assert "IndexError" in err and "ValueError" not in err, err
    assert "QObject" not in err and "QWidget" not in err, err


def test_raising_pop_ups_do_not_abort(snippet):
    rc, out, err = run(snippet, """
        def boom(*a, **k):
            raise ValueError("no window today")
        plt.show = boom
        fg = qv.QvFigure(w, 0, 0, 300, 200)
        f = Figure(); f.add_subplot(111)
        fg.setValueFig(f)
        sc = qv.QvScatter(w, 300, 0, 300, 200)
        sc.setValue2D(np.arange(3.0), np.arange(3.0))
        qpump(app, 100)
        for canvas in (fg.chart, sc.chart):
            QTest.mouseDClick(canvas, Qt.LeftButton, Qt.NoModifier, QPoint(150, 100))
            qpump(app, 50)
        wf = qv.QvwaterFall(w, 0, 200, 300, 200)
        qpump(app, 50)
        QTest.mouseDClick(wf.chart, Qt.LeftButton, Qt.NoModifier, QPoint(150, 100))  # no data yet
        qpump(app, 50)
        sc.addValue2D(np.arange(3.0), np.arange(3.0))
        print("survived", sc.add1)
    """)
    assert rc == 0, err
    assert "survived 2" in out, out + err
    assert "Traceback" in err and "no window today" in err, err


# ---------------------------------------------------------------- gaps and number kinds (tests/panel_gaps.py)

def test_waterfall_add_frame_takes_a_mask_or_none_as_a_gap(qv, qwin):
    panel_gaps.check_add_frame_gaps(qv, qwin)


def test_colormesh_draws_times_and_frequencies_of_any_number_kind(qv, qwin):
    panel_gaps.check_mesh_number_kinds(qv, qwin)
