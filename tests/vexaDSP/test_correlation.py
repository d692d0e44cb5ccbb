"""Correlation with a lag axis, transfer-function estimate, cepstrum, windows."""
import numpy as np
import pytest
from scipy import signal

import vexa.vexaDSP as dsp

LAGS = [-0.003, -0.002, -0.001, 0, 0.001, 0.002, 0.003]


def test_docorr_ones_zero_lag_at_zero():
    for x in (np.ones(4), np.ones(9), [1, 1, 1, 1]):
        tt, cc = dsp.doCorr(1000, 4, x, x, 0)
        np.testing.assert_allclose(tt, LAGS, atol=1e-15)
        assert cc.tolist() == [1, 2, 3, 4, 3, 2, 1]
        tt, cc1 = dsp.doCorr(1000, 4, x, x)
        np.testing.assert_allclose(tt, LAGS, atol=1e-15)
        np.testing.assert_allclose(cc1, 1)


def test_docorr_weights_and_signed_maximum():
    x = np.array([1.0, 2.0, 3.0])
    tt, cc1 = dsp.doCorr(2, 10, x, x, st=1)  # N beyond the data: the whole signals
    np.testing.assert_allclose(tt, [-1, -0.5, 0, 0.5, 1])
    raw = np.array([3, 8, 14, 8, 3]) / np.array([1, 2, 3, 2, 1])
    np.testing.assert_allclose(cc1, raw / raw.max())
    tt, cc1 = dsp.doCorr(1, 3, x, -x)
    # all negative: divided by the least negative value, the signs flip
    np.testing.assert_allclose(cc1, -raw / -3)


def test_docorr_unequal_lengths():
    a, b = np.array([0, 0, 0, 1.0, 0]), np.array([1.0, 0])
    tt, cc = dsp.doCorr(1, 10, a, b, 0)
    assert tt[np.argmax(cc)] == 3  # a is b delayed by 3 samples
    with pytest.raises(ValueError):
        dsp.doCorr(1, 10, a, b)


def test_tfestimate():
    x = np.random.default_rng(0).standard_normal(4096)
    f, A, P = dsp.tfEstimate(1000, x, 2 * x, 256)
    assert f[0] == 0 and f[-1] == 500 and len(f) == 129
    np.testing.assert_allclose(A[1:], 2)
    np.testing.assert_allclose(P[1:], 0, atol=1e-9)
    f, A, P = dsp.tfEstimate(1000, x, -x, 256)
    np.testing.assert_allclose(np.abs(P[1:]), 180)


def test_ceps_length_and_value():
    y = np.array([1.0, 2.0, 3.0, 4.0, 5.0, 6.0])
    for N in (4, 6, 16):
        c = dsp.ceps(N, y)
        assert c.dtype == np.float64 and len(c) == N
        np.testing.assert_allclose(c, np.fft.ifft(np.log(np.abs(np.fft.fft(y, N)))).real)


def test_winfunction_table():
    np.testing.assert_array_equal(dsp.winFunction(0, 8), np.ones(8))
    assert dsp.winFunction(2, 9)[4] == 2
    w = dsp.winFunction(3.0, 16)
    assert w[0] == pytest.approx(0.08 * 1.852) and w[-1] == pytest.approx(0.08 * 1.852)
    for code, name, k in [(1, "bartlett", 2), (4, "blackman", 2.381), (5, "flattop", 4.545)]:
        np.testing.assert_allclose(dsp.winFunction(code, 33), getattr(signal.windows, name)(33) * k)
    with pytest.raises(ValueError, match="^winFunction: winT must be one of 0, 1, 2, 3, 4, 5, not int"):
        dsp.winFunction(6, 8)


@pytest.mark.parametrize("nx,ny", [(4097, 4097), (6000, 6000), (5001, 700), (300, 2048), (9, 9)])
@pytest.mark.parametrize("kind", ["float", "int", "complex"])
def test_docorr_equals_the_direct_correlation(nx, ny, kind):
    rng = np.random.default_rng(nx + ny)
    if kind == "int":
        x, y = rng.integers(-50, 50, nx), rng.integers(-50, 50, ny)
    else:
        x, y = rng.standard_normal(nx), rng.standard_normal(ny)
        if kind == "complex":
            x, y = x + 1j * rng.standard_normal(nx), y - 1j * rng.standard_normal(ny)
    ref = np.correlate(x, y, "full")
    tt, cc = dsp.doCorr(1000, max(nx, ny), x, y, 0)
    assert cc.shape == ref.shape and len(tt) == len(ref)
    if kind == "int":  # integer samples are computed in float64
        assert cc.dtype == np.float64
    assert np.max(np.abs(cc - ref)) <= 1e-9 * np.max(np.abs(ref))
    if nx == ny and kind == "float":
        n = np.append(1 + np.arange(nx), nx - 1 - np.arange(nx - 1))
        _, cc1 = dsp.doCorr(1000, nx, x, y)
        w = ref / n
        np.testing.assert_allclose(cc1, w / max(w), rtol=0, atol=1e-9 * np.max(np.abs(w / max(w))))


def test_docorr_maximum_ignores_later_nans_like_builtin_max():
    x = np.array([1.0, 2.0, np.nan, 1.0])
    _, cc = dsp.doCorr(1, 4, x, np.array([1.0, 0, 0, 0]), 0)
    _, cc1 = dsp.doCorr(1, 4, x, np.array([1.0, 0, 0, 0]))
    raw = np.correlate(x, [1.0, 0, 0, 0], "full") / np.append(1 + np.arange(4), 3 - np.arange(3))
    np.testing.assert_array_equal(cc1, raw / max(raw))
    with pytest.raises(ValueError):
        dsp.doCorr(1, 4, np.array([]), np.array([]), 0)
