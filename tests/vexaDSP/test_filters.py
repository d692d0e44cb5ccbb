"""Band filters: IIR in second-order sections, windowed FIR, FFT bin masks."""
import numpy as np
import pytest

import vexa.vexaDSP as dsp

FS = 44100


def tone(f, n=FS):
    return np.sin(2 * np.pi * f * np.arange(n) / FS)


def gain(y, skip=FS // 2):
    return np.abs(y[skip:]).max()


@pytest.mark.parametrize("mt", [0, 1, 2, 3, 1.0])
def test_iir_order8_bandpass_is_stable(mt):
    pas = dsp.iirBandFilter(FS, 900, 1000, tone(950), mt)
    stop = dsp.iirBandFilter(FS, 900, 1000, tone(5000), mt)
    assert not np.isnan(pas).any() and not np.isnan(stop).any()
    if mt in (0, 1):
        assert gain(pas) == pytest.approx(1, abs=0.15)
        assert 20 * np.log10(gain(stop) / gain(pas)) < -40
    else:  # the type II and elliptic designs stop at rs = 40 dB below their own ripple
        assert 20 * np.log10(gain(stop)) < -35


def test_iir_band_kinds():
    low = dsp.iirBandFilter(FS, -5, 2000, tone(500) + tone(10000), P=4)
    assert gain(low) == pytest.approx(1, abs=0.05)
    high = dsp.iirBandFilter(FS, 5000, 30000, tone(500) + tone(10000), P=4)
    assert gain(high) == pytest.approx(1, abs=0.05)
    # an inverted band becomes 0.9*f2 .. f2
    inv = dsp.iirBandFilter(FS, 5000, 1000, tone(950))
    ref = dsp.iirBandFilter(FS, 900, 1000, tone(950))
    np.testing.assert_allclose(inv, ref)


def test_whole_band_passes_a_copy():
    x = tone(100, 1000)
    for y in (dsp.iirBandFilter(FS, 0, FS / 2, x), dsp.iirBandFilter(FS, -1, FS, x),
              dsp.firBandFilter(FS, 0, 22050, x)):
        assert y is not x and np.array_equal(y, x)
    y = dsp.iirBandFilter(FS, 0, FS, [1, 2, 3])
    assert y.dtype == np.float64 and y.tolist() == [1.0, 2.0, 3.0]


def test_iir_errors():
    with pytest.raises(ValueError, match="^iirBandFilter: mt must be one of 0, 1, 2, 3, not int"):
        dsp.iirBandFilter(FS, 900, 1000, tone(950, 100), 4)
    with pytest.raises(ValueError):
        dsp.iirBandFilter(FS, 0, 0, tone(950, 100))


def test_fir_prints_one_and_filters(capfd):
    x = tone(500) + tone(10000)
    y = dsp.firBandFilter(FS, 0, 2000, x)
    assert capfd.readouterr().out == "1\n"
    assert y.shape == x.shape and gain(y) == pytest.approx(1, abs=0.05)
    y = dsp.firBandFilter(FS, 5000, 30000, x, 101, "hann")
    assert gain(y) == pytest.approx(1, abs=0.05)
    dsp.firBandFilter(FS, 900, 1000, x, M=100)  # band-pass with an even length
    with pytest.raises(ValueError):
        dsp.firBandFilter(FS, 5000, 30000, x, M=100)  # high-pass needs an odd length
    assert capfd.readouterr().out == "1\n1\n1\n"


def test_rfft_mask_of_the_example():
    x = np.random.default_rng(0).standard_normal(1024)
    y = dsp.rfftBandFilter(1024, 100.9, 200.9, x)
    Y = np.fft.rfft(y)
    kept = np.nonzero(np.abs(Y) > 1e-9)[0]
    assert kept.tolist() == list(range(100, 200))
    np.testing.assert_allclose(Y[kept], np.fft.rfft(x)[kept])


def test_rfft_edges_and_lengths():
    x = np.random.default_rng(1).standard_normal(1024)
    Y = np.fft.rfft(dsp.rfftBandFilter(1024, 0, 5000, x))
    assert np.abs(Y[:511]).min() > 0 and np.abs(Y[511:]).max() < 1e-9  # bins 511, 512 never pass
    assert len(dsp.rfftBandFilter(1025, 0, 100, np.ones(1025))) == 1025  # odd N: N samples
    assert dsp.rfftBandFilter(1024, 100.1, 100.9, x) is x
    assert dsp.fftBandFilter(1024, 100.1, 100.9, x) is x
    # a negative edge counts as 0: no wrapped top bins
    np.testing.assert_allclose(dsp.rfftBandFilter(1024, -300, 50, x), dsp.rfftBandFilter(1024, 0, 50, x))
    assert dsp.rfftBandFilter(1024, -300, -10, x) is x
    with pytest.raises(ZeroDivisionError):
        dsp.rfftBandFilter(1000, 0, 10, [])


def fft_gains(N, f1, f2):
    x = np.random.default_rng(2).standard_normal(N)
    y = dsp.fftBandFilter(N, f1, f2, x)  # Fs = N, so df = 1
    assert y.dtype == np.float64 and len(y) == N
    return np.round(np.abs(np.fft.fft(y) / np.fft.fft(x)), 9)


def test_fft_mask():
    g = fft_gains(64, 3, 10)
    assert g[[0, 1, 2, 62, 63]].tolist() == [0, 0, 0, 0, 0]
    assert g[[3, 9, 61, 55]].tolist() == [1, 1, 1, 1]
    assert g[10:55].max() == 0
    assert fft_gains(64, 0, 5)[0] == 1  # DC kept
    g = fft_gains(64, 3, 32)  # kh = N/2: only the Nyquist bin goes at the top
    assert g[32] == 0 and g[31] == 1 and g[33] == 1
    g = fft_gains(64, 3, 40)  # 2*kh > N: a high-pass from 3 up
    assert g[3:62].min() == 1
    x = np.ones(64)
    assert dsp.fftBandFilter(64, 70, 80, x) is x  # a band beyond Fs/2: x itself


def _signals(n):
    rng = np.random.default_rng(n)
    return [rng.standard_normal(n), rng.integers(-100, 100, n)]


def _close(y, ref):
    assert y.shape == ref.shape and y.dtype == ref.dtype
    assert np.max(np.abs(y - ref)) <= 1e-9 * max(1.0, np.max(np.abs(ref)))


@pytest.mark.parametrize("n", [999, 1000, 40001])
@pytest.mark.parametrize("M,band", [(101, (500, 3000)), (301, (0, 2000)), (7, (9000, FS))])
def test_fir_equals_lfilter(n, M, band, capfd):
    from scipy import signal
    lo, hi = band[0] / (FS / 2), band[1] / (FS / 2)
    if lo == 0:
        fir = signal.firwin(M, hi)
    elif band[1] >= FS / 2:
        fir = signal.firwin(M, lo, pass_zero=False)
    else:
        fir = signal.firwin(M, [lo, hi], pass_zero=False)
    for x in _signals(n):
        _close(dsp.firBandFilter(FS, band[0], band[1], x, M), signal.lfilter(fir, 1, x))
    z = _signals(n)[0] * (1 - 2j)
    _close(dsp.firBandFilter(FS, band[0], band[1], z, M), signal.lfilter(fir, 1, z))
    _close(dsp.firBandFilter(FS, band[0], band[1], list(_signals(20)[1]), M),
           signal.lfilter(fir, 1, list(_signals(20)[1])))
    assert set(capfd.readouterr().out.split()) == {"1"}


@pytest.mark.parametrize("mt", [0, 1, 2, 3])
def test_iir_repeated_calls_use_the_same_design(mt):
    from scipy import signal
    design = [signal.butter, signal.cheby1, signal.cheby2, signal.ellip][mt]
    args = [(6,), (6, 1), (6, 40), (6, 1, 40)][mt]
    for n in (1001, 2000):
        for x in _signals(n):
            for band, kind, Wn in [((100, 2000), "bandpass", [100, 2000]), ((0, 2000), "lowpass", 2000),
                                   ((300, 50000), "highpass", 300)]:
                sos = design(*args, Wn, btype=kind, output="sos", fs=FS)
                ref = signal.sosfilt(sos, x)
                for _ in range(2):
                    _close(dsp.iirBandFilter(FS, band[0], band[1], x, mt, 6), ref)
    # another rate, same band: designed for its own rate
    x = _signals(500)[0]
    _close(dsp.iirBandFilter(8000, 100, 2000, x, 0, 6),
           signal.sosfilt(signal.butter(6, [100, 2000], btype="bandpass", output="sos", fs=8000), x))


@pytest.mark.parametrize("n", [1023, 1024])
def test_fft_filter_real_and_complex_match_the_full_transform(n):
    from scipy import fftpack
    for x in _signals(n) + [_signals(n)[0].astype(np.float32)]:
        y = dsp.fftBandFilter(1000, 50, 200, x)
        H = np.ones(n)
        kl, kh = int(50 / (1000 / n)), int(200 / (1000 / n))
        H[:kl] = 0
        H[n - kl + 1:] = 0
        H[kh:n - kh + 1] = 0
        _close(y, np.real(fftpack.ifft(fftpack.fft(x) * H)))
    z = _signals(n)[0] + 1j * _signals(n + 1)[0][:n]
    y = dsp.fftBandFilter(1000, 50, 200, z)
    _close(y, np.real(fftpack.ifft(fftpack.fft(z) * H)))


def fir_reference(f1, f2, x, M, win):
    from scipy import signal
    lo, hi = max(f1 / (FS / 2), 0), min(f2 / (FS / 2), 1)
    if lo == 0:
        fir = signal.firwin(M, hi, window=win)
    elif hi == 1:
        fir = signal.firwin(M, lo, pass_zero=False, window=win)
    else:
        fir = signal.firwin(M, [lo, hi], pass_zero=False, window=win)
    return signal.lfilter(fir, 1, x)


@pytest.mark.parametrize("n", [10, 4096, 12345, 300_000])
@pytest.mark.parametrize("M, f1, f2, win", [
    (11, 500, 3000, "hamming"), (31, 0, 3000, "hamming"), (101, 500, 3000, "hamming"),
    (401, 500, 30000, ("kaiser", 8.0)), (1001, 500, 3000, "hann"),
])
def test_fir_direct_or_overlap_add_equals_lfilter(n, M, f1, f2, win, capsys):
    x = np.random.default_rng(n).standard_normal(n)
    ref = fir_reference(f1, f2, x, M, win)
    y = dsp.firBandFilter(FS, f1, f2, x, M, win)
    again = dsp.firBandFilter(FS, f1, f2, x, M, win)  # the kept design
    assert y.shape == ref.shape and y.dtype == np.float64
    assert np.max(np.abs(y - ref)) <= 1e-13 * np.max(np.abs(ref))
    assert np.array_equal(y, again) and capsys.readouterr().out == "1\n1\n"


def mask_reference(Fs, f1, f2, x, real):
    from scipy import fft as sfft, fftpack
    N = len(x)
    df = Fs / N
    kl, kh = int(max(f1, 0) / df), int(f2 / df)
    if real:
        kh = min(kh, N // 2 - 1)
    if kl >= kh:
        return x
    if real:
        H = np.zeros(N // 2 + 1)
        H[kl:kh] = 1
        return sfft.irfft(sfft.rfft(x) * H, N)
    H = np.ones(N)
    H[:kl] = 0
    if kl:
        H[N - kl + 1:] = 0
    H[kh:N - kh + 1] = 0
    return np.real(fftpack.ifft(fftpack.fft(x) * H))


@pytest.mark.parametrize("n", [16, 1001, 4096, 100_000])
@pytest.mark.parametrize("f1, f2", [(500, 3000), (0, 3000), (100, 30000), (3000, 1e9), (100.9, 200.9)])
def test_fft_filters_zeroing_in_place_equal_the_mask_product(n, f1, f2):
    x = np.random.default_rng(n).standard_normal(n)
    assert np.array_equal(dsp.rfftBandFilter(FS, f1, f2, x), mask_reference(FS, f1, f2, x, True))
    for sig in (x, x + 0.5j * x):
        got, ref = dsp.fftBandFilter(FS, f1, f2, sig), mask_reference(FS, f1, f2, sig, False)
        assert got.shape == ref.shape and np.max(np.abs(got - ref)) <= 1e-14 * max(1, np.abs(ref).max())
