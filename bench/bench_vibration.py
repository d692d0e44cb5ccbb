"""VibeSystem.freq_response (native: the transfer matrix over all frequencies)
against the per-frequency numpy loop of the modal sum, on the same model, in one run:
the three-mass chain of the test bench (n = 3), 1000 frequencies.  Also the
stand-in's frequency_response against scipy.signal.freqs.  Prints times and
ratios; the target is at least 10x.  Then the real path at
n = 100 and 200 (a damped chain of masses, the default grid of 1000
frequencies): freq_response (all n x n pairs) and getFreqResponse (the pair
it returns; setMCK of the test bench runs it) against numpy.linalg.solve of K - w^2 M + jwC for the identity over the same
frequencies (stacks of 50); 3 interleaved rounds, medians; target within 2x.

    /usr/bin/python3 bench/bench_vibration.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import statistics
import time

import numpy as np
import scipy.linalg as la
import scipy.signal

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexa.vexaDSP as dsp  # noqa: E402
from bench_dsp_kernels import best  # noqa: E402


def np_freq_response(v, omega):
    """The modal sum, one frequency at a time, as numpy matrix products."""
    lti = v.lti
    B, C, D = lti.B, lti.C, lti.D
    evals, psi = v.evalues, v.evectors
    psi_inv = la.inv(psi)
    magdb = np.empty((lti.outputs, lti.inputs, len(omega)))
    phase = np.empty((lti.outputs, lti.inputs, len(omega)))
    for k, w in enumerate(omega):
        H = C @ psi @ np.diag(1 / (1j * w - evals)) @ psi_inv @ B + D
        magdb[:, :, k] = 20 * np.log10(np.absolute(H))
        phase[:, :, k] = np.rad2deg(np.angle(H))
    return omega, magdb, phase


def chain(n):
    """n masses in a line between two walls, springs and dampers between neighbours."""
    M = np.diag(1.0 + 0.01 * np.arange(n))
    K = 2e4 * (2 * np.eye(n) - np.eye(n, k=1) - np.eye(n, k=-1))
    return M, 1e-3 * K + 0.05 * M, K


def np_solve(M, C, K, omega):
    eye = np.eye(len(M))
    out = []
    for k in range(0, len(omega), 50):
        w = omega[k:k + 50, None, None]
        Z = K - w ** 2 * M + 1j * w * C
        out.append(np.linalg.solve(Z, np.broadcast_to(eye, Z.shape)))
    return np.concatenate(out)


def large(n):
    M, C, K = chain(n)
    v = dsp.VibeSystem(M, C, K)
    omega = np.linspace(0, 1.5 * np.max(np.imag(v.evalues)), 1000)
    _, mag, _ = v.freq_response(omega=omega[::97])
    ref = np.moveaxis(np.abs(np_solve(M, C, K, omega[::97])), 0, -1)
    # compare linear magnitudes: the smallest entries are about 1e-12 of the largest
    assert np.allclose(10 ** (mag / 20), ref, rtol=1e-6, atol=1e-10 * ref.max())
    full, pair, peer = [], [], []
    for _ in range(3):
        for out, fn in ((full, lambda: v.freq_response(omega=omega)), (pair, lambda: v.getFreqResponse(0, 0)),
                        (peer, lambda: np_solve(M, C, K, omega))):
            t0 = time.perf_counter()
            fn()
            out.append(time.perf_counter() - t0)
    b = statistics.median(peer)
    for name, t in (("freq_response", full), ("getFreqResponse", pair)):
        a = statistics.median(t)
        print(f"{name:15s} n={n}, 1000 frequencies: vexa {a:8.3f} s   numpy.linalg.solve {b:7.3f} s   "
              f"vexa/numpy {a / b:6.3f}  (target <= 2: {'met' if a / b <= 2 else 'NOT met'})")


def main():
    print("OPENBLAS_CORETYPE:", os.environ.get("OPENBLAS_CORETYPE", "(not set)"))
    for n in (100, 200):
        large(n)
    sys3 = dsp.QvTester(mt=1).getSYS()
    omega = np.linspace(0, 1.5 * np.max(np.imag(sys3.evalues)), 1000)
    _, m_nat, p_nat = sys3.freq_response(omega=omega)
    _, m_ref, p_ref = np_freq_response(sys3, omega)
    assert np.allclose(m_nat, m_ref) and np.allclose(p_nat, p_ref, atol=1e-6)
    t_nat = best(sys3.freq_response, None, omega, number=20)
    t_ref = best(np_freq_response, sys3, omega)
    print(f"freq_response, n=3, 1000 frequencies: native {t_nat * 1e3:8.3f} ms   numpy loop {t_ref * 1e3:8.3f} ms"
          f"   ratio {t_ref / t_nat:7.1f}x  (target >= 10x: {'met' if t_ref / t_nat >= 10 else 'NOT met'})")

    ct = dsp.ct
    s = ct.tf("s")
    h = -(2 * s ** 2 + 3e-1 * s) / (s + 1) ** 2 + 1 / (s ** 2 + 0.4 * s + 4)
    w = np.logspace(-3, 4, 2048)
    mag = ct.frequency_response(h, w)[0]
    assert np.allclose(mag, np.abs(scipy.signal.freqs(h.num, h.den, w)[1]))
    t_nat = best(ct.frequency_response, h, w, number=20)
    t_ref = best(scipy.signal.freqs, h.num, h.den, w, number=20)
    print(f"ct.frequency_response, 2048 points ({ct.__name__}): {t_nat * 1e3:8.3f} ms   "
          f"scipy.signal.freqs {t_ref * 1e3:8.3f} ms   ratio {t_ref / t_nat:7.1f}x")


if __name__ == "__main__":
    main()
