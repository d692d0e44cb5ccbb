"""A value of the wrong kind given to a Qt control is refused before anything
is stored or drawn, with a message naming the call, the argument and what it
must be; values the controls read in their own way (a lamp's other states, a
label's text, a display's text) keep their reading."""
import numpy as np
import pytest
from PyQt5.QtGui import QImage

T = np.arange(50) * 0.01
X = np.sin(T * 9)


def state(control):
    return {k: repr(v) for k, v in vars(control).items()}


def picture(widget):
    return widget.grab().toImage().convertToFormat(QImage.Format_ARGB32)


# (what, make the control, the call, exception, message)
MISTAKES = [
    ("gauge text", "QvGauge(w, 0, 0, 200, 200)", lambda c: c.setValueSingle("50"), TypeError,
     r"^QvGauge\.setValueSingle: v must be a number, not str \('50'\)$"),
    ("gauge None", "QvGauge(w, 0, 0, 200, 200)", lambda c: c.setValueSingle(None), TypeError,
     r"^QvGauge\.setValueSingle: v must be a number, not NoneType"),
    ("gauge list", "QvGauge(w, 0, 0, 200, 200)", lambda c: c.setValueSingle([1, 2]), TypeError,
     r"^QvGauge\.setValueSingle: v must be a number, not list"),
    ("gauge nan", "QvGauge(w, 0, 0, 200, 200)", lambda c: c.setValueSingle(float("nan")), ValueError,
     r"^QvGauge\.setValueSingle: v must be a finite number"),
    ("ruler text", "QvRuler(w, 0, 0, 100, 230)", lambda c: c.setValueSingle("4"), TypeError,
     r"^QvRuler\.setValueSingle: v "),
    ("painted knob text", "QvGKnob(w, 0, 0, 150, 150)", lambda c: c.setValueSingle("4"), TypeError,
     r"^QvGKnob\.setValueSingle: v "),
    ("entry text", "QvEntry(w, 0, 0, 100, 30)", lambda c: c.setValueSingle("1.5"), TypeError,
     r"^QvEntry\.setValueSingle: v must be a number, not str \('1\.5'\)$"),
    ("label int", "QvLabel(w, 0, 0, 100, 30)", lambda c: c.setValueString(42), TypeError,
     r"^QvLabel\.setValueString: v must be text \(a str\), not int \(42\)$"),
    ("text box int", "QvText(w, 0, 0, 100, 60)", lambda c: c.setValueString(2), TypeError,
     r"^QvText\.setValueString: v must be text"),
    ("progress text", "QvProgress(w, 0, 0, 200, 30)", lambda c: c.setValueSingle("2"), TypeError,
     r"^QvProgress\.setValueSingle: v "),
    ("combo text", "QvComboBox(w, 0, 0, 200, 30)", lambda c: c.setValueSingle("2"), TypeError,
     r"^QvComboBox\.setValueSingle: v "),
    ("radio text", "QvRadioBut(w, 0, 0, 200, 120)", lambda c: c.setValueSingle("2"), TypeError,
     r"^QvRadioBut\.setValueSingle: v "),
    ("timer text", "QvTimer(w, 0, 0, 100, 30)", lambda c: c.setValueSingle("2"), TypeError,
     r"^QvTimer\.setValueSingle: v "),
    ("monitor width text", "QvMonitor(w, 0, 0, 300, 200)", lambda c: c.setXWidth("2"), TypeError,
     r"^QvMonitor\.setXWidth: v "),
    ("monitor text samples", "QvMonitor(w, 0, 0, 300, 200)", lambda c: c.setValue2D1(T, "abc"), TypeError,
     r"^QvMonitor\.setValue2D1: y must be an array"),
    ("sub-plot text times", "QvSubPlot(w, 0, 0, 300, 200)", lambda c: c.setValue2D1("abc", X), TypeError,
     r"^QvSubPlot\.setValue2D1: t must be an array"),
    ("plot text step", "QvPlot(w, 0, 0, 300, 200)", lambda c: c.setValue2DX("0.01", X), TypeError,
     r"^QvPlot\.setValue2DX: dx must be a number, not str"),
    ("plot number for samples", "QvPlot(w, 0, 0, 300, 200)", lambda c: c.setValue2D(T, "abc"), TypeError,
     r"^QvPlot\.setValue2D: x must be an array"),
    ("plot text limit", "QvPlot(w, 0, 0, 300, 200)", lambda c: c.setXlim("0", "1"), TypeError,
     r"^QvPlot\.setXlim: tt1 "),
    ("figure text", "QvFigure(w, 0, 0, 300, 200)", lambda c: c.setValueFig("fig"), TypeError,
     r"^QvFigure\.setValueFig: fig must be a matplotlib Figure, not str"),
    ("layout text size", "QvResize(800, 600)", lambda c: c.resize("800", 600), TypeError,
     r"^QvResize\.resize: w must be a number, not str"),
    ("text resize", "QvButton(w, 0, 0, 100, 30)", lambda c: c.resize("2", 1), TypeError,
     r"^QvButton\.resize: rx "),
]


@pytest.mark.parametrize("make, call, exc, msg", [m[1:] for m in MISTAKES], ids=[m[0] for m in MISTAKES])
def test_a_refusal_names_the_call_and_changes_nothing(qv, qwin, qapp, make, call, exc, msg):
    control = eval(make, {"w": qwin}, vars(qv))
    if make.startswith("QvPlot("):  # a curve shown
        control.setValue2DX(0.01, X)
    qapp.processEvents()
    before, shown = state(control), picture(qwin)
    with pytest.raises(exc, match=msg):
        call(control)
    qapp.processEvents()
    assert state(control) == before
    assert picture(qwin) == shown


@pytest.mark.parametrize("make, msg", [
    ("QvGauge(w, 0, 0, 200, 200, mlow='0')", r"^QvGauge: mlow must be a number, not str \('0'\)$"),
    ("QvGauge(w, 0, 0, 200, 200, val=None)", r"^QvGauge: val must be a number, not NoneType"),
    ("QvKnob(w, 0, 0, 100, 100, mlow='0', mhigh='100')", r"^QvKnob: mlow must be a number"),
    ("QvHScale(w, 0, 0, 200, 30, mhigh='100')", r"^QvHScale: mhigh must be a number"),
    ("QvLabel(w, 0, 0, 100, 30, txt=5)", r"^QvLabel: txt must be text"),
    ("QvButton(w, '10', 0, 100, 30, rx=2)", r"^QvButton: x0 must be a number"),
], ids=["gauge low", "gauge value", "knob range", "scale high", "label text", "text geometry"])
def test_a_constructor_refuses_before_it_makes_a_widget(qv, qwin, qapp, make, msg):
    children = len(qwin.children())
    with pytest.raises(TypeError, match=msg):
        eval(make, {"w": qwin}, vars(qv))
    qapp.processEvents()
    assert len(qwin.children()) == children


def test_readings_the_controls_give_stay(qv, qwin, qapp):
    lamp = qv.QvLamp(qwin, 0, 0, 60, 60)
    lamp.setValueSingle("2")  # any other state: no lamp
    image = picture(lamp)
    assert lamp.v == "2"
    assert all(image.pixelColor(x, y).alpha() == 0 for x in range(0, 60, 5) for y in range(0, 60, 5))
    label = qv.QvLabel(qwin, 0, 100, 100, 30)
    label.setValueSingle(None)
    assert (label.getValueString(), label.ax.text()) == ("None", "None")
    lcd = qv.QvLCDNumber(qwin, 0, 200, 100, 30)
    lcd.setValueSingle("12")
    assert lcd.getValueSingle() == "12" and lcd.ax.intValue() == 12


@pytest.mark.parametrize("value", [None, [1], b"12"])
def test_a_display_refusing_a_value_keeps_the_old_one(qv, qwin, value):
    lcd = qv.QvLCDNumber(qwin, 0, 0, 100, 30)
    lcd.setValueSingle(7)
    with pytest.raises(TypeError, match=r"^QvLCDNumber\.setValueSingle: v must be a number or text \(a str\), not "):
        lcd.setValueSingle(value)
    assert lcd.getValueSingle() == 7 and lcd.ax.intValue() == 7


def test_chart_data_takes_what_numpy_takes(qv, qwin, qapp):
    # A list or a tuple draws the curve an array draws.
    a = qv.QvPlot(qwin, 0, 0, 300, 200)
    b = qv.QvPlot(qwin, 0, 0, 300, 200)
    a.setValue2DX(0.01, X)
    b.setValue2DX(0.01, list(X))
    assert np.array_equal(a.ax.lines[0].get_ydata(), b.ax.lines[0].get_ydata())
    b.setValue2D(tuple(T), list(X))
    assert np.array_equal(b.ax.lines[0].get_xdata(), T)


def test_a_refused_call_leaves_a_running_timer_running(qv, qwin, qapp):
    from tests.helpers import qpump, wait_until

    t = qv.QvTimer(qwin, 0, 0, 100, 30, msec=5)
    t.setValueSingle(0)
    for bad in ("2", None, float("nan")):
        with pytest.raises((TypeError, ValueError), match=r"^QvTimer\.setValueSingle: v "):
            t.setValueSingle(bad)
    assert t.st == 1 and t.timer.isActive()
    assert wait_until(lambda: t.sum >= 3, lambda: qpump(qapp, 10))
    t.setValueSingle(1)
    assert not t.timer.isActive()
