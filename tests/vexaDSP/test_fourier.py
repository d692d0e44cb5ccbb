"""Spectra and direct Fourier sums."""
import numpy as np
import pytest

import vexa.vexaDSP as dsp


def test_amplitude_spectrum_example_and_lengths():
    n = np.arange(8)
    f, A = dsp.AmplitudeSpetrum(8, 8, 1 + np.cos(2 * np.pi * n / 8))
    assert f.tolist() == [0, 1, 2, 3]
    np.testing.assert_allclose(A, [2, 1, 0, 0], atol=1e-12)
    assert len(dsp.AmplitudeSpetrum(7, 7, np.ones(20))[1]) == 3
    # fewer samples than N: zero-padded to N, equal lengths
    f, A = dsp.AmplitudeSpetrum(8, 8, np.ones(3))
    assert len(f) == len(A) == 4
    np.testing.assert_allclose(A, np.abs(np.fft.rfft(np.ones(3), 8))[:4] * 2 / 8)


def test_amplitude_phase_spectrum():
    n = np.arange(16)
    A, P = dsp.AmplitudePhaseSpetrum(16, 123, np.cos(2 * np.pi * 2 * n / 16))
    assert A[2] == pytest.approx(1) and P[2] == pytest.approx(0, abs=1e-12)
    A, P = dsp.AmplitudePhaseSpetrum(16, 0, np.sin(2 * np.pi * 2 * n / 16))
    assert P[2] == pytest.approx(-np.pi / 2)


def test_cft_point_sine_sum_is_positive():
    n = np.arange(8)
    am, bm = dsp.CFTPoint(8, 8, np.cos(2 * np.pi * n / 8), 1)
    assert (am, bm) == pytest.approx((4, 0), abs=1e-12)
    am, bm = dsp.CFTPoint(Fs=8, N=8, x=np.sin(2 * np.pi * n / 8), f=1)
    assert (am, bm) == pytest.approx((0, 4), abs=1e-12)
    assert isinstance(am, np.float64)
    assert dsp.CFTPoint(8, 4, [2.0], 0) == (8, 0)  # one sample stands for all
    with pytest.raises(ValueError):
        dsp.CFTPoint(8, 8, np.ones(5), 1)


def test_cft_frequencies_and_values():
    rng = np.random.default_rng(0)
    x = rng.standard_normal(10)
    f, c = dsp.CFT(8, 4, 0, 4, 8, x)
    assert f.tolist() == [0, 1, 2, 3] and c.dtype == np.complex128
    n = np.arange(8)
    ref = [np.sum(x[:8] * np.exp(1j * 2 * np.pi * fk * n / 8)) * 2 / 8 for fk in f]
    np.testing.assert_allclose(c, ref, atol=1e-12)
    assert dsp.CFT(8, 8, 0, 4, 8, x)[0].tolist() == [0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5]
    with pytest.raises(ValueError, match="^CFT: M must "):
        dsp.CFT(8, 0, 0, 4, 8, x)
    with pytest.raises(TypeError):
        dsp.CFT(8, 4.0, 0, 4, 8, x)
    with pytest.raises(ValueError):
        dsp.CFT(8, 4, 0, 4, 16, x)


def test_dft_examples():
    a, b = dsp.DFT(4, [1, 1, 1, 1])
    np.testing.assert_allclose(a, [2, 0, 0, 0], atol=1e-12)
    np.testing.assert_allclose(b, 0, atol=1e-12)
    a, b = dsp.DFT(4, [1, 0, 0, 0])
    np.testing.assert_allclose(a, 0.5)
    a, b = dsp.DFT(0, [])
    assert len(a) == len(b) == 0
    with pytest.raises(TypeError):
        dsp.DFT(4.0, [1, 1, 1, 1])


@pytest.mark.parametrize("call, text", [
    (lambda: dsp.DFT(8, np.ones(16)), r"^DFT: x must hold N \(8\) samples, or one for all, not len\(x\) 16$"),
    (lambda: dsp.DFT(8, [1.0, 2.0]), r"^DFT: x must hold N \(8\) samples.* not len\(x\) 2$"),
    (lambda: dsp.DFT(8, np.ones((5, 2))), r"^DFT: x must hold N \(8\) samples.* not len\(x\) 5$"),
    (lambda: dsp.CFTPoint(1000, 8, np.ones(3), 50), r"^CFTPoint: x must hold N \(8\) samples.* not len\(x\) 3$"),
    (lambda: dsp.CFT(1000, 4, 0, 400, 8, np.ones(3)), r"^CFT: data must hold N \(8\) samples.* len\(data\) 3$"),
])
def test_direct_sums_name_n_and_the_length_of_x(call, text):
    with pytest.raises(ValueError, match=text):
        call()


def test_dft_4096_matches_the_direct_sum():
    x = np.random.default_rng(1).standard_normal(4096)
    a, b = dsp.DFT(4096, x)
    n = np.arange(4096)
    for k in (0, 1, 7, 1000, 2048, 4095):  # the numpy sum as the routine writes it
        ff = n * 2 * np.pi * k / 4096
        assert a[k] == pytest.approx(2 * np.sum(x * np.cos(ff)) / 4096, abs=1e-9)
        assert b[k] == pytest.approx(2 * np.sum(x * np.sin(ff)) / 4096, abs=1e-9)
    X = np.fft.fft(x) * 2 / 4096  # the plus-signed sine sum is the conjugate
    np.testing.assert_allclose(a, X.real, atol=1e-9)
    np.testing.assert_allclose(b, -X.imag, atol=1e-9)
