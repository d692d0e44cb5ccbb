"""The matplotlib charts of both toolkits beside plain matplotlib: a chart
whose setter replaces a curve scales to the curves it shows now; numbers of
any kind (Decimal, Fraction, object arrays) are drawn as the floats they
stand for; a call matplotlib cannot draw is refused on the calling thread,
naming the call, the argument and what to pass, and changes nothing."""
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pytest
from matplotlib.figure import Figure

from tests.helpers import not_here
from tests.test_chart_data_kinds import kit, make, picture, plain, same  # noqa: F401 - kit is a fixture
from tests.value_sweep import ctor_args

T = np.linspace(1.0, 6.0, 6)
X = np.linspace(1.0, 6.0, 6)


def axes_of(chart):
    if hasattr(chart, "axes"):
        return chart.axes[0]
    return chart.ax if hasattr(chart, "ax") else chart.fig.axes[0]


def limits(ax):
    return np.array([ax.get_xlim(), ax.get_ylim()])


# (class, setter, plain drawing call, projection, toolkits)
REPLACING = [
    ("QvPlot", "setValue2D", "plot", None, "tk qt"),
    ("QvStem", "setValue2D", "stem", None, "tk qt"),
    ("QvSemilogX", "setValue2D", "semilogx", None, "tk qt"),
    ("QvSemilogY", "setValue2D", "semilogy", None, "tk qt"),
    ("QvLoglog", "setValue2D", "loglog", None, "tk qt"),
    ("QvSemilogX", "setValue2DFast", "semilogx", None, "tk"),
    ("QvSemilogY", "setValue2DFast", "semilogy", None, "tk"),
    ("QvLoglog", "setValue2DFast", "loglog", None, "tk"),
    ("QvPlotPolar", "setValue2D", "plot", "polar", "tk qt"),
    ("QvPlotBar", "setValue2D", "bar", None, "tk qt"),
    ("QvSubPlot", "setValue2D1", "plot", None, "tk qt"),
]


def toolkit(kit):
    return "tk" if kit[0].__name__.endswith("vexaControlls") else "qt"


@pytest.mark.parametrize("case", REPLACING, ids=lambda c: "%s.%s" % c[:2])
def test_a_replaced_curve_no_longer_counts_in_the_range(kit, case):
    name, setter, draw, projection, kits = case
    if toolkit(kit) not in kits.split():
        not_here("no such setter on this toolkit")
    chart, fresh = make(kit, name), make(kit, name)
    getattr(chart, setter)(T, 100 * X)
    getattr(chart, setter)(T, X)
    getattr(fresh, setter)(T, X)
    assert np.allclose(limits(axes_of(chart)), limits(axes_of(fresh)))
    if name == "QvSubPlot":  # it leaves the range to matplotlib: as plot of the shown curve gives it
        want = plain(draw, projection, T, X)
        assert np.allclose(limits(axes_of(chart)), limits(want))
        assert np.allclose(axes_of(chart).get_ylim(), (0.75, 6.25))


def test_sub_plots_drawing_operations_scale_to_the_drawing_shown(tk_root, win):
    import vexa.vexaControlls as qv
    from tests.value_sweep import ctor_args

    sp = qv.QvSubPlots(*ctor_args(qv.QvSubPlots, win))
    for k, op in enumerate(("plot", "stem", "semilogy")[:len(np.ravel(sp.axes))], start=1):
        getattr(sp, op)(k, T, 100 * X)
        getattr(sp, op)(k, T, X)
        ax = np.ravel(sp.axes)[k - 1]
        assert np.allclose(limits(ax), limits(plain(op, None, T, X))), op


def test_bars_after_infinite_heights_span_the_new_bars(kit):
    heights = np.array([1.0, 2.0, 3.0, np.inf, np.inf, np.inf])  # matplotlib leaves the last three out of its x limits
    bar, fresh = make(kit, "QvPlotBar"), make(kit, "QvPlotBar")
    try:
        bar.setValue2D(T, heights)
    except ValueError:
        pass  # refused: the next call is as on a fresh chart all the same
    bar.setValue2D(T, X)
    fresh.setValue2D(T, X)
    assert np.allclose(bar.ax.get_xlim(), fresh.ax.get_xlim())
    assert np.allclose(bar.ax.get_xlim(), plain("bar", None, T, X).get_xlim())


# ------------------------------------------------------------- limits at or below 0 on a log axis

# a magnitude spectrum: its frequency axis starts at 0 Hz
F = np.linspace(0.0, 5000.0, 683)
MAG = np.abs(np.sin(F / 300.0)) + 0.01
# (class, constructor's pairs, limit setter calls after the first data, plain drawing call, plain limit calls)
LOG_LIMITS = [
    ("QvSemilogX", dict(xlow=0, xhigh=5000), [], "semilogx", [("set_xlim", (0, 5000))]),
    ("QvSemilogX", {}, [("setXlim", (-2, 5000))], "semilogx", [("set_xlim", (-2, 5000))]),
    ("QvSemilogX", {}, [("setXlim", (5000, 0))], "semilogx", [("set_xlim", (5000, 0))]),
    ("QvSemilogY", dict(ylow=0, yhigh=10), [], "semilogy", [("set_ylim", (0, 10))]),
    ("QvSemilogY", dict(xlow=0, xhigh=5000), [("setYlim", (-2, 10))], "semilogy",
     [("set_xlim", (0, 5000)), ("set_ylim", (-2, 10))]),
    ("QvLoglog", dict(xlow=0, xhigh=5000, ylow=-1, yhigh=10), [], "loglog",
     [("set_xlim", (0, 5000)), ("set_ylim", (-1, 10))]),
    ("QvLoglog", {}, [("setXlim", (-5, -1)), ("setYlim", (0, 0.5))], "loglog",
     [("set_xlim", (-5, -1)), ("set_ylim", (0, 0.5))]),
]


def plain_log(draw, t, x, limits):
    import warnings

    ax = Figure().add_subplot()
    getattr(ax, draw)(t, x)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # matplotlib says it ignores the limit at or below 0
        for setter, pair in limits:
            getattr(ax, setter)(*pair)
    return ax


@pytest.mark.parametrize("case", LOG_LIMITS, ids=lambda c: "%s-%s%s" % (c[0], c[1], c[2]))
def test_a_log_axis_ignores_a_limit_at_or_below_0_as_matplotlib_does(kit, case):
    """Each time the pair is applied: at the setter, and at each data call after it."""
    name, pairs, calls, draw, plain_limits = case
    mod, parent, _ = kit
    cls = getattr(mod, name)
    chart = cls(*ctor_args(cls, parent), **pairs)
    chart.setValue2D(F, MAG)
    for setter, pair in calls:
        getattr(chart, setter)(*pair)
    want = limits(plain_log(draw, F, MAG, plain_limits))
    assert np.allclose(limits(chart.ax), want)
    chart.setValue2D(F, MAG)
    assert np.allclose(limits(chart.ax), want)
    chart.setValue2DX(F[1], MAG)  # the abscissa from 0 as well
    assert np.allclose(limits(chart.ax), limits(plain_log(draw, np.arange(len(MAG)) * F[1], MAG, plain_limits)))
    if draw != "semilogy":  # the curve spans the axis, not one pixel column of it
        assert chart.ax.get_xlim()[0] > 1


# (class, calls before, refused call and arguments, text after "Class.setter: ")
LOG_REFUSED = [
    # a limit at or below 0 and no point drawn above 0: the log axis has nothing to show
    ("QvSemilogX", [("setXlim", (0, 5000))], ("setValue2D", (F, np.full(683, np.nan))),
     "t must be an array with a value above 0 for its log axis"),
    ("QvSemilogY", [("setYlim", (-2, 10))], ("setValue2D", (F, -MAG)),
     "x must be an array with a value above 0 for its log axis"),
    # the ignored end scales to the data: 1e307 beside 0.01 cannot be labelled
    ("QvSemilogY", [("setYlim", (0, 10))], ("setValue2D", (F, np.r_[1e307, MAG[1:]])),
     "x must be an array whose values above 0 a log axis can show"),
]


@pytest.mark.parametrize("case", LOG_REFUSED, ids=lambda c: "%s-%s" % (c[0], c[3][:30]))
def test_a_log_axis_refuses_data_it_cannot_show_before_anything_changes(kit, case):
    name, before, (method, args), text = case
    chart, twin = make(kit, name), make(kit, name)
    for c in (chart, twin):
        c.setValue2D(F[1:], MAG[1:])
        for setter, pair in before:
            getattr(c, setter)(*pair)
    with pytest.raises(ValueError) as got:
        getattr(chart, method)(*args)
    assert str(got.value).startswith("%s.%s: %s" % (name, method, text)), str(got.value)
    assert same_state(state(chart), state(twin)) and np.array_equal(chart.x, twin.x)


# ------------------------------------------------------------- data with no finite value

NO_FINITE = [
    ("NaN", T, np.full(6, np.nan)),
    ("inf", T, np.full(6, np.inf)),
    ("masked", T, np.ma.masked_all(6)),
    ("NaN times", np.full(6, np.nan), X),
    ("empty", np.zeros(0), np.zeros(0)),
]
# (class, setter, plain drawing call, projection, toolkits): the range after
# data with no finite value is the one plain matplotlib gives a new axes, not
# the range of the data before (Tk QvPlot's own range from t and x is its Part's)
AFTER = REPLACING[1:8] + REPLACING[8:11] + [("QvScatter", "setValue2D", "scatter", None, "tk qt")]


@pytest.mark.parametrize("case", AFTER, ids=lambda c: "%s.%s" % c[:2])
def test_the_range_after_data_with_no_finite_value_is_plain_matplotlibs(kit, case):
    import warnings

    name, setter, draw, projection, kits = case
    if toolkit(kit) not in kits.split():
        not_here("no such setter on this toolkit")
    for kind, t, x in NO_FINITE:
        if draw == "stem" and kind == "empty":
            continue  # stem refuses no values (as matplotlib's stem)
        chart = make(kit, name)
        getattr(chart, setter)(T, 100 * X)
        getattr(chart, setter)(t, x)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            want = plain(draw, projection, t, x)
        assert np.allclose(limits(axes_of(chart)), limits(want)), kind


def test_qt_plot_empty_data_gives_the_empty_range_too(kit):
    """QvPlot after empty data: matplotlib's empty range, also in Tk (its
    range from t and x has no ends to take)."""
    chart = make(kit, "QvPlot")
    chart.setValue2D(T, 100 * X)
    chart.setValue2D([], [])
    assert np.allclose(limits(chart.ax), limits(plain("plot", None, [], [])))


# ------------------------------------------------------------- numbers of any kind

# (name, t, x): each stands for T and X
KINDS = [
    ("Decimal", [Decimal(str(v)) for v in T], [Decimal(str(v)) for v in X]),
    ("Fraction", [Fraction(v) for v in T], [Fraction(v) for v in X]),
    ("object array", np.array(T, dtype=object), np.array(X, dtype=object)),
    ("mixed", [Decimal(1), Fraction(2), 3, np.float32(4), 5.0, np.int8(6)], [1, Fraction(2), 3.0, 4, 5, 6]),
]
TWO_D = [
    ("QvPlot", "setValue2D"),
    ("QvPlot", "addValue2D"),
    ("QvStem", "setValue2D"),
    ("QvSemilogX", "setValue2D"),
    ("QvSemilogY", "setValue2D"),
    ("QvLoglog", "setValue2D"),
    ("QvPlotBar", "setValue2D"),
    ("QvPlotPolar", "setValue2D"),
    ("QvSubPlot", "setValue2D1"),
    ("QvScatter", "setValue2D"),
]


@pytest.mark.parametrize("setter", TWO_D, ids=lambda s: "%s.%s" % s)
def test_numbers_of_any_kind_are_drawn_as_the_floats_they_stand_for(kit, setter):
    name, method = setter
    want = make(kit, name)
    getattr(want, method)(T, X)
    for kind, t, x in KINDS:
        chart = make(kit, name)
        getattr(chart, method)(t, x)
        if name == "QvScatter":
            got, ref = chart.ax.collections[-1].get_offsets(), want.ax.collections[-1].get_offsets()
            assert np.array_equal(got, ref) and np.allclose(limits(chart.ax), limits(want.ax)), kind
        else:
            assert same(picture(axes_of(chart)), picture(axes_of(want))), kind


def test_step_forms_take_a_step_of_any_kind(kit):
    for name in ("QvPlot", "QvStem", "QvSemilogY"):
        want = make(kit, name)
        want.setValue2DX(0.5, X)
        for dx, x in [(Decimal("0.5"), X), (Fraction(1, 2), [Fraction(v) for v in X]), (0.5, KINDS[0][2])]:
            chart = make(kit, name)
            chart.setValue2DX(dx, x)
            assert same(picture(chart.ax), picture(want.ax)), (name, dx)


def test_three_d_charts_and_the_pie_take_numbers_of_any_kind(kit):
    z = np.outer(X, np.ones(6))
    dec = lambda a: np.vectorize(lambda v: Decimal(str(v)), otypes=[object])(a)  # noqa: E731
    for name, method, args in [("QvPlot3D", "setValue3D", (T, T, X)), ("QvPlotSurface", "setValue3D", (T, T, z)),
                               ("QvPlotContour", "setValue3D", (T, T, z))]:
        chart, want = make(kit, name), make(kit, name)
        getattr(want, method)(*args)
        getattr(chart, method)(*[dec(a).tolist() for a in args])
        assert same_state(state(chart), state(want)), name
    for style in (0, 1, 2):  # long double: the 3-D axes draw the float64 it stands for
        chart, want = make(kit, "QvPlot3D"), make(kit, "QvPlot3D")
        c = "C0-" if style == 1 else None
        want.setValue3D(T, T, X, c, style)
        chart.setValue3D(*[a.astype(np.longdouble) for a in (T, T, X)], c, style)
        for p in (chart, want):
            p.fig.canvas.draw()
        assert same_state(state(chart), state(want)), style
    pie, want = make(kit, "QvPlotPie"), make(kit, "QvPlotPie")
    pie.setValue2DStringSingle(["a", "b"], [Decimal(1), Fraction(3)])
    want.setValue2DStringSingle(["a", "b"], [1.0, 3.0])
    assert same_state(state(pie), state(want))


def test_plain_matplotlib_draws_the_same_kinds():
    """The kinds above are those matplotlib itself draws as floats."""
    for kind, t, x in KINDS:
        ax = Figure().add_subplot()
        ax.plot(t, x)
        assert np.allclose(ax.lines[0].get_xydata().astype(float), np.c_[T, X]), kind


# ------------------------------------------------------------- refusals

BIG = np.array([1.5e308, -1.5e308, 0.0, 1.0, 2.0, 3.0])
# (class, setter, refused arguments, exception, text after "Class.setter: ")
REFUSALS = [
    ("QvPlot", "setValue2D", (T, BIG), ValueError, "x must be an array whose finite values"),
    ("QvPlot", "setValue2D", (BIG, X), ValueError, "t must be an array whose finite values"),
    ("QvPlot", "addValue2D", (T, BIG), ValueError, "x must be an array whose finite values"),
    ("QvStem", "setValue2D", (T, BIG), ValueError, "x must be an array whose finite values"),
    ("QvPlotBar", "setValue2D", (T, BIG), ValueError, "x must be an array whose finite values"),
    ("QvSemilogX", "setValue2D", (T, BIG), ValueError, "x must be an array whose finite values"),
    ("QvSemilogY", "setValue2D", (T, [1.7e308, 1, 2, 3, 4, 5]), ValueError, "x must be an array whose finite values"),
    ("QvLoglog", "setValue2D", (T, [1.7e308, 1, 2, 3, 4, 5]), ValueError, "x must be an array whose finite values"),
    ("QvScatter", "setValue2D", (T, BIG), ValueError, "x must be an array whose finite values"),
    ("QvSubPlot", "setValue2D1", (T, BIG), ValueError, "x must be an array whose finite values"),
    ("QvPlotPolar", "setValue2D", (T, BIG), ValueError, "x must be an array whose finite values"),
    ("QvPlot", "setValue2DX", (0.5, 5), TypeError, "x must be an array of samples"),
    ("QvStem", "setValue2DX", (0.5, 5), TypeError, "x must be an array of samples"),
    ("QvPlot", "setValue2DX", ("a", X), TypeError, "dx must be a number"),
    ("QvPlot", "addValue2D", (T, 5), ValueError, "t and x must be of equal length, not 6 and 1"),
    ("QvStem", "addValue2D", (T, 5), ValueError, "t and x must be of equal length, not 6 and 1"),  # Tk only
    ("QvSemilogY", "addValue2D", (T, 5), ValueError, "t and x must be of equal length, not 6 and 1"),
    ("QvPlotPolar", "addValue2D", (T, 5), ValueError, "t and x must be of equal length, not 6 and 1"),
    ("QvPlotPie", "setValue2DStringSingle", (np.array(1.0), [1.0, 2.0]), TypeError,
     "t must be a sequence of labels"),
    ("QvPlot", "addValue2DX", (0.5, BIG), ValueError, "x must be an array whose finite values"),
    # a value beyond a float's range, whatever its kind
    ("QvPlot", "setValue2D", (T, [10 ** 400, 1, 2, 3, 4, 5]), ValueError, "x must be numbers within a float's range"),
    ("QvPlot", "setValue2DX", (0.5, [Decimal("-1e400")] + [1] * 5), ValueError,
     "x must be numbers within a float's range"),
    ("QvPlot", "addValue2D", (T, [Fraction(10 ** 400, 3)] + [1] * 5), ValueError,
     "x must be numbers within a float's range"),
    ("QvPlotBar", "setValue2D", (T, np.array(["1e400", 1, 2, 3, 4, 5], dtype=np.longdouble)), ValueError,
     "x must be numbers within a float's range"),
    ("QvSemilogY", "setValue2D", ([Decimal("1e400")] + list(X[1:]), X), ValueError,
     "t must be numbers within a float's range"),
    ("QvPlotPolar", "setValue2D", (T, [10 ** 400, 1, 2, 3, 4, 5]), ValueError,
     "x must be numbers within a float's range"),
    ("QvScatter", "setValue2D", (T, [Decimal("1e400")] * 6), ValueError, "x must be numbers within a float's range"),
    ("QvSubPlot", "setValue2D1", (T, [Fraction(10 ** 400)] * 6), ValueError,
     "x must be numbers within a float's range"),
    # a log axis that scales to the data cannot span or label it
    ("QvSemilogY", "setValue2D", (T, [1e307, 1, 2, 3, 4, 5]), ValueError,
     "x must be an array whose values above 0 a log axis can show"),
    ("QvLoglog", "setValue2D", (np.geomspace(1e300, 1e306, 6), X), ValueError,
     "t must be an array whose values above 0 a log axis can show"),
    ("QvSemilogX", "setValue2DX", (3e307, X), ValueError, "t must be an array whose values above 0"),
    # a (1, N) row where a vector of samples goes: plot draws N one-point lines, a blank chart
    ("QvPlot", "setValue2DX", (0.5, X[None, :]), ValueError, "x must be a vector of samples"),
    ("QvPlot", "addValue2DX", (0.5, X[None, :]), ValueError, "x must be a vector of samples"),
    ("QvPlot", "setValue2D", (T[None, :], X[None, :]), ValueError, "t must be a vector of samples"),
    ("QvPlot", "setValue2D", (T, X[None, :]), ValueError, "x must be a vector of samples"),
    ("QvSemilogX", "setValue2DX", (0.5, X[None, :]), ValueError, "x must be a vector of samples"),
    ("QvLoglog", "setValue2DX", (0.5, X[None, :]), ValueError, "x must be a vector of samples"),
    ("QvStem", "setValue2DX", (0.5, X[None, :]), ValueError, "x must be a vector of samples"),
    ("QvSubPlot", "setValue2D1", (T[None, :], X[None, :]), ValueError, "t must be a vector of samples"),
    ("QvSubPlot", "setValue2DX", (1, T, X[None, :]), ValueError, "x must be a vector of samples"),
    ("QvPlotPolar", "setValue2D", (T[None, :], X[None, :]), ValueError, "t must be a vector of samples"),
]


def state(chart):
    """Each artist of the chart's axes with its data, and the limits."""
    from matplotlib.collections import Collection, LineCollection
    from matplotlib.lines import Line2D
    from matplotlib.patches import Patch

    ax = axes_of(chart)
    arts = []
    for a in ax.get_children():
        if isinstance(a, Line2D):
            arts.append(("line", np.asarray(a.get_xydata(), float)))
        elif isinstance(a, LineCollection):
            arts.append(("segments", [np.asarray(g, float) for g in a.get_segments()]))
        elif isinstance(a, Collection):
            arts.append(("points", np.asarray(a.get_offsets(), float)))
        elif isinstance(a, Patch) and a is not ax.patch:
            arts.append(("patch", np.asarray(a.get_verts(), float)))
    return arts, limits(ax)


def same_state(a, b):
    def eq(p, q):
        if isinstance(p, list):
            return len(p) == len(q) and all(eq(u, v) for u, v in zip(p, q))
        return p.shape == q.shape and np.allclose(p, q, equal_nan=True)

    (arts_a, lim_a), (arts_b, lim_b) = a, b
    return ([k for k, _ in arts_a] == [k for k, _ in arts_b] and all(eq(p, q) for (_, p), (_, q) in zip(arts_a, arts_b))
            and np.allclose(lim_a, lim_b))


@pytest.mark.parametrize("case", REFUSALS, ids=lambda c: "%s.%s-%s" % (c[0], c[1], c[4][:20]))
def test_a_refused_call_names_itself_and_changes_nothing(kit, case):
    name, method, bad, error, text = case
    if not hasattr(getattr(kit[0], name), method):
        not_here("no such setter on this toolkit")
    good = (["a", "b"], [1.0, 2.0]) if name == "QvPlotPie" else (T, X)
    prime = {"QvSubPlot": "setValue2D1", "QvPlotPie": "setValue2DStringSingle"}.get(name, "setValue2D")
    chart, twin = make(kit, name), make(kit, name)
    for c in (chart, twin):
        getattr(c, prime)(*good)
    with pytest.raises(error) as got:
        getattr(chart, method)(*bad)
    assert str(got.value).startswith("%s.%s: %s" % (name, method, text)), str(got.value)
    assert same_state(state(chart), state(twin))
    # the next good call works as on the twin
    for c in (chart, twin):
        c.fig.canvas.draw()
    assert same_state(state(chart), state(twin))


@pytest.mark.parametrize("name, method", [("QvPlot", "setValue2D"), ("QvSubPlot", "setValue2D1"),
                                          ("QvPlot3D", "setValue3D")])
def test_a_worker_gets_its_own_refusal_of_data_no_axis_can_span(kit, name, method):
    from tests.test_chart_data_kinds import run_worker_calls

    _, _, pump_ = kit
    chart, twin = make(kit, name), make(kit, name)
    good, bad = ((T, T, X), (T, T, BIG)) if name == "QvPlot3D" else ((T, X), (T, BIG))
    setter = getattr(chart, method)
    raised = run_worker_calls(pump_, chart, [(setter, good), (setter, bad)])
    assert len(raised) == 1 and isinstance(raised[0], ValueError)
    assert str(raised[0]).startswith("%s.%s: " % (name, method))
    getattr(twin, method)(*good)
    for c in (chart, twin):
        c.fig.canvas.flush_events()  # both shown (a 3-D line's data are projected by its drawing)
    assert same_state(state(chart), state(twin))
