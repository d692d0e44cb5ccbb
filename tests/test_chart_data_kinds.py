"""The 2-D matplotlib charts of both toolkits take the data kinds matplotlib
draws, as it draws them (a mask or None is a gap), and refuse the others
saying what to pass; compared with plain matplotlib's artists over a table
of data kinds x setters.  A refused or no-data call from a worker never
costs the good call before it."""
import threading
import time

import numpy as np
import pytest
from matplotlib.figure import Figure

from tests.helpers import drained, not_here, pump, qpump, wait_until
from tests.value_sweep import ctor_args

T = np.arange(5.0)
Y = np.array([1.0, 2.0, 99.0, 4.0, 5.0])
MASK = np.array([0, 0, 1, 0, 0], bool)

MASKED = np.ma.masked_array(Y, mask=MASK)
# data kinds matplotlib draws: (name, t, x, the x plain matplotlib is given);
# None is a gap, as matplotlib's plot leaves it (its stem draws a dot there)
DRAWN = [
    ("masked", T, MASKED, MASKED),
    ("none", list(T), [1.0, 2.0, None, 4.0, 5.0], MASKED),
    ("masked t", np.ma.masked_array(T, mask=MASK), Y, Y),
    ("float32 ints", T.astype(np.float32), [1, 2, 3, 4, 5], [1, 2, 3, 4, 5]),
    ("column", T[:, None], Y[:, None], Y[:, None]),
]
# data kinds refused: (name, t, x, text the message holds)
REFUSED = [
    ("complex", T, Y + 1j, "abs(x)"),
    ("text", ["a", "b", "c", "d", "e"], Y, "numpy.arange(len(t))"),
    ("datetime64", np.arange("2020-01-01", "2020-01-06", dtype="datetime64[D]"), Y, "timedelta64"),
    ("None", T, None, "x must be an array of numbers"),
]

# (class, setter, plain drawing call, projection)
SETTERS = [
    ("QvPlot", "setValue2D", "plot", None),
    ("QvPlot", "addValue2D", "plot", None),
    ("QvStem", "setValue2D", "stem", None),
    ("QvSemilogX", "setValue2D", "semilogx", None),
    ("QvSemilogY", "setValue2D", "semilogy", None),
    ("QvLoglog", "setValue2D", "loglog", None),
    ("QvPlotBar", "setValue2D", "bar", None),
    ("QvPlotPolar", "setValue2D", "plot", "polar"),
]


@pytest.fixture(params=["tk", "qt"])
def kit(request):
    """(module, parent, pump) of one toolkit."""
    if request.param == "tk":
        import vexa.vexaControlls as mod

        root = request.getfixturevalue("tk_root")
        return mod, request.getfixturevalue("win"), lambda ms=50: pump(root, ms)
    import vexa.vexaQTControlls as mod
    from PyQt5.QtWidgets import QWidget

    app = request.getfixturevalue("qapp")
    parent = QWidget()
    parent.resize(1000, 700)
    parent.show()
    request.addfinalizer(parent.deleteLater)
    return mod, parent, lambda ms=50: qpump(app, ms)


def make(kit, name):
    mod, parent, _ = kit
    cls = getattr(mod, name)
    return cls(*ctor_args(cls, parent))


def plain(draw, projection, t, x):
    ax = Figure().add_subplot(111, projection=projection)
    getattr(ax, draw)(t, x)
    return ax


def picture(ax):
    """What the data made: line points (NaN for a gap), bar heights, stem
    segments and the data limits."""
    lines = [np.asarray(ln.get_xydata(), float) for ln in ax.lines if len(ln.get_xdata()) > 2]
    bars = [p.get_height() for p in ax.patches]
    stems = [np.asarray(s, float) for c in ax.collections for s in c.get_segments()]
    return lines, bars, stems, np.asarray(ax.dataLim.bounds, float)


def same(a, b):
    la, ba, sa, da = a
    lb, bb, sb, db = b
    return (
        len(la) == len(lb)
        and all(np.array_equal(p, q, equal_nan=True) for p, q in zip(la, lb))
        and np.array_equal(ba, bb, equal_nan=True)
        and len(sa) == len(sb)
        and all(np.array_equal(p, q, equal_nan=True) for p, q in zip(sa, sb))
        and np.allclose(da, db, equal_nan=True)
    )


@pytest.mark.parametrize("setter", SETTERS, ids=lambda s: "%s.%s" % s[:2])
def test_drawn_kinds_are_shown_as_plain_matplotlib_shows_them(kit, setter):
    name, method, draw, projection = setter
    for kind, t, x, ref in DRAWN:
        if draw == "bar" and kind in ("none", "column"):
            continue  # bar refuses None (below) and columns
        if draw == "stem" and kind == "column":
            t, x, ref = T, Y, Y  # stem draws one column
        chart = make(kit, name)
        ax = chart.ax
        if method == "addValue2D":
            ax.clear()
        getattr(chart, method)(t, x)
        want = plain(draw, projection, t, ref)
        assert same(picture(ax), picture(want)), kind
        if np.ma.isMaskedArray(x) or kind == "none":
            # the hidden 99 is left out of the limits, as matplotlib leaves it
            assert ax.get_ylim()[1] < 50, kind


def test_the_polar_chart_draws_its_first_data_as_its_setter_does(kit):
    """The constructor's tarray and rarray take the drawn kinds as setValue2D."""
    mod, parent, _ = kit
    for kind, t, x, ref in DRAWN[:1] + DRAWN[2:4]:
        chart = mod.QvPlotPolar(*ctor_args(mod.QvPlotPolar, parent), tarray=t, rarray=x)
        assert same(picture(chart.ax), picture(plain("plot", "polar", t, ref))), kind


@pytest.mark.parametrize("setter", SETTERS, ids=lambda s: "%s.%s" % s[:2])
def test_refused_kinds_say_what_to_pass_and_change_nothing(kit, setter):
    name, method, draw, _ = setter
    cases = REFUSED + ([("None in bars", T, [1.0, None, 3.0, 4.0, 5.0], "NaN or a masked array")]
                       if draw == "bar" else [])
    chart = make(kit, name)
    getattr(chart, method)(T, Y)
    before = picture(chart.ax)
    for kind, t, x, text in cases:
        with pytest.raises(TypeError, match=r"^%s\.%s: .*%s" % (name, method, _re(text))):
            getattr(chart, method)(t, x)
        assert same(picture(chart.ax), before), kind


def _re(text):
    import re

    return re.escape(text)


def test_step_setters_keep_masks(kit):
    for name in ("QvPlot", "QvStem", "QvSemilogY"):
        chart = make(kit, name)
        chart.setValue2DX(1.0, np.ma.masked_array(Y, mask=MASK))
        assert same(picture(chart.ax), picture(plain(chart_draw(name), None, T, np.ma.masked_array(Y, mask=MASK))))


def chart_draw(name):
    return {"QvPlot": "plot", "QvStem": "stem", "QvSemilogY": "semilogy"}[name]


@pytest.mark.parametrize("sizes", [[1e300, 1e300], [1e-320, 0.0], [1.0, np.inf], [3e38, 3e38]])
def test_pie_refuses_sizes_matplotlib_cannot_draw_before_anything_changes(kit, sizes):
    pie = make(kit, "QvPlotPie")
    pie.setValue2DStringSingle(["a", "b"], [1.0, 2.0])
    wedges = list(pie.ax.patches)
    with pytest.raises(ValueError, match=r"^QvPlotPie\.setValue2DStringSingle: x must be"):
        pie.setValue2DStringSingle(["a", "b"], sizes)
    assert list(pie.ax.patches) == wedges and np.array_equal(pie.x, [1.0, 2.0])
    pie.setValue2DStringSingle(["a", "b"], [1e30, 1e30])  # large, still finite in float32
    assert len(pie.ax.patches) == 2


@pytest.mark.parametrize("t, x", [([], []), (np.zeros((0, 1)), np.zeros((0, 1))), (np.zeros(0), np.zeros((0, 1)))])
@pytest.mark.parametrize("name, draw", [("QvPlot", "plot"), ("QvPlotBar", "bar")])
def test_empty_data_is_drawn_as_matplotlib_draws_it(kit, name, draw, t, x):
    chart = make(kit, name)
    chart.setValue2D(T, Y)
    chart.setValue2D(t, x)
    want = plain(draw, None, t, x)
    assert len(chart.ax.patches) == len(want.patches) == 0
    assert all(len(ln.get_xdata()) == 0 for ln in chart.ax.lines)


# ---------------------------------------------------------------- worker calls

GOOD = (T, Y)
BAD_CALLS = [
    ("lengths differ", (T, Y[:3]), ValueError),
    ("complex", (T, Y + 1j), TypeError),
    ("no data", (T[:2], 0), None),
]


@pytest.mark.parametrize("name, method", [("QvPlot", "setValue2D"), ("QvStem", "setValue2D"),
                                          ("QvPlotBar", "setValue2D"), ("QvSemilogX", "setValue2DX")])
@pytest.mark.parametrize("bad", BAD_CALLS, ids=lambda b: b[0])
def test_a_refused_or_no_data_call_from_a_worker_never_costs_the_good_one(kit, name, method, bad):
    _, _, pump_ = kit
    chart = make(kit, name)
    pump_(30)
    _, args, error = bad
    good = (1.0, Y) if method == "setValue2DX" else GOOD
    if method == "setValue2DX" and bad[0] != "complex":
        not_here("the step form draws any length and has no no-data guard")
    if method == "setValue2DX":
        args = (1.0, args[1])
    raised = []

    def worker():
        getattr(chart, method)(*good)
        try:
            getattr(chart, method)(*args)
        except Exception as e:  # noqa: BLE001 - the worker's own refusal
            raised.append(e)

    th = threading.Thread(target=worker, daemon=True)
    th.start()
    # the GUI thread busy while the worker makes both calls
    assert wait_until(lambda: not th.is_alive(), timeout=30)
    time.sleep(0.05)
    assert drained(pump_, chart)
    pump_(30)
    if error is None:
        assert raised == []
    else:
        assert len(raised) == 1 and isinstance(raised[0], error)
        assert str(raised[0]).startswith("%s.%s:" % (name, method))
    want = plain({"QvPlot": "plot", "QvStem": "stem", "QvPlotBar": "bar", "QvSemilogX": "semilogx"}[name], None,
                 T, Y)
    assert same(picture(chart.ax), picture(want))


def run_worker_calls(pump_, chart, calls):
    """Runs calls (setter, args) from a worker while the GUI thread is busy,
    then drains the hand-over; returns the worker's refusals."""
    raised = []

    def worker():
        for setter, args in calls:
            try:
                setter(*args)
            except Exception as e:  # noqa: BLE001 - the worker's own refusal
                raised.append(e)

    th = threading.Thread(target=worker, daemon=True)
    th.start()
    assert wait_until(lambda: not th.is_alive(), timeout=30)
    assert drained(pump_, chart)
    pump_(30)
    return raised


def test_sub_plot_keeps_the_good_curve_after_a_refused_worker_call(kit):
    _, _, pump_ = kit
    sp = make(kit, "QvSubPlot")
    pump_(30)
    masked = np.ma.masked_array(Y, mask=MASK)
    raised = run_worker_calls(pump_, sp, [(sp.setValue2D1, (T, masked)), (sp.setValue2D1, (T, Y[:2]))])
    assert len(raised) == 1 and str(raised[0]).startswith("QvSubPlot.setValue2D1: t and x must be of equal length")
    assert same(picture(sp.axes[0]), picture(plain("plot", None, T, masked)))


def test_tk_fast_chart_keeps_the_good_samples_after_a_refused_or_no_data_worker_call(win, tk_root):
    import vexa.vexaControlls as mod

    pump_ = lambda ms=50: pump(tk_root, ms)  # noqa: E731
    pf = mod.QvPlotFast(*ctor_args(mod.QvPlotFast, win))
    pump_(30)
    good = np.linspace(-0.5, 0.5, 50)
    t = np.linspace(0, 0.9, 50)
    raised = run_worker_calls(pump_, pf, [(pf.setValue2D, (t, good)), (pf.setValue2D, (t[:10], good)),
                                          (pf.setValue2D, (t, 0))])
    assert len(raised) == 1 and isinstance(raised[0], IndexError)
    assert np.array_equal(np.asarray(pf.x)[:50], good)
