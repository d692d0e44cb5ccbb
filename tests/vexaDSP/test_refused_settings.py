"""Settings no block can be made from are refused by name, on the calling
thread, before anything is stored: the block keeps its state, a running
timer goes on, and the next good call works as on a fresh block.  Other
refusals name the call and keep the exception type of the plain
arithmetic."""
import re
import time

import numpy as np
import pytest

import vexa.vexaDSP as dsp
from tests.helpers import wait_until

GENERATOR = [
    (lambda g: g.setVSLen(0), ValueError, "setVSLen: v"),
    (lambda g: g.setVSLen(-1), ValueError, "setVSLen: v"),
    (lambda g: g.setVSFs(0), ZeroDivisionError, "setVSFs: v"),
    (lambda g: g.setVSFs(-8000), ValueError, "setVSFs: v"),
    (lambda g: g.setVSFs(1e-320), ValueError, "setVSFs: v"),  # a time axis beyond the floats
    (lambda g: g.setVSFre(-1e308), ValueError, "setVSFre: v"),
    (lambda g: g.setVSFre(1e308), ValueError, "setVSFre: v"),
]


@pytest.mark.parametrize("refused, exc, where", GENERATOR, ids=[w + str(i) for i, (_, _, w) in enumerate(GENERATOR)])
def test_generator_refuses_a_setting_that_makes_no_block_and_its_timer_goes_on(refused, exc, where):
    g = dsp.QvGenerator(0, 8000, 512, 1.0, 100, 0, 20)
    blocks = []
    g.addCallBack2DX(lambda dt, x: blocks.append((dt, x)))
    settings = lambda: (g.mtype, g.Fs, g.N, g.A, g.F, g.P, g.t)
    before = settings()
    g.setValueSingle(0)
    try:
        assert wait_until(lambda: len(blocks) >= 2)
        with pytest.raises(exc, match="^QvGenerator." + re.escape(where)):
            refused(g)
        assert settings() == before and g.t is before[-1]
        seen = len(blocks)
        assert wait_until(lambda: len(blocks) >= seen + 2)  # the timer goes on
        assert g.st == 1 and g.Rec.is_alive()
        for dt, x in blocks:
            assert dt == 1 / 8000 and len(x) == 512 and np.all(np.isfinite(x))
    finally:
        g.setValueSingle(1)
    g.setVSLen(64)  # the next good setting works
    assert len(blocks[-1][1]) == 64 and len(g.t) == 64


@pytest.mark.parametrize("args, exc", [
    ((0, 0), ValueError), ((256, 256), ValueError), ((256, 300), ValueError), ((-1, 0), ValueError),
    ((256, -1), ValueError), ((3.5, 1), TypeError), ((256, 12.0), TypeError),
])
def test_spectrogram_refuses_segments_no_map_can_have(args, exc):
    x = np.sin(np.arange(4096) / 3)
    b = dsp.QvSpectgram(256, 64)
    b.setValue2DX(1 / 8000, x)
    tt, ff, Sxx = b.getArray3D()
    with pytest.raises(exc, match=r"^QvSpectgram.setPar: (nfft|overlap) "):
        b.setPar(*args)
    assert (b.nfft, b.olap) == (256, 64) and b.getArray3D()[2] is Sxx
    with pytest.raises(exc, match=r"^QvSpectgram: (nfft|overlap) "):
        dsp.QvSpectgram(*args)
    b.setPar(128, 0)  # the next good setting works
    b.setValue2DX(1 / 8000, x)
    fresh = dsp.QvSpectgram(128, 0)
    fresh.setValue2DX(1 / 8000, x)
    np.testing.assert_array_equal(b.getArray3D()[2], fresh.getArray3D()[2])


@pytest.mark.parametrize("dx, exc", [(0, ZeroDivisionError), (-1 / 8000, ValueError), (-0.0, ZeroDivisionError)])
def test_spectrogram_refuses_a_step_that_is_no_rate(dx, exc):
    b = dsp.QvSpectgram(256, 64)
    x = np.sin(np.arange(4096) / 3)
    b.setValue2DX(1 / 8000, x)
    with pytest.raises(exc, match=r"^QvSpectgram.setValue2DX: dx "):
        b.setValue2DX(dx, np.ones(2048))
    assert b.Fs == 8000 and b.data is x and b.ff[-1] == 4000


X = np.sin(np.arange(256) / 3)
# Every function that takes a sampling rate, with good arguments around it.
RATED = [
    ("AmpSpetrum", lambda fs: (256, fs, X)), ("AmpSpetrumX", lambda fs: (256, fs, X)),
    ("findPeriod", lambda fs: (fs, 256, X)), ("integral", lambda fs: (1, fs, X)), ("differential", lambda fs: (fs, X)),
    ("getWavPar", lambda fs: (fs, 256, X)), ("sinWave", lambda fs: (256, fs, 100, 1, 0)),
    ("sinGenerator", lambda fs: (fs, 256, 1, 100, 0)), ("squareGenerator", lambda fs: (fs, 256, 1, 100, 0, 0.5)),
    ("sawtoothGenerator", lambda fs: (fs, 256, 1, 100, 0, 0.5)), ("noiseGenerator", lambda fs: (fs, 256, 1)),
    ("chirpGenerator", lambda fs: (fs, 256, 1, 10, 100, 0)), ("signalGenerator", lambda fs: (0, fs, 256, 1, 100, 0)),
    ("playSound", lambda fs: (1, fs, X, 0)), ("iirBandFilter", lambda fs: (fs, 100, 1000, X)),
    ("firBandFilter", lambda fs: (fs, 100, 1000, X)), ("rfftBandFilter", lambda fs: (fs, 100, 1000, X)),
    ("fftBandFilter", lambda fs: (fs, 100, 1000, X)), ("AmplitudeSpetrum", lambda fs: (256, fs, X)),
("CFTPoint", lambda fs: (fs, 256, X, 100)),
    ("CFT", lambda fs: (fs, 8, 0, 1000, 256, X)), ("doCorr", lambda fs: (fs, 256, X, X)),
    ("tfEstimate", lambda fs: (fs, X, X, 64)), ("spectgram", lambda fs: (X, fs, 64, 0)),
]


@pytest.mark.parametrize("call, exc, where", [
    (lambda: dsp.CFT(8, 4, 0, 4, 0, np.ones(8)), ValueError, "CFT: N"),
    (lambda: dsp.CFT(8, 4.0, 0, 4, 8, np.ones(8)), TypeError, "CFT: M"),
    (lambda: dsp.CFT(8, 4, 0, 4, 8.0, np.ones(8)), TypeError, "CFT: N"),
    (lambda: dsp.DFT(8.0, np.ones(8)), TypeError, "DFT: N"),
    (lambda: dsp.QvWavePar().setValue2DX(0.001, np.zeros(0)), ValueError, "QvWavePar.setValue2DX: x"),
    (lambda: dsp.QvWavePar().setValue2D(np.arange(3), np.zeros((0, 2))), ValueError, "QvWavePar.setValue2D: x"),
    (lambda: dsp.getWavPar(1000, 0, np.zeros(0)), ValueError, "getWavPar: data"),
    # constructors refuse what no block can be made of
    (lambda: dsp.QvCorr(-3), ValueError, "QvCorr: N must be the samples correlated, 0 or more"),
    (lambda: dsp.QvFilter(0, -44100), ValueError, "QvFilter: Fs must be the sampling"),
    (lambda: dsp.QvGenerator(0, 0), ZeroDivisionError, "QvGenerator: Fs must be the sampling"),
    # a sampling rate of 0 (ZeroDivisionError) or below makes no signal: every function that takes one
] + [(lambda name=name, args=args, fs=fs: getattr(dsp, name)(*args(fs)), ZeroDivisionError if fs == 0 else ValueError,
      "%s: %s must be the sampling rate, a number above 0" % (name, "fs" if name == "playSound" else "Fs"))
     for name, args in RATED for fs in (0, -8000, float("nan"))
])
def test_refusals_name_the_call_and_the_argument(call, exc, where):
    with pytest.raises(exc, match="^" + re.escape(where) + " "):
        call()
