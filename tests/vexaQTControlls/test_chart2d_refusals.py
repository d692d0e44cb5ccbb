"""The 2-D charts check their data and limits before anything is stored,
cleared or drawn: a call matplotlib would refuse is refused with the road's
message and leaves the chart as it was (state and picture); the calls
matplotlib takes are taken as before."""
import time
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pytest

from tests.value_sweep import ctor_args, first_difference, qt_picture, snapshot

T = np.linspace(0.0, 1.0, 16)
X = np.sin(np.arange(16)) + 2


def good(o):
    """The chart's plain data call, made before each case."""
    if hasattr(o, "setValue2DStringSingle"):
        o.setValue2DStringSingle(None, X)
    else:
        o.setValue2D(T, X)


def settled(o, qapp):
    """The chart's state and picture once its layout has settled."""
    deadline = time.monotonic() + 5
    qapp.processEvents()
    last = snapshot(o, qt_picture)
    while True:
        qapp.processEvents()
        now = snapshot(o, qt_picture)
        if now == last or time.monotonic() > deadline:
            return now
        last = now


@pytest.fixture
def chart(qv, qwin, qapp):
    def make(name, *before):
        o = getattr(qv, name)(*ctor_args(getattr(qv, name), qwin))
        good(o)
        for method, args in before:
            getattr(o, method)(*args)
        qapp.processEvents()
        return o

    return make


REFUSED = [
    ("QvPlot", "setValue2D", (T, X[:8]), ValueError, "t and x must be of equal length, not 16 and 8"),
    ("QvPlot", "setValue2DFast", (np.array([]), X), ValueError, "t and x must be of equal length"),
    ("QvSemilogX", "setValue2D", (1e308, X), ValueError, "t and x must be of equal length, not 1 and 16"),
    ("QvLoglog", "setValue2DFast", (T, [1, 2]), ValueError, "t and x must be of equal length"),
    ("QvLoglog", "setValue2D", (T, np.ones((16, 2, 2))), ValueError, "x must be an array of one or two dim"),
    ("QvSemilogY", "setValue2D", (np.ones((16, 2)), np.ones((16, 3))), ValueError, "t and x must have as many col"),
    ("QvStem", "setValue2D", (T, np.ones((16, 2))), ValueError, "x must be an array of one column"),
    ("QvStem", "setValue2DFast", (float("nan"), X), ValueError, "t and x must be of equal length"),
    ("QvStem", "setValue2DX", (0.01, np.array([])), ValueError, "x must be an array of at least one value"),
    ("QvPlotBar", "setValue2D", (np.ones(2), X), ValueError, "t and x must have shapes that broadcast"),
    ("QvPlotBar", "setValue2D", (np.array([]), X), ValueError, "t and x must have shapes that broadcast"),
    ("QvPlotPie", "setValue2DStringSingle", (-1, X), TypeError, "t must be a sequence of labels"),
    ("QvPlotPie", "setValue2DStringSingle", (["a", "b"], X), ValueError, "t and x must be of equal length"),
    ("QvPlotPie", "setValue2DStringSingle", (None, X - 2), ValueError, "x must be an array of numbers not below 0"),
    ("QvPlotPolar", "setValue2D", ([1, 2], X), ValueError, "t and x must be of equal length"),
    ("QvArrayX", "setValue2D", (T[:8], X[:12]), IndexError, None),
    ("QvWaterFallFast", "setValue2D", (T[:8], X[:12]), IndexError, None),
    # a value beyond a float's range, whatever its kind
    ("QvMeshFast", "setValue2D", (T, [10 ** 400] + [1] * 15), ValueError, "x must be numbers within a float's range"),
    ("QvMeshFast", "setValue2D", (T, np.array(["1e400"] + list(X[1:]), dtype=np.longdouble)), ValueError,
     "x must be numbers within a float's range"),
    ("QvPlotFast", "setValue2D", (T, [Decimal("1e400")] * 16), ValueError, "x must be numbers within a float's range"),
    ("QvPlotFast", "setValue2DX", (0.5, [Fraction(10 ** 400)] * 16), ValueError,
     "x must be numbers within a float's range"),
    ("QvArrayX", "setValue2D", ([Fraction(10 ** 400)] * 16, X), ValueError, "t must be numbers within a float's range"),
]


@pytest.mark.parametrize("name,method,args,exc,text", REFUSED, ids=lambda v: v if isinstance(v, str) else "")
def test_a_refused_data_call_changes_nothing(chart, qapp, name, method, args, exc, text):
    o = chart(name)
    before = settled(o, qapp)
    with pytest.raises(exc) as e:
        getattr(o, method)(*args)
    if text:
        assert str(e.value).startswith("%s.%s: %s" % (name, method, text))
    now = settled(o, qapp)
    assert now == before, first_difference(now, before)


@pytest.mark.parametrize("name,method,before,args,text", [
    # a set limit not above 0 and no positive data: the log axis has nothing to show
    ("QvSemilogY", "setValue2DXFast", [("setYlim", (0.0, 1.0))], (0.01, np.zeros((3, 4))),
     "x must be an array with a value above 0 for its log axis"),
    ("QvSemilogX", "setValue2D", [("setXlim", (-1.0, 1.0))], (-T, X), "t must be an array with a value above 0"),
    # ticks of a log axis beyond the largest float cannot be labelled
    ("QvSemilogX", "setXlim", [], (1e308, 1.0), "tt1 and tt2 must span a range a log axis can label"),
    ("QvLoglog", "setYlim", [], (1.0, 1e307), "xx1 and xx2 must span a range a log axis can label"),
])
def test_a_log_axis_refuses_what_it_cannot_show(chart, qapp, name, method, before, args, text):
    o = chart(name, *before)
    was = settled(o, qapp)
    with pytest.raises(ValueError, match=r"^%s\.%s: %s" % (name, method, text)):
        getattr(o, method)(*args)
    now = settled(o, qapp)
    assert now == was, first_difference(now, was)


@pytest.mark.parametrize("name,method,before,args", [
    ("QvPlot", "setValue2D", [], (2.0, 3.0)),  # one point
    ("QvPlot", "setValue2D", [], (T, np.ones((16, 2)))),  # two curves
    ("QvPlot", "setValue2DXFast", [], (0.01, np.ones((4, 3)))),
    ("QvSemilogX", "setValue2D", [], (np.ones((16, 1)) + T[:, None], X)),
    ("QvStem", "setValue2D", [], (1.0, [2.0])),
    ("QvStem", "setValue2D", [], (np.ones((16, 1)), X)),
    ("QvPlotBar", "setValue2D", [], (1.0, X)),  # every bar at one place
    ("QvPlotBar", "setValue2D", [], (T, 2.0)),
    ("QvPlotBar", "setValue2D", [], (np.array([]), np.array([]))),
    ("QvPlotPie", "setValue2DStringSingle", [], ("abcd", np.ones(4))),
    ("QvPlotPie", "setValue2DStringSingle", [], (None, np.array([]))),
    ("QvPlotPolar", "setValue2D", [], (np.array([]), np.array([]))),
    ("QvSemilogX", "setXlim", [], (0.0, 1.0)),  # matplotlib leaves the 0 out, as ever
    ("QvSemilogY", "setValue2D", [("setYlim", (0.0, 1.0))], (T, X)),
    ("QvSemilogY", "setValue2D", [("setYlim", (0.0, 1.0))], (T, 0)),  # an int: no data
    ("QvArrayX", "setValue2D", [], (np.r_[T, T], X)),  # more positions than values
    ("QvArrayX", "setValue2D", [], (np.array([]), np.array([]))),  # no curve, as the other fast displays
])
def test_the_calls_matplotlib_takes_are_taken(chart, qapp, name, method, before, args):
    o = chart(name, *before)
    getattr(o, method)(*args)
    qapp.processEvents()
