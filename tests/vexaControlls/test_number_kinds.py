"""A number of any kind is a number on the Tk controls: every numeric
argument, given as a numpy integer, bool, float of any width or a 0-d array,
gives what the same plain Python number gives (Tcl would read the numpy
object as its text); the X setters of the line charts take one value as one
sample (as setValue2D takes it), and the digital readout shows a numpy float
as the same plain float shows."""
import math

import numpy as np
import pytest

import vexa.vexaControlls as qv
from tests.value_sweep import X_CHARTS, declared_widgets, tk_look, x_setters_take_one_value

# numpy kinds of a number, with the plain Python number each stands for
KINDS = {
    "bool_": (np.bool_, bool), "int8": (np.int8, int), "int16": (np.int16, int), "int32": (np.int32, int),
    "int64": (np.int64, int), "uint8": (np.uint8, int), "float16": (np.float16, float),
    "float32": (np.float32, float), "float64": (np.float64, float), "longdouble": (np.longdouble, float),
    "0-d int": (np.array, int), "0-d float32": (lambda v: np.array(v, dtype=np.float32), float),
}
# (class, keyword arguments of the constructor or None, setter or None, values tried); each value goes
# through every kind that holds it exactly (bools only 0 and 1, integer kinds only whole values)
CALLS = [
    ("QvProgress", None, "setVSPosition", [1, 40, 33.5]),
    ("QvProgress", "val", None, [1, 40]),
    ("QvHScale", None, "setValueSingle", [1, 7, 6.5]),
    ("QvVScale", "val", None, [1, 7]),
    ("QvSpinBox", None, "setValueSingle", [1, 7, 6.5]),
    ("QvSpinBox", "step", None, [1, 2.5]),
    ("QvLabel", "fsize", None, [1, 14]),
    ("QvLabel", "fsize", "resize", [1, 14]),  # the turned form scales its font size
    ("QvLamp", "lw", None, [1, 3]),
    ("QvDigital", "fSize", None, [1, 30]),
    ("QvKnob", None, "setValueSingle", [1, 40, 33.5]),
    ("QvGauge", None, "setValueSingle", [1, 40, 33.5]),
    ("QvHSlider", None, "setValueSingle", [1, 40, 33.5]),
    ("QvRuler", None, "setValueSingle", [1, 4, 3.25]),
]


def holds(kind, v):
    return v in (0, 1) if kind == "bool_" else (v == int(v) or KINDS[kind][1] is float)


def build(cls, win, kw, x):
    C = getattr(qv, cls)
    extra = {"d": 1} if (cls, kw) == ("QvLabel", "fsize") else {}
    return C(win, 10, 10, 120, 80, **dict(extra, **({kw: x} if kw else {})))


def look(obj):
    out = [tk_look(w) for w in declared_widgets(obj) if hasattr(w, "winfo_exists")]
    if hasattr(obj, "getValueSingle"):
        out.append(obj.getValueSingle())
    return out


def outcome(cls, win, kw, setter, x):
    """What the call gives: the look of the control, or the type of the error."""
    try:
        obj = build(cls, win, kw, x)
        if setter == "resize":
            obj.resize(2, 2)
        elif setter:
            getattr(obj, setter)(x)
    except Exception as e:
        return type(e).__name__
    return look(obj)


@pytest.mark.parametrize("cls, kw, setter, values", CALLS,
                         ids=["%s.%s" % (c, s or k) + ("(%s)" % k if s and k else "") for c, k, s, _ in CALLS])
def test_every_number_kind_gives_what_the_plain_number_gives(win, cls, kw, setter, values):
    failures = []
    for v in values:
        for name, (kind, plain) in KINDS.items():
            if not holds(name, v):
                continue
            got, want = outcome(cls, win, kw, setter, kind(v)), outcome(cls, win, kw, setter, plain(v))
            if got != want:
                failures.append("%s %r: %r, not %r" % (name, v, got, want))
    assert not failures, "\n".join(failures)


def test_an_array_is_refused_by_the_readouts_by_name_and_changes_nothing(win):
    d, lab = qv.QvDigital(win, 0, 0, 100, 30), qv.QvLabel(win, 0, 40, 100, 30)
    d.setValueSingle(0.25), lab.setValueSingle(0.5)
    for bad in (np.array([]), np.array([1.0, 2.0]), np.zeros((2, 2))):
        for obj, where in ((d, "QvDigital"), (lab, r"QvLabel\.setValueSingle")):
            before = look(obj)
            with pytest.raises(TypeError, match=r"^%s: v must be a number" % where):
                obj.setValueSingle(bad)
            assert look(obj) == before


@pytest.mark.parametrize("cls", ["QvComboBox", "QvListBox"])
def test_a_choice_refuses_nan_and_infinity_with_value_error(win, cls):
    c = getattr(qv, cls)(win, 0, 0, 150, 80, txt="a,b,c")
    c.setValueSingle(np.int8(2))
    before = look(c)
    for bad in (math.nan, np.float32("nan"), np.array(math.nan), math.inf, -np.float64("inf")):
        with pytest.raises(ValueError, match=r"^%s\.setValueSingle: v must be" % cls):
            c.setValueSingle(bad)
        assert look(c) == before
    c.setValueSingle(np.uint8(1))
    assert c.getValueSingle() == 1 and c.getValueString() == "b"


def test_spin_box_reads_back_a_numpy_bool_as_the_number_it_is(win):
    s = qv.QvSpinBox(win, 0, 0, 100, 30)
    s.setValueSingle(np.bool_(True))
    ref = qv.QvSpinBox(win, 0, 40, 100, 30)
    ref.setValueSingle(True)
    assert s.ax.get() == ref.ax.get() and s.getValueSingle() == ref.getValueSingle() == 1.0


@pytest.mark.parametrize("cls", ["QvLabel", "QvDigital"])
def test_numpys_bool_is_known_by_its_type_not_its_name(win, cls):
    # an int subclass that only bears numpy's bool's type name is the number it is
    named = type("numpy.bool_", (int,), {})
    s, ref = getattr(qv, cls)(win, 0, 0, 100, 30), getattr(qv, cls)(win, 0, 0, 100, 30)
    s.setValueSingle(named(7))
    ref.setValueSingle(7)
    assert look(s) == look(ref)


@pytest.mark.parametrize("cls", X_CHARTS)
def test_x_setters_take_one_value_as_one_sample(win, cls):
    x_setters_take_one_value(getattr(qv, cls), win)


@pytest.mark.parametrize("kind", [np.float32, np.float16, np.longdouble, np.array, np.float64])
def test_digital_readout_shows_every_float_kind_as_the_plain_float(win, kind):
    d, ref = qv.QvDigital(win, 0, 0, 100, 30), qv.QvDigital(win, 0, 0, 100, 30)
    d.setValueSingle(kind(0.25))
    ref.setValueSingle(0.25)
    assert d.ax.cget("text") == ref.ax.cget("text") == "0.25" and d.getValueSingle() == 0.25
    with pytest.raises(TypeError, match="QvDigital"):
        d.setValueSingle(None)
    assert d.ax.cget("text") == "0.25" and d.getValueSingle() == 0.25
