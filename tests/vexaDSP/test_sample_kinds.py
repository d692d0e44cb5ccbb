"""Every function and block of the module that multiplies or sums samples
takes integer and bool samples, lists and tuples, and gives what the same
call gives on float64 samples of the same values: no wrap-around in the
input's type, no refusal of a list."""
import numpy as np
import pytest

import vexa.vexaDSP as dsp

N = 64
BASE = np.random.default_rng(7).standard_normal(N)
BASE2 = np.random.default_rng(8).standard_normal(N)


def of_kind(base, kind):
    """(samples of the kind, the float64 array of the same values)."""
    scaled = {
        "int8": np.clip(np.round(base * 40), -128, 127),
        "int16": np.clip(np.round(base * 12000), -32768, 32767),
        "int32": np.clip(np.round(base * 1e9), -2**31, 2**31 - 1),
        "uint8": np.clip(np.round(base * 40 + 128), 0, 255),
        "bool": base > 0,
        "list": base * 12000,
        "tuple": base * 12000,
    }[kind]
    ref = np.asarray(scaled, dtype=np.float64)
    if kind == "list":
        return ref.tolist(), ref
    if kind == "tuple":
        return tuple(ref.tolist()), ref
    return np.asarray(scaled).astype(kind), ref


class FakeSound:
    def __init__(self):
        self.played = []

    def play(self, data, fs):
        self.played.append((data.copy(), fs))

    def wait(self):
        pass


def play(x):
    saved, fake = dsp.sd, FakeSound()
    dsp.sd = fake
    try:
        dsp.playSound(1, 8000, x, 1)
    finally:
        dsp.sd = saved
    return fake.played


def pushes(block, adders, feed):
    """Calls feed(block) with every list of adders collecting, returns what came."""
    got = []
    for add in adders:
        getattr(block, add)(lambda *a, _n=add: got.append((_n, a)))
    feed(block)
    return got


def half(x):
    return x[:N // 2]


def rest(x):
    return x[N // 2:]


T = np.arange(N) * 0.001

# (name, call(x, y)) for every sample argument of the module
CALLS = [
    ("findIMF", lambda x, y: dsp.findIMF(x)[:3]),
    ("LTHaar", lambda x, y: dsp.LTHaar(x)),
    ("ILTHaar", lambda x, y: dsp.ILTHaar(half(x), rest(x))),
    ("LT97", lambda x, y: dsp.LT97(x)),
    ("ILT97", lambda x, y: dsp.ILT97(half(x), rest(x))),
    ("LT53", lambda x, y: dsp.LT53(x)),
    ("ILT53", lambda x, y: dsp.ILT53(half(x), rest(x))),
    ("LWT", lambda x, y: dsp.LWT(1, x)),
    ("ILWT", lambda x, y: dsp.ILWT(2, half(x), rest(x))),
    ("decLWT", lambda x, y: dsp.decLWT(1, x, 3)),
    ("LWTPacket", lambda x, y: dsp.LWTPacket(2, x, 2)),
    ("iirBandFilter", lambda x, y: dsp.iirBandFilter(1000, 50, 200, x)),
    ("firBandFilter", lambda x, y: dsp.firBandFilter(1000, 50, 200, x, 31)),
    ("rfftBandFilter", lambda x, y: dsp.rfftBandFilter(1000, 50, 200, x)),
    ("fftBandFilter", lambda x, y: dsp.fftBandFilter(1000, 50, 200, x)),
    ("spectgram", lambda x, y: dsp.spectgram(x, 1000, 16, 8)),
    ("doCorr", lambda x, y: dsp.doCorr(1000, N, x, y)),
    ("doCorr st 0", lambda x, y: dsp.doCorr(1000, N, x, y, 0)),
    ("tfEstimate", lambda x, y: dsp.tfEstimate(1000, x, y, 16)),
    ("ceps", lambda x, y: dsp.ceps(N, x)),
    ("AmplitudeSpetrum", lambda x, y: dsp.AmplitudeSpetrum(N, 1000, x)),
    ("AmplitudePhaseSpetrum", lambda x, y: dsp.AmplitudePhaseSpetrum(N, 1000, x)),
    ("CFTPoint", lambda x, y: dsp.CFTPoint(1000, N, x, 60)),
    ("CFT", lambda x, y: dsp.CFT(1000, 8, 0, 400, N, x)),
    ("DFT", lambda x, y: dsp.DFT(N, x)),
    ("integral", lambda x, y: dsp.integral(0, 1000, x)),
    ("differential", lambda x, y: dsp.differential(1000, x)),
    ("getWavPar", lambda x, y: dsp.getWavPar(1000, N, x)),
    ("Kurtosis", lambda x, y: dsp.Kurtosis(x)),
    ("AmpSpetrum", lambda x, y: dsp.AmpSpetrum(N, 1000, x)),
    ("AmpSpetrumX", lambda x, y: dsp.AmpSpetrumX(N, 1000, x)),
    ("findPeriod", lambda x, y: dsp.findPeriod(1000, N, x)),
    ("playSound", lambda x, y: play(x)),
    ("sinWave amplitudes", lambda x, y: dsp.sinWave(N, 1000, 50, x, 0)),
    ("QvSpectrum.setValue2DX", lambda x, y: pushes(
        dsp.QvSpectrum(), ["addCallBack2DAmp", "addCallBack2DAmpA", "addCallBack2DPower"],
        lambda b: b.setValue2DX(0.001, x))),
    ("QvSpectrum.setValue2D", lambda x, y: pushes(
        dsp.QvSpectrum(), ["addCallBack2DAmp"], lambda b: b.setValue2D(T, x))),
    ("QvWavePar.setValue2DX", lambda x, y: pushes(
        dsp.QvWavePar(), ["addCallBackVSFre", "addCallBackVSPP", "addCallBackVSRMS", "addCallBackVSStd",
                          "addCallBackVSMean", "addCallBackVSKurtosis"], lambda b: b.setValue2DX(0.001, x))),
    ("QvWavePar.setValue2D", lambda x, y: pushes(
        dsp.QvWavePar(), ["addCallBackVSRMS"], lambda b: b.setValue2D(T, x))),
    ("QvSpectgram.setValue2DX", lambda x, y: pushes(
        dsp.QvSpectgram(16, 8, pre=1), ["addCallBack3D"], lambda b: b.setValue2DX(0.001, x))),
    ("QvPdfCdf.setValue2DX", lambda x, y: pushes(
        dsp.QvPdfCdf(9), ["addCallBack2Dpdf", "addCallBack2Dcdf"], lambda b: b.setValue2DX(0.001, x))),
    ("QvCorr.setValue2DX_XX", lambda x, y: pushes(
        dsp.QvCorr(), ["addCallBack2D", "addCallBack2DCorrect"], lambda b: b.setValue2DX_XX(0.001, x))),
    ("QvCorr.setValue3D_XY", lambda x, y: pushes(
        dsp.QvCorr(N), ["addCallBack2D", "addCallBack2DCorrect"], lambda b: b.setValue3D_XY(0.001, x, y))),
    ("QvCorr.setValue2DX_X/_Y", lambda x, y: pushes(
        dsp.QvCorr(), ["addCallBack2D"], lambda b: (b.setValue2DX_X(0.001, x), b.setValue2DX_Y(0.001, y)))),
    ("QvFilter.setValue2DX rfft", lambda x, y: pushes(
        dsp.QvFilter(0, 1000, 50, 200), ["addCallBack2DX"], lambda b: b.setValue2DX(0.001, x))),
    ("QvFilter.setValue2DX fir", lambda x, y: pushes(
        dsp.QvFilter(1, 1000, 50, 200, firM=31), ["addCallBack2DX"], lambda b: b.setValue2DX(0.001, x))),
    ("QvFilter.setValue2DX iir", lambda x, y: pushes(
        dsp.QvFilter(2, 1000, 50, 200), ["addCallBack2DX"], lambda b: b.setValue2DX(0.001, x))),
    ("QvTester.setValue2DX", lambda x, y: pushes(
        dsp.QvTester(1, N), ["addCallBack2DXF", "addCallBack2DXR"], lambda b: b.setValue2DX(0.001, x, 0))),
]

KINDS = ["int8", "int16", "int32", "uint8", "bool", "list", "tuple"]


def assert_same(got, want, where="result"):
    if want is None or isinstance(want, str):
        assert got == want, where
    elif isinstance(want, (tuple, list)) or (isinstance(want, np.ndarray) and want.dtype == object):
        assert len(got) == len(want), where
        for i, (g, w) in enumerate(zip(got, want)):
            assert_same(g, w, "%s[%d]" % (where, i))
    else:
        np.testing.assert_allclose(np.asarray(got), np.asarray(want), rtol=1e-9, atol=0, err_msg=where)


@pytest.mark.parametrize("kind", KINDS)
@pytest.mark.parametrize("name, call", CALLS, ids=[c[0] for c in CALLS])
def test_integer_samples_lists_and_tuples_compute_as_float64(name, call, kind):
    x, xref = of_kind(BASE, kind)
    y, yref = of_kind(BASE2, kind)
    kept = x.copy() if isinstance(x, np.ndarray) else x
    with np.errstate(divide="ignore", invalid="ignore"):
        want = call(xref, yref)
        got = call(x, y)
    assert_same(got, want)
    if isinstance(x, np.ndarray):  # the caller's samples are left as they were
        assert x.dtype == kept.dtype and np.array_equal(x, kept)


def test_int16_autocorrelation_peaks_at_zero_lag():
    x = (12000 * np.sin(np.arange(400) / 7)).astype(np.int16)  # what a WAV file gives
    t, cc = dsp.doCorr(1000, 400, x, x)
    assert t[np.argmax(cc)] == 0
    b = dsp.QvCorr()
    b.setValue2DX_XX(0.001, x)
    t, y = b.getArrayTwo()
    assert t[np.argmax(y)] == 0 and y.max() == 1
