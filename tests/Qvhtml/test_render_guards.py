"""A long page's rendering in slices, at each of its turns: a window closed
during a turn, a Ctrl-C that comes in a turn, turns while the formatting is
applied, and a page set in a turn of that application."""
import signal
import tkinter as tk

import pytest

from .conftest import text_of
from .test_render_turns import PAGE


@pytest.fixture
def top(tk_root):
    t = tk.Toplevel(tk_root)
    t.geometry("500x400")
    yield t
    if t.winfo_exists():
        t.destroy()


def test_a_plain_text_whose_window_closes_in_a_turn_ends_the_rendering_quietly(Q, tk_root, top, tk_errors):
    t = tk.Text(top)
    t.pack()
    tk_root.update()
    p = Q.HTMLTextParser()
    tk_root.after(100, top.destroy)
    assert p.w_set_html(t, PAGE, strip=True) is None
    assert not top.winfo_exists() and p._rendering is None and not tk_errors


@pytest.fixture
def ctrl_c():
    """Ctrl-C as Python's default handler takes it, whatever the runner set."""
    old = signal.signal(signal.SIGINT, signal.default_int_handler)
    yield
    signal.signal(signal.SIGINT, old)


def test_a_ctrl_c_in_a_turn_gives_the_widget_its_class_bindings_back(Q, tk_root, win, ctrl_c):
    w = Q.HTMLText(win, width=80, height=20)
    w.pack()
    tk_root.update()
    before = w.bindtags()
    # the Ctrl-C comes while Tcl serves an event of the turn: it strikes at the next Python code
    tk_root.tk.eval("after 100 {exec kill -INT [pid]; after 20}")
    with pytest.raises(KeyboardInterrupt):
        w.set_html(PAGE)
    assert w.bindtags() == before
    w.set_html("<i>next</i>")  # the widget and its parser work on
    assert text_of(w) == "next"


def applying(w):
    """True while the rendering applies its formatting (links are being bound)."""
    return 0 < len(getattr(w.html_parser, "hlink_slots", None) or ()) < 3000


def test_the_formatting_of_a_long_page_is_applied_with_turns_between(Q, tk_root, win):
    w = Q.HTMLText(win, width=80, height=20)
    w.pack()
    tk_root.update()
    seen = []

    pending = []

    def tick():
        seen.append(applying(w))
        pending.append(tk_root.after(5, tick))

    pending.append(tk_root.after(5, tick))
    w.set_html(PAGE)
    tk_root.after_cancel(pending[-1])
    assert sum(seen) >= 2 and len(w.html_parser.hlink_slots) == 3000


def test_a_page_set_while_the_formatting_is_applied_takes_the_widgets_place(Q, tk_root, win, tk_errors):
    w = Q.HTMLText(win, width=80, height=20)
    w.pack()
    tk_root.update()

    pending = []

    def meddle():
        if applying(w):
            w.set_html("<b>short</b> page")
        else:
            pending.append(tk_root.after(2, meddle))

    pending.append(tk_root.after(2, meddle))
    assert w.set_html(PAGE) is None
    tk_root.after_cancel(pending[-1])
    assert text_of(w) == "short page" and not applying(w) and not tk_errors
    w.set_html("<i>next</i>")
    assert text_of(w) == "next"
