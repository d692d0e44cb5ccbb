"""Correlation and band filters of vexaDSP against the fastest scipy call
giving the same samples, in one process.  Ratio = scipy time / vexa time.

Then the live path at 4,096 and 10^6 samples: AmpSpetrum against its numpy
expressions, firBandFilter against the better of oaconvolve and lfilter with
the same taps, the FFT band filters against scipy.fft with the same mask made
beforehand; 3 interleaved rounds (each the best of a few calls), medians,
time ratio vexa/peer (below 1 = vexa faster).

Run: /usr/bin/python3 bench/dsp_vs_scipy.py [--live]   (--live: that part only)
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import contextlib
import io
import os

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


def amp_np(N, Fs, x):
    y = np.abs(np.fft.rfft(x, n=N))
    K = int(N / 2)
    return np.arange(K) * Fs / N, 2 * y[0:K] / N


def live_path():
    import statistics
    print("OPENBLAS_CORETYPE:", os.environ.get("OPENBLAS_CORETYPE", "(not set)"))
    rng = np.random.default_rng(2)
    quiet = io.StringIO()
    rows = []
    for n in (4_096, 1_000_000):
        x = rng.standard_normal(n)
        number = 200 if n == 4_096 else 1
        repeat = 5 if n == 4_096 else 3
        df = FS / n
        kl, kh = int(500 / df), int(3000 / df)
        H = np.zeros(n // 2 + 1)
        H[kl:min(kh, n // 2 - 1)] = 1
        Hf = np.ones(n)
        Hf[:kl] = 0
        Hf[n - kl + 1:] = 0
        Hf[kh:n - kh + 1] = 0
        Hh = Hf[:n // 2 + 1].copy()
        fir = signal.firwin(101, [500 / (FS / 2), 3000 / (FS / 2)], pass_zero=False)

        def fir_ours():
            with contextlib.redirect_stdout(quiet):
                return dsp.firBandFilter(FS, 500, 3000, x)
        cases = [
            ("AmpSpetrum", lambda: dsp.AmpSpetrum(n, FS, x), [("numpy expressions", lambda: amp_np(n, FS, x))]),
            ("firBandFilter M=101", fir_ours, [("oaconvolve", lambda: signal.oaconvolve(x, fir)[:n]),
                                               ("lfilter", lambda: signal.lfilter(fir, 1, x))]),
            ("fftBandFilter", lambda: dsp.fftBandFilter(FS, 500, 3000, x),
             [("scipy.fft rfft*mask", lambda: sfft.irfft(sfft.rfft(x) * Hh, n))]),
            ("rfftBandFilter", lambda: dsp.rfftBandFilter(FS, 500, 3000, x),
             [("scipy.fft rfft*mask", lambda: sfft.irfft(sfft.rfft(x) * H, n))]),
        ]
        for name, ours, peers in cases:
            got = ours()
            got = got[1] if isinstance(got, tuple) else got
            for _, p in peers:
                ref = p()
                ref = ref[1] if isinstance(ref, tuple) else ref
                assert np.max(np.abs(got - ref)) <= 1e-12 * max(1.0, np.max(np.abs(ref))), (name, _)
            t_ours, t_peer = [], {p: [] for p, _ in peers}
            for _ in range(3):
                t_ours.append(best(ours, repeat=repeat, number=number))
                for p, fn in peers:
                    t_peer[p].append(best(fn, repeat=repeat, number=number))
            ours_med = statistics.median(t_ours)
            peer_name, peer_med = min(((p, statistics.median(t)) for p, t in t_peer.items()), key=lambda r: r[1])
            target = 1.05 if name == "AmpSpetrum" else 1.1
            ratio = ours_med / peer_med
            rows.append((name, n, ours_med, peer_name, peer_med, ratio, target))
            print("%-20s %9d  vexa %9.4f ms  %-20s %9.4f ms  vexa/peer %5.2f  (target <= %.2f: %s)"
                  % (name, n, ours_med * 1e3, peer_name, peer_med * 1e3, ratio, target,
                     "met" if ratio <= target else "NOT met"))
    return rows


def main():
    live_path()
    if "--live" in sys.argv:
        return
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
