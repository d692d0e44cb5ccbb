"""Push button, scales, button groups and entry under real Tk events."""
import tkinter as tk

import pytest

import vexa.vexaControlls as qv

from tests.helpers import release


def test_button_reports_val_on_release_only(win):
    b = qv.QvButton(win, 10, 10, 80, 30, val=7)
    b.ax.update()
    got = []
    b.addCallBackSingle(got.append)
    b.addCallBackSingle(got.append)
    b.ax.event_generate("<Enter>")
    b.ax.event_generate("<ButtonPress-1>", x=5, y=5)
    assert got == []
    # released outside the button: still reported
    b.ax.event_generate("<ButtonRelease-1>", x=500, y=500)
    assert got == [7, 7]
    b.ax.invoke()  # keyboard-style activation: no command, no report
    assert got == [7, 7]
    assert b.ax.cget("font") in ("Arial 12", "{Arial} 12")


def test_button_without_callbacks(win):
    b = qv.QvButton(win, 10, 10, 80, 30)
    release(b.ax)
    assert b.v == 101 and b.callBack == []


@pytest.mark.parametrize("mlow,mhigh,res", [(0, 100, 1.0), (0, 1, 0.01), (-5, 5, 0.1)])
def test_scale_resolution(win, mlow, mhigh, res):
    s = qv.QvHScale(win, 10, 10, 300, 50, mlow=mlow, mhigh=mhigh, val=mlow)
    assert float(s.ax.cget("resolution")) == pytest.approx(res)


def test_scale_defaults_and_unrounded_initial_value(win):
    s = qv.QvHScale(win, 10, 10, 300, 50, val=10.3)
    assert s.getValueSingle() == 10.3 and s.ax.get() == 10
    assert (s.vmin, s.vmax) == (0, 100)


def test_vscale_drag_to_bottom_reports_upper_end(win, tk_root):
    s = qv.QvVScale(win, 10, 10, 60, 300)
    tk_root.update()
    got = []
    s.addCallBackSingle(got.append)
    x, y = s.ax.coords()
    s.ax.event_generate("<ButtonPress-1>", x=x, y=y)
    s.ax.event_generate("<B1-Motion>", x=x, y=400, state=256)
    s.ax.event_generate("<ButtonRelease-1>", x=x, y=400, state=256)
    assert got == [100] and s.getValueSingle() == 100


def test_scale_background_from_parent(win):
    win.configure(bg="#123456")
    s = qv.QvHScale(win, 10, 10, 300, 50)
    win.configure(bg="#654321")
    assert s.ax.cget("bg") == "#123456"


# txt, val, index of the pressed button, expected report
GROUPS = [
    ("Start,Stop,File", 0, 1, 1),
    ("Start,Stop,File", 10, 2, 12),
    ("A,B,A", 0, 0, 2),  # equal captions: the last one's index
    ("A,B,A", 0, 2, 2),
    ("A,B,A", 5, 0, 7),
    ("A,B,A", 5, 1, 6),
    ("", 0, 0, 0),
    ("A,B,", 0, 2, 2),
]


@pytest.mark.parametrize("txt,val,pressed,report", GROUPS)
def test_button_group_reports_pressed_index_plus_offset(win, txt, val, pressed, report):
    g = qv.QvHButtonGroup(win, 10, 10, 300, 40, txt=txt, val=val)
    iv = tk.IntVar(value=-1)
    g.var = iv
    got = []
    g.addCallBackSingle(lambda v: got.append((v, iv.get())))
    assert g.getValueSingle() == val
    release(g.ax[pressed])
    assert got == [(report, report)]
    assert g.vv == report - val and g.getValueSingle() == report


def test_button_group_relabelled_button_falls_back_to_caption(win):
    g = qv.QvHButtonGroup(win, 10, 10, 300, 40)
    g.ax[2].configure(text="Start")
    got = []
    g.addCallBackSingle(got.append)
    release(g.ax[2])
    g.ax[1].configure(text="Other")
    release(g.ax[1])
    assert got == [0, 0]


def test_button_group_captions_and_layout(win, tk_root):
    g = qv.QvHButtonGroup(win, 10, 10, 200, 40, txt="Start, Stop")
    assert [b.cget("text") for b in g.ax] == ["Start", " Stop"]
    col = qv.QvVButtonGroup(win, 300, 10, 80, 90)
    tk_root.update()
    assert [(b.winfo_x(), b.winfo_y(), b.winfo_width(), b.winfo_height()) for b in col.ax] == [
        (300, 10, 80, 30), (300, 40, 80, 30), (300, 70, 80, 30)]
    row = qv.QvHButtonGroup(win, 0, 200, 200, 30)
    tk_root.update()
    assert [b.winfo_x() for b in row.ax] == [0, 67, 133]
    row.resize(2, 2)
    once = [b.place_info() for b in row.ax]
    row.resize(2, 2)
    assert [b.place_info() for b in row.ax] == once
    tk_root.update()
    assert [b.winfo_x() for b in row.ax] == [0, 133, 267]


def commit(entry, tk_root, text):
    entry.ax.delete(0, "end")
    entry.ax.insert(0, text)
    entry.ax.focus_force()
    tk_root.update()
    entry.ax.event_generate("<Return>")


# typed text, numeric report (None: none)
ENTRIES = [
    ("12", 12.0),
    (" 2.5e3 ", 2500.0),
    ("abc", None),
    ("1j", None),
    ("2+3j", None),
    ("(2)", None),
    ("", None),
    ("inf", float("inf")),
]


@pytest.mark.parametrize("text,num", ENTRIES)
def test_entry_commit_text_first_then_number(win, tk_root, text, num):
    e = qv.QvEntry(win, 10, 10, 200, 30)
    got = []
    e.addCallBackSingle(lambda v: got.append(("n", v)))
    e.addCallBackString(lambda t: got.append(("s", t)))
    commit(e, tk_root, text)
    expected = [("s", text)] + ([("n", num)] if num is not None else [])
    assert got == expected
    assert e.data == text
    assert e.getValueSingle() == (num if num is not None else False)


def test_entry_getters_read_uncommitted_text_and_setters_are_silent(win, tk_root):
    e = qv.QvEntry(win, 10, 10, 200, 30)
    assert e.getValueString() == "0" and e.getValueSingle() == 0.0
    got = []
    e.addCallBackSingle(got.append)
    e.addCallBackString(got.append)
    e.ax.insert("end", "7")
    assert got == [] and e.getValueString() == "07" and e.data == "07"
    e.setValueSingle(1234567)
    assert e.ax.get() == "1.23457e+06" and e.getValueSingle() == 1234570.0
    e.setValueString("hello")
    assert e.ax.get() == "hello" and got == []
    with pytest.raises(ValueError):
        e.setValueSingle("x")
    assert e.ax.get() == "hello"
    commit(e, tk_root, e.ax.get())
    assert got == ["hello"]
    assert e.isNumber("1j") is True and e.isNumber("z") is False
    with pytest.raises(TypeError):
        e.isNumber(None)


@pytest.mark.parametrize("v,shown", [(3.14159265, "3.14159"), (1000000, "1e+06"), (0.0001, "0.0001"),
                                     (0.00001, "1e-05"), (2.0, "2")])
def test_entry_number_format(win, v, shown):
    e = qv.QvEntry(win, 10, 10, 200, 30)
    e.setValueSingle(v)
    assert e.ax.get() == shown == e.data
