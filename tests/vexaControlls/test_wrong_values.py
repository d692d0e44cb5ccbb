"""The mistakes a beginner met get a plain message naming the call and the
argument, and a refused call leaves nothing behind."""
import numpy as np
import pytest

import vexa.vexaCodeGenerator as gen
import vexa.vexaControlls as qv
import vexa.vexaDSP as dsp

X = np.sin(np.arange(100) * 0.1)

# (make or call, exception type, the message's start)
MISTAKES = [
    (lambda win: qv.QvKnob(win, 0, 0, 120, 120, mlow="0", mhigh="100"), TypeError, "QvKnob: mlow must be a number"),
    (lambda win: qv.QvHScale(win, 0, 0, 200, 40, mhigh="100"), TypeError, "QvHScale: mhigh must be a number"),
    (lambda win: qv.QvButton(win, 0, 0, 80, 30, fsize=float("nan")), TypeError,
     "QvButton: fsize must be a whole number"),
    (lambda win: qv.QvLabel(win, "10", 0, 80, 30), TypeError, "QvLabel: x0 must be a number"),
    (lambda win: qv.QvResize(800, 600).resize("800", 600), TypeError, "QvResize.resize: w must be a number"),
    (lambda win: qv.QvPlot(win, 0, 0, 400, 300).setValue2DX("0.01", X), TypeError,
     "QvPlot.setValue2DX: dx must be a number"),
    (lambda win: qv.QvPlot(win, 0, 0, 400, 300).setXlim("0", 1), TypeError, "QvPlot.setXlim: tt1 must be a number"),
    (lambda win: dsp.CFT(1000, 0, 0, 100, 64, np.ones(64)), ValueError, "CFT: M must be a whole number from 1"),
]


@pytest.mark.parametrize("make, exc, start", MISTAKES, ids=[m[2].split(" must")[0] for m in MISTAKES])
def test_a_beginner_s_mistake_gets_a_plain_message(win, make, exc, start):
    with pytest.raises(exc) as e:
        make(win)
    assert str(e.value).startswith(start), str(e.value)


@pytest.mark.parametrize("cls", [qv.QvKnob, qv.QvHScale, qv.QvGauge, qv.QvPlot])
def test_a_refused_constructor_makes_no_widget(win, cls):
    with pytest.raises(TypeError):
        cls(win, 0, 0, 200, 100, mhigh="100") if cls is not qv.QvPlot else cls(win, 0, 0, 200, 100, ylow="0")
    assert win.winfo_children() == []


def test_a_list_shorter_than_the_design_s_slots_is_named():
    def lists(n, used=2):
        flag = [1] * used + [0] * (n - used)
        return [0, [1] * n, flag, ["b%d" % i for i in range(n)], [0] * n, [0] * n, [80] * n, [30] * n,
                ["#ffffff"] * n, ["#000000"] * n, [""] * n]

    assert gen.toPyqt(*lists(500))[0] >= 2
    short = lists(500)
    short[2] = short[2][:3]
    with pytest.raises(IndexError, match="^toPyqt: controlGroup must hold an entry for each of the 500"):
        gen.toPyqt(*short)
    short = lists(500, used=5)
    short[3] = short[3][:3]
    with pytest.raises(IndexError, match=r"^toPyqt: controlNameGroup must hold .* in use \(slot 4 is\), not 3"):
        gen.toPyqt(*short)
