"""Whole documents rendered into an HTMLText: characters, per-character
formatting, lists, line breaks, white space, images and character references."""
import os

import pytest
from PIL import Image

from .conftest import find, fmt, run_tag, text_of


def test_inline_formatting(htext):
    htext.set_html('<p>plain <b>bold</b> <i>it</i> <u>un</u> <mark>mk</mark> '
                   '<span style="color: red; font-size: 20px">red</span> <em><strong>both</strong></em> '
                   '<a href="http://x.org">link</a> <span style="text-decoration: line-through">gone</span></p>')
    assert text_of(htext) == "plain bold it un mk red both link gone"
    base = fmt(htext, find(htext, "plain"))
    assert (base["weight"], base["slant"], base["size"], base["foreground"]) == ("normal", "roman", 14, "black")
    assert base["background"] == "white"
    assert fmt(htext, find(htext, "bold"))["weight"] == "bold"
    assert fmt(htext, find(htext, "it"))["slant"] == "italic"
    assert fmt(htext, find(htext, "un"))["underline"] is True
    assert fmt(htext, find(htext, "mk"))["background"] == "yellow"
    red = fmt(htext, find(htext, "red"))
    assert (red["foreground"], red["size"]) == ("red", 20)
    both = fmt(htext, find(htext, "both"))
    assert (both["weight"], both["slant"]) == ("bold", "italic")
    link = fmt(htext, find(htext, "link"))
    assert (link["foreground"], link["underline"]) == ("blue", True)
    assert fmt(htext, find(htext, "gone"))["overstrike"] is True
    # the space after a closed element belongs to that element's run
    assert run_tag(htext, find(htext, "bold") + "+4c") == run_tag(htext, find(htext, "bold"))


def test_pieces_separated_by_a_tag_get_a_space(htext):
    htext.set_html("<b>bold</b>text, <b>x</b>, y")
    assert text_of(htext) == "bold text, x , y"


def test_headings_and_paragraphs(htext):
    htext.set_html("<h1>Title</h1><p>a</p><p>b</p>")
    assert text_of(htext) == "Title\n\na\n\nb"
    h = fmt(htext, "1.0")
    assert (h["size"], h["weight"]) == (32, "bold")
    # the first line break after a belongs to a's run, the second to the next run
    assert run_tag(htext, "3.1") == run_tag(htext, "3.0") != run_tag(htext, "4.0")


def test_ordered_list_prefixes_and_tabs(htext):
    htext.set_html('<ol type="A"><li>one<li>two<li>three</ol>')
    assert text_of(htext) == "\n\tA.\tone\n\tB.\ttwo\n\tC.\tthree"
    assert fmt(htext, "2.4")["tabs"] == ("30", "right", "35", "left")
    htext.set_html('<ol type="i"><li>x<li>y</ol>')
    assert text_of(htext) == "\n\t1.\tx\n\t2.\ty"


def test_nested_lists(htext):
    htext.set_html("<p>t</p><ol><li>a<ol><li>b</ol></ol><ul><li>c<ul><li>d</ul></ul>")
    lines = text_of(htext).split("\n")
    assert lines == ["t", "", "\t1.\ta", "\t\t\t1.\tb", "", "\t\u2022\tc", "\t\t\t\u2022\td"]
    assert fmt(htext, "4.5")["tabs"] == ("30", "right", "35", "left", "60", "right", "65", "left")


def test_letters(Q, htext):
    lt = Q.ListTag(True, "a")
    assert [lt._index_to_str(n) for n in (1, 26, 27, 28, 52, 53, 702, 703)] == [
        "a", "z", "aa", "ab", "az", "ba", "zz", "aaa"]
    htext.set_html('<ol type="a">' + "<li>x" * 27 + "</ol>")
    assert text_of(htext).split("\n")[-1] == "\taa.\tx"
    bullets = Q.ListTag(0)
    bullets.add()
    assert (bullets.ordered, bullets.type, bullets.index, bullets.line_index()) == (False, None, 0, "\u2022")
    assert Q.ListTag(True, "I").line_index() is None


def test_list_item_marker_not_underlined(htext):
    htext.set_html("<u><ul><li>x</ul></u>")
    assert fmt(htext, "2.1")["underline"] is False
    assert fmt(htext, "2.3")["underline"] is True


@pytest.mark.parametrize("doc, strip, text", [
    ("a<br><br>b", True, "a\nb"),
    ("<br>x", True, "\nx"),
    ("a</br>b", True, "a b"),
    ("a <div>b</div>c", True, "a\nb\n\nc"),
    ("<li>free</li>", True, "free"),
    ("<pre>a  b\n\tc</pre>", True, "a  b\n\tc"),
    ("<pre><b>a  b\n c</b></pre>", True, "a b c"),
    ("<p> a  </p>\n  <p>b</p> ", False, " a  \n  b "),
    ("a<br>b<li>c", False, "abc"),
    ("<ul>a<li>b</ul>", False, "a\t\u2022\tb"),
    ("a&nbsp;&nbsp;b &#65;&amp;", True, "a\u00a0\u00a0b A&"),
    ("x <zz>y</zz> z", True, "x y z"),
    ("<b\ud800>x</b\ud800> <span style='color: red\ud800'>y</span>", True, "x y"),
    ("<ul>x<li>y</ul>", True, "\t\tx\n\t\u2022\ty"),
    ("a\ud800b <b>x\udfff</b> <li>\udc80", True, "a\ufffdb x\ufffd \ufffd"),  # lone surrogates
    ("<pre>\ud83d|\ude00</pre>", False, "\ufffd|\ufffd"),
    # a NUL is dropped alone: Tk would end the run there
    ("<p>ab\x00cd</p><b>e\x00\ud800f</b> g", True, "abcd\n\ne\ufffdf g"),
    ("<pre>\x00a\x00\x00b\x00</pre>\x00c", False, "abc"),
])
def test_text_cases(htext, doc, strip, text):
    htext.set_html(doc, strip=strip)
    assert text_of(htext) == text


def test_unfinished_tag_does_not_leak(htext):
    htext.set_html("a <b")
    assert text_of(htext) == "a < b"  # the closing parser reads the rest as text
    htext.set_html("c")
    assert text_of(htext) == "c"
    htext.set_html("tail text")
    assert text_of(htext) == "tail text"


def test_charref(Q, parser):
    parser.handle_charref("65")
    parser.handle_charref(data=" 66 ")
    for bad in ("x41", "-1", "99999999", "z"):
        parser.handle_charref(bad)
    assert parser._w.get("1.0", "end-1c") == "AB"


def test_second_set_html_leaves_nothing(htext):
    htext.set_html('<b>one</b> <a href="http://x.org">two</a>')
    assert len(htext.tag_names()) > 3
    htext.set_html("<i>z</i>")
    assert text_of(htext) == "z"
    assert set(htext.tag_names()) == {"sel", "1.0", "1.2"}
    assert fmt(htext, "1.0")["weight"] == "normal"
    assert htext.html_parser.hlink_slots == []


def test_runs_carry_background_at_render_time(htext):
    htext.config(background="#123456")
    htext.set_html("x")
    htext.config(background="white")
    assert fmt(htext, "1.0")["background"] == "#123456"


def test_linked_runs(htext):
    htext.set_html('<a href="http://x.org">go <b>here</b> now</a>')
    assert len(htext.html_parser.hlink_slots) == 3
    htext.set_html('<a href="http://x.org">go <b>here</b></a>')
    assert len(htext.html_parser.hlink_slots) == 2
    htext.set_html('<a>no</a> <a href="">none</a>')
    assert htext.html_parser.hlink_slots == []


@pytest.fixture
def png(tmp_path):
    path = tmp_path / "pic.png"
    Image.new("RGB", (80, 30), "red").save(path)
    return str(path)


def test_image_width_and_cache(Q, htext, png, monkeypatch):
    opened = []
    real_open = Image.open

    class Spy:
        LANCZOS = Image.LANCZOS

        @staticmethod
        def open(src):
            opened.append(src)
            return real_open(src)

    monkeypatch.setattr(Q, "Image", Spy)
    htext.set_html('a<img src="%s" width="40">b<img src="%s" height="10">' % (png, png))
    imgs = htext.html_parser.images
    assert [(i.width(), i.height()) for i in imgs] == [(40, 15), (27, 10)]  # one side given: shape kept
    assert opened == [png]
    assert len(htext.image_names()) == 2 and text_of(htext).startswith("a")
    os.remove(png)  # served from the parser's cache from now on
    htext.set_html('<img src="%s">' % png)
    assert [(i.width(), i.height()) for i in htext.html_parser.images] == [(80, 30)]
    assert opened == [png] and htext.html_parser.cached_images[png].size == (80, 30)


@pytest.mark.parametrize("kind", ["text", "folder", "missing", "empty", "zero", "bomb"])
def test_unusable_images_are_skipped(htext, tmp_path, png, kind, monkeypatch):
    if kind == "bomb":  # Pillow's decompression-bomb guard stays on
        monkeypatch.setattr(Image, "MAX_IMAGE_PIXELS", 100)
    src = {"text": tmp_path / "fake.png", "folder": tmp_path, "missing": tmp_path / "nope.png",
           "empty": "", "zero": png, "bomb": png}[kind]
    (tmp_path / "fake.png").write_text("not an image")
    width = ' width="0"' if kind == "zero" else ""
    htext.set_html('<b>a</b><img src="%s"%s><i>b</i>' % (src, width))
    assert text_of(htext) == "a b"
    assert htext.html_parser.images == []
    assert fmt(htext, "1.2")["slant"] == "italic"
