"""Common mistakes get a plain message that names the argument, what it must
be and what came; the exception type stays the one a script may catch, the
control stays as it was, and what worked before still works."""
import math

import numpy as np
import pytest

import vexa.vexaControlls as qv
from tests.helpers import plotfast_mistakes

T = np.arange(100) * 0.01
X = np.sin(T * 7)

# Lists are taken as numpy.asarray takes them; a step or samples of the wrong
# kind get the message every declared argument gets.
FAST_MISTAKES = [m for m in plotfast_mistakes() if m[0] == "t shorter than x"] + [
    ("text step", lambda p: p.setValue2DX("0.01", X), TypeError, r"^QvPlotFast\.setValue2DX: dx must be a number, not str"),
    ("no step", lambda p: p.setValue2DX(None, X), TypeError, r"^QvPlotFast\.setValue2DX: dx must be a number, not NoneT"),
    ("text samples", lambda p: p.setValue2D(T, "0.5"), TypeError, r"^QvPlotFast\.setValue2D: x must be an array of"),
    ("t of two columns", lambda p: p.setValue2D(T.reshape(50, 2), X), ValueError,
     r"^QvPlotFast\.setValue2D: t must be an array of one dimension or one column"),
    ("number samples", lambda p: p.setValue2D(T, 2.5), TypeError,
     r"^QvPlotFast\.setValue2D: x must be an array of numbers .*, not float \(2\.5\)$"),
    ("numpy number samples", lambda p: p.setValue2DX(0.01, np.float64(2.5)), TypeError,
     r"^QvPlotFast\.setValue2DX: x must be an array of numbers .*, not float64 \(2\.5\)$"),
    ("zero step", lambda p: p.setValue2DX(0, X), ZeroDivisionError,
     r"^QvPlotFast\.setValue2DX: dx must be the sample step, a number above 0 .*, not int \(0\)$"),
    ("NaN step", lambda p: p.setValue2DX(math.nan, X), ValueError,
     r"^QvPlotFast\.setValue2DX: dx must be the sample step, a number above 0 .*, not float \(nan\)$"),
]


def curve(p):
    return p.L, p.ax.coords(p.L), p.N, p.x.tolist(), p.t.tolist()


@pytest.mark.parametrize("call, exc, msg", [m[1:] for m in FAST_MISTAKES], ids=[m[0] for m in FAST_MISTAKES])
def test_plotfast_mistakes(win, call, exc, msg):
    p = qv.QvPlotFast(win, 0, 0, 400, 300, xlow=0, xhigh=1)
    p.setValue2DX(0.01, X)
    before = curve(p)
    with pytest.raises(exc, match=msg):
        call(p)
    assert curve(p) == before


@pytest.mark.parametrize("call", [
    lambda p: p.setValue2D(list(T), X),  # any sequence of abscissas
    lambda p: p.setValue2D(np.arange(300) * 0.01, X),  # longer than x
    lambda p: p.setValue2D(T.reshape(-1, 1), X),  # a column
    lambda p: p.setValue2D(T, X.reshape(-1, 1)),  # first column
    lambda p: p.setValue2DX(np.float64(0.01), X),
    lambda p: p.setValue2DX(np.array(0.01), X),
], ids=["list t", "longer t", "column t", "2-D x", "numpy step", "0-d step"])
def test_plotfast_inputs_that_worked_still_draw(win, call):
    p = qv.QvPlotFast(win, 0, 0, 400, 300, xlow=0, xhigh=1)
    call(p)
    assert p.N == 100 and len(p.ax.coords(p.L)) > 4


def test_plotfast_int_samples_still_mean_no_data(win):
    p = qv.QvPlotFast(win, 0, 0, 400, 300)
    p.setValue2DX(0.001, X)
    before = curve(p)
    p.setValue2DX(0.5, 0)  # an int returns before the step is looked at
    p.setValue2D([], 0)
    assert curve(p) == before
    with pytest.raises(TypeError, match="^QvPlotFast.setValue2DX: dx must be a number"):
        p.setValue2DX("text", 0)  # a step of the wrong kind is refused all the same
    assert curve(p) == before


@pytest.mark.parametrize("cls", [qv.QvKnob, qv.QvGKnob])
def test_knob_with_an_empty_range(win, cls):
    name = cls.__name__
    with pytest.raises(ZeroDivisionError, match=rf"^{name}: mlow and mhigh must differ \(the two ends of the value "
                                                rf"range\), not both 10$"):
        cls(win, 0, 0, 100, 100, mlow=10, mhigh=10)
    k = cls(win, 0, 0, 100, 100)
    k.vmax = k.vmin
    with pytest.raises(ZeroDivisionError, match=rf"^{name}: vmin and vmax must differ .*, not both 0$"):
        k.setValueSingle(5)
    k.vmax = 100
    k.setValueSingle(50)  # a range again: the knob works as before
    assert k.getValueSingle() == 50


@pytest.mark.parametrize("dec, v, exc, msg", [
    (2, "abc", ValueError, r"^QvDigital: v must be a number, not str 'abc'$"),
    (2, None, TypeError, r"^QvDigital: v must be a number, not NoneType None$"),
    (3, [1.5], TypeError, r"^QvDigital: v must be a number, not list \[1\.5\]$"),
    (0, "abc", ValueError, r"^QvDigital: v must be a number, not str 'abc'$"),
    (2, "x" * 100, ValueError, r"not str 'x{36}\.\.\.$"),  # a long value is cut
    (0, math.nan, ValueError, r"^cannot convert float NaN to integer$"),  # a number: int()'s own words
], ids=["text", "None", "list", "text dec 0", "long text", "NaN dec 0"])
def test_digital_value_that_is_no_number(win, dec, v, exc, msg):
    d = qv.QvDigital(win, 0, 0, 100, 30, val=1, dec=dec)
    shown = d.ax.cget("text")
    with pytest.raises(exc, match=msg):
        d.setValueSingle(v)
    assert d.ax.cget("text") == shown and d.getValueSingle() == 1  # a refusal keeps value and label


def test_digital_values_that_worked_still_show(win):
    d = qv.QvDigital(win, 0, 0, 100, 30, dec=0)
    for v, text in (("12", "12"), (np.float32(2.7), "2"), (True, "1")):
        d.setValueSingle(v)
        assert d.ax.cget("text") == text
    d = qv.QvDigital(win, 0, 0, 100, 30, dec=2)
    d.setValueSingle(np.float64(3.14159))
    assert d.ax.cget("text") == "3.14"
