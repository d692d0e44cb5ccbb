"""Sizing frame QvSize (press, body drag, handle drags) and ToolTip."""
import tkinter as tk

import pytest

import vexa.vexaControlls as qv
from tests.helpers import wait_until


@pytest.fixture
def frame(win):
    s = qv.QvSize(win, "b1", 100, 80, 100, 60, "#ffffff", "#ff0000", "Button")
    reports = []
    s.addCallBackSize(lambda *r: reports.append(r))
    s.ax.update()
    return s, reports


def drag(widget, press, release):
    widget.update()
    widget.event_generate("<ButtonPress-1>", x=press[0], y=press[1])
    widget.event_generate("<B1-Motion>", x=release[0], y=release[1], state=256)
    widget.event_generate("<ButtonRelease-1>", x=release[0], y=release[1], state=256)


def test_construction_scales_and_draws(win, tk_root):
    s = qv.QvSize(win, 7, 11, 10, 100, 60, "#ffffff", "#ff0000", "Cap", rx=1.5)
    assert (s.ID, s.x0, s.y0, s.w, s.h) == (7, 16, 10, 150, 60)
    tk_root.update()
    assert (s.ax.winfo_x(), s.ax.winfo_y()) == (16, 10)
    assert s.ax.cget("cursor") == "fleur" and s.ax.cget("highlightbackground") == "#ff0000"
    assert s.ax.itemcget(s.ax0, "text") == "Cap" and s.ax.itemcget(s.ax0, "fill") == "#ff0000"
    flat = qv.QvSize(win, 8, 0, 0, 0.5, -3, "#ffffff", "#000000", "t")
    assert (flat.w, flat.h) == (1, 1)


@pytest.mark.parametrize("w,h,xs,ys,caption", [
    (100, 60, [0, 46.0, 91], [0, 26.0, 51], [50.0, 30.0]),
    (101, 61, [0, 47, 92], [0, 27, 52], [50.5, 30.5]),  # 46.5 and 26.5, rounded by the placer
])
def test_handle_positions(win, w, h, xs, ys, caption):
    s = qv.QvSize(win, 1, 0, 0, w, h, "#ffffff", "#000000", "t")
    assert s.ax.coords(s.ax0) == caption
    where = {k: (float(getattr(s, k).place_info()["x"]), float(getattr(s, k).place_info()["y"]))
             for k in ("ax1", "ax2", "ax3", "ax4", "ax5", "ax6", "ax7", "ax8")}
    assert where == {"ax1": (xs[0], ys[0]), "ax2": (xs[2], ys[0]), "ax3": (xs[0], ys[2]), "ax4": (xs[2], ys[2]),
                     "ax5": (xs[0], ys[1]), "ax6": (xs[2], ys[1]), "ax7": (xs[1], ys[0]), "ax8": (xs[1], ys[2])}
    assert getattr(s, "ax1").cget("cursor") == "top_left_corner"


@pytest.mark.parametrize("x,y,reported", [(5, 30, False), (30, 5, False), (10, 10, True), (90, 55, True)])
def test_press_on_body_reports_selection(frame, x, y, reported):
    s, reports = frame
    s.ax.event_generate("<ButtonPress-1>", x=x, y=y)
    assert reports == ([("b1", 100, 80, 100, 60)] if reported else [])
    assert (s.xD, s.yD) == (x, y)


def test_body_drag_and_click(frame, tk_root):
    s, reports = frame
    s.ax.event_generate("<ButtonPress-1>", x=30, y=30)
    tk_root.update()
    assert s.ax.winfo_x() == 100  # nothing moves while the button is held
    s.ax.event_generate("<ButtonRelease-1>", x=50, y=15)
    tk_root.update()
    assert reports == [("b1", 100, 80, 100, 60), ("b1", 120, 65, 100, 60)]
    assert (s.ax.winfo_x(), s.ax.winfo_y()) == (120, 65)
    drag(s.ax, (30, 30), (30, 30))  # a click: the same geometry twice
    assert reports[2:] == [("b1", 120, 65, 100, 60)] * 2
    drag(s.ax, (20, 20), (-300, -300))  # past the parent's edge: applied in full
    assert reports[-1] == ("b1", -200, -255, 100, 60)


# handle, press, release, reported geometry (None: ignored)
HANDLES = [
    ("ax1", (4, 4), (-6, -1), (90, 75, 110, 65)),
    ("ax1", (4, 4), (-6, 5), None),
    ("ax2", (4, 4), (11, -2), (100, 74, 107, 66)),
    ("ax2", (4, 4), (1, -2), None),
    ("ax3", (4, 4), (-1, 9), (95, 80, 105, 65)),
    ("ax3", (4, 4), (6, 9), None),
    ("ax4", (4, 4), (11, 4), (100, 80, 107, 60)),
    ("ax4", (4, 4), (4, 4), (100, 80, 100, 60)),
    ("ax4", (4, 4), (11, 0), None),
    ("ax5", (4, 4), (24, 0), (120, 80, 80, 60)),
    ("ax6", (4, 4), (-16, 99), (100, 80, 80, 60)),
    ("ax7", (4, 4), (99, -6), (100, 70, 100, 70)),
    ("ax8", (4, 4), (0, 14), (100, 80, 100, 70)),
    # edges never take the frame below 1 pixel; the opposite edge stays
    ("ax6", (4, 4), (4 - 105, 4), (100, 80, 1, 60)),
    ("ax5", (4, 4), (4 + 150, 4), (199, 80, 1, 60)),
    ("ax7", (4, 4), (4, 4 + 80), (100, 139, 100, 1)),
    ("ax8", (4, 4), (4, 4 - 80), (100, 80, 100, 1)),
]


@pytest.mark.parametrize("handle,press,release,geom", HANDLES)
def test_handle_drags(frame, tk_root, handle, press, release, geom):
    s, reports = frame
    old = [getattr(s, k) for k in ("ax1", "ax2", "ax3", "ax4", "ax5", "ax6", "ax7", "ax8")]
    drag(getattr(s, handle), press, release)
    if geom is None:
        assert reports == [] and (s.x0, s.y0, s.w, s.h) == (100, 80, 100, 60)
        assert getattr(s, handle) is old[int(handle[2]) - 1]
        return
    assert reports == [("b1",) + geom]
    tk_root.update()
    assert (s.ax.winfo_x(), s.ax.winfo_y(), s.ax.winfo_width(), s.ax.winfo_height()) == geom
    assert all(not w.winfo_exists() for w in old)  # handles rebuilt
    assert float(s.ax4.place_info()["x"]) == geom[2] - 9


def test_reports_without_callbacks_and_late_registration(win, tk_root):
    s = qv.QvSize(win, "k", 10, 10, 100, 60, "#ffffff", "#000000", "t")
    drag(s.ax, (30, 30), (40, 40))
    assert (s.x0, s.y0) == (20, 20)
    got = []

    def first(*r):
        got.append(("first",) + r)
        s.addCallBackSize(lambda *r: got.append(("late",) + r))

    s.addCallBackSize(first)
    s.reDraw()
    assert got == [("first", "k", 20, 20, 100, 60)]
    with pytest.raises(AttributeError):
        qv.QvSize(win, "n", 0, 0, 50, 50, "#ffffff", "#000000", "t").moveUp(None)


def test_size_has_plain_base_and_no_resize():
    assert qv.QvSize.__bases__ == (object,) and not hasattr(qv.QvSize, "resize")
    assert qv.ToolTip.__bases__ == (object,) and type(qv.ToolTip) is type


def tip_position(tip):
    tip.tw.update()
    return tip.tw.winfo_rootx(), tip.tw.winfo_rooty()


def test_tooltip_on_entry_follows_insertion_box(win, tk_root):
    e = tk.Entry(win)
    e.place(x=50, y=60, width=200, height=30)
    e.insert(0, "hello")
    e.icursor(3)
    tk_root.update()
    tip = qv.ToolTip(e, "help")
    e.event_generate("<Enter>")
    bx, by = e.bbox("insert")[:2]
    assert tip_position(tip) == (e.winfo_rootx() + bx + 25, e.winfo_rooty() + by + 20)
    (label,) = tip.tw.winfo_children()
    assert label.cget("text") == "help" and label.cget("background") == "#ffff66"
    assert str(label.cget("relief")) == "solid" and tip.tw.wm_overrideredirect()
    e.event_generate("<Leave>")
    assert not tip.tw.winfo_exists()


@pytest.mark.parametrize("make", [
    lambda w: tk.Button(w, text="b"),
    lambda w: tk.Canvas(w),  # bbox("insert") gives None
    lambda w: tk.Listbox(w),  # rejects the index
])
def test_tooltip_without_insert_box_uses_top_left(win, tk_root, make):
    widget = make(win)
    widget.place(x=40, y=30, width=80, height=40)
    tk_root.update()
    tip = qv.ToolTip(widget)
    widget.event_generate("<Enter>")
    assert tip_position(tip) == (widget.winfo_rootx() + 25, widget.winfo_rooty() + 20)
    assert tip.tw.winfo_children()[0].cget("text") == "widget info"
    tip.close()


def test_tooltip_closes_after_a_second_and_timers_do_not_cross(win, tk_root, tkpump):
    b = tk.Button(win, text="b")
    b.place(x=40, y=30)
    tk_root.update()
    tip = qv.ToolTip(b)
    tip.close()  # before the first enter: nothing
    b.event_generate("<Enter>")
    first = tip.tw
    tkpump(1150)
    assert not first.winfo_exists()
    b.event_generate("<Leave>")  # already closed: no effect
    timers = lambda: set(tk_root.tk.splitlist(tk_root.tk.call("after", "info")))
    before = timers()
    b.event_generate("<Enter>")
    b.event_generate("<Leave>")
    assert not timers() - before  # the closed window's timer went with it: none left to fail
    b.event_generate("<Enter>")
    second = tip.tw
    assert second.winfo_exists()
    assert wait_until(lambda: not second.winfo_exists(), lambda: tkpump(20))
