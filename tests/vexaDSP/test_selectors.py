"""The selectors and settings of the blocks and the serial driver refuse text
and None before anything is stored (TypeError naming the call and the
argument), and the blocks' selectors NaN and infinities (ValueError); their
numeric codes keep their meaning, and a refused setting leaves a running
timer running."""
import time

import numpy as np
import pytest

import vexa.vexaDSP as dsp
import vexa.vexaSerial as ser

# (where, call: value -> any, attribute the value goes to, holder made once per case)
SELECTORS = [
    ("QvGenerator", lambda v: dsp.QvGenerator(stype=v), None),
    ("QvGenerator.setVSType", lambda v: GEN.setVSType(v), (lambda: GEN, "mtype")),
    ("QvFilter", lambda v: dsp.QvFilter(mt=v), None),
    ("QvFilter", lambda v: dsp.QvFilter(iirMT=v), None),
    ("QvFilter.setType", lambda v: FIL.setType(v), (lambda: FIL, "mt")),
    ("QvFilter.setIIR", lambda v: FIL.setIIR(v, 8, 1, 40), (lambda: FIL, "iirMT")),
    ("QvSpectgram", lambda v: dsp.QvSpectgram(mt=v), None),
    ("QvSpectgram", lambda v: dsp.QvSpectgram(pre=v), None),
    ("QvSpectgram.setVSType", lambda v: SPG.setVSType(v), (lambda: SPG, "mt")),
    ("QvSpectgram.setVSPre", lambda v: SPG.setVSPre(v), (lambda: SPG, "pre")),
    ("QvPdfCdf.setPar", lambda v: PDF.setPar(v, 0, 0), (lambda: PDF, "M")),
    ("QvTester", lambda v: dsp.QvTester(msys=v), None),
    ("QvTester", lambda v: dsp.QvTester(mt=v), None),
    ("QvArduino", lambda v: ser.QvArduino(v, 100), None),
]
GEN, FIL, SPG, PDF = dsp.QvGenerator(), dsp.QvFilter(), dsp.QvSpectgram(), dsp.QvPdfCdf()


NUMERIC = [s for s in SELECTORS if s[0] not in ("QvPdfCdf.setPar", "QvArduino")]
# (selector, value, what it raises): text and None are no code; NaN and the
# infinities no code either
REFUSALS = [(s, bad, TypeError) for s in SELECTORS for bad in ("1", None, b"1")] + \
    [(s, bad, ValueError) for s in NUMERIC for bad in (float("nan"), np.float32("inf"), -np.inf)]


@pytest.mark.parametrize("selector, bad, error", REFUSALS,
                         ids=["%s%d-%r" % (r[0][0], i, r[1]) for i, r in enumerate(REFUSALS)])
def test_selectors_refuse_what_is_no_code_before_storing(selector, bad, error):
    where, call, held = selector
    before = getattr(held[0](), held[1]) if held else None
    with pytest.raises(error) as e:
        call(bad)
    assert str(e.value).startswith(where + ": "), str(e.value)
    if held:
        assert getattr(held[0](), held[1]) == before


def test_numeric_codes_keep_their_meaning():
    g = dsp.QvGenerator(stype=np.int64(1), N=128, F=1000)  # a numpy code is the code
    assert set(np.unique(g.data)) == {-0.6, 0.6}  # a square wave
    g.setVSType(np.float32(2.0))
    assert g.data.min() == pytest.approx(-0.6)
    before = g.data
    g.setVSType(9)  # an unknown code computes nothing
    assert g.data is before and g.mtype == 9
    f = dsp.QvFilter(mt=3)
    got = []
    f.addCallBack2DX(lambda *a: got.append(a))
    f.setValue2DX(0.001, np.ones(16))  # an unknown kind pushes the last result with the new step
    assert got == [(0.001, 0)]
    p = dsp.QvPdfCdf()
    with pytest.raises(TypeError, match="^QvPdfCdf.setPar: M "):
        p.setPar(41.5, 0, 0)  # a count of bin edges is a whole number
    p.setPar(np.int32(5), 0, 0)
    p.setValue2DX(0.001, np.arange(8.0))
    assert len(p.mPdf) == 4


def test_a_refused_setting_leaves_the_running_timer_running():
    g = dsp.QvGenerator(N=64, T=20)
    ticks = []
    g.addCallBack2D(lambda t, x: ticks.append(1))
    g.setValueSingle(1)
    try:
        for bad in ("1", None, float("nan"), np.inf):
            with pytest.raises((TypeError, ValueError)):
                g.setVSType(bad)
        n = len(ticks)
        deadline = time.monotonic() + 30
        while len(ticks) < n + 3 and time.monotonic() < deadline:
            time.sleep(0.02)
        assert len(ticks) >= n + 3 and g.st == 1 and g.mtype == 0
    finally:
        g.setValueSingle(1)
