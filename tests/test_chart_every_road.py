"""Every road into a chart gives the picture of the same calls made one by
one on a fresh chart with setValue2D first (or plain matplotlib's limits):
the fast setters, NaN times of stems, a panel's scale, an equal pair before
an added curve, a first added polar curve; limits, pairs and colour ranges
no axis takes are refused by name before anything is stored.  Cases are grouped by road, on both toolkits where the class is."""
import warnings

import numpy as np
import pytest
from matplotlib.figure import Figure

from tests.helpers import not_here
from tests.test_chart_data_kinds import kit, run_worker_calls  # noqa: F401 - kit is a fixture
from tests.value_sweep import ctor_args

F = np.linspace(0.0, 8000.0, 400)
MAG = np.abs(np.sin(F / 300.0)) + 0.01
T, X = np.linspace(1.0, 100.0, 60), np.linspace(1.0, 50.0, 60)


def build(kit, name, **kw):
    mod, parent, _ = kit
    cls = getattr(mod, name, None)
    if cls is None:
        not_here("no such class on this toolkit")
    return cls(*ctor_args(cls, parent), **kw)


def toolkit(kit):
    return "tk" if kit[0].__name__.endswith("vexaControlls") else "qt"


def figure(chart):
    return getattr(chart, "fig", None) or chart.chart.figure


def pixels(chart):
    canvas = figure(chart).canvas
    canvas.draw()
    return np.asarray(canvas.buffer_rgba()).copy()


def view(ax):
    return ax.get_xscale(), ax.get_yscale(), np.array([ax.get_xlim(), ax.get_ylim()])


def same_view(a, b):
    return a[:2] == b[:2] and np.allclose(a[2], b[2])


# ------------------------------------------------------------- the fast setters of the Tk log charts

LOG = [("QvSemilogX", "semilogx"), ("QvSemilogY", "semilogy"), ("QvLoglog", "loglog")]
D0, D1 = (F[1:], MAG[1:]), (F[1:] / 4, 3 * MAG[1:])
RESET = [("setValue2D", D0), ("setXlim", (100, 200)), ("setYlim", (0.5, 2)), ("resetDown1", (None,)),
         ("resetDown2", (None,))]
# (name, constructor keywords, calls on the chart, on the fresh chart, the
# curves it then holds)
FAST = [
    ("constructor pair", dict(xlow=500, xhigh=7000), [("setValue2DFast", D1)], [("setValue2D", D1)], [D1]),
    ("range after a reset", {}, RESET + [("setValue2DFast", D1)], [("setValue2D", D0), ("setValue2DFast", D1)],
     [D0, D1]),
    ("range after a reset, pairs", dict(ylow=0.001, yhigh=10), RESET + [("setValue2DFast", D1)],
     [("setValue2D", D0), ("setValue2DFast", D1)], [D0, D1]),
]


@pytest.mark.parametrize("name, draw", LOG, ids=[n for n, _ in LOG])
@pytest.mark.parametrize("case", FAST, ids=[c[0] for c in FAST])
def test_tk_log_charts_fast_setters_show_the_view_of_all_they_hold(win, tkpump, name, draw, case):
    import vexa.vexaControlls as qv

    label, kw, calls, fresh_calls, curves = case
    chart, fresh = (getattr(qv, name)(win, 10, 10, 400, 300, **kw) for _ in range(2))
    for c, made in ((chart, calls), (fresh, fresh_calls)):
        for method, args in made:
            getattr(c, method)(*args)
    tkpump(30)
    assert same_view(view(chart.ax), view(fresh.ax))
    assert np.array_equal(pixels(chart), pixels(fresh))
    # as plain matplotlib draws the curves the chart holds, at its pairs
    ax = Figure().add_subplot()
    for t, x in curves:
        getattr(ax, draw)(t, x)
    if kw.get("xlow") != kw.get("xhigh"):
        ax.set_xlim(kw["xlow"], kw["xhigh"])
    if kw.get("ylow") != kw.get("yhigh"):
        ax.set_ylim(kw["ylow"], kw["yhigh"])
    assert same_view(view(chart.ax), view(ax)), label


# ------------------------------------------------------------- stems with NaN times


def test_stems_with_a_nan_time_keep_their_base_in_the_range(kit):
    t = np.linspace(0.0, 1.0, 10)
    t[3] = np.nan
    x = np.linspace(22.3, 81.7, 10)
    chart = build(kit, "QvStem")
    chart.setValue2D(T, X)
    chart.setValue2D(t, x)
    ax = Figure().add_subplot()
    ax.stem(t, x)
    assert np.allclose(chart.ax.get_ylim(), ax.get_ylim()) and chart.ax.get_ylim()[0] < 0
    assert np.allclose(chart.ax.get_xlim(), ax.get_xlim())


# ------------------------------------------------------------- a panel's scale

# (first drawing call, later call): the panel after both as a fresh panel after the later one
LATER = [("setValue2D1", (T, X)), ("plot", (1, T, X)), ("stem", (1, T, X)), ("semilogx", (1, T, X)),
         ("semilogy", (1, T, X))]
PANEL = [(first, later) for first in ("loglog", "semilogx", "semilogy") for later in LATER if later[0] != first]


@pytest.mark.parametrize("name", ["QvSubPlot", "QvSubPlots"])
@pytest.mark.parametrize("first, later", PANEL, ids=["%s-%s" % (f, l[0]) for f, l in PANEL])
def test_a_panels_scale_follows_its_style_and_its_last_drawing_call(kit, name, first, later):
    method, args = later
    if name == "QvSubPlots" and method == "setValue2D1":
        not_here("QvSubPlots draws through its drawing calls only")
    chart, fresh = build(kit, name), build(kit, name)
    getattr(chart, first)(1, T, X)
    getattr(chart, method)(*args)
    getattr(fresh, method)(*args)
    a, b = np.ravel(chart.axes)[0], np.ravel(fresh.axes)[0]
    assert same_view(view(a), view(b))


# ------------------------------------------------------------- an equal pair, then an added curve


@pytest.mark.parametrize("road", ["addValue2D", "addValue2DX"])
def test_an_equal_x_pair_scales_the_axis_at_the_next_added_curve(kit, road):
    chart, fresh = build(kit, "QvPlot"), build(kit, "QvPlot")
    for c in (chart, fresh):
        c.setValue2D(T, X)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # matplotlib widens the equal pair, and says so
        chart.setXlim(0, 0)
    args = (T * 10, X) if road == "addValue2D" else (10.0, X)
    for c in (chart, fresh):
        getattr(c, road)(*args)
    assert same_view(view(chart.ax), view(fresh.ax)) and chart.ax.get_xlim()[1] > 500


# ------------------------------------------------------------- a first added curve


def test_a_first_added_polar_curve_draws_as_setValue2D(kit):
    th = np.linspace(0, 2 * np.pi, 100)
    chart, fresh = build(kit, "QvPlotPolar"), build(kit, "QvPlotPolar")
    chart.addValue2D(th, 1 + np.cos(th) ** 2)
    fresh.setValue2D(th, 1 + np.cos(th) ** 2)
    grid = chart.ax.xaxis.get_gridlines()[0]
    assert (grid.get_color(), grid.get_linestyle()) == (chart.cf2, "-.")
    assert np.array_equal(pixels(chart), pixels(fresh))


@pytest.mark.parametrize("road", ["addValue2D", "setValue2DFast"])
def test_tk_semilogy_cuts_a_constructor_x_limit_below_0_on_every_road(win, tkpump, road):
    import vexa.vexaControlls as qv

    chart, fresh = (qv.QvSemilogY(win, 10, 10, 400, 300, xlow=-5, xhigh=100) for _ in range(2))
    getattr(chart, road)(T, X)
    fresh.setValue2D(T, X)
    tkpump(30)
    assert (chart.t1, chart.t2) == (fresh.t1, fresh.t2) == (1e-11, 100)
    assert same_view(view(chart.ax), view(fresh.ax)) and chart.ax.get_xlim() == (1e-11, 100)


# ------------------------------------------------------------- limits of any whole number

BIG = 2 ** 70
# (class, limit call, its arguments)
WHOLE = [
    ("QvPlot", "setXlim", (1, BIG)),
    ("QvPlot", "setYlim", (-BIG, 1)),
    ("QvStem", "setXlim", (1, BIG)),
    ("QvSemilogX", "setXlim", (1, BIG)),
    ("QvSemilogY", "setYlim", (1, BIG)),
    ("QvLoglog", "setXlim", (1, BIG)),
    ("QvPlotBar", "setXlim", (1, BIG)),
    ("QvSubPlot", "setXlim", (1, 1, BIG)),
    ("QvColormesh", "setXlim", (1, BIG)),
]


def axes_of(chart):
    return np.ravel(chart.axes)[0] if hasattr(chart, "axes") else chart.ax


@pytest.mark.parametrize("case", WHOLE, ids=["%s.%s" % c[:2] for c in WHOLE])
def test_a_limit_beyond_64_bits_is_refused_by_name_before_it_is_stored(kit, case):
    """matplotlib's limit setters take no such number: the chart refuses it
    as a limit no axis takes, and goes on as its twin."""
    name, method, args = case
    chart, twin = build(kit, name), build(kit, name)
    for c in (chart, twin):
        if name == "QvColormesh":
            c.setValue3D(T[:8], T[:8], np.outer(X[:8], np.ones(8)))
        else:
            (c.setValue2D1 if name == "QvSubPlot" else c.setValue2D)(T, X)
    pairs = ("t1", "t2") if method == "setXlim" else ("x1", "x2")
    with pytest.raises(ValueError, match=r"^%s\.%s: %s must be a limit an axis can take" % (
            name, method, ("tt" if method == "setXlim" else "xx") + str([abs(v) for v in args[-2:]].index(BIG) + 1))):
        getattr(chart, method)(*args)
    assert [getattr(chart, a) for a in pairs] == [getattr(twin, a) for a in pairs]
    for c in (chart, twin):  # the next calls work as on the twin
        getattr(c, method)(*args[:-2], *(float(v) for v in args[-2:]))
        if name != "QvColormesh":
            (c.setValue2D1 if name == "QvSubPlot" else c.setValue2D)(T, 2 * X)
        figure(c).canvas.draw()
    assert same_view(view(axes_of(chart)), view(axes_of(twin)))


# (class, constructor keywords): refused as the pair's check refuses a log pair, before anything is made
WHOLE_CTOR = [("QvPlot", {"xhigh": BIG}), ("QvPlotBar", {"ylow": -BIG}), ("QvSemilogY", {"xlow": 2 ** 64}),
              ("QvStem", {"yhigh": BIG})]


@pytest.mark.parametrize("name, kw", WHOLE_CTOR, ids=[n for n, _ in WHOLE_CTOR])
def test_a_constructors_limit_beyond_64_bits_is_refused_by_name(kit, name, kw):
    (arg, value), = kw.items()
    with pytest.raises(ValueError, match=r"^%s\.__init__: %s must be a limit an axis can take" % (name, arg)):
        build(kit, name, **kw)
    chart = build(kit, name, **{arg: float(value)})
    assert getattr(chart, {"xlow": "t1", "xhigh": "t2", "ylow": "x1", "yhigh": "x2"}[arg]) == float(value)


def test_a_workers_limit_beyond_64_bits_is_refused_on_its_thread(kit):
    _, _, pump_ = kit
    chart = build(kit, "QvPlot")
    chart.setValue2D(T, X)
    raised = run_worker_calls(pump_, chart, [(chart.setXlim, (1, BIG)), (chart.setValue2D, (T, 2 * X))])
    assert len(raised) == 1 and str(raised[0]).startswith("QvPlot.setXlim: tt2 must be a limit an axis can take")
    assert (chart.t1, chart.t2) == (0, 0) and chart.ax.get_ylim()[1] > 90


# ------------------------------------------------------------- refused before anything is stored

# (class, call, arguments, the attributes it would store, message after "Class.call: ")
REFUSED = [
    ("QvColormesh", "setXlim", (-1.7e308, 0), ("t1", "t2"), "tt1 and tt2 must span a range the axis can show"),
    ("QvColormesh", "setYlim", (-1.7e308, -1e308), ("x1", "x2"), "xx1 and xx2 must span a range the axis can show"),
    ("QvSpecgram", "setXLim", (-1.7e308, 0), ("x1", "x2"), "x1 and x2 must span a range the axis can show"),
    ("QvSpecgram", "setYLim", (-1.5e308, -1e308), ("y1", "y2"), "y1 and y2 must span a range the axis can show"),
]


@pytest.mark.parametrize("case", REFUSED, ids=["%s.%s%s" % (c[0], c[1], c[2]) for c in REFUSED])
def test_a_pair_no_axis_can_label_is_refused_by_name(kit, case):
    name, method, args, attrs, text = case
    chart = build(kit, name)
    before = [getattr(chart, a) for a in attrs]
    with pytest.raises(ValueError) as got:
        getattr(chart, method)(*args)
    assert str(got.value).startswith("%s.%s: %s" % (name, method, text)), str(got.value)
    assert [getattr(chart, a) for a in attrs] == before


@pytest.mark.parametrize("method", ["setValue3DC", "addValue3DC"])
def test_a_reversed_colour_range_is_refused_by_name_before_a_set_is_stored(kit, method):
    chart = build(kit, "QvScatter", zlow=10, zhigh=-1)
    cols = list(chart.ax.collections)
    with pytest.raises(ValueError, match=r"^QvScatter\.%s: zlow and zhigh must be a colour range" % method):
        getattr(chart, method)(T, X, X)
    assert (chart.tt, chart.ff, chart.Z, chart.add) == ([], [], [], 0) and list(chart.ax.collections) == cols
    chart.zlow, chart.zhigh = -1, 10  # the same set at a rising range: as matplotlib maps it
    getattr(chart, method)(T, X, X)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        want = Figure().add_subplot().scatter(T, X, c=X, vmin=-1, vmax=10)
    assert chart.ax.collections[-1].get_clim() == want.get_clim()
