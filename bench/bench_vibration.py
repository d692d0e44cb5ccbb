"""VibeSystem.freq_response (native modal sum over all frequencies) against the
per-frequency numpy loop of the same algorithm, on the same model, in one run:
the three-mass chain of the test bench (n = 3), 1000 frequencies.  Also the
stand-in's frequency_response against scipy.signal.freqs.  Prints times and
ratios; the modal sum's target is at least 10x.

    /usr/bin/python3 bench/bench_vibration.py
"""
import os
import sys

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


def main():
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
