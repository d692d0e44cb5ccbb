"""Every chart's axes, both toolkits beside plain matplotlib: one log-axis rule
(a limit at or below 0 ignored, that end following the data; a pair the axis
cannot label refused before it is stored), ranges that cover what is drawn,
and a masked column read as its plain twin."""
import warnings

import numpy as np
import pytest
from matplotlib.figure import Figure

from tests.helpers import not_here
from tests.test_chart_data_kinds import kit, picture, same  # noqa: F401 - kit is a fixture

F = np.linspace(0, 5000, 683)  # a spectrum's frequencies from 0 Hz
M = np.abs(np.sin(F / 300)) + 0.01


def toolkit(kit):
    return "tk" if kit[0].__name__.endswith("vexaControlls") else "qt"


def build(kit, name, **kw):
    mod, parent, _ = kit
    return getattr(mod, name)(parent, 10, 10, 400, 300, **kw)


def axes_of(chart):
    return chart.axes[0] if hasattr(chart, "axes") else chart.ax


def plain(draw, t, x, xlim=None, ylim=None):
    ax = Figure().add_subplot(111)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        getattr(ax, draw)(t, x)
        if xlim:
            ax.set_xlim(*xlim)
        if ylim:
            ax.set_ylim(*ylim)
    return ax


def state(chart):
    """What a refusal must leave as it was: the picture, the limits shown
    and the stored pairs."""
    ax = axes_of(chart)
    pairs = tuple(repr(getattr(chart, n, None)) for n in ("t1", "t2", "x1", "x2"))
    return picture(ax), np.array([ax.get_xlim(), ax.get_ylim()]), pairs


def unchanged(a, b):
    return same(a[0], b[0]) and np.array_equal(a[1], b[1]) and a[2] == b[2]


def drawn(chart):
    axes_of(chart).figure.canvas.draw()  # raises where matplotlib cannot draw the axes


Z = np.where(F < 10, 0.0, M)  # a magnitude bin of 0
# (toolkits, class, constructor keywords, calls, plain drawing call with its data and limits, axis)
LOG_LIMITS = [
    ("tk", "QvPlot", dict(xtype=1), [("setValue2D", F, M)], ("semilogx", F, M, dict(xlim=(0, 5000))), "x"),
    ("tk", "QvPlot", dict(xtype=1, xlow=0, xhigh=5000), [("setValue2D", F, M)],
     ("semilogx", F, M, dict(xlim=(0, 5000))), "x"),
    ("tk", "QvPlot", dict(ytype=1), [("setValue2D", F, Z)], ("semilogy", F, Z, dict(ylim=(0, M.max()))), "y"),
    ("tk", "QvPlot", dict(xtype=1), [("setValue2DX", 5000 / 682, M)], ("semilogx", F, M, dict(xlim=(0, 5000))),
     "x"),
    ("tk", "QvPlot", dict(xtype=1), [("setValue2D", F, M), ("setXlim", 0, 2000)],
     ("semilogx", F, M, dict(xlim=(0, 2000))), "x"),
    ("tk", "QvStem", dict(xscale=1, xlow=0, xhigh=5000), [("setValue2D", F, M)],
     ("semilogx", F, M, dict(xlim=(0, 5000))), "x"),
    ("tk", "QvStem", dict(yscale=1, ylow=0, yhigh=2), [("setValue2D", F, M)],
     ("semilogy", F, M, dict(ylim=(0, 2))), "y"),
    ("tk qt", "QvSubPlot", dict(style=[2] * 8), [("setXlim", 1, 0, 5000), ("setValue2D1", F, M)],
     ("semilogx", F, M, dict(xlim=(0, 5000))), "x"),
    ("tk qt", "QvSubPlot", dict(style=[4] * 8), [("setXlim", 1, 0, 5000), ("setValue2D1", F, M)],
     ("loglog", F, M, dict(xlim=(0, 5000))), "x"),
    ("tk qt", "QvSubPlot", dict(style=[3] * 8), [("setYlim", 1, 0, 2), ("setValue2D1", F, M)],
     ("semilogy", F, M, dict(ylim=(0, 2))), "y"),
]


@pytest.mark.parametrize("case", LOG_LIMITS, ids=lambda c: "%s-%s-%d" % (c[1], c[3][-1][0], LOG_LIMITS.index(c)))
def test_a_limit_at_or_below_0_on_a_log_axis_is_ignored_and_that_end_follows_the_data(kit, case):
    kits, name, kw, calls, (draw, t, x, lims), axis = case
    if toolkit(kit) not in kits.split():
        not_here("no such log axis on this toolkit")
    chart = build(kit, name, **kw)
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # matplotlib's "non-positive limit" warning is a fault here
        for call, *args in calls:
            getattr(chart, call)(*args)
    drawn(chart)
    ax = axes_of(chart)
    shown = ax.get_xlim() if axis == "x" else ax.get_ylim()
    want = plain(draw, t, x, **lims)
    want = want.get_xlim() if axis == "x" else want.get_ylim()
    assert shown[0] > 0 and np.allclose(shown, want, rtol=1e-6), (shown, want)


# (toolkits, class, constructor keywords, setter, pair): a pair no log axis can label
UNLABELLED = [
    ("tk qt", "QvSemilogX", {}, "setXlim", (1, 1e308)),
    ("tk qt", "QvSemilogY", {}, "setYlim", (1, 1e308)),
    ("tk qt", "QvLoglog", {}, "setYlim", (1e-300, 1e308)),
    ("tk", "QvPlot", dict(xtype=1), "setXlim", (1, 1e308)),
    ("tk", "QvStem", dict(yscale=1), "setYlim", (0, 1e308)),
]


@pytest.mark.parametrize("case", UNLABELLED, ids=lambda c: "%s.%s" % (c[1], c[3]))
def test_a_pair_a_log_axis_cannot_label_is_refused_before_it_is_stored(kit, case):
    kits, name, kw, setter, pair = case
    if toolkit(kit) not in kits.split():
        not_here("no such log axis on this toolkit")
    chart = build(kit, name, **kw)
    chart.setValue2D(F[1:], M[1:])
    before = state(chart)
    with pytest.raises(ValueError, match=r"%s\.%s" % (name, setter)):
        getattr(chart, setter)(*pair)
    assert unchanged(state(chart), before)
    chart.setValue2D(F[1:], 2 * M[1:])  # the next good call works
    drawn(chart)


CTOR_UNLABELLED = [
    ("tk qt", "QvSemilogX", dict(xlow=1, xhigh=1e308)),
    ("tk qt", "QvLoglog", dict(ylow=0, yhigh=1e308)),
    ("tk", "QvPlot", dict(xtype=1, xlow=1, xhigh=1e308)),
    ("tk", "QvStem", dict(yscale=1, ylow=0, yhigh=1e308)),
]


@pytest.mark.parametrize("case", CTOR_UNLABELLED, ids=lambda c: c[1])
def test_a_constructor_pair_a_log_axis_cannot_label_is_refused_before_anything_is_made(kit, case):
    kits, name, kw = case
    if toolkit(kit) not in kits.split():
        not_here("no such log axis on this toolkit")
    parent = kit[1]
    children = (lambda: parent.winfo_children()) if toolkit(kit) == "tk" else (lambda: parent.children())
    before = len(children())
    with pytest.raises(ValueError, match=r"^%s\.__init__: [xy]low and [xy]high must span a range" % name):
        build(kit, name, **kw)
    assert len(children()) == before
    build(kit, name, **{k: v for k, v in kw.items() if k.endswith("scale") or k.endswith("type")})  # a good one


def test_a_sub_plot_refuses_a_pair_its_log_panel_cannot_label(kit):
    chart = build(kit, "QvSubPlot", style=[2] + [0] * 7)
    chart.setValue2D1(F[1:], M[1:])
    before = state(chart)
    with pytest.raises(ValueError, match=r"QvSubPlot\.setXlim"):
        chart.setXlim(1, 1, 1e308)
    assert chart.t2[0] == 0 and unchanged(state(chart), before)
    chart.setXlim(2, 1, 1e308)  # a linear panel takes it
    chart.setValue2D1(F[1:], 2 * M[1:])
    drawn(chart)


def test_data_with_no_value_above_0_on_a_log_axis(kit):
    """Drawn empty, as plain matplotlib draws it, where the axis scales to the
    data; refused, naming the call, where its pair has a limit at or below 0."""
    if toolkit(kit) != "tk":
        not_here("the Qt QvPlot has no log axis")
    t, neg = np.arange(7.0), -np.arange(1.0, 8.0)
    chart = build(kit, "QvPlot", ytype=1)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # matplotlib's own "no positive values" warning
        chart.setValue2D(t, neg)
        drawn(chart)
        assert np.allclose(chart.ax.get_ylim(), plain("semilogy", t, neg).get_ylim())
    fixed = build(kit, "QvPlot", ytype=1, ylow=0, yhigh=10)
    fixed.setValue2D(t, t + 1)
    before = state(fixed)
    with pytest.raises(ValueError, match=r"QvPlot\.setValue2D: x must be an array with a value above 0"):
        fixed.setValue2D(t, neg)
    assert unchanged(state(fixed), before)


@pytest.mark.parametrize("call", ["setValue2D1", "semilogx", "setValue2DX"])
def test_a_log_panel_refuses_data_it_cannot_show(kit, call):
    chart = build(kit, "QvSubPlot", style=[2] * 8)
    chart.setValue2D1(F[1:], M[1:])
    chart.setXlim(1, 0, 5000)
    before = state(chart)
    args = (-F - 1, M) if call == "setValue2D1" else (1, -F - 1, M)
    with pytest.raises(ValueError, match=r"^QvSubPlot\.%s: t must be an array with a value above 0" % call):
        getattr(chart, call)(*args)
    assert unchanged(state(chart), before)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # matplotlib's own "no positive values" warning
        chart.setValue2D2(-F - 1, M)  # an automatic pair: drawn empty, as plain matplotlib draws it
        drawn(chart)
    assert np.allclose(chart.axes[1].get_xlim(), plain("semilogx", -F - 1, M).get_xlim())


@pytest.mark.parametrize("name", ["QvSemilogX", "QvLoglog"])
def test_a_refusal_for_no_point_drawn_above_0_says_so(kit, name):
    """Positive times whose values are all NaN: no point is drawn."""
    chart = build(kit, name)
    chart.setValue2D(F[1:], M[1:])
    chart.setXlim(0, 5000)
    before = state(chart)
    with pytest.raises(ValueError, match=r"^%s\.setValue2D: t must be an array with a value above 0 for its log "
                                         r"axis at a point drawn \(where x is finite too\)" % name):
        chart.setValue2D(F, np.full(len(F), np.nan))
    assert unchanged(state(chart), before)


# ranges --------------------------------------------------------------------


def test_added_curves_widen_the_automatic_range(kit):
    mod = kit[0]
    chart = build(kit, "QvPlot")
    chart.setValue2D(np.arange(1.0, 1002.0), np.sin(np.arange(1001.0)))
    chart.addValue2D(np.linspace(0, 5000, 11), np.linspace(-3, 3, 11))
    chart.addValue2DX(1.0, np.full(3, 7.0))
    x, y = chart.ax.get_xlim(), chart.ax.get_ylim()
    want = plain("plot", np.linspace(0, 5000, 11), np.linspace(-3, 7, 11))  # the curves' span
    assert x[0] <= 0 and x[1] >= 5000 and y[0] <= -3 and y[1] >= 7, (x, y, want.get_xlim())
    if mod.__name__.endswith("vexaControlls"):  # Tk: the data's range, exactly
        assert np.allclose([x, y], [(0, 5000), (-3, 7)])
    fixed = build(kit, "QvPlot", xlow=0, xhigh=10)
    fixed.setValue2D(np.arange(5.0), np.arange(5.0))
    fixed.addValue2D(np.arange(100.0), np.arange(100.0))
    assert np.allclose(fixed.ax.get_xlim(), (0, 10))  # a fixed pair stays


def test_a_point_not_drawn_does_not_count_and_a_flat_axis_widens_by_a_tenth(kit):
    if toolkit(kit) != "tk":
        not_here("the Qt QvPlot leaves its range to matplotlib")
    chart = build(kit, "QvPlot")
    chart.setValue2D([1.0, 2.0, 10.0], [1.0, 2.0, np.nan])
    assert list(chart.ax.get_xlim()) == plain("plot", [1.0, 2.0, 10.0], [1.0, 2.0, np.nan]).dataLim.intervalx.tolist()
    chart.setValue2D([3.0, 3.0, 3.0], [1.0, 2.0, 3.0])
    assert np.allclose(chart.ax.get_xlim(), (2.7, 3.3))
    chart.setValue2D([-3.0], [np.nan])  # nothing drawn: matplotlib's empty range
    assert np.allclose(chart.ax.get_xlim(), plain("plot", [-3.0], [np.nan]).get_xlim())


def test_the_range_of_several_curves_is_that_of_the_points_they_draw(kit):
    """Curves of every kind added (gaps at their ends, a masked one, one with
    no point drawn): each axis spans the points plot draws of them all."""
    if toolkit(kit) != "tk":
        not_here("the Qt QvPlot leaves its range to matplotlib")
    t = np.linspace(0.0, 9.0, 10)
    gaps = np.sin(t) * 4
    gaps[[0, -1]] = np.nan, np.inf  # the first and last times are not drawn
    masked = np.ma.masked_array(t - 20, mask=t > 6)  # the times past 6 are not drawn
    curves = [(t, gaps), (t + 30, masked), (t - 50, np.full(10, np.nan)), (np.arange(3.0) + 2, np.arange(3.0))]
    chart = build(kit, "QvPlot")
    chart.setValue2D(*curves[0])
    for c in curves[1:]:
        chart.addValue2D(*c)
    ref = Figure().add_subplot(111)
    for c in curves:
        ref.plot(*c)
    assert list(chart.ax.get_xlim()) == ref.dataLim.intervalx.tolist()
    assert list(chart.ax.get_ylim()) == ref.dataLim.intervaly.tolist()


def test_times_that_do_not_ascend_span_their_minimum_to_maximum(kit):
    if toolkit(kit) != "qt":
        not_here("the Tk QvPlotFast scales its canvas itself")
    chart = build(kit, "QvPlotFast")
    t = np.array([4.0, 1.0, 7.0, 2.0, 5.0, 3.0, 6.0])
    chart.setValue2D(t, np.arange(7.0))
    assert chart.X.min() <= 1 and chart.X.max() >= 7
    with pytest.raises(ValueError, match="dx must be the sample step, a number above 0"):
        chart.setValue2DX(-1.0, np.arange(5.0))  # a falling step makes no time axis
    assert chart.X.min() <= 1 and chart.X.max() >= 7


@pytest.mark.parametrize("empty,s", [("none", 0), ("nan", 2), ("masked", 2)])
def test_a_3d_chart_after_data_with_no_finite_value_shows_a_fresh_axes(kit, empty, s):
    """No data, or markers with no finite z."""
    pts = (np.arange(5.0), 10 * np.arange(5.0), 3 + np.arange(5.0))
    z = {"none": np.array([]), "nan": np.full(5, np.nan), "masked": np.ma.masked_all(5)}[empty]
    xy = (np.array([]), np.array([])) if empty == "none" else pts[:2]
    chart, fresh = build(kit, "QvPlot3D"), build(kit, "QvPlot3D")
    chart.setValue3D(*pts, s=s)
    chart.setValue3D(*xy, z, s=s)
    fresh.setValue3D(*xy, z, s=s)
    for ax in (chart.ax, fresh.ax):
        ax.figure.canvas.draw()
    lims = [np.array([a.get_xlim3d(), a.get_ylim3d(), a.get_zlim3d()]) for a in (chart.ax, fresh.ax)]
    assert np.allclose(*lims), lims


# shapes and masks --------------------------------------------------------------


@pytest.mark.parametrize("road", ["QvStem.setValue2D", "QvStem.setValue2DX", "QvSubPlot.setValue2D1",
                                  "QvSubPlot.stem"])
def test_a_masked_column_is_drawn_as_its_plain_twin(kit, road):
    name, setter = road.split(".")
    x = np.arange(1.0, 7.0).reshape(6, 1)
    mx = np.ma.masked_array(x, mask=[[0], [1], [0], [0], [1], [0]])
    twin = np.where(mx.mask, np.nan, x)
    t = np.arange(6.0).reshape(6, 1)

    def shown(data):
        chart = build(kit, name, **({"style": [1] * 8} if name == "QvSubPlot" else {}))
        args = {"setValue2D": (t, data), "setValue2DX": (1.0, data), "setValue2D1": (t, data),
                "stem": (1, t, data)}[setter]
        getattr(chart, setter)(*args)
        ax = axes_of(chart)
        return picture(ax), ax.get_xlim(), ax.get_ylim()

    got, want = shown(mx), shown(mx[:, 0])  # the masked vector it stands for
    assert same(got[0], want[0]) and np.allclose(got[1:], want[1:])
    assert [len(s) == 2 for s in got[0][2]] == [True, False, True, True, False, True]  # masked: no stem
