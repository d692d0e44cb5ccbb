"""Signal generators, envelope and Lorenz trajectory."""
import re

import numpy as np
import pytest
from scipy import signal

import vexa.vexaDSP as dsp


def test_sine_pair_and_argument_orders():
    t, y = dsp.sinWave(4, 4, 1, 1, 90)
    assert t.tolist() == [0, 0.25, 0.5, 0.75]
    assert y == pytest.approx([1, 0, -1, 0], abs=1e-12)
    t2, y2 = dsp.sinGenerator(4, 4, 1, 1, 90)
    assert np.array_equal(t, t2) and np.array_equal(y, y2)
    t, y = dsp.sinGenerator(Fs=1000, N=100, A=2, F=50, P=0)
    assert np.array_equal(t, np.arange(100) * (1.0 / 1000))
    assert y == pytest.approx(2 * np.sin(2 * np.pi * 50 * t))


def test_square_sawtooth_noise():
    fs, n = 1000, 1000
    t, y = dsp.squareGenerator(fs, n, 0.5, 10, 0, 0.25)
    assert y == pytest.approx(0.5 * signal.square(2 * np.pi * 10 * t, 0.25))
    assert np.mean(y > 0) == pytest.approx(0.25, abs=0.01)
    t, y = dsp.sawtoothGenerator(fs, n, 2, 10, 90, 0.5)
    assert y == pytest.approx(2 * signal.sawtooth(2 * np.pi * 10 * t + np.pi / 2, 0.5))
    _, a = dsp.noiseGenerator(fs, 20000, 3)
    _, b = dsp.noiseGenerator(fs, 20000, 3)
    assert not np.array_equal(a, b)
    assert np.std(a) == pytest.approx(0.333333 * 3, rel=0.03)


def test_chirp_sweeps_from_f0_to_f1():
    t, y = dsp.chirpGenerator(1000, 1000, 1, 10, 100, 0)
    assert t[-1] == pytest.approx(0.999)
    assert y == pytest.approx(signal.chirp(t, 10, 1.0, 100, method="linear"))
    # Frequency from the spacing of zero crossings follows 10 + 90 t: about 10 Hz at the start, 100 at the end.
    z = t[np.where(np.diff(np.signbit(y)))[0]]
    for a, b in ((z[0], z[1]), (z[-2], z[-1])):
        assert 1 / (2 * (b - a)) == pytest.approx(10 + 90 * (a + b) / 2, rel=0.05)
    assert 10 + 90 * z[-1] > 99
    _, ylog = dsp.chirpGenerator(1000, 1000, 1, 10, 100, 2.0)  # 2.0 selects like 2
    assert ylog == pytest.approx(signal.chirp(t, 10, 1.0, 100, method="logarithmic"))
    with pytest.raises(ValueError, match=r"^chirpGenerator: k must be one of 0, 1, 2, 3, not int \(4\)$"):
        dsp.chirpGenerator(1000, 1000, 1, 10, 100, 4)


@pytest.mark.parametrize("mtype,expect", [
    (0, lambda ph: 0.5 * np.sin(ph)),
    (1, lambda ph: 0.5 * signal.square(ph)),
    (2.0, lambda ph: 0.5 * signal.sawtooth(ph, 0.5)),
])
def test_signal_generator(mtype, expect):
    t, d = dsp.signalGenerator(mtype, 800, 400, 0.5, 20, 30)
    assert d == pytest.approx(expect(2 * np.pi * 20 * t + 30 * np.pi / 180))


def test_signal_generator_noise_and_unknown_type():
    _, d = dsp.signalGenerator(3, 800, 20000, 3, 20, 30)
    assert np.std(d) == pytest.approx(0.3333 * 3, rel=0.03)
    for bad, exc in ((4, ValueError), (7, ValueError), (-1, ValueError), (0.5, ValueError), ("0", TypeError)):
        with pytest.raises(exc, match=r"^signalGenerator: mtype must be one of 0, 1, 2, 3, not \w+ \(" +
                           re.escape(repr(bad))):
            dsp.signalGenerator(bad, 800, 400, 0.5, 20, 30)
    with pytest.raises(ZeroDivisionError):
        dsp.signalGenerator(0, 0, 400, 0.5, 20, 30)


def test_adsr_segments():
    e = dsp.ADSREnvelop(1000)
    assert len(e) == 1000 and e[0] == 0.0
    assert e[199] == pytest.approx(0.8955) and e[200] == 0.9
    assert e[250] == 0.8 and e[649] == 0.8 and e[650] == 0.8
    assert e[-1] == pytest.approx(0.8 / 350)
    assert dsp.ADSREnvelop(10).tolist() == pytest.approx([0, 0.45, 0.8, 0.8, 0.8, 0.8, 0.8, 0.6, 0.4, 0.2])
    # 100 * 0.29 truncates to 28 attack samples.
    e = dsp.ADSREnvelop(100, 29)
    assert e[27] == pytest.approx(0.9 * 27 / 28) and e[28] == 0.9
    with pytest.raises(ValueError, match=r"^ADSREnvelop: A, D and S must share at most N \(100\) samples, not 50 \+ 30 \+ 40$"):
        dsp.ADSREnvelop(100, 50, 30, 40)  # shares above 100 would make 120 samples
    assert len(dsp.ADSREnvelop(100, 50, 30, 20)) == 100  # the release empty
    assert np.array_equal(dsp.ADSREnvelop(100, R=1), dsp.ADSREnvelop(100, R=90))


def test_lorenz_attractor():
    xs, ys, zs = dsp.lorenzAttractor()
    assert len(xs) == len(ys) == len(zs) == 10001
    assert (xs[0], ys[0], zs[0]) == (0.0, 1.0, 1.05)
    # Python reference of the same Euler steps.
    x, y, z = 0.0, 1.0, 1.05
    for i in range(10000):
        assert (xs[i], ys[i], zs[i]) == (x, y, z)
        dx, dy, dz = 10 * (y - x), (28 * x - y) - x * z, x * y - 2.667 * z
        x, y, z = x + dx * 0.01, y + dy * 0.01, z + dz * 0.01
    assert np.all(np.abs(xs) < 30)  # stays on the attractor
