"""Fixtures of the HTML renderer tests: the module, a packed HTMLText, and
readers of the per-character formatting of a rendered widget."""
import tkinter.font as tkfont

import pytest


@pytest.fixture(scope="session")
def Q():
    import vexa.Qvhtml as Q

    return Q


@pytest.fixture
def htext(Q, win, tk_root):
    w = Q.HTMLText(win, width=60, height=20)
    w.pack(fill="both", expand=True)
    tk_root.update()
    return w


@pytest.fixture
def parser(Q, tk_root):
    """A parser with a begun document on a plain Text (kept as _w)."""
    import tkinter as tk

    t = tk.Text(tk_root)
    p = Q.HTMLTextParser()
    p.w_set_html(t, "", strip=True)
    p._w = t
    yield p
    t.destroy()


def text_of(w):
    return w.get("1.0", "end-1c")


def run_tag(w, index):
    """The run tag (named by its start index) that formats the character at index."""
    tags = [t for t in w.tag_names(index) if t != "sel"]
    assert len(tags) == 1, (index, tags)
    return tags[0]


def fmt(w, index):
    """Font fields and Text options of the character at index."""
    tag = run_tag(w, index)
    f = tkfont.Font(font=w.tag_cget(tag, "font")).actual()
    return {
        "weight": f["weight"],
        "slant": f["slant"],
        "size": f["size"],
        "underline": bool(f["underline"]),
        "overstrike": bool(f["overstrike"]),
        "family": f["family"],
        "foreground": w.tag_cget(tag, "foreground"),
        "background": w.tag_cget(tag, "background"),
        "justify": w.tag_cget(tag, "justify"),
        "tabs": tuple(str(t) for t in w.tag_cget(tag, "tabs")),
    }


def find(w, word, nth=0):
    """Index of the nth occurrence of word in the widget's text."""
    s = text_of(w)
    pos = -1
    for _ in range(nth + 1):
        pos = s.index(word, pos + 1)
    return "1.0+%dc" % pos


def current(p, key):
    main = p._stack_get_main_key(key)
    return p.stack[main][key][-1][1]
