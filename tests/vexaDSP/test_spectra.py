"""AmpSpetrum, AmpSpetrumX and findPeriod."""
import numpy as np
import pytest

import vexa.vexaDSP as dsp


def tone(freq, amp=1.5, n=1024, fs=1024):
    t = np.arange(n) / fs
    return amp * np.sin(2 * np.pi * freq * t)


def test_amp_spectrum_bins_and_scaling():
    f, a = dsp.AmpSpetrum(8, 8000, np.full(8, 0.5))
    assert f.tolist() == [0, 1000, 2000, 3000]  # no bin at Fs/2
    assert a == pytest.approx([1.0, 0, 0, 0], abs=1e-12)  # bin 0 doubled: 2|c|
    # A shorter input is padded with zeros.
    f, a = dsp.AmpSpetrum(16, 16, np.ones(8))
    assert len(f) == len(a) == 8 and f[1] == 1.0
    # Odd N: int(N/2) bins.
    f, a = dsp.AmpSpetrum(9, 9, np.ones(9))
    assert len(f) == 4


def test_amp_spectrum_x_corrects_peak_between_bins():
    x = tone(100.25)
    f, a = dsp.AmpSpetrum(1024, 1024, x)
    assert a[100] == pytest.approx(1.349, abs=1e-3)
    f, a = dsp.AmpSpetrumX(1024, 1024, x)
    assert a[100] == pytest.approx(1.499, abs=1e-3)
    assert f[100] == pytest.approx(100.25, abs=1e-3)
    assert f[99] == 99 and f[101] == 101  # neighbours untouched
    f, a = dsp.AmpSpetrumX(1024, 1024, tone(100.75))
    assert f[101] == pytest.approx(100.75, abs=1e-3)


@pytest.mark.parametrize("freq", [100.0, 260.25])
def test_amp_spectrum_x_equals_plain_spectrum_without_correction(freq):
    # On-bin tone (d far below 0.05) and a tone outside the searched bins 3..252.
    x = tone(freq)
    f1, a1 = dsp.AmpSpetrum(1024, 1024, x)
    f2, a2 = dsp.AmpSpetrumX(1024, 1024, x)
    assert np.array_equal(f1, f2) and np.array_equal(a1, a2)


def test_amp_spectrum_x_rules():
    # The larger neighbour pulls the frequency its way: d = (L + R) / (2P + |L - R|).
    d = 0.5 / 2.1
    for left, right, shift in ((0.3, 0.2, -d), (0.2, 0.3, d)):
        amp = np.zeros(64)
        amp[10], amp[9], amp[11] = 1.0, left, right
        x = np.fft.irfft(np.concatenate([amp, [0]]) * 64, n=128)  # a signal whose spectrum is amp
        f, a = dsp.AmpSpetrumX(128, 128, x)
        assert f[10] == pytest.approx(10 + shift, abs=1e-9)
        assert a[10] == pytest.approx(np.pi * d / np.sin(np.pi * d), rel=1e-9)
        assert a[9] == pytest.approx(left) and f[9] == 9
    # A local maximum below 0.4 of the largest is not corrected; just above it is.
    for second, corrected in ((0.39, False), (0.41, True)):
        amp = np.zeros(128)
        amp[10] = 1.0
        amp[30], amp[29] = second, 0.2 * second
        x = np.fft.irfft(np.concatenate([amp, [0]]) * 128, n=256)
        f, a = dsp.AmpSpetrumX(256, 256, x)
        assert (f[30] != 30) == corrected
    # N = 16: empty search range, the plain spectrum.
    x = tone(3.3, n=16, fs=16)
    assert np.array_equal(dsp.AmpSpetrumX(16, 16, x)[1], dsp.AmpSpetrum(16, 16, x)[1])


def test_amp_spectrum_x_errors_and_inputs_unchanged():
    with pytest.raises(ValueError):
        dsp.AmpSpetrumX(1, 1, np.ones(4))  # empty spectrum has no maximum
    assert [len(r) for r in dsp.AmpSpetrum(1, 1, np.ones(4))] == [0, 0]
    x = tone(50.5)
    keep = x.copy()
    dsp.AmpSpetrumX(1024, 1024, x)
    assert np.array_equal(x, keep)


@pytest.mark.parametrize("fs,n,x,expect", [
    (1000, 6, [-1, 0, 1, -1, 1, 1], 0.002),
    (1000, 5, [-1, 0, 1, -1, 1, 1], 0.002),  # the last pair of the block counts
    (1000, 4, [-1, 0, 1, -1, 1, 1], 0),
    (1000, 40, [-1, -1, 1, 1] * 10, 0.004),
    (1000, 12, [1.0] * 12, 0),
    (1000, 12, [-1, 1] + [1.0] * 10, 0),
    (4, 12, [-1, 1, 1, -1] * 3, 1.0),
])
def test_find_period(fs, n, x, expect):
    r = dsp.findPeriod(fs, n, np.array(x, dtype=float))
    assert r == pytest.approx(expect)
    if expect == 0:
        assert r == 0 and type(r) is int


def test_find_period_inputs():
    x = np.tile([-1.0, -1, 1, 1], 20)
    assert dsp.findPeriod(100, 80, x.astype(np.int32)) == pytest.approx(0.04)
    assert dsp.findPeriod(100, 80, list(x)) == pytest.approx(0.04)
    assert dsp.findPeriod(100, 80, np.stack([x, -x], axis=1)[:, 0]) == pytest.approx(0.04)  # strided view
    with pytest.raises(TypeError):
        dsp.findPeriod(100, 80.0, x)
    with pytest.raises(IndexError):
        dsp.findPeriod(100, 90, x)  # N larger than the samples plus one
    assert dsp.findPeriod(100, 81, x) == pytest.approx(0.04)  # N - 1 samples are enough


def find_period_reference(fs, n, x):
    pp = [i for i in range(min(n, len(x)) - 1) if x[i] <= 0 and x[i + 1] > 0]
    return 0 if len(pp) < 2 else (pp[-1] - pp[0]) / (len(pp) - 1) / fs


def test_find_period_matches_sample_loop_on_random_blocks():
    rng = np.random.default_rng(7)
    for n in list(range(3, 40)) + [257, 1000, 4099]:
        x = rng.choice([-1.0, 0.0, 1.0, np.nan], size=n + rng.integers(0, 3))
        assert dsp.findPeriod(50, n, x) == find_period_reference(50, n, x), n


def test_nan_samples_give_nan_spectra_without_correction():
    x = np.sin(np.arange(256) * 0.7)
    x[17] = np.nan
    f1, a1 = dsp.AmpSpetrum(256, 256, x)
    f2, a2 = dsp.AmpSpetrumX(256, 256, x)
    assert np.array_equal(f1, f2) and np.isnan(a2).all()


@pytest.mark.parametrize("N, Fs, n", [
    (4096, 44100, 4096), (4096, 44100.0, 4096), (2**20, 48000, 2**20), (17, 1000, 10), (1, 8, 1),
    (1000, np.float64(44100.3), 1000), (64, np.int64(800), 64), (64, np.float32(3.3), 64), (4096, 2000.5, 5000),
])
def test_spectrum_equals_the_numpy_expressions_bit_for_bit(N, Fs, n):
    x = np.random.default_rng(n).standard_normal(n)
    y = np.abs(np.fft.rfft(x, n=N))
    K = int(N / 2)
    f, a = dsp.AmpSpetrum(N, Fs, x)
    assert np.array_equal(f, np.arange(K) * Fs / N) and np.array_equal(a, 2 * y[0:K] / N)
    assert f.dtype == (np.arange(K) * Fs / N).dtype and a.flags.owndata and f.flags.owndata
