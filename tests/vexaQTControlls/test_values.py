"""Scroll-bar scales, sliders, the spin box and the dial: whole-number
positions, reports on real changes only, user key steps and actions, style
sheets, geometry."""
import textwrap

import pytest
from PyQt5.QtCore import Qt
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QAbstractSlider

from .conftest import geom

# class, widget class name, reflected (shown value = mlow + mhigh - position)
INTEGER = [
    ("QvHScale", "QScrollBar", False),
    ("QvVScale", "QScrollBar", True),
    ("QvHSlider", "QSlider", False),
    ("QvVSlider", "QSlider", False),
    ("QvKnob", "QDial", False),
]
IDS = [c[0] for c in INTEGER]


def recorded(control):
    got = []
    control.addCallBackSingle(got.append)
    return got


@pytest.mark.parametrize("name, widget, reflected", INTEGER, ids=IDS)
def test_defaults_construct_at_ten_without_a_report(qv, qwin, name, widget, reflected):
    c = getattr(qv, name)(qwin, 10, 20, 200, 30)
    assert type(c.ax).__name__ == widget and c.ax.parent() is qwin
    assert (c.ax.minimum(), c.ax.maximum(), c.ax.singleStep()) == (0, 100, 1)
    assert c.callBack1 == [] and geom(c.ax) == (10, 20, 200, 30) and not hasattr(c, "value")
    assert c.ax.value() == (90 if reflected else 10) and c.getValueSingle() == 10


@pytest.mark.parametrize("name, widget, reflected", INTEGER, ids=IDS)
def test_setter_reports_real_changes_at_the_nearest_int(qv, qwin, name, widget, reflected):
    c = getattr(qv, name)(qwin, 0, 0, 200, 30)
    got = recorded(c)
    c.addCallBackSingle(lambda v: got.append(-v))
    c.setValueSingle(30)
    assert got == [30, -30] and c.getValueSingle() == 30
    assert c.ax.value() == (70 if reflected else 30)
    c.setValueSingle(30)  # no change, no report
    c.setValueSingle(30.4)
    assert got == [30, -30]
    c.setValueSingle(30.6)
    assert got[-2:] == [31, -31] and c.getValueSingle() == 31
    c.setValueSingle(150)  # the widget keeps its range
    assert got[-2:] == [100, -100] and c.ax.value() == (0 if reflected else 100)
    assert c.value == c.ax.value()  # the raw position


# a key and the value it reports from 50 (scroll bars step against the arrow keys)
KEYS = {"QvHScale": (Qt.Key_Right, 49), "QvVScale": (Qt.Key_Down, 49), "QvHSlider": (Qt.Key_Right, 51),
        "QvVSlider": (Qt.Key_Up, 51), "QvKnob": (Qt.Key_Up, 51)}


@pytest.mark.parametrize("name, widget, reflected", INTEGER, ids=IDS)
def test_user_steps_report(qv, qwin, name, widget, reflected):
    c = getattr(qv, name)(qwin, 0, 0, 200, 200)
    got = recorded(c)
    c.ax.triggerAction(QAbstractSlider.SliderSingleStepAdd)
    c.ax.triggerAction(QAbstractSlider.SliderToMaximum)
    assert got == ([9, 0] if reflected else [11, 100])
    c.setValueSingle(50)
    key, value = KEYS[name]
    QTest.keyClick(c.ax, key)
    QTest.keyClick(c.ax, Qt.Key_Home)
    assert got[-2:] == [value, 100 if reflected else 0]  # Home: the scroll bar's top


@pytest.mark.parametrize("name", ["QvHScale", "QvVScale", "QvHSlider", "QvVSlider"])
@pytest.mark.parametrize("low, high, step", [(0, 5, 1), (0, 50, 1), (0, 1000, 10), (-250, 250, 5), (0.4, 9.6, 1)])
def test_fractional_steps_and_limits_become_ints(qv, qwin, name, low, high, step):
    c = getattr(qv, name)(qwin, 0, 0, 200, 30, mlow=low, mhigh=high, val=2)
    assert (c.ax.minimum(), c.ax.maximum(), c.ax.singleStep()) == (round(low), round(high), step)


def test_a_callback_added_in_a_pass_runs_from_the_next_change(qv, qwin):
    s = qv.QvHScale(qwin, 0, 0, 200, 30)
    got = []
    s.addCallBackSingle(lambda v: (got.append(v), s.addCallBackSingle(lambda w: got.append(-w))))
    s.setValueSingle(20)
    assert got == [20]
    s.setValueSingle(21)
    assert got == [20, 21, -21]


def test_vertical_scale_reflects_its_own_limits(qv, qwin):
    s = qv.QvVScale(qwin, 0, 0, 20, 200, mlow=-10, mhigh=30, val=0)
    assert (s.v1, s.v2, s.ax.value()) == (-10, 30, 20)
    got = recorded(s)
    s.setValueSingle(25)
    assert s.ax.value() == -5 and got == [25] and s.getValueSingle() == 25


def test_spin_box(qv, qwin):
    sp = qv.QvSpinBox(qwin, 10, 20, 80, 30)
    assert (sp.ax.minimum(), sp.ax.maximum(), sp.ax.singleStep(), sp.getValueSingle()) == (0, 10, 1, 2)
    assert sp.ax.alignment() == Qt.AlignCenter and sp.ax.font().pointSize() == 11 and sp.bg == "#ccffcc"
    assert not hasattr(sp, "value")
    got = recorded(sp)
    QTest.keyClick(sp.ax, Qt.Key_Up)  # the 0.5 step moves by 1
    sp.setValueSingle(3)
    sp.setValueSingle(7)
    sp.setValueSingle(12)
    assert got == [3, 7, 10] and sp.value == 10
    sp.ax.stepBy(-4)
    assert got[-1] == 6
    big = qv.QvSpinBox(qwin, 0, 0, 80, 30, val=20.5, step=2.5, mlow=-0.6, mhigh=99.5, fsize=9.7)
    assert (big.ax.minimum(), big.ax.maximum(), big.ax.singleStep(), big.getValueSingle()) == (-1, 100, 2, 20)
    assert big.ax.font().pointSize() == 10


def test_dial_notches_and_no_wrapping(qv, qwin):
    k = qv.QvKnob(qwin, 0, 11, 100, 100, cf="#ff0000", txt="x", fsize=30, ry=1.5)
    assert k.ax.notchesVisible() and not k.ax.wrapping() and k.bg == "#004466"
    assert geom(k.ax) == (0, 16, 100, 150)
    got = recorded(k)
    k.setValueSingle(95)
    for _ in range(10):
        k.ax.triggerAction(QAbstractSlider.SliderSingleStepAdd)
    assert got == [95, 96, 97, 98, 99, 100] and k.getValueSingle() == 100
    k.resize(2, 2)
    k.resize(2, 2)
    assert geom(k.ax)[:2] == (0, 32)


SP16, SP10 = " " * 16, " " * 10
SHEETS = {
    "QvHScale": SP16.join([
        "QScrollBar:horizontal{border:0px solid #FFFFFF;padding-left:20px;padding-right:20px;;}",
        "QScrollBar::handle:horizontal{background:#004400;min-width:15; border:1px solid #999999;}",
        "QScrollBar::sub-line:horizontal{width:20px;subcontrol-position:left;}",
        "QScrollBar::add-line:horizontal{width:20px;subcontrol-position:right;}",
        "QScrollBar::add-page:horizontal{background:#aaaaaa;}",
        "QScrollBar::sub-page:horizontal{background:#008800;}"]),
    "QvVScale": SP16.join([
        "QScrollBar:vertical{border:0px solid #FFFFFF;padding-top:20px;padding-bottom:20px;}",
        "QScrollBar::handle:vertical{background:#004400;min-height:15; border:1px solid #999999;}",
        "QScrollBar::sub-line:vertical{height:20px;subcontrol-position:top;}",
        "QScrollBar::add-line:vertical{height:20px;subcontrol-position:bottom;}",
        "QScrollBar::add-page:vertical{background:#008800;}",
        "QScrollBar::sub-page:vertical{background:#aaaaaa;}"]),
    "QvHSlider": SP10.join([
        "QSlider::groove:horizontal{ height: 8px; background: #444444;}",
        "QSlider::handle:horizontal{ border-radius: 10px; width: 12px; margin: -5px -1px; background: #880000; }",
        "QSlider::sub-page:horizontal{height: 8px; background: #008800}"]),
    "QvVSlider": SP10.join([
        "QSlider::groove:vertical{ width: 8px; top: 5px; bottom: 5px; background: #008800;}",
        "QSlider::handle:vertical{ border-radius: 10; height:  12; margin: -1px -5px; background: #880000; }",
        "QSlider::sub-page:vertical{background: #444444}"]),
    "QvSpinBox": "QSpinBox{ background-color : #ccffcc; color: #000000; }",
    "QvKnob": "QDial{background-color: #004466;}",
}
# The classes whose own method builds that sheet.
BUILDERS = {"QvHScale": "hsliderCss", "QvVScale": "vsliderCss", "QvHSlider": "hsliderCss", "QvVSlider": "vsliderCss"}


@pytest.mark.parametrize("name", sorted(SHEETS))
def test_default_sheets_equal_the_templates(qv, qwin, name):
    c = getattr(qv, name)(qwin, 0, 0, 200, 30)
    assert c.ax.styleSheet() == SHEETS[name]
    c.setStyleSheet("QWidget{}")
    assert c.ax.styleSheet() == "QWidget{}"
    if name in BUILDERS:
        assert getattr(c, BUILDERS[name])() == SHEETS[name]


def test_sheet_colours_fill_in_order(qv, qwin):
    s = qv.QvHScale(qwin, 0, 0, 200, 30, cb="#yy", cf="red")
    assert "handle:horizontal{background:#aaaaaa;" in s.hsliderCss()  # "#yy" put in for "#xx" is filled again
    v = qv.QvVSlider(qwin, 0, 0, 30, 200, cb="#111111", cf="#222222", cf1="#333333")
    assert v.vsliderCss().index("#333333") < v.vsliderCss().index("#222222") < v.vsliderCss().index("#111111")
    with pytest.raises(TypeError):
        qv.QvSpinBox(qwin, 0, 0, 80, 30, cf=3)


def test_a_raising_callback_ends_the_pass_and_the_application_lives(snippet):
    rc, out, err = snippet(textwrap.dedent("""
        from PyQt5.QtWidgets import QApplication, QWidget, QAbstractSlider
        import vexa.vexaQTControlls as qv
        app = QApplication([])
        w = QWidget(); w.show()
        got = []
        def boom(v):
            raise ValueError("raised by a callback")
        for s in (qv.QvHScale(w, 0, 0, 200, 20), qv.QvVScale(w, 0, 30, 20, 200)):
            s.addCallBackSingle(got.append); s.addCallBackSingle(boom); s.addCallBackSingle(got.append)
            s.setValueSingle(40)
            s.ax.triggerAction(QAbstractSlider.SliderSingleStepAdd)
        print("got", got, "survived")
    """))
    assert rc == 0, err
    assert "got [40, 41, 40, 39] survived" in out
    assert err.count("Traceback") == 4 and "ValueError: raised by a callback" in err
