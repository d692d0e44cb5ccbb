"""The layer's conversions: the one buffer holder, the scalar conversion and
numpy's error texts, each against what Python and numpy do themselves."""
import math
import pathlib
import re
import warnings

import numpy as np
import pytest

from tests.core import _vxcoretest as core


class Boom(Exception):
    pass


def boom():
    raise Boom("in the body")


def test_float64_read_in_place_and_held_while_the_body_runs():
    a = np.arange(5.0)
    seen = []

    def body():
        # numpy refuses to resize an array something else holds
        with pytest.raises(ValueError, match="cannot resize"):
            seen[0].resize(10)
        return "r"

    seen.append(a)
    assert core.holdF64(a, body) == (10.0, True, "r")
    seen.clear()
    a.resize(10)  # nothing holds it after the call
    assert a.shape == (10,)


def test_a_bytearray_cannot_grow_while_held_and_can_after_an_exception():
    ba = bytearray(b"abcd")

    def grow():
        with pytest.raises(BufferError):
            ba.extend(b"x")  # the export is counted by the bytearray itself
        raise Boom("after the check")

    with pytest.raises(Boom):
        core.holdBuf("u8", ba, 0, grow)
    ba.extend(b"x")
    assert ba == bytearray(b"abcdx")


def test_converted_input_is_a_copy():
    total, in_place, _ = core.holdF64([1, 2, 3.5], lambda: None)
    assert (total, in_place) == (6.5, False)
    total, in_place, _ = core.holdF64(np.arange(6.0)[::2], lambda: None)
    assert (total, in_place) == (6.0, False)
    assert core.holdF64(np.arange(3, dtype=np.int64), lambda: None)[:2] == (3.0, False)
    with pytest.raises(TypeError, match="array elements must be numbers"):
        core.holdF64(["a", "b"], lambda: None)


@pytest.mark.parametrize("kind", ["w", "i16", "u8"])
def test_an_exception_in_the_body_releases_the_buffer(kind):
    a = {"w": np.zeros(4), "i16": np.zeros(4, np.int16), "u8": np.zeros(4, np.uint8)}[kind]
    with pytest.raises(Boom):
        core.holdBuf(kind, a, 7, boom)
    if kind != "u8":
        assert (a == 7).all()
    a.resize(8)  # refcheck: the holder left no reference behind
    assert a.shape == (8,)


def test_f64_write_access_wants_exactly_float64_1d():
    a = np.zeros(3)
    assert core.holdBuf("w", a, 2.5, lambda: None) == 3
    assert a.tolist() == [2.5, 2.5, 2.5]
    for other in (np.zeros(3, np.float32), np.zeros((2, 2))):
        with pytest.raises(TypeError, match="expected a 1-D float64 array"):
            core.holdBuf("w", other, 1, lambda: None)
    ro = np.zeros(3)
    ro.flags.writeable = False
    with pytest.raises((BufferError, ValueError)):
        core.holdBuf("w", ro, 1, lambda: None)
    with pytest.raises(TypeError, match="not int16"):
        core.holdBuf("i16", np.zeros(3, np.int32), 1, lambda: None)


def test_new_arrays_and_raw_views():
    a = core.holdBuf("new", 4, 1.25, lambda: None)
    assert a.dtype == np.float64 and a.tolist() == [1.25] * 4
    assert core.holdBuf("u8", b"abc", 0, lambda: None) == (3, True)
    assert core.holdBuf("u8", np.zeros(2, np.float32), 0, lambda: None) == (8, False)
    assert core.holdBuf("u8", object(), 0, lambda: None) is None


def test_a_moved_holder_keeps_its_view():
    # bytes point the view's shape at its own length field
    assert core.movedView(b"hello") == (5, 5, False, True)
    assert core.movedView(np.zeros(3, np.uint8)) == (3, 3, False, True)


class Floaty:
    def __float__(self):
        return 2.5


class Indexy:
    def __index__(self):
        return 7


@pytest.mark.parametrize("x", [1, -3, 2.5, True, np.float32(1.5), np.int64(4), Floaty(), Indexy(), "1.5", " 2e3 ",
                               "inf", b"3"])
def test_to_double_is_float(x):
    want = float(x)
    got = core.toDouble(x)
    assert got == want or (math.isnan(got) and math.isnan(want))


@pytest.mark.parametrize("x", ["abc", None, 1j, 10 ** 400, [1]])
def test_to_double_fails_as_float(x):
    with pytest.raises(Exception) as want:
        float(x)
    with pytest.raises(want.type, match="^" + re.escape(str(want.value)) + "$"):
        core.toDouble(x)


def test_to_double_refusing_text_is_a_numeric_argument():
    for x in (2, 2.5, Floaty(), Indexy(), np.float64(3)):
        assert core.toDouble(x, True) == math.fsum([float(x)])
    for x in ("1.5", None, 1j):
        with pytest.raises(TypeError) as want:
            math.fsum([x])
        with pytest.raises(TypeError, match=str(want.value)):
            core.toDouble(x, True)
    with pytest.raises(OverflowError):
        core.toDouble(10 ** 400, True)


def test_to_int_is_operator_index():
    assert core.toInt(5) == 5 and core.toInt(Indexy()) == 7 and core.toInt(np.int16(-3)) == -3
    with pytest.raises(TypeError):
        core.toInt(2.0)
    with pytest.raises(OverflowError):
        core.toInt(2 ** 70)


def message(call, kind):
    with pytest.raises(kind) as e:
        call()
    return str(e.value)


def test_error_texts_are_numpys_own():
    a = np.zeros(2)

    def store():
        a[0] = [1, 2]

    cases = {
        "bounds0": message(lambda: np.zeros(3)[5], IndexError),
        "bounds1": message(lambda: np.zeros((2, 3))[:, 7], IndexError),
        "zeroSize": message(lambda: np.max(np.zeros(0)), ValueError),
        "broadcast": message(lambda: np.zeros(3) + np.zeros(4), ValueError),
        "negative": message(lambda: np.zeros(-1), ValueError),
        "sequence": message(store, ValueError),
        "truth": message(lambda: bool(np.zeros(2)), ValueError),
        "real": message(lambda: math.sqrt("a"), TypeError),
        "operands": message(lambda: [1] ** 2, TypeError),
        "nan": message(lambda: int(float("nan")), ValueError),
        "inf": message(lambda: int(float("inf")), OverflowError),
    }
    for which, text in cases.items():
        assert core.npText(which) == text, which


def test_invalid_value_warning_is_numpys():
    with warnings.catch_warnings(record=True) as want:
        warnings.simplefilter("always")
        np.float64(0) / np.float64(0)
    with warnings.catch_warnings(record=True) as got:
        warnings.simplefilter("always")
        core.npText("warn")
    assert [(w.category, str(w.message)) for w in got] == [(w.category, str(w.message)) for w in want]
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(RuntimeWarning):
            core.npText("warn")


def test_only_the_layer_exports_buffers():
    src = pathlib.Path(__file__).resolve().parents[2] / "src"
    found = [
        f"{path.relative_to(src)}: {word}"
        for path in sorted(src.rglob("*"))
        if path.suffix in (".cpp", ".h") and path.parent.name != "core"
        for word in ("PyObject_GetBuffer", "PyBuffer_Release")
        if word in path.read_text()
    ]
    assert found == []
