"""The road every declared argument takes: its kind is checked (arrays
converted) before the body, a check run before it or a hand-over, and a
refusal names the call, the argument and what it must be."""
import array
import math
import threading
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

from tests.core import _vxcoretest as core
from tests.core.test_convert import Floaty, Indexy
from tests.helpers import drained, wait_until


def call(name, value):
    return core.kinds(**{name: value})


TAKEN = [
    ("a", v) for v in (3, 2.5, True, np.float32(1.5), np.int64(4), np.array(2.0), Floaty(), Indexy(), 10**300)
] + [
    ("b", v) for v in (float("nan"), float("inf"), np.float64("nan"), 2, Decimal("Infinity"), np.longdouble("-inf"))
] + [
    ("c", v) for v in (3, True, np.int16(5), Indexy(), 10**400)
] + [
    ("d", v) for v in ("", "text", np.str_("x"))
] + [
    ("f", v) for v in (print, Floaty, lambda: 0)
] + [
    ("g", v) for v in (None, 1.5)
] + [
    ("h", v) for v in (1e-3, 5e-324, True, np.float32(1e-4), Decimal("0.001"))
] + [
    ("i", v) for v in (44100, 0.5, np.int16(8000), 1e308)
]


@pytest.mark.parametrize("name, value", TAKEN, ids=lambda v: repr(v)[:20])
def test_values_of_the_declared_kind_reach_the_body_as_given(name, value):
    got = call(name, value)["abcdefghi".index(name)]
    assert got is value


REFUSED = [
    # (argument, value, exception, what it must be)
    ("a", "50", TypeError, "a number"),
    ("a", "abc", TypeError, "a number"),
    ("a", None, TypeError, "a number"),
    ("a", [1.0], TypeError, "a number"),
    ("a", np.array([1.0, 2.0]), TypeError, "a number"),
    ("a", b"1", TypeError, "a number"),
    ("a", 1j, TypeError, "a number"),
    ("a", float("nan"), ValueError, "a finite number"),
    ("a", -float("inf"), ValueError, "a finite number"),
    ("a", np.float32("nan"), ValueError, "a finite number"),
    ("a", 10**400, ValueError, "a number within a float's range"),
    # beyond a float's range: one answer whatever the kind, also where inf is taken
    ("b", 10**400, ValueError, "a number within a float's range"),
    ("b", Decimal("-1e400"), ValueError, "a number within a float's range"),
    ("b", Fraction(10**400, 3), ValueError, "a number within a float's range"),
    ("b", np.longdouble("1e400"), ValueError, "a number within a float's range"),
    ("e", [1, 10**400], ValueError, "numbers within a float's range"),
    ("e", [Decimal("1e400")], ValueError, "numbers within a float's range"),
    ("e", [Fraction(10**400)], ValueError, "numbers within a float's range"),
    ("e", np.array([1, "1e400"], dtype=np.longdouble), ValueError, "numbers within a float's range"),
    ("b", "1", TypeError, "a number"),
    ("b", None, TypeError, "a number"),
    ("c", 2.0, TypeError, "a whole number"),
    ("c", "2", TypeError, "a whole number"),
    ("c", np.float64(2), TypeError, "a whole number"),
    ("d", 42, TypeError, "text"),
    ("d", None, TypeError, "text"),
    ("d", b"x", TypeError, "text"),
    ("e", "12", TypeError, "an array of numbers"),
    ("e", None, TypeError, "an array of numbers"),
    ("e", ["a", "b"], TypeError, "an array of numbers"),
    ("e", [[1, 2], [3]], TypeError, "an array of numbers"),
    ("e", [None, 1], TypeError, "an array of numbers"),
    ("f", 3, TypeError, "callable"),
    ("g", "1", TypeError, "a number or None"),
    ("h", "0.01", TypeError, "a number"),
    ("h", 0, ZeroDivisionError, "the sample step, a number above 0"),
    ("h", -0.0, ZeroDivisionError, "the sample step, a number above 0"),
    ("h", False, ZeroDivisionError, "the sample step, a number above 0"),
    ("h", np.float32(-1e-3), ValueError, "the sample step, a number above 0"),
    ("h", float("nan"), ValueError, "the sample step, a number above 0"),
    ("h", float("inf"), ValueError, "the sample step, a number above 0"),
    ("h", 10**400, ValueError, "a number within a float's range"),
    ("i", 0, ZeroDivisionError, "the sampling rate, a number above 0"),
    ("i", -8000, ValueError, "the sampling rate, a number above 0"),
    ("i", np.int16(-1), ValueError, "the sampling rate, a number above 0"),
    ("i", float("-inf"), ValueError, "the sampling rate, a number above 0"),
    ("i", None, TypeError, "a number"),
]


@pytest.mark.parametrize("name, value, exc, must", REFUSED, ids=lambda v: repr(v)[:20])
def test_a_wrong_kind_is_refused_with_a_plain_message(name, value, exc, must):
    with pytest.raises(exc) as e:
        call(name, value)
    text = str(e.value)
    assert text.startswith("kinds: %s must be %s" % (name, must)), text
    assert ", not %s (" % type(value).__name__ in text, text


def test_arrays_arrive_as_numpy_asarray_gives_them():
    for value in ([1, 2, 3], (1.5, 2.5), array.array("d", [1.0, 2.0]), range(3), [[1, 2], [3, 4]], [True]):
        got = call("e", value)[4]
        assert isinstance(got, np.ndarray)
        np.testing.assert_array_equal(got, np.asarray(value))
    x = np.arange(4.0)
    assert call("e", x)[4] is x  # an array is not copied
    assert call("e", [1.0, float("nan")])[4].shape == (2,)
    for number in (1.5, 0, np.float32(2), np.array(3.0)):  # numpy.asarray's 0-d arrays: the number as given
        assert call("e", number)[4] is number


def test_defaults_are_not_checked_and_the_kinds_are_listed():
    assert core.kinds() == (1, 1, 1, "", 0, 0, None, 1, 1)  # 0 is no array nor callable, but it is the default
    assert core.kinds.__vexa_kinds__ == {
        "a": "number", "b": "real", "c": "whole", "d": "text", "e": "array", "f": "callback",
        "g": "number or None", "h": "step", "i": "rate"}
    assert core.sig.__vexa_kinds__ == {}


def test_a_constructor_is_named_by_its_class():
    with pytest.raises(TypeError, match=r"^Thing: x0 must be a number, not str \('1'\)$"):
        core.Thing("1", 2, 3, 4)


def test_a_worker_s_wrong_value_is_refused_in_the_worker_before_the_hand_over(tk_root, tkpump):
    import tkinter as tk

    sink = core.TkSink(tk.Label(tk_root))
    errors = []

    def worker():
        try:
            sink.showNumber("440")
        except TypeError as e:
            errors.append(str(e))
        sink.showNumber(440)

    th = threading.Thread(target=worker)
    th.start()
    wait_until(lambda: not th.is_alive(), lambda: tkpump(10))
    assert drained(tkpump, sink)
    assert errors and errors[0].startswith("TkSink.showNumber: v")
    assert [v for v, _ in sink.got] == [440]
    assert core.pending(sink) == 0


@settings(max_examples=200, deadline=None)
@given(st.one_of(st.text(), st.none(), st.binary(), st.lists(st.floats(), min_size=1),
                 st.floats(allow_nan=True, allow_infinity=True).filter(lambda f: not math.isfinite(f))))
def test_no_text_none_sequence_or_non_finite_value_passes_as_a_number(value):
    with pytest.raises((TypeError, ValueError), match="^kinds: a must be a"):
        core.kinds(a=value)


@settings(max_examples=200, deadline=None)
@given(st.one_of(st.integers(-10**300, 10**300), st.floats(allow_nan=False, allow_infinity=False), st.booleans()))
def test_every_finite_number_passes_as_given(value):
    assert core.kinds(a=value)[0] is value


def test_a_long_value_is_shown_cut_at_whole_characters():
    with pytest.raises(TypeError) as e:
        core.kinds(a="中" * 100)
    assert str(e.value).endswith("'" + "中" * 36 + "...)")
