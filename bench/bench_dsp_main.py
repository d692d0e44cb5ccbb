"""Native findPeriod, AmpSpetrumX peak search/correction and getWavPar against
numpy implementations of the same algorithms on the same blocks.

Run: /usr/bin/python3 bench/bench_dsp_main.py   (prints times per call and ratios)
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexa.vexaDSP as dsp  # noqa: E402
from bench.timing import best, row, stage  # noqa: E402


def find_period_np(Fs, N, x):
    idx = np.flatnonzero((x[: N - 1] <= 0) & (x[1:N] > 0))  # every pair of the block
    M = len(idx)
    if M < 2:
        return 0
    return int(idx[-1] - idx[0]) / (M - 1) / Fs


def amp_spectrum_np(N, Fs, x, np=np):
    y = np.abs(np.fft.rfft(x, n=N))
    K = int(N / 2)
    return np.arange(K) * Fs / N, 2 * y[0:K] / N


def amp_spectrum_x_np(N, Fs, x, np=np):
    f, a = amp_spectrum_np(N, Fs, x, np)
    f0 = 1.0 * Fs / N
    aa = 0.4 * np.max(a)
    hi = int(N / 2 / 2 - 3)
    if hi > 3:
        m = a[3:hi]
        ok = (m > a[2 : hi - 1]) & (m > a[1 : hi - 2]) & (m > a[4 : hi + 1]) & (m > a[5 : hi + 2]) & (m > aa)
        k = np.flatnonzero(ok) + 3
        P, L, R = a[k], a[k - 1], a[k + 1]
        d = (L + R) / (2 * P + np.abs(L - R))
        df = np.where(L >= R, d * f0, -d * f0)
        c = d > 0.05
        k, d, df, P = k[c], d[c], df[c], P[c]
        a[k] = P * np.pi * d / np.sin(np.pi * d)
        f[k] = f[k] - df
    return f, a


def get_wav_par_np(Fs, N, data):
    T = find_period_np(Fs, N, data)
    F = 1 / T if T > 0 else 0
    B = data[:N]
    R = np.sqrt(np.sum(B**2) / N)
    return T, F, np.max(B) - np.min(B), R, np.std(B), np.mean(B), (np.sum(B**4) / N) / R**4


class CachedFFT:
    """numpy, except that fft.rfft hands back one precomputed spectrum: timing
    AmpSpetrumX minus AmpSpetrum then leaves the peak stage alone, FFT noise out."""

    def __init__(self, x, n):
        spec = np.fft.rfft(x, n=n)
        self.fft = type("fft", (), {"rfft": staticmethod(lambda x, n=None: spec)})

    def __getattr__(self, name):
        return getattr(np, name)


def block(n, fs):
    rng = np.random.default_rng(n)
    t = np.arange(n) / fs
    return (0.8 * np.sin(2 * np.pi * 50.3 * t) + 0.5 * np.sin(2 * np.pi * 120.7 * t)
            + 0.3 * np.sin(2 * np.pi * 333.1 * t) + 0.05 * rng.standard_normal(n))


def main():
    fs = 2000.0
    rows = []
    for n in (1024, 4096, 65536):
        x = block(n, fs)
        number = max(20, 400000 // n)
        # Same results first.
        assert dsp.findPeriod(fs, n, x) == find_period_np(fs, n, x)
        fx, ax = dsp.AmpSpetrumX(n, fs, x)
        fr, ar = amp_spectrum_x_np(n, fs, x)
        assert np.allclose(fx, fr, rtol=1e-12) and np.allclose(ax, ar, rtol=1e-12)
        assert np.allclose(dsp.getWavPar(fs, n, x), get_wav_par_np(fs, n, x), rtol=1e-9)

        t_fp = best(lambda: dsp.findPeriod(fs, n, x), number=number)
        t_fp_np = best(lambda: find_period_np(fs, n, x), number=number)
        t_x = best(lambda: dsp.AmpSpetrumX(n, fs, x), number=number)
        t_x_np = best(lambda: amp_spectrum_x_np(n, fs, x), number=number)
        cached = CachedFFT(x, n)
        real_np, dsp.np = dsp.np, cached
        try:
            assert np.array_equal(dsp.AmpSpetrumX(n, fs, x)[1], ax)
            peak = stage(lambda: dsp.AmpSpetrumX(n, fs, x), lambda: dsp.AmpSpetrum(n, fs, x), number=number)
        finally:
            dsp.np = real_np
        peak_np = stage(lambda: amp_spectrum_x_np(n, fs, x, cached), lambda: amp_spectrum_np(n, fs, x, cached), number=number)
        t_w = best(lambda: dsp.getWavPar(fs, n, x), number=number)
        t_w_np = best(lambda: get_wav_par_np(fs, n, x), number=number)
        rows += [
            (n, "findPeriod", t_fp, t_fp_np),
            (n, "AmpSpetrumX peak search+correction", peak, peak_np),
            (n, "AmpSpetrumX whole (FFT included)", t_x, t_x_np),
            (n, "getWavPar", t_w, t_w_np),
        ]
    for n, what, t, t_np in rows:
        row("N %6d  %s" % (n, what), t, t_np, unit="us", width=45)


if __name__ == "__main__":
    main()
