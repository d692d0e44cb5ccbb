"""The numbers of the signal functions and blocks at the edges of a block:
one sample short of N, a crossing between the last two samples, a band
beyond Fs/2, a map holding NaN or infinity, periods no timer can sleep."""
import threading

import numpy as np
import pytest

import vexa.vexaDSP as dsp

SINE10 = np.sin(2 * np.pi * np.arange(12) / 10)  # 12 samples of a 10-sample sine


def exact(fs, n, data):
    """getWavPar's seven values by the textbook: the rising crossings of every
    pair within the first N samples, each sum divided by N."""
    B = np.asarray(data, dtype=float)[:n]
    pp = [i for i in range(len(B) - 1) if B[i] <= 0 < B[i + 1]]
    T = 0 if len(pp) < 2 else (pp[-1] - pp[0]) / (len(pp) - 1) / fs
    M = B.sum() / n
    R = np.sqrt((B ** 2).sum() / n)
    return (T, 1 / T if T else 0, B.max() - B.min(), R, np.sqrt(((B - M) ** 2).sum() / n), M,
            (B ** 4).sum() / n / R ** 4)


# (Fs, N, data, the values the test names)
ONE_SHORT = [
    (4, 3, [1.0, 2.0], {5: 1.0, 4: np.sqrt(1 / 3), 3: np.sqrt(5 / 3)}),  # mean 3/3, not 3/2
    (8, 13, np.tile([-1.0, 1, 1, -1], 3), {5: 0.0, 4: np.sqrt(12 / 13), 3: np.sqrt(12 / 13)}),
    (1000, 401, 0.5 + np.sin(np.arange(400) * 0.3), {}),
]


@pytest.mark.parametrize("fs, n, data, named", ONE_SHORT)
def test_a_block_one_short_of_N_divides_every_sum_by_N(fs, n, data, named):
    got = dsp.getWavPar(fs, n, np.asarray(data))
    assert got == pytest.approx(exact(fs, n, data), rel=1e-12, abs=1e-15)
    for i, want in named.items():
        assert got[i] == pytest.approx(want, rel=1e-12, abs=1e-15), i


# (call, what it returns for SINE10): a period of 10 samples at 1000 Hz
LAST_PAIR = [
    ("findPeriod", lambda x: dsp.findPeriod(1000, 12, x)),
    ("getWavPar", lambda x: dsp.getWavPar(1000, 12, x)[0]),
    ("getWavPar F", lambda x: 1 / dsp.getWavPar(1000, 12, x)[1]),
    ("QvWavePar", lambda x: wave_par_block(x)[1]),
    ("QvWavePar F", lambda x: 1 / wave_par_block(x)[0]),
]


def wave_par_block(x):
    b = dsp.QvWavePar()
    b.setValue2DX(0.001, x)
    return b.getArrayWavePar()


@pytest.mark.parametrize("name, call", LAST_PAIR, ids=[c[0] for c in LAST_PAIR])
def test_a_rising_crossing_between_the_last_two_samples_counts(name, call):
    assert SINE10[10] <= 0 < SINE10[11]  # the second crossing is the last pair
    assert call(SINE10) == pytest.approx(0.010, rel=1e-12)


def test_period_of_blocks_of_every_length_against_the_sample_loop():
    rng = np.random.default_rng(109)
    for n in range(2, 40):
        x = rng.choice([-1.0, 0.0, 1.0], size=n)
        for N in (n, n + 1):  # the whole block, and one short of N
            assert dsp.findPeriod(50, N, x) == exact(50, N, x)[0], (n, N)
    with pytest.raises(IndexError, match=r"^findPeriod: x must hold at least N - 1 \(11\) samples, not 10"):
        dsp.findPeriod(50, 12, np.ones(10))


# (f1, f2) of a band at Fs = 16 on 16 samples: bins 0 .. 8 lie from 0 to Fs/2
BEYOND = [(9, 12), (9, 30), (17, 40), (1e6, 2e6), (12, 20)]


@pytest.mark.parametrize("f1, f2", BEYOND)
def test_a_band_beyond_half_the_rate_returns_x_as_the_real_filter_does(f1, f2):
    x = np.cos(2 * np.pi * 3 * np.arange(16) / 16) + 1
    assert dsp.rfftBandFilter(16, f1, f2, x) is x
    assert dsp.fftBandFilter(16, f1, f2, x) is x
    odd = np.ones(15)
    assert dsp.fftBandFilter(15, f1, f2, odd) is odd


def test_a_band_reaching_half_the_rate_still_filters():
    x = np.cos(np.pi * np.arange(16))  # the Nyquist bin alone
    np.testing.assert_allclose(dsp.fftBandFilter(16, 8, 9, x), x, atol=1e-12)
    np.testing.assert_allclose(dsp.fftBandFilter(16, 1, 30, x + 1), x, atol=1e-12)  # a high-pass


def spectgram_map(x, mclip):
    b = dsp.QvSpectgram(64, 32, 2, mclip)
    b.setValue2DX(1 / 8000, x)
    return b.getArray3D()[2]


@pytest.mark.parametrize("bad", [np.nan, np.inf, -np.inf])
def test_the_db_map_is_clipped_from_its_finite_cells(bad):
    x = np.random.default_rng(3).standard_normal(1024) * np.exp(-np.arange(1024) / 100)
    x[700] = bad
    S = spectgram_map(x, 60)
    finite = np.isfinite(S)
    assert finite.any() and not finite.all()
    top = S[finite].max()
    assert S[finite].min() == pytest.approx(top - 60)  # the span of the finite cells is mclip
    # the finite cells are those of the same map clipped the plain way
    import scipy.signal as ss

    f, t, P = ss.spectrogram(x, 8000, nperseg=64, noverlap=32, scaling="spectrum")
    with np.errstate(divide="ignore", invalid="ignore"):
        L = 20 * np.log10(P * 1.2061)
    np.testing.assert_allclose(S[finite], np.clip(L, top - 60, top)[finite], rtol=1e-12)


# (call, argument) of a period of 1e15 ms (about 31,700 years), which no sleep takes
LONG = [
    ("VEXATimer", "msec", lambda T: dsp.VEXATimer(T)),
    ("timeIntervalThread", "msec", lambda T: dsp.timeIntervalThread(T, print)),
    ("QvGenerator", "T", lambda T: dsp.QvGenerator(T=T)),
]


@pytest.mark.parametrize("where, arg, make", LONG, ids=[c[0] for c in LONG])
@pytest.mark.parametrize("T", [1e15, 1e13, 10 ** 20, np.float64(1e300)])
def test_a_period_no_timer_can_sleep_is_refused_by_name(where, arg, make, T):
    before = threading.active_count()
    with pytest.raises(ValueError, match=r"^%s: %s must be a number from \d+ to 1e\+12, not " % (where, arg)):
        make(T)
    assert threading.active_count() == before


def test_the_longest_period_is_taken():
    assert dsp.timeIntervalThread(1e12, print).msec == 1e12
    assert dsp.VEXATimer(np.float64(1e12)).msec == 1e12
    assert dsp.QvGenerator(T=10 ** 12).msec == 10 ** 12


def state(b):
    return {k: (v if not isinstance(v, np.ndarray) else ("array", v.tobytes())) for k, v in vars(b).items()
            if not isinstance(v, list)}


# (setter call, argument, exception): a design no filter can make is refused when set
IIR = [
    (lambda f: f.setIIR(4, 8, 1, 40), "iirMT", ValueError),
    (lambda f: f.setIIR(np.nan, 8, 1, 40), "iirMT", ValueError),
    (lambda f: f.setIIR(1, 8, 0, 40), "iirrp", ValueError),
    (lambda f: f.setIIR(3, 8, 1, -40), "iirrs", ValueError),
    (lambda f: f.setIIR(2, 8, 1, np.inf), "iirrs", ValueError),
    # numbers of the kinds that still make no design (SciPy refuses or overflows)
    (lambda f: f.setIIR(1, 8, 1e-300, 40), "iirrp", ValueError),
    (lambda f: f.setIIR(1, 8, 1e300, 40), "iirrp", ValueError),
    (lambda f: f.setIIR(2, 8, 1, 1e300), "iirrs", ValueError),
    (lambda f: f.setIIR(3, 8, 100, 1), "iirrp and iirrs", ValueError),  # attenuation below the ripple
    (lambda f: f.setIIR(3, 8, 1, 1e300), "iirrp and iirrs", ValueError),
]


@pytest.mark.parametrize("call, arg, exc", IIR)
def test_a_filter_refuses_an_iir_design_it_cannot_make_when_set(call, arg, exc):
    f = dsp.QvFilter(2, 8000, 100, 1000)
    before = state(f)
    with pytest.raises(exc, match="^QvFilter.setIIR: %s must " % arg):
        call(f)
    assert state(f) == before
    f.setValue2DX(1 / 8000, np.sin(np.arange(256)))  # the stored design still filters
    with pytest.raises(ValueError, match="^QvFilter: iirMT must "):
        dsp.QvFilter(2, iirMT=7)


@pytest.mark.parametrize("setter", ["setValue2DX_X", "setValue2DX_Y"])
def test_a_correlation_channel_given_alone_is_checked_when_it_comes(setter):
    b = dsp.QvCorr()
    before = state(b)
    with pytest.raises(ValueError, match="^QvCorr.%s: x must hold at least one sample" % setter):
        getattr(b, setter)(0.001, [])
    assert state(b) == before
    b4 = dsp.QvCorr(4)
    with pytest.raises(ValueError, match="^QvCorr.%s: x must hold at least 4 samples" % setter):
        getattr(b4, setter)(0.001, np.ones(3))
    got = []
    b.addCallBack2D(lambda t, y: got.append(y.tolist()))
    b.setValue2DX_X(0.001, np.ones(4))
    b.setValue2DX_Y(0.001, np.ones(4))
    assert got == [[0.25, 0.5, 0.75, 1.0, 0.75, 0.5, 0.25]]


@pytest.mark.parametrize("make", [lambda: dsp.VEXATimer(10), lambda: dsp.QvGenerator(T=10)], ids=["timer", "generator"])
def test_a_period_set_since_that_no_sleep_takes_is_refused_at_the_start_and_the_block_stays_stopped(make):
    b = make()
    b.msec = 1e15
    before = threading.active_count()
    with pytest.raises(ValueError, match=r"^timeIntervalThread: msec must be a number from 0 to 1e\+12"):
        b.setValueSingle(0)
    assert b.st == 0 and not hasattr(b, "Rec") and threading.active_count() == before
