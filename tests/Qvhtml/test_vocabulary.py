"""Module bindings, constant classes, DEFAULT_STACK, get_existing_font and the
attribute stack operations."""
import collections
import copy
import html.parser
import tkinter as tk
import types

import pytest

from .conftest import current


def test_bindings_in_order(Q):
    names = [k for k in vars(Q) if not (k.startswith("__") and k != "__test__")]
    assert names == [
        "sys", "tk", "os", "webbrowser", "font", "deepcopy", "Image", "ImageTk", "HTMLParser",
        "OrderedDict", "BytesIO", "Defs", "HTML", "WCfg", "Fnt", "Bind", "WTag", "DEFAULT_STACK",
        "get_existing_font", "HLinkSlot", "ListTag", "HTMLTextParser", "_ScrolledText",
        "HTMLScrolledText", "HTMLText", "HTMLLabel", "htmlTopWindow", "htmlFrame", "htmlBrowser",
        "__test__",
    ]
    assert Q.__test__ == {}
    assert Q.deepcopy is copy.deepcopy and Q.OrderedDict is collections.OrderedDict
    assert Q.HTMLParser is html.parser.HTMLParser and Q.font is tk.font


def test_class_chain_and_method_order(Q):
    assert Q.HTMLTextParser.__bases__ == (html.parser.HTMLParser,)
    assert Q._ScrolledText.__bases__ == (tk.Text,)
    assert Q.HTMLScrolledText.__bases__ == (Q._ScrolledText,)
    assert Q.HTMLText.__bases__ == (Q.HTMLScrolledText,)
    assert Q.HTMLLabel.__bases__ == (Q.HTMLText,)
    assert Q.HLinkSlot.__bases__ == Q.ListTag.__bases__ == (object,)
    own = [k for k in vars(Q.HTMLTextParser) if not k.startswith("__") or k == "__init__"]
    assert own == [
        "__init__", "_parse_attrs", "_w_tags_add", "_stack_get_main_key", "_stack_add", "_stack_index",
        "_stack_pop", "_parse_styles", "handle_starttag", "handle_charref", "_insert_new_line",
        "_text_rstrip", "_remove_last_space", "_remove_multi_spaces", "handle_data", "handle_endtag",
        "_w_tags_apply_all", "w_set_html",
    ]
    assert [k for k in vars(Q.HTMLLabel) if not k.startswith("__")] == ["_w_init", "set_html"]


def test_constants(Q):
    assert Q.Defs.FONT_SIZE == 14
    assert Q.Defs.DEFAULT_TEXT_FONT_FAMILY == ("Segoe ui", "Calibri", "Helvetica", "TkTextFont")
    assert Q.Defs.PREFORMATTED_FONT_FAMILY == ("Courier", "DejaVu Sans Mono", "TkFixedFont")
    assert Q.Defs.HEADINGS_FONT_SIZE == {"h1": 32, "h2": 24, "h3": 18, "h4": 16, "h5": 13, "h6": 10}
    assert Q.HTML.Tag.STRONG == "strong" and Q.HTML.Tag.H6 == "h6"
    assert Q.HTML.Tag.__qualname__ == "HTML.Tag"
    assert Q.HTML.TypeOrderedList._1 == "1" and Q.HTML.TypeOrderedList.A == "A"
    assert Q.HTML.Style.BACKGROUND_COLOR == "background-color"
    assert Q.HTML.StyleTextDecoration.LINE_THROUGH == "line-through"
    assert Q.HTML.HEADING_TAGS == ("h1", "h2", "h3", "h4", "h5", "h6")
    assert Q.HTML.TEXT_ALIGN_TAGS[6:] == ("ul", "ol", "li", "div", "p", "pre", "code")
    assert len(Q.HTML.NEW_LINE_TAGS) == 12 and "li" not in Q.HTML.NEW_LINE_TAGS
    assert len(Q.HTML.STYLE_TAGS) == 21 and Q.HTML.STYLE_TAGS[13:] == (
        "a", "b", "strong", "i", "em", "u", "mark", "span")
    assert (Q.WCfg.KEY, Q.Fnt.KEY, Q.Bind.KEY) == ("config", "font", "bind")
    assert (Q.WTag.START_INDEX, Q.WTag.END_INDEX) == ("start_index", "end_index")
    assert Q.DEFAULT_STACK == {
        "config": {"background": [], "foreground": [("__DEFAULT__", "black")],
                   "justify": [("__DEFAULT__", "left")], "tabs": [("__DEFAULT__", ())]},
        "font": {"family": [], "size": [("__DEFAULT__", 14)], "weight": [("__DEFAULT__", "normal")],
                 "slant": [("__DEFAULT__", "roman")], "underline": [("__DEFAULT__", False)],
                 "overstrike": [("__DEFAULT__", False)]},
        "bind": {"link": [("__DEFAULT__", None)]},
    }


@pytest.mark.parametrize("cands, result", [
    (("Nope Sans", "courier"), "courier"),
    ((), "TkTextFont"),
    (("Nope", "Nada"), "TkTextFont"),
    ((5, "Courier"), "TkTextFont"),
    (("COURIER",), "COURIER"),
])
def test_get_existing_font(Q, monkeypatch, cands, result):
    calls = []

    def families():
        calls.append(1)
        return ("Courier", "DejaVu Sans")

    monkeypatch.setattr(Q, "font", types.SimpleNamespace(families=families))
    assert Q.get_existing_font(cands) == result


def test_get_existing_font_failing_toolkit(Q, monkeypatch):
    def families():
        raise tk.TclError("no display")

    monkeypatch.setattr(Q, "font", types.SimpleNamespace(families=families))
    assert Q.get_existing_font(("Courier",)) == "TkTextFont"


def test_preformatted_family_falls_back_to_tktextfont(Q, monkeypatch, tk_root):
    monkeypatch.setattr(Q, "font", types.SimpleNamespace(families=lambda: ("Arial",)))
    p = Q.HTMLTextParser()
    assert p.PREFORMATTED_FONT_FAMILY == "TkTextFont"
    assert p.cached_images == {} and not hasattr(p, "stack")


def test_document_begins_with_defaults(Q, parser):
    assert all(len(lst) == 1 for grp in parser.stack.values() for lst in grp.values())
    assert parser.stack["config"]["background"] == [("__DEFAULT__", parser._w.cget("background"))]
    assert current(parser, "family") == parser.DEFAULT_TEXT_FONT_FAMILY
    assert [current(parser, k) for k in ("foreground", "justify", "tabs", "size", "weight", "slant",
                                         "underline", "overstrike", "link")] == [
        "black", "left", (), 14, "normal", "roman", False, False, None]
    assert Q.DEFAULT_STACK["config"]["background"] == []


def test_stack_add_repeats_current(parser):
    parser._stack_add("span", "size")
    assert parser.stack["font"]["size"][-1] == ("span", 14)
    parser._stack_add("a", "link")
    assert parser.stack["bind"]["link"][-1] == ("a", None)
    parser._stack_add("a", "link", "http://x.org")
    parser._stack_add("a", "link")
    assert parser.stack["bind"]["link"][-1] == ("a", "http://x.org")


def test_stack_index_and_pop(parser):
    w = parser.stack["font"]["weight"]
    w[:] = [("__DEFAULT__", "normal"), ("b", "bold"), ("span", "bold"), ("b", "bold")]
    assert parser._stack_index("b", "weight") == 3
    assert parser._stack_index("i", "weight") is None
    w[:] = [("__DEFAULT__", "normal"), ("b", "bold"), ("i", "bold")]
    assert parser._stack_pop(tag="b", key="weight") == "bold"
    assert w == [("__DEFAULT__", "normal"), ("i", "bold")]
    assert parser._stack_pop("b", "weight") is None
    w[:] = [("__DEFAULT__", "normal")]
    assert parser._stack_pop("__DEFAULT__", "weight") is None and len(w) == 1


def test_main_keys_and_errors(parser):
    assert parser._stack_get_main_key("tabs") == "config"
    assert parser._stack_get_main_key("underline") == "font"
    assert parser._stack_get_main_key("link") == "bind"
    with pytest.raises(ValueError, match="key color doesn't exists"):
        parser._stack_add("span", "color", "red")
    with pytest.raises(KeyError):
        parser._stack_add("span", "image", 1)


def test_stack_needs_a_document(Q, tk_root):
    with pytest.raises(AttributeError):
        Q.HTMLTextParser()._stack_add("b", "weight", "bold")


def test_second_document_drops_unclosed_entries(Q, tk_root):
    t = tk.Text(tk_root)
    p = Q.HTMLTextParser()
    p.cached_images["x"] = 1
    p.w_set_html(t, "<b><i>open", strip=True)
    assert current(p, "weight") == "bold"
    p.w_set_html(t, "next", strip=True)
    assert len(p.stack["font"]["weight"]) == 1 and p.cached_images == {"x": 1}
    t.destroy()
