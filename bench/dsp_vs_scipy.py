"""Correlation and band filters of vexaDSP against the fastest scipy call
giving the same samples, in one process.  Ratio = scipy time / vexa time.

Run: /usr/bin/python3 bench/dsp_vs_scipy.py
"""
import contextlib
import io
import os
import sys

import numpy as np
from scipy import fft as sfft
from scipy import signal

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexa.vexaDSP as dsp  # noqa: E402
from bench.timing import best, row  # noqa: E402

FS = 44100


def fastest(calls, ref, repeat):
    """(seconds, name) of the fastest call whose output equals ref within 1e-9 of its scale."""
    out = None
    scale = max(1.0, float(np.max(np.abs(ref))))
    for name, fn in calls:
        if np.max(np.abs(fn() - ref)) > 1e-9 * scale:
            continue
        t = best(fn, repeat=repeat)
        if out is None or t < out[0]:
            out = (t, name)
    return out


def judge(name, ours, peer, within):
    t, peer_name = peer
    ratio = row(name, ours, t, unit="ms", ref_name=peer_name, width=30)
    ok = ratio >= 1.0 / within
    print("%-30s target: within %.1fx of %s: %s" % ("", within, peer_name, "met" if ok else "NOT met"))
    return ok


def main():
    rng = np.random.default_rng(1)
    results = []
    print("doCorr(st=0) against scipy.signal.correlate")
    for n in (4_096, 65_536):
        x, y = rng.standard_normal(n), rng.standard_normal(n)
        ref = np.correlate(x, y, "full")
        ours = best(lambda: dsp.doCorr(FS, n, x, y, 0), repeat=5)
        assert np.max(np.abs(dsp.doCorr(FS, n, x, y, 0)[1] - ref)) <= 1e-9 * np.max(np.abs(ref))
        peer = fastest([("correlate fft", lambda: signal.correlate(x, y, "full", method="fft"))], ref, 5)
        ok = judge("doCorr %d" % n, ours, peer, 1.5)
        if n == 65_536:
            results.append(ok)

    quiet = io.StringIO()
    for n in (100_000, 1_000_000):
        x = rng.standard_normal(n)
        rep = 7 if n == 100_000 else 3
        print("band filters, %d samples" % n)

        sos = signal.butter(8, [500, 3000], btype="bandpass", output="sos", fs=FS)
        ref = signal.sosfilt(sos, x)
        ours = best(lambda: dsp.iirBandFilter(FS, 500, 3000, x), repeat=rep)
        results.append(judge("iirBandFilter", ours, fastest([("sosfilt, kept sections",
                                                               lambda: signal.sosfilt(sos, x))], ref, rep), 1.1))

        fir = signal.firwin(101, [500 / (FS / 2), 3000 / (FS / 2)], pass_zero=False)
        ref = signal.lfilter(fir, 1, x)
        with contextlib.redirect_stdout(quiet):  # it prints 1 on every call
            ours = best(lambda: dsp.firBandFilter(FS, 500, 3000, x), repeat=rep)
        peers = [("lfilter", lambda: signal.lfilter(fir, 1, x)),
                 ("oaconvolve", lambda: signal.oaconvolve(x, fir)[:n]),
                 ("fftconvolve", lambda: signal.fftconvolve(x, fir)[:n]),
                 ("convolve", lambda: signal.convolve(x, fir)[:n])]
        results.append(judge("firBandFilter", ours, fastest(peers, ref, rep), 1.1))

        df = FS / n
        kl, kh = int(500 / df), int(3000 / df)
        H = np.zeros(n // 2 + 1)
        H[kl:kh] = 1
        Hf = np.ones(n)
        Hf[:kl] = 0
        Hf[n - kl + 1:] = 0
        Hf[kh:n - kh + 1] = 0
        ref = np.real(np.fft.ifft(np.fft.fft(x) * Hf))
        ours = best(lambda: dsp.fftBandFilter(FS, 500, 3000, x), repeat=rep)
        peers = [("rfft mask irfft", lambda: sfft.irfft(sfft.rfft(x) * Hf[:n // 2 + 1], n)),
                 ("fft mask ifft", lambda: np.real(sfft.ifft(sfft.fft(x) * Hf)))]
        results.append(judge("fftBandFilter", ours, fastest(peers, ref, rep), 1.1))

        H = np.zeros(n // 2 + 1)
        kh2 = min(kh, n // 2 - 1)
        H[kl:kh2] = 1
        ref = sfft.irfft(sfft.rfft(x) * H, n)
        ours = best(lambda: dsp.rfftBandFilter(FS, 500, 3000, x), repeat=rep)
        results.append(judge("rfftBandFilter", ours, fastest([("rfft mask irfft",
                                                                lambda: sfft.irfft(sfft.rfft(x) * H, n))], ref, rep),
                             1.1))
    print("all targets: %s" % ("met" if all(results) else "NOT all met"))


if __name__ == "__main__":
    main()
