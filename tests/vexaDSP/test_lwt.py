"""Lifting transforms by number, multi-level decompositions and packets."""
import numpy as np
import pytest

import vexa.vexaDSP as dsp

FWD = {0: dsp.LTHaar, 1: dsp.LT53, 2: dsp.LT97}


def test_lwt_selects_scheme_and_none_otherwise():
    x = np.arange(12.0)
    for k, f in FWD.items():
        for kk in (k, float(k)):
            d, a = dsp.LWT(kk, x)
            d0, a0 = f(x)
            np.testing.assert_array_equal(d, d0)
            np.testing.assert_array_equal(a, a0)
            np.testing.assert_array_equal(dsp.ILWT(kk, d, a), x)
    assert dsp.LWT(3, x) is None
    assert dsp.ILWT(-1, x, x) is None


def reference_dec(k, x, n):
    a, dets = x, []
    for _ in range(n):
        d, a = FWD[k](a)
        dets.append(d)
    return [a] + dets[::-1]


def reference_packet(k, x, n):
    nodes = [x]
    for _ in range(n):
        nodes = [b for node in nodes for b in FWD[k](node)[::-1]]  # approximation, then detail
    return nodes


def check_slots(wt, expected):
    assert wt.shape == (64,) and wt.dtype == object
    for i, e in enumerate(expected):
        np.testing.assert_array_equal(wt[i], e)
    assert all(s is None for s in wt[len(expected):])


@pytest.mark.parametrize("k", [0, 1, 2])
@pytest.mark.parametrize("L, n", [(1, 1), (2, 2), (3, 3), (4, 4), (0, 4), (7, 4), (-1, 4), (2.0, 2),
                                  (np.uint64(3), 3), (np.int8(2), 2), (True, 1), (10**30, 4), (-(2**64), 4)])
def test_slot_layouts(k, L, n):
    x = np.random.default_rng(3).standard_normal(96)
    check_slots(dsp.decLWT(k, x, L), reference_dec(k, x, n))
    check_slots(dsp.LWTPacket(k, x, L), reference_packet(k, x, n))


def test_packet_slot_order_for_four_levels():
    # slot 6 is a d d a: approximation, detail, detail, approximation
    x = np.random.default_rng(4).standard_normal(64)
    wt = dsp.LWTPacket(0, x, 4)
    d, a = dsp.LTHaar(x)
    d, a = dsp.LTHaar(a)
    d, a = dsp.LTHaar(d)
    d, a = dsp.LTHaar(d)
    np.testing.assert_array_equal(wt[6], a)
    assert dsp.decLWT(0, x, 1)[0].tolist() == dsp.LWTPacket(0, x, 1)[0].tolist()


@pytest.mark.parametrize("k", [0, 1, 2])
@pytest.mark.parametrize("L", [1, 2, 3, 4])
def test_round_trips(k, L):
    rng = np.random.default_rng(10 * k + L)
    x = rng.standard_normal(96)
    np.testing.assert_allclose(dsp.recLWT(k, dsp.decLWT(k, x, L), L), x, atol=1e-11)
    np.testing.assert_allclose(dsp.ILWTPacket(k, dsp.LWTPacket(k, x, L), L), x, atol=1e-11)


def test_inverse_levels_outside_one_to_four_give_none():
    x = np.arange(32.0)
    for L in (0, 5, -1, 10**30, np.uint64(2**64 - 1)):
        assert dsp.recLWT(0, dsp.decLWT(0, x, 4), L) is None
        assert dsp.ILWTPacket(0, dsp.LWTPacket(0, x, 4), L) is None
    assert dsp.recLWT(3, dsp.decLWT(0, x, 2), 2) is None
    assert dsp.ILWTPacket(3, dsp.LWTPacket(0, x, 2), 2) is None


def test_unknown_scheme_is_refused_by_name():
    for f in (dsp.decLWT, dsp.LWTPacket):
        with pytest.raises(ValueError, match="^%s: k must be one of 0, 1, 2, not int" % f.__name__):
            f(3, np.arange(8.0), 1)


def test_odd_lengths():
    assert len(dsp.recLWT(0, dsp.decLWT(0, np.arange(5.0), 2), 2)) == 4
    assert len(dsp.recLWT(0, dsp.decLWT(0, np.arange(7.0), 1), 1)) == 6
    # an odd approximation after level 1: Haar fails, 5/3 drops the last detail
    with pytest.raises(IndexError):
        dsp.recLWT(0, dsp.decLWT(0, np.arange(6.0), 2), 2)
    assert len(dsp.recLWT(1, dsp.decLWT(1, np.arange(40.0), 4), 4)) == 32


def test_missing_slot_reaches_the_step():
    wt = dsp.decLWT(0, np.arange(16.0), 1)
    with pytest.raises(TypeError):
        dsp.recLWT(0, wt, 2)


def test_too_short_for_scheme():
    with pytest.raises(IndexError):
        dsp.decLWT(1, np.arange(31.0), 4)
    with pytest.raises(IndexError):
        dsp.LWTPacket(2, np.arange(40.0), 4)
