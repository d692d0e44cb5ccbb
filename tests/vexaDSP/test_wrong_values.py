"""A wrong value given to a running signal block is refused before it is
stored: the block's timer keeps running and later values still work."""
import time

import numpy as np
import pytest

import vexa.vexaDSP as dsp


def wait_for(cond, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if cond():
            return True
        time.sleep(0.01)
    return False


@pytest.mark.parametrize("setter, value", [("setVSFre", "440"), ("setVSAmp", "0.5"), ("setVSFre", None),
                                           ("setVSPha", float("nan")), ("setVSFs", [8000]), ("setVSLen", "64")])
def test_a_running_generator_refuses_a_wrong_value_and_keeps_ticking(setter, value):
    g = dsp.QvGenerator(N=64, T=10)
    blocks = []
    g.addCallBack2D(lambda t, y: blocks.append(y))
    g.setValueSingle(1)
    try:
        assert wait_for(lambda: len(blocks) >= 2)
        before = dict(vars(g))
        with pytest.raises((TypeError, ValueError)) as e:
            getattr(g, setter)(value)
        assert str(e.value).startswith("QvGenerator.%s: v must be" % setter)
        now = dict(vars(g))
        # the tick may have moved the phase and the block; nothing else changed
        for k in ("dP", "data"):
            now.pop(k), before.pop(k)
        assert now.keys() == before.keys() and all(now[k] is before[k] for k in now)
        n = len(blocks)
        assert wait_for(lambda: len(blocks) >= n + 3), "the timer stopped"
        assert g.st == 1 and g.Rec.is_alive()
        getattr(g, setter)(np.float64(220) if setter != "setVSLen" else 32)
        assert wait_for(lambda: len(blocks) >= n + 5)
    finally:
        g.setValueSingle(0)
        g.Rec.join(5)


def test_the_analysis_blocks_take_lists_as_arrays():
    x = list(np.sin(np.arange(256) * 0.3))
    for make in (dsp.QvSpectrum, dsp.QvWavePar):
        a, b = make(), make()
        a.setValue2DX(0.001, x)
        b.setValue2DX(0.001, np.array(x))
        assert np.array_equal(a.data, b.data) and a.N == b.N and a.Fs == b.Fs
        with pytest.raises(TypeError, match=r"^%s.setValue2DX: dx must be a number" % make.__name__):
            a.setValue2DX("0.001", x)


def corr(N=0, x_first=False):
    b = dsp.QvCorr(N)
    b.setValue3D_XY(0.1, np.arange(32.0), np.ones(32))
    if x_first:
        b.setValue2DX_X(0.1, np.arange(16.0))
    return b


def primed(make, call):
    b = make()
    call(b)
    return b


def filtered():
    b = dsp.QvFilter(2, 8000, 100, 1000)
    b.setValue2DX(1 / 8000, S)
    return b


S = np.sin(np.arange(1024.0))
STEP = r"must be the sample step, a number above 0 \(the seconds from one sample to the next\), not "
RATE = r"must be the sampling rate, a number above 0 \(the samples in a second\), not "
T = np.arange(16) * 0.01
# (block with a first good input, the refused call, its error, the message's start)
REFUSED = [
    (corr, lambda b: b.setValue3D_XY(0.1, np.ones(16), np.ones(8)), ValueError,
     r"QvCorr\.setValue3D_XY: y must hold at least 16 samples \(the length of the first channel\), not 8"),
    (corr, lambda b: b.setValue3D_XY(0.1, np.ones((0, 3)), np.ones(16)), ValueError,
     r"QvCorr\.setValue3D_XY: x must hold at least one sample, not 0"),
    (lambda: corr(20), lambda b: b.setValue2DX_XX(0.1, np.ones((16, 2))), ValueError,
     r"QvCorr\.setValue2DX_XX: x must hold at least 20 samples \(N\), not 16"),
    (lambda: corr(4), lambda b: b.setValue2DX_XX(0.1, np.ones(1)), ValueError,  # pushed a t of 7, a y of 1
     r"QvCorr\.setValue2DX_XX: x must hold at least 4 samples \(N\), not 1"),
    (lambda: corr(x_first=True), lambda b: b.setValue2DX_Y(0.1, np.array([])), ValueError,
     r"QvCorr\.setValue2DX_Y: x must hold at least 16 samples"),
    (lambda: corr(x_first=True), lambda b: b.setValue2DX_Y(0.1, np.zeros((3, 2))), ValueError,
     r"QvCorr\.setValue2DX_Y: x must hold at least 16 samples .*, not 3"),
    (corr, lambda b: b.setValue2DX_X(0.1, 2.0), TypeError, r"QvCorr\.setValue2DX_X: x must be an array"),
    (lambda: primed(dsp.QvWavePar, lambda b: b.setValue2DX(0.01, S)), lambda b: b.setValue2DX(0.01, np.array([])),
     ValueError, None),
    (lambda: primed(dsp.QvSpectrum, lambda b: b.setValue2D(T, S[:16])), lambda b: b.setValue2D(T, np.ones((0, 2))),
     ValueError, None),
    (lambda: primed(dsp.QvSpectgram, lambda b: b.setValue2DX(0.01, S)), lambda b: b.setValue2DX(0.01, np.ones((3, 2))),
     ValueError, r"QvSpectgram\.setValue2DX: x must hold more samples than the overlap \(128\), not 3"),
    (dsp.QvGenerator, lambda b: b.setVSLen(-1e308), ValueError, None),
    (dsp.QvGenerator, lambda b: b.setVSFs(0), ZeroDivisionError, None),
    (dsp.QvTester, lambda b: b.setVIB3(m0=0), np.linalg.LinAlgError, None),  # a singular mass matrix
    # a sample step or a rate that makes no signal: 0 (ZeroDivisionError), below 0, beyond the floats
    (filtered, lambda b: b.setValue2DX(-1 / 8000, S), ValueError, r"QvFilter\.setValue2DX: dt " + STEP),
    (filtered, lambda b: b.setValue2DX(0, S), ZeroDivisionError, r"QvFilter\.setValue2DX: dt " + STEP),
    (dsp.QvFilter, lambda b: b.working(), TypeError,
     r"QvFilter\.working: no samples yet \(x is the integer 0\): give the block samples with setValue2DX first"),
    (lambda: primed(dsp.QvSpectrum, lambda b: b.setValue2DX(0.01, S)), lambda b: b.setValue2DX(-0.01, S), ValueError,
     r"QvSpectrum\.setValue2DX: dx " + STEP),
    (lambda: primed(dsp.QvSpectrum, lambda b: b.setValue2DX(0.01, S)), lambda b: b.setValue2D(np.zeros(16), S[:16]),
     ZeroDivisionError, r"QvSpectrum\.setValue2D: t\[2\] - t\[1\] " + STEP),
    (lambda: primed(dsp.QvWavePar, lambda b: b.setValue2DX(0.01, S)), lambda b: b.setValue2D(-T, S[:16]),
     ValueError, r"QvWavePar\.setValue2D: t\[2\] - t\[1\] " + STEP),
    (lambda: primed(dsp.QvWavePar, lambda b: b.setValue2DX(0.01, S)), lambda b: b.setValue2DX(0, S),
     ZeroDivisionError, r"QvWavePar\.setValue2DX: dx " + STEP),
    (lambda: primed(dsp.QvSpectgram, lambda b: b.setValue2DX(0.01, S)), lambda b: b.setValue2DX(np.nan, S),
     ValueError, r"QvSpectgram\.setValue2DX: dx " + STEP),
    (corr, lambda b: b.setValue3D_XY(-0.1, np.ones(32), np.ones(32)), ValueError, r"QvCorr\.setValue3D_XY: dx " + STEP),
    (corr, lambda b: b.setValue2DX_X(0, np.ones(32)), ZeroDivisionError, r"QvCorr\.setValue2DX_X: dx " + STEP),
    (corr, lambda b: b.setValue2DX_XX(-1, np.ones(32)), ValueError, r"QvCorr\.setValue2DX_XX: dx " + STEP),
    (dsp.QvTester, lambda b: b.setValue2DX(-0.01, np.ones(64)), ValueError, r"QvTester\.setValue2DX: dt " + STEP),
    (dsp.QvGenerator, lambda b: b.setVSFs(-8000), ValueError, r"QvGenerator\.setVSFs: v " + RATE),
]
PUSHES = {"QvCorr": ("addCallBack2D", "addCallBack2DCorrect"), "QvWavePar": ("addCallBackVSFre",),
          "QvSpectrum": ("addCallBack2DAmp", "addCallBack2DAmpA", "addCallBack2DPower"),
          "QvSpectgram": ("addCallBack3D",), "QvGenerator": ("addCallBack2D", "addCallBack2DX"),
          "QvTester": ("addCallBack2DXF", "addCallBack2DXR"), "QvFilter": ("addCallBack2DX",)}
# A good input after the refusal, which must push what it pushes to a block
# that saw no refusal.
NEXT = {"QvFilter": lambda b: b.setValue2DX(1 / 4000, S), "QvSpectrum": lambda b: b.setValue2DX(0.02, S),
        "QvWavePar": lambda b: b.setValue2DX(0.02, S), "QvSpectgram": lambda b: b.setValue2DX(0.02, S),
        "QvCorr": lambda b: b.setValue3D_XY(0.2, np.arange(32.0), np.ones(32)),
        "QvGenerator": lambda b: b.setVSFs(8000),
        "QvTester": lambda b: b.setValue2DX(0.02, np.ones(64))}


@pytest.mark.parametrize("make, call, exc, message", REFUSED)
def test_a_refused_input_stores_nothing_and_pushes_nothing(make, call, exc, message):
    b = make()
    pushed = []
    for add in PUSHES[type(b).__name__]:
        getattr(b, add)(lambda *a: pushed.append(a))
    before = dict(vars(b))
    lists = {k: list(v) for k, v in before.items() if isinstance(v, list)}
    with pytest.raises(exc, match=None if message is None else "^" + message):
        call(b)
    now = vars(b)
    assert now.keys() == before.keys() and [k for k in now if now[k] is not before[k]] == []
    assert {k: list(now[k]) for k in lists} == lists and pushed == []
    name = type(b).__name__
    if name in NEXT:  # the next good input works as on a block that saw no refusal
        twin, twin_pushed = make(), []
        for add in PUSHES[name]:
            getattr(twin, add)(lambda *a: twin_pushed.append(a))
        NEXT[name](b)
        NEXT[name](twin)
        assert pushed and len(pushed) == len(twin_pushed)
        np.testing.assert_equal(pushed, twin_pushed)
