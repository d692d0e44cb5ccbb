"""One level of Haar, 5/3 and 9/7 lifting: worked numbers, round trips, edges."""
import numpy as np
import pytest

import vexa.vexaDSP as dsp


@pytest.mark.parametrize(
    "fwd, x, det, app",
    [
        ("LTHaar", [1, 2, 3], [-1.0], [1.5]),
        ("LTHaar", [4, 2, 5, 9], [2.0, -4.0], [3.0, 7.0]),
        ("LT53", [1, 2, 3, 4], [0.0, 2.5], [1.625, 3.0]),
        ("LT53", [1, 1, 1, 1], [0.0, 0.5], [1.125, 1.0]),
        ("LT53", [1, 2, 3, 4, 5, 6], [0.0, 0.0, 3.5], [1.0, 3.875, 5.0]),
        ("LT53", [1, 2, 3, 4, 99], [0.0, 2.5], [1.625, 3.0]),
        ("LT97", [0, 1, 2, 3, 4, 5], [0.125, -0.375, 2.875], [0.03125, 1.9375, 4.625]),
        ("LT97", [1] * 8, [-0.0625, 0.0, -0.0625, 0.5], [0.984375, 0.984375, 0.984375, 1.109375]),
    ],
)
def test_worked_numbers(fwd, x, det, app):
    d, a = getattr(dsp, fwd)(x)
    assert d.dtype == np.float64 and a.dtype == np.float64
    np.testing.assert_array_equal(d, det)
    np.testing.assert_array_equal(a, app)


@pytest.mark.parametrize(
    "pair, x",
    [
        (("LTHaar", "ILTHaar"), [4, 2, 5, 9]),
        (("LT53", "ILT53"), [1, 2, 3, 4]),
        (("LT97", "ILT97"), [0, 1, 2, 3, 4, 5]),
    ],
)
def test_worked_inverse_exact(pair, x):
    fwd, inv = (getattr(dsp, n) for n in pair)
    np.testing.assert_array_equal(inv(*fwd(x)), np.array(x, float))


@pytest.mark.parametrize("fwd, inv, minlen", [("LTHaar", "ILTHaar", 0), ("LT53", "ILT53", 4), ("LT97", "ILT97", 6)])
def test_round_trip_every_length(fwd, inv, minlen):
    fwd, inv = getattr(dsp, fwd), getattr(dsp, inv)
    rng = np.random.default_rng(1)
    for n in list(range(minlen, 40)) + [1001, 70000]:  # 70000 takes the path without the GIL
        x = rng.standard_normal(n)
        keep = x.copy()
        d, a = fwd(x)
        assert len(d) == len(a) == n // 2
        r = inv(d, a)
        np.testing.assert_allclose(r, x[: 2 * (n // 2)], rtol=0, atol=1e-12)
        np.testing.assert_array_equal(x, keep)  # arguments untouched


def test_inverse_of_random_bands_then_forward():
    rng = np.random.default_rng(2)
    d, a = rng.standard_normal(50), rng.standard_normal(50)
    for fwd, inv in [(dsp.LTHaar, dsp.ILTHaar), (dsp.LT53, dsp.ILT53), (dsp.LT97, dsp.ILT97)]:
        d2, a2 = fwd(inv(d, a))
        np.testing.assert_allclose(d2, d, atol=1e-12)
        np.testing.assert_allclose(a2, a, atol=1e-12)


def test_haar_empty_and_single():
    for x in ([], [5.0]):
        d, a = dsp.LTHaar(x)
        assert d.dtype == a.dtype == np.float64 and len(d) == len(a) == 0
    r = dsp.ILTHaar(np.zeros(0), np.zeros(0))
    assert r.dtype == np.float64 and len(r) == 0


@pytest.mark.parametrize(
    "call",
    [
        lambda: dsp.LT53([1, 2, 3]),
        lambda: dsp.LT53([]),
        lambda: dsp.LT97([1, 2, 3, 4, 5]),
        lambda: dsp.ILT53([1.0], [1.0]),
        lambda: dsp.ILT97([1.0, 2.0], [1.0, 2.0]),
        lambda: dsp.ILT97([1.0, 2.0], [1.0, 2.0, 3.0]),  # detail shorter than the approximation
        lambda: dsp.ILTHaar([1.0, 2.0], [1.0]),
    ],
)
def test_too_short_raises_index_error(call):
    with pytest.raises(IndexError):
        call()


def test_longer_partner_band_is_ignored():
    # the 5/3 and 9/7 inverses take their length from the approximation
    d, a = dsp.LT53([1, 2, 3, 4])
    np.testing.assert_array_equal(dsp.ILT53(np.append(d, 7.0), a), [1, 2, 3, 4])
    d, a = dsp.LTHaar([4, 2, 5, 9])
    np.testing.assert_array_equal(dsp.ILTHaar(d, np.append(a, 7.0)), [4, 2, 5, 9])


def test_arguments_by_keyword_and_errors():
    d, a = dsp.LT97(x=np.arange(6))
    np.testing.assert_array_equal(dsp.ILT97(d1=d, s1=a), np.arange(6.0))
    np.testing.assert_array_equal(dsp.ILT53(c=[0.0, 2.5], d=[1.625, 3.0]), [1, 2, 3, 4])
    with pytest.raises(TypeError):
        dsp.LTHaar()
    with pytest.raises(TypeError):
        dsp.LTHaar([1, 2], y=3)
    with pytest.raises(TypeError):
        dsp.ILTHaar(None, None)
    with pytest.raises(TypeError):
        dsp.LT53(["a", "b", "c", "d"])


# ---------------------------------------------------------------- the step tables, one element at a time

def ref_forward(name, x):
    n = len(x) // 2
    s, o = [float(v) for v in x[0:2 * n:2]], [float(v) for v in x[1:2 * n:2]]
    det, app = np.zeros(n), np.zeros(n)
    if name == "LTHaar":
        for i in range(n):
            det[i] = s[i] - o[i]
            app[i] = 0.5 * det[i] + o[i]
    elif name == "LT53":
        for i in range(n - 1):
            det[i] = o[i] - (s[i] + s[i + 1]) / 2
        det[n - 1] = o[n - 1] - s[n - 1] / 2
        for i in range(1, n - 1):
            app[i] = s[i] + (det[i - 1] + det[i + 1]) / 4
        app[0] = s[0] + det[1] / 4
        app[n - 1] = s[n - 1] + det[n - 2] / 4
    else:
        for i in range(n):
            det[i] = o[i] - ref_predict(s, i)
        for i in range(n):
            app[i] = s[i] + ((det[i - 1] if i else 0) + det[i]) / 4
    return det, app


def ref_predict(s, i):
    n = len(s)
    at = lambda j: s[j] if 0 <= j < n else 0.0  # noqa: E731
    if i == 0:
        return 9 * (s[0] + s[1]) / 16 - s[2] / 16
    if i == n - 2:
        return 9 * (s[n - 2] + s[n - 1]) / 16 - s[n - 3] / 16
    if i == n - 1:
        return 9 * s[n - 1] / 16 - s[n - 2] / 16
    return 9 * (at(i) + at(i + 1)) / 16 - (at(i - 1) + at(i + 2)) / 16


def ref_inverse(name, det, app):
    n = len(app)
    out = np.zeros(2 * n)
    if name == "ILTHaar":
        for i in range(n):
            o = app[i] - 0.5 * det[i]
            out[2 * i], out[2 * i + 1] = o + det[i], o
    elif name == "ILT53":
        e = [0.0] * n
        for i in range(1, n - 1):
            e[i] = app[i] - (det[i - 1] + det[i + 1]) / 4
        e[0] = app[0] - det[1] / 4
        e[n - 1] = app[n - 1] - det[n - 2] / 4
        for i in range(n):
            out[2 * i] = e[i]
            out[2 * i + 1] = det[i] + (e[i] + (e[i + 1] if i + 1 < n else 0)) / 2
    else:
        s = [app[i] - ((det[i - 1] if i else 0) + det[i]) / 4 for i in range(n)]
        for i in range(n):
            out[2 * i], out[2 * i + 1] = s[i], det[i] + ref_predict(s, i)
    return out


@pytest.mark.parametrize("fwd, inv, minlen", [("LTHaar", "ILTHaar", 0), ("LT53", "ILT53", 4), ("LT97", "ILT97", 6)])
def test_bit_exact_against_the_tables(fwd, inv, minlen):
    rng = np.random.default_rng(7)
    for n in range(minlen, 300, 7):
        x = rng.standard_normal(n) * 1e3
        d, a = getattr(dsp, fwd)(x)
        rd, ra = ref_forward(fwd, x)
        assert np.array_equal(d, rd) and np.array_equal(a, ra), n
        d2, a2 = rng.standard_normal(n // 2), rng.standard_normal(n // 2)
        assert np.array_equal(getattr(dsp, inv)(d2, a2), ref_inverse(inv, d2, a2)), n
