"""The stand-in for python-control (vexa._control) and the choice of `ct`."""
import numpy as np
import pytest
import scipy.signal

import vexa._control as ctl


@pytest.fixture
def s():
    return ctl.tf("s")


S0 = 0.3 + 0.7j  # a point where the expressions below are all finite

EXPRESSIONS = [
    "1/(20*s+1)", "s + 2", "2 + s", "s - 2", "2 - s", "3*s", "s*3", "s/4", "4/s", "s**3", "s**-2", "s**0",
    "-s", "+s", "-(2*s**2+3e-1*s)/(s+1)**2", "(s+1)*(s-1)/(s**2+0.4*s+4)", "1.5 - 1/(s+2)**2 + s/(s+3)",
    "np.float64(2.5)*s", "s*np.int64(3)", "np.float64(2)/s", "s + True",
]


@pytest.mark.parametrize("expr", EXPRESSIONS)
def test_arithmetic_is_that_of_rational_functions(s, expr):
    h = eval(expr, {"s": s, "np": np})
    assert type(h) is ctl.TransferFunction
    assert h.num.dtype == h.den.dtype == np.float64 and h.num.ndim == h.den.ndim == 1
    value = np.polyval(h.num, S0) / np.polyval(h.den, S0)
    assert value == pytest.approx(eval(expr, {"s": S0, "np": np}), rel=1e-12)


def test_no_cancellation_and_leading_zeros_dropped(s):
    h = (s + 1) / (s + 1)
    assert np.array_equal(h.num, [1, 1]) and np.array_equal(h.den, [1, 1])
    assert np.array_equal((s - s).num, [0])
    assert np.array_equal(ctl.tf([0, 0, 2], [0, 1, 3]).num, [2])
    assert repr(ctl.tf("s")) == "TransferFunction(array([1., 0.]), array([1.]))"


@pytest.mark.parametrize("call, error", [
    (lambda s: 1 / (s - s), ValueError),
    (lambda s: s ** 2.0, ValueError),
    (lambda s: s ** 1001, ValueError),
    (lambda s: 2 ** s, TypeError),
    (lambda s: s + "1", TypeError),
    (lambda s: s * (1 + 2j), TypeError),
    (lambda s: ctl.tf("z"), ValueError),
    (lambda s: ctl.tf(1, 2, 3), TypeError),
    (lambda s: ctl.tf([[1, 2]], [1]), ValueError),
    (lambda s: ctl.frequency_response(2.0, [1.0]), TypeError),
    (lambda s: ctl.forced_response(s, [0, 1], [0, 0]), ValueError),  # improper
])
def test_errors(s, call, error):
    with pytest.raises(error):
        call(s)


@pytest.mark.parametrize("num, den", [([1], [20, 1]), ([1, 0.5, 3], [1, 0.2, 4, 1]), ([2, 0], [1, 0.1, 9])])
def test_frequency_response_agrees_with_freqs(num, den):
    omega = np.logspace(-3, 4, 2048)
    mag, phase, w = ctl.frequency_response(ctl.tf(num, den), omega)
    _, h = scipy.signal.freqs(num, den, omega)
    assert mag.shape == phase.shape == (2048,) and np.array_equal(w, omega)
    assert np.allclose(mag, np.abs(h), rtol=1e-10) and np.allclose(phase, np.angle(h), atol=1e-9)


def test_forced_response_from_rest_linear_between_samples(s):
    t = np.linspace(0, 100, 2001)
    T, y = ctl.forced_response(1 / (20 * s + 1), t, np.ones_like(t))
    assert np.array_equal(T, t) and y.shape == t.shape
    assert np.max(np.abs(y - (1 - np.exp(-t / 20)))) < 1e-3
    # a ramp input is followed exactly, not as a staircase
    T, y = ctl.forced_response(1 / s, t, t)
    assert np.allclose(y, t ** 2 / 2)


def test_ct_is_python_control_when_importable_else_stand_in(snippet):
    rc, out, err = snippet("""
        import sys, types
        fake = types.ModuleType("control")
        sys.modules["control"] = fake
        import vexa.vexaDSP as dsp
        print(dsp.ct is fake)
    """)
    assert rc == 0 and out.split() == ["True"], err
    rc, out, err = snippet("""
        import sys
        sys.modules["control"] = None      # not importable
        import vexa.vexaDSP as dsp
        print(dsp.ct.__name__, sorted(n for n in dir(dsp.ct) if not n.startswith("_")))
    """)
    assert rc == 0, err
    assert out.split("\n")[0] == ("vexa._control ['TransferFunction', 'forced_response', 'frequency_response', "
                                  "'np', 'numbers', 'signal', 'tf']")
