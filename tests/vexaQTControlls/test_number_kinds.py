"""A number of any kind is a number: every value setter of the Qt controls,
given a numpy integer, a float of any width, a bool or a 0-d array, shows
what the same value as a plain Python number shows, and reads it back equal;
a refused value stores nothing."""
import numpy as np
import pytest

from tests.protocol_cases import make
from tests.value_sweep import X_CHARTS, qt_picture, x_setters_take_one_value

KINDS = {
    "float32": np.float32, "float16": np.float16, "longdouble": np.longdouble, "float64": np.float64,
    "0-d array": np.array, "0-d float32": lambda v: np.array(v, dtype=np.float32), "int64": np.int64,
    "bool": lambda v: np.bool_(v) if v in (0, 1) else np.int16(v),
}
# (class, setter, values tried); each value goes through every kind its type has
SETTERS = [
    ("QvLCDNumber", "setValueSingle", [0.25, 3, 1]),
    ("QvProgress", "setValueSingle", [45.5, 45.0, 45, 1]),
    ("QvProgress", "setVSPosition", [45.5, 12]),
    ("QvGauge", "setValueSingle", [33.25, 40]),
    ("QvHScale", "setValueSingle", [33.5, 40]),
    ("QvHSlider", "setValueSingle", [33.5, 40]),
    ("QvKnob", "setValueSingle", [33.5, 40]),
    ("QvGKnob", "setValueSingle", [33.25, 40]),
    ("QvSpinBox", "setValueSingle", [33.5, 40]),
    ("QvRuler", "setValueSingle", [3.25, 4]),
    ("QvListBox", "setValueSingle", [1.0, 1]),
    ("QvNoteBook", "setValueSingle", [1.0, 1]),
]


@pytest.mark.parametrize("cls, setter, values", SETTERS, ids=[c + "." + s for c, s, _ in SETTERS])
def test_every_number_kind_shows_what_the_plain_number_shows(qv, qwin, cls, setter, values):
    C = getattr(qv, cls)
    failures = []
    for v in values:
        for name, kind in KINDS.items():
            if name in ("int64", "bool") and v != int(v):
                continue
            x = kind(v)
            ref, obj = make(C, qwin), make(C, qwin)
            getattr(ref, setter)(int(x) if name in ("int64", "bool") else float(x))
            try:
                getattr(obj, setter)(x)
            except Exception as e:
                failures.append("%s(%s %r): %s: %s" % (setter, name, v, type(e).__name__, e))
                continue
            if qt_picture(obj) != qt_picture(ref):
                failures.append("%s(%s %r): another picture" % (setter, name, v))
            if hasattr(obj, "getValueSingle") and obj.getValueSingle() != ref.getValueSingle():
                failures.append("%s(%s %r): reads back %r, not %r" % (setter, name, v, obj.getValueSingle(),
                                                                    ref.getValueSingle()))
    assert not failures, "\n".join(failures)


def test_lcd_and_progress_take_floats_and_store_nothing_they_refuse(qv, qwin):
    lcd = qv.QvLCDNumber(qwin, 0, 0, 200, 50)
    lcd.setValueSingle(np.float32(0.25))
    assert lcd.getValueSingle() == 0.25 and lcd.ax.value() == 0.25
    for bad in (None, np.array([1.0, 2.0]), b"1"):
        with pytest.raises(TypeError, match=r"^QvLCDNumber\.setValueSingle: v "):
            lcd.setValueSingle(bad)
        assert lcd.getValueSingle() == 0.25 and lcd.ax.value() == 0.25
    p = qv.QvProgress(qwin, 0, 0, 200, 24, val=np.float64(20.0))
    assert p.getValueSingle() == 20
    p.setValueSingle(45.5)  # the nearest whole number, ties to even as round()
    assert (p.getValueSingle(), p.value) == (46, 45.5)
    p.setValueSingle(np.float64(45.0))
    assert p.getValueSingle() == 45
    p.setValueSingle(150)  # outside the bar's range: nothing changes
    assert (p.getValueSingle(), p.value) == (45, 45.0)
    with pytest.raises(ValueError, match=r"^QvProgress\.setValueSingle: v "):
        p.setValueSingle(float("nan"))
    assert (p.getValueSingle(), p.value) == (45, 45.0)


@pytest.mark.parametrize("cls", X_CHARTS)
def test_x_setters_take_one_value_as_one_sample(qv, qwin, cls):
    x_setters_take_one_value(getattr(qv, cls), qwin)



LCD_BIG_INTS = r"""
import sys, threading, time
import numpy as np
from PyQt5.QtWidgets import QApplication, QWidget
app = QApplication([])
import vexa.vexaQTControlls as qv
win = QWidget()
lcd, ref = qv.QvLCDNumber(win, 0, 0, 300, 50, L=14), qv.QvLCDNumber(win, 0, 60, 300, 50, L=14)
lcd.setValueSingle(np.uint8(7))

def settle(want):
    end = time.monotonic() + 30
    while lcd.getValueSingle() is not want and time.monotonic() < end:
        app.processEvents()
    assert lcd.getValueSingle() is want, (lcd.getValueSingle(), want)

def worker(v, out):
    try:
        out.append(lcd.setValueSingle(v))
    except Exception as e:
        out.append(e)

# ints beyond Qt's int show as the float they are, on the GUI thread and from a worker
for v in (2 ** 31, -2 ** 31 - 1, 2 ** 53, np.int64(2 ** 40), np.uint64(2 ** 63), 10 ** 13):
    ref.setValueSingle(float(v))
    lcd.setValueSingle(v)
    assert lcd.getValueSingle() is v and lcd.ax.value() == ref.ax.value() == float(v), (v, lcd.ax.value())
    lcd.setValueSingle(0)
    out = []
    th = threading.Thread(target=worker, args=(v, out), daemon=True)
    th.start(); th.join(30)
    assert out == [None], out
    settle(v)
    assert lcd.ax.value() == float(v)
# beyond a float, of any kind: refused on the calling thread, by name, the value kept
from decimal import Decimal
from fractions import Fraction
for v in (10 ** 400, -10 ** 400, Decimal("1e400"), Fraction(10 ** 400, 7), np.longdouble("-1e400")):
    for thread in (False, True):
        out = []
        if thread:
            th = threading.Thread(target=worker, args=(v, out), daemon=True)
            th.start(); th.join(30)
        else:
            worker(v, out)
        assert isinstance(out[0], ValueError) and str(out[0]).startswith("QvLCDNumber.setValueSingle: v "), out
        end = time.monotonic() + 0.3
        while time.monotonic() < end:
            app.processEvents()
        assert lcd.getValueSingle() == 10 ** 13 and lcd.ax.value() == 1e13
try:
    qv.QvLCDNumber(win, 0, 0, 100, 40, val=10 ** 400)
except ValueError as e:
    assert str(e).startswith("QvLCDNumber: val "), e
else:
    raise AssertionError("val=10**400 taken")
print("ok")
"""


def test_lcd_shows_ints_beyond_qt_int_and_refuses_beyond_a_float_in_the_caller():
    from tests.helpers import run_snippet

    code, out, err = run_snippet(LCD_BIG_INTS, timeout=120)
    assert code == 0 and out.strip() == "ok", err
    assert "Traceback" not in err, err
