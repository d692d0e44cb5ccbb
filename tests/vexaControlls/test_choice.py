"""Choice groups, option menu, menu button, notebook and tab pages under real
Tk events; the place of the fourteen choice, toggle and menu classes in the
module."""
import tkinter as tk
from tkinter import ttk

import pytest

import vexa.vexaControlls as qv

from tests.helpers import place_of, release

CLASSES = {
    # class: its operations in order
    "QvRadioBut": ["__init__", "sel", "getValueSingle", "getValueString", "addCallBackSingle",
                   "addCallBackString", "resize"],
    "QvCheckButton": ["__init__", "sel", "getValueSingle", "getValueString", "addCallBackSingle",
                      "addCallBackString", "resize"],
    "QvSwitch": ["__init__", "drawButton", "mouseDown", "addCallBackSingle", "resize"],
    "QvDigital": ["__init__", "getStr", "setValueSingle", "getValueSingle", "resize"],
    "QvTab": ["__init__", "setInner", "addCallBackSingle", "setPage"],
    "QvNoteBook": ["__init__", "tab_change", "setPage", "addCallBackString", "resize"],
    "QvInfo": ["__init__", "mouseDown", "setValueString"],
    "QvMenuBut": ["__init__", "setInner", "getValueSingle", "addCallBackSingle"],
    "QvOptionMenu": ["__init__", "setInner", "getValueSingle", "addCallBackSingle", "getValueString",
                     "updateItems", "addCallBackString", "resize"],
    "QvLamp": ["__init__", "drawLamp", "setValueSingle", "setValueColor", "resize"],
    "QvGButton": ["__init__", "mouseUp", "addCallBackSingle", "resize"],
    "QvList": ["__init__", "setItems", "getItems", "resize"],
    "QvFileBut": ["__init__", "setInner", "getValueString", "addCallBackString", "resize"],
    "QvScript": ["__init__", "on_modify", "setValueString", "getValueString", "doScript", "resize"],
}


def test_classes_are_plain_with_their_operations_in_order():
    for name, ops in CLASSES.items():
        cls = getattr(qv, name)
        assert cls.__bases__ == (object,) and type(cls) is type and cls.__doc__ is None
        assert [k for k in vars(cls) if not k.startswith("__") or k == "__init__"] == ops, name


def test_classes_stand_at_their_rows_of_the_module():
    names = list(vars(qv))
    pos = names.index
    run = ["QvRadioBut", "QvCheckButton", "QvSwitch", "QvDigital", "QvTab", "QvNoteBook", "QvInfo", "QvMenuBut",
           "QvOptionMenu", "QvLamp", "QvGButton", "QvList"]
    assert [pos(n) for n in run] == sorted(pos(n) for n in run)
    assert pos("QvPlot") < pos(run[0]) and pos(run[-1]) < pos("QvSize")
    assert pos("QvImage") < pos("QvFileBut") < pos("QvSubImages") < pos("QvScript")


# ---------------------------------------------------------------- choice groups

@pytest.fixture
def placed(monkeypatch):
    """Records the keywords every radio button and check box is placed with
    (Tk itself rounds what place_info reports)."""
    log = []
    for cls in (tk.Radiobutton, tk.Checkbutton):
        def rec(self, _orig=cls.place, **kw):
            log.append(kw)
            _orig(self, **kw)
        monkeypatch.setattr(cls, "place", rec)
    return log


# (x0, y0, w, h, txt, d) -> (x, y, width, height) of each button, unrounded
GROUP_LAYOUTS = [
    ((10, 20, 100, 80, "A,B,C,D", 0), [(10, 20 + 20 * i, 100, 21.0) for i in range(4)]),
    ((10, 20, 100, 100, "A,B,C", 0), [(10, 20 + i * (100 / 3), 100, 100 / 3 + 1) for i in range(3)]),
    ((10, 20, 90, 40, "A,B,C", 1), [(10 + i * 30.0, 20, 31.0, 40) for i in range(3)]),
    ((10, 20, 90, 40, "", 0), [(10, 20.0, 90, 41.0)]),
]


@pytest.mark.parametrize("cls", [qv.QvRadioBut, qv.QvCheckButton])
@pytest.mark.parametrize("args,want", GROUP_LAYOUTS)
def test_group_layout(win, placed, cls, args, want):
    x0, y0, w, h, txt, d = args
    g = cls(win, x0, y0, w, h, txt=txt, d=d)
    got = [(p["x"], p["y"], p["width"], p["height"]) for p in placed]
    assert got == pytest.approx(want)
    assert len(g.ax) == g.M == len(want) and g.l1 == txt.split(",")
    assert [b.cget("text") for b in g.ax] == g.l1
    assert g.getValueSingle() == 0 and g.getValueString() == g.l1[0]
    assert isinstance(g.var, tk.IntVar) and g.var.get() == 0 and g.callBack == g.callBack1 == []


@pytest.mark.parametrize("cls", [qv.QvRadioBut, qv.QvCheckButton])
def test_group_other_direction_places_nothing(win, cls):
    g = cls(win, 10, 20, 100, 80, d=2)
    g.resize(2, 2)
    assert all(b.place_info() == {} for b in g.ax)


def test_group_scaled_at_construction_is_the_base_of_resize(win, placed):
    g = qv.QvRadioBut(win, 10, 20, 100, 80, rx=1.5)
    assert (g.x0, g.w) == (15, 150)
    placed.clear()
    g.resize(2, 1)
    assert {p["x"] for p in placed} == {30}


def test_radio_click_reports_position_then_text_also_when_chosen_again(win):
    g = qv.QvRadioBut(win, 10, 20, 100, 80)
    got = []
    g.addCallBackString(lambda t: got.append(("s", t)))
    g.addCallBackSingle(lambda v: got.append(("n", v)))
    release(g.ax[2])  # press and release at coordinates
    assert got == [("n", 2), ("s", "C")] and g.var.get() == 2
    g.ax[2].invoke()
    assert got[2:] == [("n", 2), ("s", "C")]
    assert g.getValueSingle() == 2 and g.getValueString() == "C"


def selected(group):
    return [i for i in range(group.M) if group.var.get() == i]


def test_check_group_falls_back_to_item_zero(win):
    g = qv.QvCheckButton(win, 10, 20, 100, 80)
    got = []
    g.addCallBackSingle(got.append)
    g.addCallBackString(got.append)
    release(g.ax[2])
    assert got == [2, "C"] and selected(g) == [2]
    release(g.ax[2])  # clearing the chosen box
    assert got[2:] == [0, "A"] and selected(g) == [0]
    g.ax[0].invoke()
    assert got[4:] == [0, "A"] and selected(g) == [0]


@pytest.mark.parametrize("cls", [qv.QvRadioBut, qv.QvCheckButton])
def test_group_negative_and_bad_start_value(win, cls):
    g = cls(win, 10, 20, 100, 80, val=-1)
    assert g.var.get() == 3 and g.getValueSingle() == -1 and g.getValueString() == "D"
    before = set(win.winfo_children())
    with pytest.raises(IndexError):
        cls(win, 10, 20, 100, 80, val=4)
    assert set(win.winfo_children()) == before  # the buttons made before the failure are gone
    before = set(win.winfo_children())
    with pytest.raises(TypeError, match="^%s: txt must be text" % cls.__name__):
        cls(win, 10, 20, 100, 80, txt=5)
    assert set(win.winfo_children()) == before


def test_group_value_and_text_read_again_for_each_entry(win):
    g = qv.QvRadioBut(win, 10, 20, 100, 80)
    got = []
    g.addCallBackSingle(lambda v: (got.append(v), setattr(g, "v", 3)))
    g.addCallBackSingle(got.append)
    g.addCallBackString(got.append)
    g.var.set(1)  # set by the application: nothing reported, v unchanged
    assert g.getValueSingle() == 0 and got == []
    g.ax[1].invoke()
    assert got == [1, 3, "D"]


# ---------------------------------------------------------------- option menu

def choose(option, index):
    option.ax["menu"].invoke(index)


def test_option_menu_defaults_and_choice(win):
    o = qv.QvOptionMenu(win, 10, 10, 120, 30)
    menu = o.ax["menu"]
    assert o.ax.cget("text") == "A" and menu.index("end") == 3 and menu.type(0) == "command"
    assert [menu.entrycget(i, "label") for i in range(4)] == ["A", "B", "C", "D"]
    assert o.getValueSingle() == 0 and o.getValueString() == "A" and not hasattr(o, "M")
    assert not hasattr(o, "var")
    got = []
    o.addCallBackString(lambda t: got.append(("s", t)))
    o.addCallBackSingle(lambda v: got.append(("n", v)))
    choose(o, 2)
    assert got == [("n", 2), ("s", "C")] and o.ax.cget("text") == "C"
    assert o.ax.cget("font") in ("{times new roman} 12", "{Times New Roman} 12")


def test_option_menu_same_labels_report_the_last_position(win):
    o = qv.QvOptionMenu(win, 10, 10, 120, 30, txt="A,B,A")
    got = []
    o.addCallBackSingle(got.append)
    o.addCallBackString(got.append)
    choose(o, 0)
    choose(o, 2)
    assert got == [2, "A", 2, "A"]
    o.variable.set("none of them")
    o.setInner("B")  # the argument is ignored: the shown text counts
    assert got[4:] == [0, "A"]


def test_option_menu_start_value(win):
    o = qv.QvOptionMenu(win, 10, 10, 120, 30, val=-1)
    assert o.ax.cget("text") == "D" and o.getValueSingle() == -1 and o.getValueString() == "D"
    before = win.winfo_children()
    with pytest.raises(IndexError):
        qv.QvOptionMenu(win, 10, 10, 120, 30, val=4)
    assert win.winfo_children() == before


# (items, v before, shown after, v after)
UPDATES = [
    ("X,Y,Z", 1, "Y", 1),
    ("X", 2, "X", 0),
    ("X,Y", -1, "Y", -1),
]


@pytest.mark.parametrize("txt,v,shown,v_after", UPDATES)
def test_option_menu_update_items_reports_nothing(win, txt, v, shown, v_after):
    o = qv.QvOptionMenu(win, 10, 10, 120, 30)
    o.v = v  # as left by an earlier choice
    got = []
    o.addCallBackSingle(got.append)
    o.addCallBackString(got.append)
    o.updateItems(txt)
    menu = o.ax["menu"]
    assert [menu.entrycget(i, "label") for i in range(menu.index("end") + 1)] == txt.split(",")
    assert o.ax.cget("text") == shown and o.getValueSingle() == v_after and o.M == len(o.LL)
    assert got == [] and o.getValueString() == shown
    choose(o, o.M - 1)  # the new entries act like the first ones
    assert got == [o.M - 1, o.LL[-1]] and o.ax.cget("text") == o.LL[-1]


def test_option_menu_update_with_no_text_changes_nothing(win):
    o = qv.QvOptionMenu(win, 10, 10, 120, 30)
    with pytest.raises(TypeError, match="^QvOptionMenu.updateItems: txt must be text"):
        o.updateItems(5)
    assert o.ax["menu"].index("end") == 3 and o.LL == ["A", "B", "C", "D"]


# ---------------------------------------------------------------- menu button

def menu_of(button):
    return button.ax.nametowidget(button.ax.cget("menu"))


def test_menu_button_offers_fifteen_entries_after_the_tear_off(win):
    items = ",".join("i%d" % k for k in range(20))
    b = qv.QvMenuBut(win, 10, 10, 80, 30, "#003355", "#ffffff", "Menu", items, "none yet")
    menu = menu_of(b)
    assert menu.type(0) == "tearoff" and menu.index("end") == 15
    assert menu.entrycget(15, "label") == "i14"
    assert b.getValueSingle() == "none yet" and b.ax.cget("text") == "Menu"
    got = []
    b.addCallBackSingle(got.append)
    b.addCallBackSingle(got.append)
    menu.invoke(15)
    assert got == [14, 14] and b.getValueSingle() == 14
    menu.invoke(1)
    assert got[2:] == [0, 0]


def test_menu_button_same_labels_report_their_own_positions(win, tk_root):
    b = qv.QvMenuBut(win, 10, 10, 80, 30, "#003355", "#ffffff", "Menu", "A,B,A", 0, rx=1.5)
    tk_root.update()
    assert b.x0 == 15 and b.ax.winfo_x() == 15
    got = []
    b.addCallBackSingle(got.append)
    for i in (1, 3, 2):
        menu_of(b).invoke(i)
    assert got == [0, 2, 1]


def test_menu_button_items_not_text_are_refused_before_the_button_is_made(win):
    before = set(win.winfo_children())
    with pytest.raises(TypeError, match="^QvMenuBut: items must be text"):
        qv.QvMenuBut(win, 10, 10, 80, 30, "#003355", "#ffffff", "Menu", None, 0)
    assert set(win.winfo_children()) == before


# ---------------------------------------------------------------- notebook

def test_notebook_reports_the_label_of_each_new_page_through_the_event(win, tk_root):
    nb = qv.QvNoteBook(win, 10, 20, 200, 100)
    got = []
    nb.addCallBackString(got.append)
    tk_root.update()
    assert got == ["A"]  # the notebook's own first selection
    assert nb.setPage(2) == 1 and got == ["A"]
    tk_root.update()
    assert got == ["A", "C"]
    nb.setPage(2)
    tk_root.update()
    assert got == ["A", "C"]
    nb.note.select(nb.win[1])
    tk_root.update()
    assert got[2:] == ["B"]
    with pytest.raises(IndexError):
        nb.setPage(4)
    assert nb.note.index("current") == 1


def test_notebook_tab_click(win, tk_root):
    nb = qv.QvNoteBook(win, 10, 20, 200, 100, txt="A, B")
    assert nb.l1 == ["A", " B"] and nb.N == 2
    tk_root.update()
    got = []
    nb.addCallBackString(got.append)
    x = next(x for x in range(200) if nb.note.index("@%d,5" % x) == 1)
    nb.note.event_generate("<ButtonPress-1>", x=x, y=5)
    nb.note.event_generate("<ButtonRelease-1>", x=x, y=5)
    tk_root.update()
    assert got == [" B"]


def test_notebook_pages_and_shared_styles(win, tk_root):
    first = qv.QvNoteBook(win, 10, 20, 200, 100, cb="#111111")
    qv.QvNoteBook(win, 10, 200, 200, 100, cb="#222222", cb1="#333333", cf="#444444")
    style = ttk.Style()
    assert style.lookup("TNotebook.Tab", "foreground") == "#444444"
    assert style.lookup("TNotebook", "background") == "#333333"
    assert style.lookup("TNotebook.Tab", "background", ["selected"]) == "#222222"
    page = first.win[0]
    assert page.cget("bg") == "#111111" and page.master is win
    assert [first.note.tab(p, "text") for p in first.win] == ["A", "B", "C", "D"]
    one = qv.QvNoteBook(win, 10, 20, 200, 100, txt="")
    assert one.N == 1 and one.note.tab(0, "text") == ""
    with pytest.raises(TypeError, match="^QvNoteBook: txt must be text"):
        qv.QvNoteBook(win, 10, 20, 200, 100, txt=None)


# ---------------------------------------------------------------- tab pages

def tab_buttons(page):
    return sorted(page.winfo_children(), key=lambda b: int(b.cget("text")))


def sizes(tab):
    return [place_of(p)[2:] for p in tab.win]


@pytest.mark.parametrize("p,xs,y", [
    (0, [1, 29, 57, 85], 1),
    (7, [1, 29, 57, 85], 1),
    (1, [185, 213, 241, 269], 1),
    (2, [1, 29, 57, 85], 175),
    (3, [185, 213, 241, 269], 175),
])
def test_tab_button_rows(win, p, xs, y):
    t = qv.QvTab(win, 10, 20, 300, 200, p=p)
    for page in t.win:
        assert [place_of(b) for b in tab_buttons(page)] == [(x, y, 28, 22) for x in xs]
    assert sizes(t) == [(300, 200), (1, 2), (1, 2), (1, 2)]
    assert all(place_of(page)[:2] == (10, 20) for page in t.win)


def test_tab_highlight_and_unscaled_buttons(win):
    t = qv.QvTab(win, 10, 20, 150, 100, cb="#dddddd", cf="#888888", cb1="#000000", rx=2)
    assert (t.x0, t.w) == (20, 300) and place_of(t.win[0]) == (20, 20, 300, 100)
    colours = [(b.cget("bg"), b.cget("fg")) for b in tab_buttons(t.win[1])]
    assert colours == [("#dddddd", "#888888"), ("#000000", "#dddddd"), ("#dddddd", "#888888"),
                       ("#dddddd", "#888888")]
    assert place_of(tab_buttons(t.win[0])[3]) == (85, 1, 28, 22)
    assert str(tab_buttons(t.win[0])[0].cget("relief")) == "sunken"


def test_tab_release_shows_the_page_and_reports(win):
    t = qv.QvTab(win, 10, 20, 300, 200)
    got = []
    t.addCallBackSingle(lambda n: got.append(("first", n)))
    t.addCallBackSingle(lambda n: got.append(("second", n)))
    release(tab_buttons(t.win[0])[2])
    assert got == [("first", 2), ("second", 2)]
    assert sizes(t) == [(1, 2), (1, 2), (300, 200), (1, 2)]
    t.setPage(1)
    assert got == [("first", 2), ("second", 2)] and sizes(t)[1] == (300, 200)


def test_tab_bad_page_index_leaves_the_pages(win):
    t = qv.QvTab(win, 10, 20, 300, 200)
    t.setPage(2)
    for bad in (4, "1"):
        with pytest.raises((IndexError, TypeError)):
            t.setPage(bad)
        assert sizes(t) == [(1, 2), (1, 2), (300, 200), (1, 2)]
    with pytest.raises(IndexError):
        qv.QvTab(win, 10, 20, 300, 200, N=0)
    before = win.winfo_children()
    with pytest.raises(TypeError):
        qv.QvTab(win, 10, 20, 300, 200, N=2.0)
    assert win.winfo_children() == before
