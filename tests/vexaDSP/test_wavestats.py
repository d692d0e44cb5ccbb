"""integral, differential, getWavPar and Kurtosis."""
import warnings

import numpy as np
import pytest

import vexa.vexaDSP as dsp

SQUARE12 = np.tile([-1.0, 1, 1, -1], 3)


def reference(fs, n, data):
    """The seven parameters computed the long way with numpy: the rising
    crossings of every pair of the block, every sum divided by N."""
    pp = [i for i in range(min(n, len(data)) - 1) if data[i] <= 0 and data[i + 1] > 0]
    T = 0 if len(pp) < 2 else (pp[-1] - pp[0]) / (len(pp) - 1) / fs
    B = data[:n]
    R = np.sqrt(np.sum(B ** 2) / n)
    M = np.sum(B) / n
    std = np.sqrt(np.sum((B - M) ** 2) / n)
    return (T, 1 / T if T > 0 else 0, np.max(B) - np.min(B), R, std, M, np.sum(B ** 4) / n / R ** 4)


@pytest.mark.parametrize("st,expect", [
    (1, [0.25, 0.5, 0.75, 1.0]),
    (0, [-0.375, -0.125, 0.125, 0.375]),
    (0.5, [-0.375, -0.125, 0.125, 0.375]),
])
def test_integral(st, expect):
    assert dsp.integral(st, 4, [1, 1, 1, 1]).tolist() == pytest.approx(expect)


def test_differential():
    assert dsp.differential(4, [0, 1, 3, 6]).tolist() == [4.0, 8.0, 12.0, 12.0]
    assert dsp.differential(4, [0, 2]).tolist() == [8.0, 8.0]
    with pytest.raises(IndexError):
        dsp.differential(4, [1])
    with pytest.raises(ZeroDivisionError):
        dsp.integral(1, 0, [1, 2])


def test_get_wav_par_examples():
    assert dsp.getWavPar(4, 12, SQUARE12) == (1.0, 1.0, 2.0, 1.0, 1.0, 0.0, 1.0)
    r = dsp.getWavPar(4, 12, np.ones(12))
    assert r == (0, 0, 0.0, 1.0, 0.0, 1.0, 1.0) and type(r[0]) is int and type(r[1]) is int


@pytest.mark.parametrize("n,data", [
    (4096, 0.7 * np.sin(2 * np.pi * 37 * np.arange(4096) / 4096) + 0.1),
    (1000, np.random.default_rng(1).normal(3.0, 0.5, 1000)),
    (5, SQUARE12),  # shorter block: statistics over the first N samples
    (13, SQUARE12),  # longer than the data: all samples, sums still divided by N
    (300, np.sin(np.arange(600) * 0.3)[::2]),  # strided view
    (600, 1e6 + np.sin(np.arange(600) * 0.3)),  # large offset: the deviation stays exact
    (50, np.where(np.arange(60) == 20, np.nan, np.cos(np.arange(60.0)))),
])
def test_get_wav_par_matches_numpy(n, data):
    got = dsp.getWavPar(1000, n, data)
    with np.errstate(invalid="ignore"):
        assert got == pytest.approx(reference(1000, n, data), rel=1e-9, abs=1e-12, nan_ok=True)


def test_get_wav_par_failures():
    with pytest.warns(RuntimeWarning):
        r = dsp.getWavPar(4, 12, np.zeros(12))
    assert np.isnan(r[6]) and r[:6] == (0, 0, 0, 0, 0, 0)
    with pytest.raises(ValueError):
        dsp.getWavPar(4, 0, SQUARE12)
    assert dsp.getWavPar(4, 12, list(SQUARE12)) == dsp.getWavPar(4, 12, SQUARE12)  # a list is its array
    with pytest.raises(IndexError):
        dsp.getWavPar(4, 20, SQUARE12)


def test_kurtosis_and_kk_differ():
    x = np.array([-1.0, 1, -1, 1])
    assert dsp.Kurtosis(x) == -2.0
    assert dsp.getWavPar(4, 4, x)[6] == 1.0
