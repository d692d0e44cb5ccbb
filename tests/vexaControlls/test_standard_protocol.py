"""Control protocol shared by the thin Tk controls: geometry, resize,
linked variable before callbacks, setters that never report."""
import tkinter as tk

import pytest

import vexa.vexaControlls as qv
from tests.helpers import place_of, release

# (class, extra constructor arguments)
PLACED = [
    (qv.QvButton, {}),
    (qv.QvHScale, {}),
    (qv.QvVScale, {}),
    (qv.QvEntry, {}),
    (qv.QvLabel, {}),
    (qv.QvProgress, {}),
    (qv.QvTimer, {}),
    (qv.QvSpinBox, {}),
    (qv.QvComboBox, {}),
    (qv.QvListBox, {}),
]


@pytest.mark.parametrize("cls,kw", PLACED, ids=[c.__name__ for c, _ in PLACED])
def test_geometry_truncated_and_resize_does_not_compound(win, tk_root, cls, kw):
    c = cls(win, 10.7, 20.9, 120.5, 40.2, **kw)
    tk_root.update()
    assert (c.x0, c.y0, c.w, c.h) == (10, 20, 120, 40)
    assert (c.ax.winfo_x(), c.ax.winfo_y()) == (10, 20)
    c.resize(1.5, 1.5)
    first = place_of(c.ax)
    c.resize(1.5, 1.5)
    assert place_of(c.ax) == first == (15, 30, 180, 60)
    c.resize(1, 1)
    assert place_of(c.ax) == (10, 20, 120, 40)


def test_constructed_scale_factors_are_the_base_of_resize(win):
    b = qv.QvButton(win, 10, 10, 50, 20, rx=2, ry=2)
    b.resize(1, 1)
    assert place_of(b.ax) == (20, 20, 100, 40)


def test_classes_have_plain_bases_and_no_docstrings():
    for name in ("QvColorBar", "QvHScale", "QvVScale", "QvButton", "QvHButtonGroup", "QvVButtonGroup", "QvEntry",
                 "QvLabel", "QvProgress", "QvTimer", "QvSpinBox", "QvComboBox", "QvListBox"):
        cls = getattr(qv, name)
        assert cls.__bases__ == (object,) and type(cls) is type
        assert cls.__doc__ is None


def test_linked_variable_is_set_before_the_first_callback(win, tk_root):
    s = qv.QvHScale(win, 10, 10, 300, 50)
    tk_root.update()
    dv = tk.DoubleVar(value=-1)
    s.var = dv
    seen = []
    s.addCallBackSingle(lambda v: seen.append((v, dv.get())))
    s.ax.set(37)
    s.ax.event_generate("<ButtonRelease-1>", x=5, y=5)
    assert seen[0][1] == seen[0][0] == s.getValueSingle()


@pytest.mark.parametrize("link", [0, True, False])
def test_int_or_bool_in_var_links_nothing(win, link):
    g = qv.QvHButtonGroup(win, 10, 10, 300, 40)
    g.var = link
    got = []
    g.addCallBackSingle(got.append)
    release(g.ax[1])
    assert got == [1] and g.var is link


def test_setters_report_nothing_and_leave_var(win):
    s = qv.QvHScale(win, 10, 10, 300, 50)
    dv = tk.DoubleVar(value=7)
    s.var = dv
    got = []
    s.addCallBackSingle(got.append)
    s.setValueSingle(150)
    assert s.getValueSingle() == 150 and s.ax.get() == 100
    assert got == [] and dv.get() == 7


def test_firing_rule_length_taken_once_and_raising_entry_ends_pass(win, tk_root):
    b = qv.QvButton(win, 10, 10, 80, 30)
    got = []

    def first(v):
        got.append(("first", v))
        b.addCallBackSingle(lambda v: got.append(("late", v)))

    b.addCallBackSingle(first)
    release(b.ax)
    assert got == [("first", 101)]
    release(b.ax)
    assert got == [("first", 101), ("first", 101), ("late", 101)]

    errors = []
    tk_root.report_callback_exception = lambda *a: errors.append(a[1])
    try:
        b2 = qv.QvButton(win, 10, 50, 80, 30)
        calls = []
        b2.addCallBackSingle(lambda v: 1 / 0)
        b2.addCallBackSingle(calls.append)
        release(b2.ax)
        release(b2.ax)
    finally:
        del tk_root.report_callback_exception
    assert calls == [] and len(errors) == 2 and isinstance(errors[0], ZeroDivisionError)


def test_layout_driver_rescales_registered_controls(win, tk_root):
    rs = qv.QvResize(1000, 700)
    b = qv.QvButton(win, 10, 20, 80, 30)
    g = qv.QvHButtonGroup(win, 100, 20, 300, 30)
    lb = qv.QvLabel(win, 10, 60, 40, 200, d=1)
    for c in (b, g, lb):
        rs.addQvWidget(c)
    rs.resize(1500, 1050)
    tk_root.update()
    assert place_of(b.ax) == (15, 30, 120, 45)
    assert [x.winfo_x() for x in g.ax] == [150, 300, 450]
    assert place_of(lb.canvas) == (15, 90, 60, 300)
