"""qvColorWin.colorText on a real Tk Text: keywords, strings and comments
tagged at Tk's own indices, and coloured again after every change."""
import tkinter as tk

import pytest

import vexa.qvColorWin as colorWin


@pytest.fixture
def text(win, tkpump):
    t = tk.Text(win)
    t.place(x=0, y=0, width=600, height=400)
    colorWin.colorText(t)
    return t


def tagged(t, tag):
    r = t.tag_ranges(tag)
    return [t.get(a, b) for a, b in zip(r[::2], r[1::2])]


def test_tags_keywords_strings_and_comments(text, tkpump):
    src = ("def f(x):  # note 'q'\n"
           "    return 'a#b' + \"it\\\"s\" + rb'\\x00'\n"
           "iffy = _if = if2 = 1\n"
           "s = '''one\n"
           "two''' if x else None\n"
           "t = 'open\n"
           "u = 2  # last")
    text.insert("1.0", src)
    tkpump(50)
    assert tagged(text, "qvKeyword") == ["def", "return", "if", "else", "None"]
    assert tagged(text, "qvString") == ["'a#b'", '"it\\"s"', "rb'\\x00'", "'''one\ntwo'''", "'open"]
    assert tagged(text, "qvComment") == ["# note 'q'", "# last"]
    assert text.tag_cget("qvKeyword", "foreground") and text.tag_cget("qvComment", "foreground")


def test_indices_count_characters_as_tk_does(text, tkpump):
    text.insert("1.0", "x = '😀汉字' or not y  # 😀 ok\nwhile True: pass")
    tkpump(50)
    assert tagged(text, "qvString") == ["'😀汉字'"]
    assert tagged(text, "qvKeyword") == ["or", "not", "while", "True", "pass"]
    assert tagged(text, "qvComment") == ["# 😀 ok"]


def test_recoloured_after_each_change(text, tkpump):
    text.insert("1.0", "x = 1")
    tkpump(50)
    assert tagged(text, "qvKeyword") == []
    text.insert("end", "\nfor i in x: pass")
    tkpump(50)
    assert tagged(text, "qvKeyword") == ["for", "in", "pass"]
    text.delete("2.0", "end")
    text.insert("end", "# for")
    tkpump(50)
    assert tagged(text, "qvKeyword") == [] and tagged(text, "qvComment") == ["# for"]
    assert colorWin.colorText.__module__ == "vexa.qvColorWin"
