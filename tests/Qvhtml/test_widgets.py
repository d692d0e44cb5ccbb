"""The HTML text widgets: frame placement, defaults, set_html, the label's
read-only state and fit_height."""
import tkinter as tk

import pytest

from .conftest import text_of


def test_frame_stands_in_for_placement(Q, win, tk_root):
    w = Q.HTMLText(win, width=20, height=3)
    assert str(w) == str(w.frame) != w._w
    assert w.frame.winfo_children() == [w] and w.winfo_manager() == "pack"
    w.place(x=10, y=20, width=200, height=80)
    tk_root.update()
    assert (w.frame.winfo_x(), w.frame.winfo_y(), w.frame.winfo_width()) == (10, 20, 200)
    assert w.frame.winfo_manager() == "place"
    w.place_forget()
    w.grid(row=0, column=0)
    assert w.frame.winfo_manager() == "grid" and w.winfo_manager() == "pack"
    w.config(wrap="none")
    assert w.cget("wrap") == "none"
    w.insert("end", "abc")
    assert text_of(w) == "abc"
    copied = set(vars(w))
    assert {"pack", "grid", "place", "pack_forget", "place_info"} <= copied
    assert not {"config", "configure", "destroy"} & copied
    w.destroy()
    assert w.frame.winfo_exists() and w.frame.winfo_children() == []


@pytest.mark.parametrize("cls, kw, expect", [
    ("HTMLScrolledText", {}, {"wrap": "word", "background": "white"}),
    ("HTMLText", {"wrap": "char"}, {"wrap": "char", "background": "white"}),
    ("HTMLLabel", {}, {"wrap": "word", "background": "#d9d9d9", "borderwidth": 0, "padx": 3}),
    ("HTMLLabel", {"background": "#abcdef"}, {"background": "#abcdef"}),
    ("HTMLLabel", {"bg": "#abcdef", "bd": 5}, {"background": "#d9d9d9", "borderwidth": 0}),
    ("HTMLLabel", {"padx": 9, "borderwidth": 2}, {"padx": 9, "borderwidth": 2}),
])
def test_default_options(Q, win, cls, kw, expect):
    w = getattr(Q, cls)(win, **kw)
    assert {k: w.cget(k) for k in expect} == expect
    assert w.cget("state") == "normal"


def test_html_keyword(Q, win):
    assert text_of(Q.HTMLText(win, html="<b>x</b>")) == "x"
    lab = Q.HTMLLabel(win, html="")
    assert lab.cget("state") == "disabled" and text_of(lab) == ""
    for value in (None, 5, b"<b>x</b>"):
        lab = Q.HTMLLabel(win, html=value)
        assert lab.cget("state") == "normal" and text_of(lab) == ""
    with pytest.raises(TypeError):
        Q.HTMLText(win, None)


def test_label_is_read_only(Q, win, tk_root):
    lab = Q.HTMLLabel(win, html="<b>fixed</b>")
    lab.pack()
    lab.focus_force()
    tk_root.update()
    lab.event_generate("<KeyPress>", keysym="a")
    lab.insert("end", "more")
    assert text_of(lab) == "fixed"
    lab.set_html("a  b", strip=False)
    assert text_of(lab) == "a  b" and lab.cget("state") == "disabled"


def test_disabled_widget_stays_disabled(Q, win):
    w = Q.HTMLScrolledText(win, state="disabled")
    w.set_html("<i>x</i>")
    assert text_of(w) == "x" and w.cget("state") == "disabled"


def test_label_disabled_after_failed_render(Q, win):
    lab = Q.HTMLLabel(win)

    def boom(data):
        raise ZeroDivisionError(data)

    lab.html_parser.handle_data = boom
    with pytest.raises(ZeroDivisionError):
        lab.set_html("<b>x</b>")
    assert lab.cget("state") == "disabled"


def test_fit_height(Q, win, tk_root):
    # lines of the widget's own font are taller than the 14-point text
    w = Q.HTMLText(win, width=30, font=("DejaVu Sans", 18))
    w.pack()
    w.set_html("short")
    w.fit_height()
    assert w.cget("height") == 1
    w.set_html("a<br>b")
    w.fit_height()
    assert w.cget("height") == 2
    w.set_html("<br>".join("line%d" % i for i in range(12)))
    w.config(height=3)
    tk_root.update()
    f = w.yview()[1]
    w.fit_height()
    assert f < 1 and w.cget("height") == int(0.5 + 3 / f)


@pytest.mark.parametrize("f, lines", [(0.6, 5), (0.4, 8), (1.0, 1)])
def test_fit_height_formula(Q, win, f, lines):
    w = Q.HTMLText(win)
    w.yview = lambda: (0.0, f)
    w.fit_height()
    assert w.cget("height") == lines
