"""What a hostile document may cost: nesting depth, list indentation, runs per
line and per document, font size and images are bounded, and beyond the limits
the document still renders, flattened or scaled down."""
import json
import types

import pytest
from PIL import Image

from .conftest import find, fmt, run_tag, text_of

# Run in a fresh interpreter under a 3 GB address-space limit, with a real
# widget on the display; prints what the rendering gave.
HOSTILE = """
import json, resource, sys
resource.setrlimit(resource.RLIMIT_AS, (3 << 30, 3 << 30))
import tkinter as tk
import vexa.Qvhtml as Q
root = tk.Tk()
root.geometry("800x600+0+0")
w = Q.HTMLScrolledText(root)
w.pack(fill="both", expand=True)
root.update()
doc = open(%r, encoding="utf-8").read()
w.set_html(doc)
root.update()
text = w.get("1.0", "end-1c")
p = w.html_parser
print(json.dumps({
    "chars": len(text), "x": text.count("x"), "bullets": text.count("\\u2022"),
    "tabs": max(len(line) - len(line.lstrip("\\t")) for line in text.split("\\n")),
    "tags": len(w.tag_names()), "links": len(p.hlink_slots),
    "images": [(i.width(), i.height()) for i in p.images],
    "widget": (w.winfo_width(), w.winfo_height()), "screen": (w.winfo_screenwidth(), w.winfo_screenheight()),
}))
"""


def hostile(name, tmp_path):
    if name == "nested lists":
        return "<ul><li>x" * 2000
    if name == "huge image":
        Image.new("RGB", (4, 4), "red").save(tmp_path / "tiny.png")
        return '<img src="%s" width=20000 height=20000>' % (tmp_path / "tiny.png")
    if name == "nested bold":
        return "<b>x" * 10000
    if name == "huge font":  # X cannot draw it: the process used to die
        return '<span style="font-size: 5000px">Hello world</span>'
    return "".join('<a href="http://x.org/%d">x%d</a> ' % (i, i) for i in range(20000))


@pytest.mark.parametrize("name", ["nested lists", "huge image", "nested bold", "huge font", "20,000 links"])
def test_hostile_documents_render_bounded(snippet, tmp_path, name):
    path = tmp_path / "doc.html"
    path.write_text(hostile(name, tmp_path), encoding="utf-8")
    # The time each takes is measured by bench/bench_qvhtml.py; the timeout only catches a hang.
    code, out, err = snippet(HOSTILE % str(path), timeout=300)
    assert code == 0, err
    r = json.loads(out)
    if name == "nested lists":
        assert r["x"] == 2000 and r["bullets"] == 2000
        assert r["tabs"] <= 19  # ten levels of indentation at most
    elif name == "huge image":
        (iw, ih), = r["images"]
        (ww, wh), (sw, sh) = r["widget"], r["screen"]
        assert iw == ih and iw <= max(2 * ww, sw) and ih <= max(2 * wh, sh) and iw * ih <= 4096 ** 2
    elif name == "nested bold":
        assert r["x"] == 10000 and r["tags"] <= 1002
    elif name == "huge font":
        assert r["chars"] == len("Hello world")
    else:
        assert r["x"] == 20000 and r["tags"] <= 1002 and r["links"] == 999  # the 1,000th run of the line is plain


def balanced(p):
    return all(len(lst) == 1 for grp in p.stack.values() for lst in grp.values())


def test_deep_nesting_is_flattened_and_stays_balanced(htext):
    p = htext.html_parser
    htext.set_html("<b>" * 300 + "deep")
    assert len(p.stack["font"]["weight"]) == 257  # the default and 256 open elements
    htext.set_html("<b>" * 300 + "deep" + "</b>" * 300 + " <i>after</i>")
    assert balanced(p) and p._flat == {}
    assert fmt(htext, find(htext, "deep"))["weight"] == "bold"
    after = fmt(htext, find(htext, "after"))
    assert (after["weight"], after["slant"]) == ("normal", "italic")


def test_list_indentation_stops_at_ten_levels(htext):
    htext.set_html("<ul><li>" * 12 + "<b>deep</b>")
    lines = text_of(htext).split("\n")
    assert lines[-1] == "\t" * 19 + "\u2022\tdeep"
    assert len(htext.tag_cget(run_tag(htext, find(htext, "deep")), "tabs")) == 40


def test_runs_beyond_the_line_and_document_limits_are_plain(htext):
    p = htext.html_parser
    p.MAX_LINE_RUNS = 4
    htext.set_html('<u>a</u> <i>b</i> <u>c</u> <a href="http://x.org">d</a><br><b>e</b>')
    assert text_of(htext) == "a b c d\ne"
    assert fmt(htext, find(htext, "c"))["underline"] is True
    d = fmt(htext, find(htext, "d"))
    assert (d["underline"], d["foreground"]) == (False, "black") and p.hlink_slots == []
    assert fmt(htext, find(htext, "e"))["weight"] == "bold"  # a new line takes runs again
    del p.MAX_LINE_RUNS
    p.MAX_TAGS = 3
    htext.set_html("<u>a</u> <i>b</i><br><u>c</u>")
    assert text_of(htext) == "a b\nc" and len(p._w_tags) == 3
    assert fmt(htext, find(htext, "a"))["underline"] is True
    assert fmt(htext, find(htext, "c"))["underline"] is False


def test_numbers_with_more_digits_than_int_takes(parser):
    parser.feed('<span style="font-size: %s%%">' % ("9" * 5000))
    assert parser.stack["font"]["size"][-1] == ("span", 500)


def test_image_pixel_limits(htext, tmp_path):
    Image.new("RGB", (8, 8), "red").save(tmp_path / "small.png")
    Image.new("RGB", (20, 20), "red").save(tmp_path / "big.png")
    p = htext.html_parser
    p.MAX_DOCUMENT_IMAGE_PIXELS = 100
    htext.set_html('<img src="{0}/small.png"><img src="{0}/small.png"><img src="{0}/big.png">'.format(tmp_path))
    assert [(i.width(), i.height()) for i in p.images] == [(8, 8)]  # the second would exceed 100
    assert list(p.cached_images) == ["%s/small.png" % tmp_path]  # big.png was never decoded
    p.MAX_IMAGE_PIXELS = 16
    htext.set_html('<img src="%s/small.png" width="32" height="8">' % tmp_path)
    assert [(i.width(), i.height()) for i in p.images] == [(8, 2)]  # 32 x 8 scaled down, shape kept
    htext.set_html('<img src="%s/small.png" width="32">' % tmp_path)
    assert [(i.width(), i.height()) for i in p.images] == [(4, 4)]  # 32 x 32 scaled down
    htext.set_html('<img src="%s/small.png" width="%s" height="8">' % (tmp_path, "9" * 5000))  # more digits than int() takes
    assert [(i.width(), i.height()) for i in p.images] == [(16, 1)]


def test_member_test_needs_a_class_and_survives_a_changing_one(Q, parser, monkeypatch):
    class Key:
        def __eq__(self, other):  # changes the class while it is searched
            for i in range(50):
                setattr(Q.WCfg, "EXTRA%d" % i, i)
            if hasattr(Q.WCfg, "TABS"):
                delattr(Q.WCfg, "TABS")
            return False

        __hash__ = object.__hash__

    wcfg = type("WCfg", (), {k: v for k, v in vars(Q.WCfg).items() if not k.startswith("__")})
    monkeypatch.setattr(Q, "WCfg", wcfg)
    with pytest.raises(ValueError, match="doesn't exists"):
        parser._stack_get_main_key(Key())
    monkeypatch.setattr(Q, "WCfg", types.SimpleNamespace(KEY="config", TABS="tabs"))
    with pytest.raises(ValueError, match="key tabs doesn't exists"):
        parser._stack_get_main_key("tabs")


def test_an_image_shown_many_times_is_decoded_and_scaled_once(Q, htext, tmp_path, monkeypatch):
    Image.new("RGB", (4000, 300), "blue").save(tmp_path / "wide.png")
    Image.new("RGB", (30, 20), "green").save(tmp_path / "small.png")
    made = []
    real = Image.Image.resize

    def resize(self, *a, **k):
        made.append(a[0])
        return real(self, *a, **k)

    monkeypatch.setattr(Image.Image, "resize", resize)
    htext.set_html('<img src="%s/wide.png">' % tmp_path)  # the reference: the image shown once
    one = htext.html_parser.images[0]
    ref = (one.width(), one.height(), htext.tk.call(str(one), "data"))
    assert one.width() < 4000 and len(made) == 1
    tags = '<img src="{0}/wide.png">' * 40 + '<img src="{0}/small.png" width="60">' * 3 + '<img src="{0}/small.png">'
    htext.set_html(tags.format(tmp_path))
    imgs = htext.html_parser.images
    assert len(imgs) == 44 and len(htext.image_names()) == 44
    wide = imgs[0]
    assert all(i is wide for i in imgs[:40])  # one scaled picture, shown 40 times
    assert (wide.width(), wide.height(), htext.tk.call(str(wide), "data")) == ref
    assert [(i.width(), i.height()) for i in imgs[40:]] == [(60, 40)] * 3 + [(30, 20)]
    assert len(made) == 3  # a new document scales anew: the wide image once, the small one at width 60 once
