"""Badly shaped and badly typed arrays and numbers: the exceptions the
element-wise arithmetic would raise, never a silent result or a RuntimeError."""
import numpy as np
import pytest

import vexa.vexaDSP as dsp

X = np.sin(np.arange(256) / 5)
NONES = [None] * 4
TEXT = ["1", "2", "3", "4"]
PYCPLX = [1j, 2, 3, 4]  # a Python complex cannot be stored as a float

CASES = [
    ("ragged", lambda: dsp.LTHaar([[1, 2], [3]]), TypeError),
    ("DFT ragged", lambda: dsp.DFT(2, [[1, 2], [3]]), TypeError),  # refused by name
    # the direct sums take N samples or one for all (frames x channels by their first column)
    ("DFT (128, 2) for 256", lambda: dsp.DFT(256, np.ones((128, 2))), ValueError),
    ("CFTPoint (128, 2) for 256", lambda: dsp.CFTPoint(256, 256, np.ones((128, 2)), 3), ValueError),
    ("CFT (128, 2) for 256", lambda: dsp.CFT(256, 4, 0, 4, 256, np.ones((128, 2))), ValueError),
    # elements that are no real numbers
    ("LTHaar None", lambda: dsp.LTHaar(NONES), TypeError),
    ("LT53 None array", lambda: dsp.LT53(np.array(NONES)), TypeError),
    ("LT97 text", lambda: dsp.LT97(TEXT + TEXT[:2]), TypeError),
    ("ILTHaar None", lambda: dsp.ILTHaar(NONES, NONES), TypeError),
    ("LWT None", lambda: dsp.LWT(0, NONES), TypeError),
    ("LT53 complex objects", lambda: dsp.LT53(np.array(PYCPLX, dtype=object)), TypeError),
    ("DFT None", lambda: dsp.DFT(4, NONES), TypeError),
    ("DFT text", lambda: dsp.DFT(4, TEXT), TypeError),
    ("CFTPoint None", lambda: dsp.CFTPoint(8, 4, NONES, 1), TypeError),
    ("CFT None", lambda: dsp.CFT(8, 4, 0, 4, 4, NONES), TypeError),
    ("findPeriod None", lambda: dsp.findPeriod(1000, 4, NONES), TypeError),
    ("getWavPar None array", lambda: dsp.getWavPar(1000, 4, np.array(NONES)), TypeError),
    # numbers
    ("CFT F1 complex", lambda: dsp.CFT(8, 4, 1j, 4, 8, np.ones(8)), TypeError),
    ("CFTPoint f complex", lambda: dsp.CFTPoint(8, 8, np.ones(8), 1j), TypeError),
    ("CFTPoint Fs text", lambda: dsp.CFTPoint("8", 8, np.ones(8), 1), TypeError),
    ("DFT N float", lambda: dsp.DFT(4.0, np.ones(4)), TypeError),
    ("DFT N 2**70", lambda: dsp.DFT(2**70, X), ValueError),
    ("CFT M 2**70", lambda: dsp.CFT(8, 2**70, 0, 4, 8, np.ones(8)), ValueError),
    ("DFT N negative", lambda: dsp.DFT(-1, X), ValueError),
    # a block length beyond the samples fails on the samples; beyond 2**24 on its domain
    ("findPeriod N 2**70", lambda: dsp.findPeriod(1000, 2**70, X), ValueError),
    ("getWavPar N 2**70", lambda: dsp.getWavPar(1000, 2**70, X), ValueError),
    ("findPeriod N 2**24 + 1", lambda: dsp.findPeriod(1000, 2**24 + 1, X), ValueError),
    ("findPeriod N beyond the samples", lambda: dsp.findPeriod(1000, 2**24, X), IndexError),
    ("rfftBandFilter f1 text", lambda: dsp.rfftBandFilter(1000, "10", 200, X), TypeError),
]


@pytest.mark.parametrize("name, call, exc", CASES, ids=[c[0] for c in CASES])
def test_bad_shapes_and_types(name, call, exc):
    with pytest.raises(exc) as info:
        call()
    assert type(info.value) is not RuntimeError
    assert "C++" not in str(info.value) and "std::" not in str(info.value)


def test_shapes_the_arithmetic_takes():
    col = np.array([[4.0], [2], [5], [9]])  # x[i] of a column is one number
    np.testing.assert_array_equal(np.concatenate(dsp.LTHaar(col)), [2, -4, 3, 7])
    np.testing.assert_array_equal(dsp.ILTHaar(*dsp.LTHaar(col)), [4, 2, 5, 9])
    assert dsp.findPeriod(1000, 40, np.tile([-1, -1, 1, 1], 10).reshape(40, 1)) == pytest.approx(0.004)
    # one sample stands for all N: x * cos(...) broadcasts it
    ff = np.arange(256) * 2 * np.pi * 3 / 256
    am, bm = dsp.CFTPoint(256, 256, [[2.5]], 3)
    assert (am, bm) == pytest.approx((np.sum(2.5 * np.cos(ff)), np.sum(2.5 * np.sin(ff))), abs=1e-9)
    # samples are numbers, the odd last one a step does not read too
    with pytest.raises(TypeError, match="^LTHaar: x must "):
        dsp.LTHaar([1, 2, None])
    with pytest.raises(ValueError, match="^findPeriod: N must "):
        dsp.findPeriod(1000, -2**70, X)  # no period of no samples
    assert dsp.LTHaar(np.array([4, 2], dtype=object))[0].tolist() == [2.0]
    # complex samples, a numpy array or a list of Python complex numbers, would lose their imaginary
    # part: refused by name (a real step has no complex form)
    for call, x, arg in ((dsp.LTHaar, np.array([4, 2, 5, 9]) + 1j, "LTHaar: x"), (dsp.LTHaar, PYCPLX, "LTHaar: x"),
                         (lambda x: dsp.ILT97(x, x), PYCPLX * 2, "ILT97: d1")):
        with pytest.raises(TypeError, match="^" + arg + " must "):
            call(x)


def test_allocation_failure_is_memory_error(snippet):
    # The transform's arrays fit under the address-space limit, its tables do not.
    rc, out, err = snippet("""
        import resource, numpy as np, vexa.vexaDSP as dsp
        with open("/proc/self/status") as f:
            vm = next(int(l.split()[1]) for l in f if l.startswith("VmSize")) * 1024
        resource.setrlimit(resource.RLIMIT_AS, (vm + (5 << 29), resource.RLIM_INFINITY))
        try:
            dsp.DFT(1 << 27, [1.0])
        except MemoryError as e:
            print("MemoryError", type(e).__module__)
    """, timeout=60)
    assert rc == 0, err
    assert out.split() == ["MemoryError", "builtins"]
