"""A refused call changes nothing: the monitor's traces and the knobs stay as
they were, and the next good call works as on a fresh control."""
import numpy as np
import pytest

import vexa.vexaControlls as qv
from tests.refusal_cases import check_interrupts, check_kinds, check_refusals


@pytest.fixture
def monitor(win):
    return lambda: qv.QvMonitor(win, 0, 0, 500, 350)


def test_monitor_refusals_leave_every_trace_usable(monitor):
    check_refusals(monitor, lambda mo: mo.ax2["text"])


def test_monitor_interrupted_update_leaves_every_trace_usable(monitor):
    check_interrupts(monitor)


def test_monitor_takes_every_kind_of_array_alike(monitor):
    check_kinds(monitor)


def knob_state(k):
    return k.v, k.ax.coords(k.L)


@pytest.mark.parametrize("cls", [qv.QvKnob, qv.QvGKnob])
@pytest.mark.filterwarnings("ignore:overflow encountered")  # numpy says so for its own scalar
@pytest.mark.parametrize("v", [1e308, -1e308, np.float64(1e308)])
def test_knob_value_beyond_any_angle_is_refused(win, cls, v):
    k = cls(win, 0, 0, 120, 120)
    k.setValueSingle(30)
    before = knob_state(k)
    with pytest.raises(ValueError, match=rf"^{cls.__name__}\.setValueSingle: v .* gives no pointer angle"):
        k.setValueSingle(v)
    assert knob_state(k) == before
    k.setValueSingle(50)
    fresh = cls(win, 0, 0, 120, 120, val=50)
    assert knob_state(k) == knob_state(fresh) and k.getValueSingle() == 50


@pytest.mark.parametrize("cls", [qv.QvKnob, qv.QvGKnob])
def test_knob_made_with_such_a_value_is_refused_before_anything_is_made(win, cls):
    children = win.winfo_children()
    with pytest.raises(ValueError, match=rf"^{cls.__name__}: val .* gives no pointer angle"):
        cls(win, 0, 0, 120, 120, val=1e308)
    assert win.winfo_children() == children


def chart_state(p):
    """What a chart holds and shows: its data attributes and the drawn figure."""
    p.chart.draw()
    return (id(p.t), id(p.x), bytes(p.fig.canvas.buffer_rgba()))


T16, X16 = np.linspace(0.01, 1.0, 16), np.sin(np.arange(16.0)) + 2


@pytest.mark.parametrize("cls, call, t, x, error", [
    (qv.QvPlot, "setValue2D", T16, X16[:8], r"QvPlot\.setValue2D: t and x must be of equal length, not 16 and 8"),
    (qv.QvPlot, "setValue2DFast", 2.0, X16, r"QvPlot\.setValue2DFast: t and x must be of equal length, not 1 and 16"),
    (qv.QvPlot, "setValue2D_old", T16[:8], X16, r"QvPlot\.setValue2D_old: t and x must be of equal length"),
    (qv.QvSemilogX, "setValue2DFast", T16, np.ones((16, 2, 2)), r"QvSemilogX\.setValue2DFast: x must be an array of "
     r"one or two dimensions"),
    (qv.QvSemilogY, "setValue2D", np.ones((16, 2)), np.ones((16, 3)), r"QvSemilogY\.setValue2D: t and x must have "
     r"as many columns, not \(16, 2\) and \(16, 3\)"),
    (qv.QvLoglog, "setValue2D", T16[:8], X16, r"QvLoglog\.setValue2D: t and x must be of equal length"),
    (qv.QvStem, "setValue2D", T16[:4], np.ones((4, 3)), r"QvStem\.setValue2D: x must be an array of one column"),
    (qv.QvStem, "addValue2D", np.array([]), np.array([]), r"QvStem\.addValue2D: x must be an array of at least one"),
    (qv.QvPlotBar, "setValue2D", T16, X16[:8], r"QvPlotBar\.setValue2D: t and x must have shapes that broadcast"),
    (qv.QvPlotPolar, "setValue2D", T16, X16[:8], r"QvPlotPolar\.setValue2D: t and x must be of equal length"),
    (qv.QvPlotPie, "setValue2DStringSingle", ["a", "b"], np.ones(3), r"QvPlotPie\.setValue2DStringSingle: t and x "
     r"must be of equal length"),
    (qv.QvPlotPie, "setValue2DStringSingle", None, np.array([1.0, -1.0]), r"QvPlotPie\.setValue2DStringSingle: x must"),
])
def test_chart_data_it_cannot_draw_is_refused_before_anything_changes(win, cls, call, t, x, error):
    p = cls(win, 0, 0, 300, 200)
    good = (None, X16) if cls is qv.QvPlotPie else (T16, X16)
    getattr(p, call)(*good)
    before = chart_state(p)
    with pytest.raises(ValueError, match="^" + error):
        getattr(p, call)(t, x)
    assert chart_state(p) == before
    getattr(p, call)(*good)
    twin = cls(win, 0, 0, 300, 200)
    for _ in range(2):  # the good calls p got
        getattr(twin, call)(*good)
    assert chart_state(p)[2] == chart_state(twin)[2]


@pytest.mark.parametrize("cls, call, t, x", [
    (qv.QvPlot, "setValue2D", np.arange(1.0, 5.0), np.ones((4, 3))),  # one curve a column
    (qv.QvPlot, "setValue2D", 2.0, np.ones(1)),  # a scalar is one value
    (qv.QvPlot, "setValue2D", [1, 2, 3], [4, 5, 6]),
    (qv.QvSemilogX, "setValue2D", np.array([]), np.array([])),
    (qv.QvStem, "setValue2D", np.ones((3, 1)), np.ones(3)),
    (qv.QvPlotBar, "setValue2D", np.arange(4.0), 2.0),  # broadcast as numpy does
    (qv.QvPlotPie, "setValue2DStringSingle", "abc", np.ones(3)),  # one letter a wedge
    (qv.QvPlotPolar, "addValue2D", 1.0, np.ones(1)),
])
def test_chart_data_drawn_before_is_still_drawn(win, cls, call, t, x):
    p = cls(win, 0, 0, 300, 200)
    getattr(p, call)(t, x)
    p.chart.draw()


def placed(*widgets):
    return [w.place_info() for w in widgets]


def test_resizes_and_redraws_that_fail_are_refused_before_anything_moves(win, tk_root):
    p, b = qv.QvPlot(win, 0, 0, 300, 200), qv.QvPlotBar(win, 0, 0, 300, 200)
    for chart, rx, ry, arg in ((p, 1e-308, 1, "rx"), (p, 1, 0, "ry"), (b, 0.2, 1, "rx")):
        before = placed(chart.chart.get_tk_widget(), chart.ax0, chart.ax1), chart.fig.subplotpars.left
        with pytest.raises(ValueError, match=rf"^{type(chart).__name__}\.resize: {arg} must be a factor leaving"):
            chart.resize(rx, ry)
        assert (placed(chart.chart.get_tk_widget(), chart.ax0, chart.ax1), chart.fig.subplotpars.left) == before
    p.resize(2, 2)
    assert p.chart.get_tk_widget().place_info()["width"] == "600"

    photo = qv.QvPhoto(win, 0, 0, 300, 200)
    photo.setFile(qv.__file__.rsplit("/", 1)[0] + "/imgs/a1.png")
    before = placed(photo.ax)
    with pytest.raises(ValueError):
        photo.resize(-1, 1)  # no picture of a negative size
    assert (photo.ww, photo.hh, placed(photo.ax)) == (300, 200, before)

    bar = qv.QvColorBar(win, 0, 0, 30, 20, "jet")
    items = bar.ax.find_all()
    with pytest.raises(ValueError, match="larger than X can make"):
        bar.reDraw(1, 0, 30, 2 ** 31)  # a line per pixel row: 2**31 of them
    assert (bar.y0, bar.ax.find_all(), bar.ax.place_info()["y"]) == (0, items, "0")
    bar.reDraw(1, np.bool_(True), 30, 20)  # a numpy bool is the number it is
    assert (bar.y0, bar.ax.place_info()["y"]) == (True, "1")

    mo = qv.QvMonitor(win, 0, 0, 500, 350)
    lines = len(mo.ax.lines)
    with pytest.raises(TypeError, match=r"^QvMonitor\.clearFig: wn must be"):
        mo.clearFig("abc")
    assert (mo.wn, len(mo.ax.lines)) == (4, lines)
