"""Attributes and inline CSS of a start tag: the attribute dictionary and the
seven stack entries each style tag pushes."""
import tkinter.font as tkfont

import pytest

from .conftest import current

KEYS = ("foreground", "background", "family", "size", "justify", "underline", "overstrike")


def listed(name):
    return name.lower() in [f.lower() for f in tkfont.families()]


CASES = [
    ('<span style="color: Red; FONT-SIZE: 150%">', {"foreground": "red", "size": 21}),
    ('<a href="page.html">', {"foreground": "blue", "underline": True}),
    ("<a>", {}),
    ('<a href="">', {}),
    ('<a href="page.html" style="color: #008000">', {"foreground": "#008000", "underline": True}),
    ('<a href="page.html" style="text-decoration: none">', {"foreground": "blue"}),
    ("<mark>", {"background": "yellow"}),
    ('<mark style="background-color: #cccccc">', {"background": "#cccccc"}),
    ("<h2>", {"size": 24}),
    ('<h2 style="font-size: 10px">', {"size": 10}),
    ('<span style="font-size: 12px">', {"size": 12}),
    ('<span style="font-size: 0px">', {"size": 0}),
    ('<span style="font-size: 7%">', {"size": 0}),
    ('<span style="font-size: 33%">', {"size": 4}),
    *[('<span style="font-size: %s">' % v, {}) for v in ("12.5px", "1.2em", "12pt", "12", "-3px", "px", "%")],
    ('<h1 style="font-size: 50%">', {"size": 7}),
    # sizes X cannot draw are cut to 500
    ('<span style="font-size: 5000px">', {"size": 500}),
    ('<span style="font-size: 99999999%">', {"size": 500}),
    ("<pre>", {"family": "PRE"}),
    ("<code>", {"family": "PRE"}),
    ('<pre style="font-family: Arial">', {"family": ("if listed", "arial")}),
    ("<span style=\"font-family: 'Courier New', serif\">",
     {"family": ("if listed", "serif")}),
    ('<span style="font-family: Nope, DejaVu Sans">',
     {"family": ("if listed", "dejavu sans")}),
    *[('<%s style="text-align: center">' % t, {"justify": "center"}) for t in ("p", "div", "li", "ul", "ol")],
    ('<pre style="text-align: center">', {"justify": "center", "family": "PRE"}),
    ('<code style="text-align: right">', {"justify": "right", "family": "PRE"}),
    ('<h3 style="text-align: left">', {"justify": "left", "size": 18}),
    *[('<%s style="text-align: center">' % t, {}) for t in ("span", "a", "b")],
    ('<span style="text-decoration: underline line-through">', {"underline": True}),
    ('<u style="text-decoration: line-through">', {"overstrike": True}),
    ("<u>", {"underline": True}),
    ('<strong style="text-decoration: underline">', {}),
    ('<span style="text-decoration: blink">', {}),
    ('<span style="color">', {}),
    ('<span style=";;">', {}),
    ('<span style="">', {}),
    ('<span style="color: red: blue">', {"foreground": "red"}),
    ('<span style="color: red" style="color: blue; font-size: 12px">', {"foreground": "blue", "size": 12}),
    # a bare style attribute is an empty style
    ("<span style>", {}),
    # colours Tk does not know and other justifications are dropped
    ('<span style="color: nosuchcolour">', {}),
    ('<a href="x.html" style="color: nosuchcolour">', {"foreground": "blue", "underline": True}),
    ('<mark style="background-color: #12">', {"background": "yellow"}),
    ('<p style="text-align: justify">', {}),
]


@pytest.mark.parametrize("markup, changes", CASES, ids=[c[0] for c in CASES])
def test_style_table(parser, markup, changes):
    before = {k: current(parser, k) for k in KEYS}
    lengths = {k: len(parser.stack[parser._stack_get_main_key(k)][k]) for k in KEYS}
    family = {"PRE": parser.PREFORMATTED_FONT_FAMILY, "DEFAULT": parser.DEFAULT_TEXT_FONT_FAMILY}
    tag = markup[1:].split()[0].strip(">")
    parser.feed(markup)
    want = dict(before)
    for k, v in changes.items():
        if k == "family":  # ("if listed", name): name when Tk lists it, else the default family
            v = (v[1] if listed(v[1]) else "DEFAULT") if isinstance(v, tuple) else v
            v = family.get(v, v)
        want[k] = v
    assert {k: current(parser, k) for k in KEYS} == want
    for k in KEYS:  # exactly one entry per key, owned by the tag
        lst = parser.stack[parser._stack_get_main_key(k)][k]
        assert len(lst) == lengths[k] + 1 and lst[-1][0] == tag


def test_inherited_decoration_inside_underline(parser):
    parser.feed('<u><span style="text-decoration: none">')
    assert current(parser, "underline") is True
    parser.feed('<strong style="text-decoration: underline">')
    assert current(parser, "underline") is False


def test_parse_attrs(parser):
    assert parser._parse_attrs([("src", "a.png"), ("alt", "x"), ("title", "t")]) == {
        "style": {}, "href": None, "src": "a.png", "width": None, "height": None, "type": None}
    d = parser._parse_attrs(attrs=[("HREF", "page.html"), ("Style", " COLOR : Red ;x;"), ("width", " 5 "),
                                   ("width", "7"), ("type", None)])
    assert list(d) == ["style", "href", "src", "width", "height", "type"]
    assert d["href"] == "page.html" and d["width"] == "7" and d["type"] is None
    assert d["style"] == {"color": "red"}
    assert parser._parse_attrs([("style", None)])["style"] == {}
    with pytest.raises(ValueError):
        parser._parse_attrs([("a", "b", "c")])


def test_href_in_capitals_through_start_tag(parser):
    parser.handle_starttag("A", [("HREF", "page.html")])
    assert current(parser, "link") == "page.html" and current(parser, "foreground") == "blue"


def test_families_fetched_once_per_document(Q, monkeypatch, tk_root):
    import tkinter as tk

    calls = []
    real = tkfont.families

    def families(*a):
        calls.append(1)
        return real(*a)

    p = Q.HTMLTextParser()
    monkeypatch.setattr(Q, "font", type("F", (), {"families": staticmethod(families), "Font": tkfont.Font}))
    t = tk.Text(tk_root)
    doc = "".join('<span style="font-family: nope%d, serif">x</span>' % i for i in range(20))
    p.w_set_html(t, doc, strip=True)
    p.w_set_html(t, doc, strip=True)
    assert len(calls) == 2
    t.destroy()
