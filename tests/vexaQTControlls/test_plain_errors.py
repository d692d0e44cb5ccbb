"""Common mistakes with the Qt QvPlotFast get a plain message that names the
argument, what it must be and what came; the exception type stays the one a
script may catch (a text step gave numpy's UFuncTypeError, a TypeError), the
chart stays as it was, and what worked before still works."""
import numpy as np
import pytest

from tests.helpers import plotfast_mistakes

T = np.arange(100) * 0.01
X = np.sin(T * 7)

# Arrays are what numpy.asarray takes (lists too); a step and samples are numbers.
MISTAKES = [m for m in plotfast_mistakes() if m[0] == "t shorter than x"] + [
    ("text step", lambda p: p.setValue2DX("0.01", X), TypeError,
     r"^QvPlotFast\.setValue2DX: dx must be a number, not str \('0\.01'\)$"),
    ("no step", lambda p: p.setValue2DX(None, X), TypeError,
     r"^QvPlotFast\.setValue2DX: dx must be a number, not NoneType \(None\)$"),
    ("int to setValue2D", lambda p: p.setValue2D(T, 5), TypeError,
     r"^QvPlotFast\.setValue2D: x must be an array of numbers \(a list, a tuple or a numpy array\), not int \(5\)$"),
    ("text samples", lambda p: p.setValue2D(T[:2], ["1", "2"]), TypeError,
     r"^QvPlotFast\.setValue2D: x must be an array of numbers \(a list, a tuple or a numpy array\), "
     r"not list \(\['1', '2'\]\)$"),
]


def state(p):
    return [(q.x(), q.y()) for q in p.dataLine.pointsVector()], (p.X.min(), p.X.max()), (p.Y.min(), p.Y.max())


@pytest.mark.parametrize("fixed_x", [False, True], ids=["automatic x", "fixed x"])
@pytest.mark.parametrize("call, exc, msg", [m[1:] for m in MISTAKES], ids=[m[0] for m in MISTAKES])
def test_plotfast_mistakes(qv, qwin, call, exc, msg, fixed_x):
    p = qv.QvPlotFast(qwin, 0, 0, 400, 300, xlow=0, xhigh=1 if fixed_x else 0)
    p.setValue2DX(0.01, X)
    before = state(p)
    with pytest.raises(exc, match=msg):
        call(p)
    assert state(p) == before


@pytest.mark.parametrize("call, n", [
    (lambda p: p.setValue2D(list(T), X), 100),  # any indexable abscissas
    (lambda p: p.setValue2D(np.arange(300) * 0.01, X), 100),  # longer than x
    (lambda p: p.setValue2D(T, X.reshape(-1, 1)), 100),  # first column
    (lambda p: p.setValue2DX(np.int64(2), X), 100),
    (lambda p: p.setValue2DX(np.array(0.5), X[:5]), 5),
    (lambda p: p.setValue2D(T, list(X)), 100),
    (lambda p: p.setValue2DX(0.01, [0.1, 0.2, 0.3]), 3),
], ids=["list t", "longer t", "2-D x", "numpy int step", "0-d step", "list x", "list to setValue2DX"])
def test_plotfast_inputs_that_worked_still_draw(qv, qwin, call, n):
    p = qv.QvPlotFast(qwin, 0, 0, 400, 300)
    call(p)
    assert p.dataLine.count() == n


def test_knobs_take_an_empty_range(qv, qwin, capfd):
    # The dial holds its one position; the painted knob draws no dot.
    k = qv.QvKnob(qwin, 0, 0, 100, 100, mlow=10, mhigh=10)
    k.setValueSingle(10)
    g = qv.QvGKnob(qwin, 0, 0, 100, 100, mlow=10, mhigh=10)
    g.grab()
    assert k.getValueSingle() == 10 and g.v == 10
    assert "Traceback" not in capfd.readouterr().err
