"""Spin box, combo box and list box under real Tk events."""
import tkinter as tk

import pytest

import vexa.vexaControlls as qv


def test_spinbox_step_reports_float_to_var_then_callbacks(win):
    s = qv.QvSpinBox(win, 10, 10, 100, 30)
    assert float(s.ax.get()) == 2
    dv = tk.DoubleVar(value=-1)
    s.var = dv
    got = []
    s.addCallBackSingle(lambda v: got.append((v, dv.get())))
    s.ax.invoke("buttonup")
    assert got == [(2.5, 2.5)]


def test_spinbox_integral_step_and_bounds(win):
    s = qv.QvSpinBox(win, 10, 10, 100, 30, step=1, mhigh=3)
    got = []
    s.addCallBackSingle(got.append)
    s.ax.invoke("buttonup")
    assert got == [3.0] and type(got[0]) is float and s.ax.get() == "3.0"
    s.ax.invoke("buttonup")  # at the upper bound: reported again
    assert got == [3.0, 3.0]


def test_spinbox_typing_setter_and_value_reread_per_entry(win):
    s = qv.QvSpinBox(win, 10, 10, 100, 30)
    got = []
    s.addCallBackSingle(lambda v: (got.append(v), s.setValueSingle(4)))
    s.addCallBackSingle(got.append)
    s.ax.delete(0, "end")
    s.ax.insert(0, "7.25")
    assert got == [] and s.getValueSingle() == 7.25
    s.setValueSingle(20)
    assert got == [] and s.ax.get() in ("20", "20.0") and s.getValueSingle() == 20.0
    s.ax.invoke("buttondown")
    assert got == [10.0, 4.0]
    s.ax.delete(0, "end")
    s.ax.insert(0, "abc")
    with pytest.raises(ValueError):
        s.getValueSingle()


def pick(combo, index):
    # what the drop-down list does when the user clicks a row
    combo.ax.current(index)
    combo.ax.event_generate("<<ComboboxSelected>>")


# txt, picked position, index reported, text reported
COMBOS = [
    ("1.Sin,2.Square,3.SawTooth,4.Random", 2, 2, "3.SawTooth"),
    ("A,B,A", 0, 2, "A"),  # equal items: the last one's index
    ("A,B,A", 2, 2, "A"),
    ("A, B", 1, 1, " B"),
]


@pytest.mark.parametrize("txt,pos,index,text", COMBOS)
def test_combo_pick_reports_var_index_then_text(win, txt, pos, index, text):
    c = qv.QvComboBox(win, 10, 10, 200, 30, txt=txt)
    iv = tk.IntVar(value=-1)
    c.var = iv
    got = []
    c.addCallBackString(lambda t: got.append(("s", t)))
    c.addCallBackSingle(lambda v: got.append(("n", v, iv.get())))
    pick(c, pos)
    assert got == [("n", index, index), ("s", text)]
    assert c.getValueSingle() == index and c.getValueString() == text


def choose_in_list(combo, row):
    # posts the drop-down list and releases the mouse on one of its rows
    t = combo.ax.tk
    lb = t.eval(f"ttk::combobox::PopdownWindow {combo.ax}") + ".f.l"
    t.eval(f"ttk::combobox::Post {combo.ax}")
    combo.ax.update()
    x, y, _, _ = map(int, t.call(lb, "bbox", row))
    t.call("event", "generate", lb, "<Motion>", "-x", x + 2, "-y", y + 2)
    t.call("event", "generate", lb, "<ButtonRelease-1>", "-x", x + 2, "-y", y + 2)
    combo.ax.update()


def test_combo_typing_setter_and_text_reread(win):
    c = qv.QvComboBox(win, 10, 10, 200, 30)
    assert c.ax.get() == "1.Sin"
    got = []
    c.addCallBackSingle(lambda v: (got.append(v), c.setValueSingle(3)))
    c.addCallBackSingle(got.append)
    c.addCallBackString(got.append)
    c.ax.set("typed")
    assert c.getValueSingle() == 0 and c.getValueString() == "1.Sin"
    c.setValueSingle(1)
    assert c.ax.get() == "2.Square" and got == [] and c.var == 0
    pick(c, 2)
    assert got == [2, 2, "4.Random"]  # numeric entries get the found index; text follows v


def test_combo_index_stays_within_items(win):
    c = qv.QvComboBox(win, 10, 10, 200, 30)
    for bad in (4, -1, 10):
        with pytest.raises((IndexError, tk.TclError)):
            c.setValueSingle(bad)
        assert c.getValueSingle() == 0
    c.setValueSingle(3)
    c.updateItems("a,b,c,d,e")
    assert c.ax.get() == "d" and c.getValueSingle() == 3 and c.M == 5
    got = []
    c.addCallBackSingle(got.append)
    c.updateItems("only")
    assert c.l1 == ["only"] and c.getValueSingle() == 0 and c.ax.get() == "only"
    assert c.getValueString() == "only" and got == []


def select_row(lb, row):
    lb.ax.update()
    x, y, w, h = lb.ax.bbox(row)
    lb.ax.event_generate("<ButtonPress-1>", x=x + 2, y=y + 2)
    lb.ax.event_generate("<ButtonRelease-1>", x=x + 2, y=y + 2)


def test_listbox_reports_every_click_varx_first(win):
    lb = qv.QvListBox(win, 10, 10, 200, 150)
    assert lb.ax.curselection() == (0,)
    iv = tk.IntVar(value=-1)
    lb.varx = iv
    got = []
    lb.addCallBackString(lambda t: got.append(("s", t)))
    lb.addCallBackSingle(lambda v: got.append(("n", v, iv.get())))
    select_row(lb, 2)  # the first selection is reported too
    assert got == [("n", 2, 2), ("s", "3.SawTooth")]
    select_row(lb, 1)
    assert got[2:] == [("n", 1, 1), ("s", "2.Square")]
    assert lb.getValueSingle() == 1 and lb.getValueString() == "2.Square"
    assert isinstance(lb.var, tk.StringVar)


# control, height, the user's choice of a row, linked variable
EQUAL_ITEMS = [
    (qv.QvComboBox, 30, choose_in_list, "var"),
    (qv.QvListBox, 150, select_row, "varx"),
]


@pytest.mark.parametrize("cls,h,choose,linked", EQUAL_ITEMS, ids=["combo", "listbox"])
def test_equal_items_report_the_last_of_them(win, cls, h, choose, linked):
    c = cls(win, 10, 10, 200, h, txt="X,Y,X")
    iv = tk.IntVar(value=-1)
    setattr(c, linked, iv)
    got = []
    c.addCallBackSingle(got.append)
    c.addCallBackString(got.append)
    for row in (0, 1, 2, 0):
        choose(c, row)
    assert got == [2, "X", 1, "Y", 2, "X", 2, "X"]
    assert iv.get() == 2 and c.getValueSingle() == 2 and c.getValueString() == "X"


def test_listbox_empty_selection_event_is_ignored(win, tk_root):
    lb = qv.QvListBox(win, 10, 10, 200, 150)
    got = []
    lb.addCallBackSingle(got.append)
    errors = []
    tk_root.report_callback_exception = lambda *a: errors.append(a[1])
    try:
        lb.ax.selection_clear(0, "end")
        lb.ax.event_generate("<<ListboxSelect>>")
    finally:
        del tk_root.report_callback_exception
    assert got == [] and errors == [] and lb.getValueSingle() == 0


def test_listbox_setter_and_update(win):
    lb = qv.QvListBox(win, 10, 10, 200, 150, txt="")
    assert lb.M == 1 and lb.ax.get(0) == ""
    lb = qv.QvListBox(win, 10, 10, 200, 150)
    got = []
    lb.addCallBackSingle(got.append)
    lb.setValueSingle(2)
    assert lb.ax.curselection() == (2,) and lb.getValueString() == "3.SawTooth" and got == []
    for bad, exc, msg in ((4, IndexError, "index out of range"), (1e308, IndexError, "index out of range"),
                          ("abc", TypeError, "setValueSingle: v must be an index")):
        with pytest.raises(exc, match=msg):
            lb.setValueSingle(bad)
        assert lb.getValueSingle() == 2 and lb.ax.curselection() == (2,)  # a refusal keeps value and selection
    lb.updateItems("x,y,z,w")
    assert lb.ax.get(0, "end") == ("x", "y", "z", "w") and lb.ax.curselection() == ()
    assert lb.getValueSingle() == 2
    lb.updateItems("p,q")
    assert lb.getValueSingle() == 0 and lb.ax.curselection() == (0,) and lb.getValueString() == "p"
    assert lb.var.get() in ("p q", "('p', 'q')")
    assert got == []
