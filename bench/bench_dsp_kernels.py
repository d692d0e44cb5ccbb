"""Native signal kernels against numpy implementations of the same algorithms,
on the same data, in one run.  Prints times and ratios.

    /usr/bin/python3 bench/bench_dsp_kernels.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexa.vexaDSP as dsp  # noqa: E402
from bench.timing import best, row  # noqa: E402


# ---------------------------------------------------------------- numpy references

def np_haar(x):
    n = len(x) // 2
    e, o = x[0:2 * n:2], x[1:2 * n:2]
    diff = e - o
    return diff, 0.5 * diff + o


def np_ihaar(d, a):
    o = a - 0.5 * d
    r = np.zeros(2 * len(d))
    r[0::2], r[1::2] = o + d, o
    return r


def np_lt53(x):
    n = len(x) // 2
    e, o = x[0:2 * n:2], x[1:2 * n:2]
    en = np.append(e[1:], 0.0)
    c = o - (e + en) / 2
    cp = np.concatenate(([0.0], c[:-1]))
    cn = np.append(c[1:], 0.0)
    return c, e + (cp + cn) / 4


def np_ilt53(c, d):
    cp = np.concatenate(([0.0], c[:-1]))
    cn = np.append(c[1:], 0.0)
    e = d - (cp + cn) / 4
    en = np.append(e[1:], 0.0)
    r = np.zeros(2 * len(d))
    r[0::2], r[1::2] = e, c + (e + en) / 2
    return r


def np_pred97(s):
    sp = np.concatenate(([0.0], s[:-1]))
    sn = np.append(s[1:], 0.0)
    sn2 = np.append(s[2:], [0.0, 0.0])
    return 9 * (s + sn) / 16 - (sp + sn2) / 16


def np_lt97(x):
    n = len(x) // 2
    s, d = x[0:2 * n:2].astype(float), x[1:2 * n:2].astype(float)
    d1 = d - np_pred97(s)
    s1 = s + (np.concatenate(([0.0], d1[:-1])) + d1) / 4
    return d1, s1


def np_ilt97(d1, s1):
    s = s1 - (np.concatenate(([0.0], d1[:-1])) + d1) / 4
    r = np.zeros(2 * len(s1))
    r[0::2], r[1::2] = s, d1 + np_pred97(s)
    return r


def loop_haar(x):
    # the step table as written: numpy arrays filled one element at a time
    n = len(x) // 2
    diff, ave = np.zeros(n), np.zeros(n)
    for i in range(n):
        diff[i] = x[2 * i] - x[2 * i + 1]
        ave[i] = 0.5 * diff[i] + x[2 * i + 1]
    return diff, ave


def loop_lt97(x):
    n = len(x) // 2
    s, d, d1, s1 = np.zeros(n), np.zeros(n), np.zeros(n), np.zeros(n)
    for i in range(n):
        s[i], d[i] = x[2 * i], x[2 * i + 1]
    for i in range(1, n - 2):
        d1[i] = d[i] - (9 * (s[i] + s[i + 1]) / 16 - (s[i - 1] + s[i + 2]) / 16)
    d1[0] = d[0] - (9 * (s[0] + s[1]) / 16 - s[2] / 16)
    d1[n - 2] = d[n - 2] - (9 * (s[n - 2] + s[n - 1]) / 16 - s[n - 3] / 16)
    d1[n - 1] = d[n - 1] - (9 * s[n - 1] / 16 - s[n - 2] / 16)
    for i in range(1, n):
        s1[i] = s[i] + (d1[i - 1] + d1[i]) / 4
    s1[0] = s[0] + d1[0] / 4
    return d1, s1


def np_dft(N, x):
    a, b = np.zeros(N), np.zeros(N)
    for kk in range(N):
        ff = np.arange(N) * 2 * np.pi * kk / N
        a[kk] = np.sum(x * np.cos(ff))
        b[kk] = np.sum(x * np.sin(ff))
    return 2 * a / N, 2 * b / N


def np_cft(Fs, M, F1, F2, N, x):
    f0 = (F2 - F1) / M
    f = F1 + np.arange(M) * f0
    a, b = np.zeros(M), np.zeros(M)
    n = np.arange(N)
    for kk in range(M):
        ff = n * 2 * np.pi * f[kk] * (1.0 / Fs)
        a[kk] = np.sum(x * np.cos(ff))
        b[kk] = np.sum(x * np.sin(ff))
    return f, (a + b * 1j) * (2 / N)


def main():
    rng = np.random.default_rng(0)
    x = rng.standard_normal(4096)

    print("lifting steps, 4096 samples, against the step tables run element by element on numpy arrays")
    for name, ref in [("LTHaar", loop_haar), ("LT97", loop_lt97)]:
        np.testing.assert_array_equal(getattr(dsp, name)(x)[0], ref(x)[0])
        row(name, best(getattr(dsp, name), x, number=200), best(ref, x, repeat=3), "5x")

    print("lifting steps and transforms, 4096 samples, against vectorised numpy versions")
    pairs = [("LTHaar", np_haar), ("LT53", np_lt53), ("LT97", np_lt97)]
    for name, ref in pairs:
        np.testing.assert_allclose(getattr(dsp, name)(x)[1], ref(x)[1], atol=1e-12)
        row(name, best(getattr(dsp, name), x, number=200), best(ref, x, number=200), "5x")
    for name, ref, fwd in [("ILTHaar", np_ihaar, np_haar), ("ILT53", np_ilt53, np_lt53), ("ILT97", np_ilt97, np_lt97)]:
        d, a = fwd(x)
        np.testing.assert_allclose(getattr(dsp, name)(d, a), ref(d, a), atol=1e-12)
        row(name, best(getattr(dsp, name), d, a, number=200), best(ref, d, a, number=200), "5x")

    refs = {0: (np_haar, np_ihaar), 1: (np_lt53, np_ilt53), 2: (np_lt97, np_ilt97)}

    def np_dec(k, x, L):
        a, dets = x, []
        for _ in range(L):
            d, a = refs[k][0](a)
            dets.append(d)
        return [a] + dets[::-1]

    def np_packet(k, x, L):
        nodes = [x]
        for _ in range(L):
            nodes = [b for node in nodes for b in refs[k][0](node)[::-1]]
        return nodes

    def np_ipacket(k, nodes, L):
        while len(nodes) > 1:
            nodes = [refs[k][1](nodes[2 * i + 1], nodes[2 * i]) for i in range(len(nodes) // 2)]
        return nodes[0]

    for k in (0, 1, 2):
        row("decLWT k=%d L=4" % k, best(dsp.decLWT, k, x, 4, number=100), best(np_dec, k, x, 4, number=100), "5x")
        row("LWTPacket k=%d L=4" % k, best(dsp.LWTPacket, k, x, 4, number=50),
            best(np_packet, k, x, 4, number=50), "5x")
        wt = dsp.LWTPacket(k, x, 4)
        nodes = list(wt[:16])
        row("ILWTPacket k=%d L=4" % k, best(dsp.ILWTPacket, k, wt, 4, number=50),
            best(np_ipacket, k, nodes, 4, number=50), "5x")

    big = rng.standard_normal(10 ** 6)
    t97 = best(dsp.LT97, big)
    row("LT97, 10^6 samples", t97, best(np_lt97, big))
    print("   LT97 on 10^6 samples: %.1f ms (target < 50 ms: %s)" % (t97 * 1e3, "met" if t97 < 0.05 else "NOT met"))

    print("direct Fourier sums")
    x4 = rng.standard_normal(4096)
    ra, rb = dsp.DFT(4096, x4)
    na, nb = np_dft(4096, x4)
    print("   DFT(4096) max difference to the numpy sum: %.2e" % max(abs(ra - na).max(), abs(rb - nb).max()))
    row("DFT(4096)", best(dsp.DFT, 4096, x4, repeat=3), best(np_dft, 4096, x4, repeat=1), "20x")
    row("CFT(M=512, N=4096)", best(dsp.CFT, 44100, 512, 0, 22050, 4096, x4, repeat=3),
        best(np_cft, 44100, 512, 0, 22050, 4096, x4, repeat=3))

    print("FFT band filters, 2^16 samples (mask build and transform)")
    y = rng.standard_normal(1 << 16)

    def np_rfft_filter(Fs, f1, f2, x):
        N = len(x)
        df = Fs / N
        kl, kh = int(f1 / df), min(int(f2 / df), N // 2 - 1)
        rr = np.fft.rfft(x)
        H = np.zeros(len(rr))
        for i in range(kl, kh):  # the element-by-element mask of the algorithm
            H[i] = 1
        return np.fft.irfft(rr * H, len(x))

    np.testing.assert_allclose(dsp.rfftBandFilter(44100, 100, 8000, y), np_rfft_filter(44100, 100, 8000, y), atol=1e-9)
    row("rfftBandFilter", best(dsp.rfftBandFilter, 44100, 100, 8000, y),
        best(np_rfft_filter, 44100, 100, 8000, y))


if __name__ == "__main__":
    main()
