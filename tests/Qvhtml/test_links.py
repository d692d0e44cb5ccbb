"""Link handlers: which targets reach the browser, the purple visited run and
the hand cursor, through real pointer events."""
import os
import pathlib
import types

import pytest

from .conftest import find, run_tag


@pytest.fixture
def browser(Q, monkeypatch):
    opened = []
    monkeypatch.setattr(Q, "webbrowser", types.SimpleNamespace(open=opened.append))
    return opened


@pytest.fixture
def site(tmp_path):
    doc = tmp_path / "doc"
    (doc / "sub").mkdir(parents=True)
    for name in ("page.html", "sub/inner.htm", "other.txt", "UPPER.HTML"):
        (doc / name).write_text("<p>x</p>")
    (tmp_path / "outside.html").write_text("<p>x</p>")
    os.symlink(tmp_path / "outside.html", doc / "escape.html")
    return doc


def uri(p):
    return pathlib.Path(os.path.realpath(p)).as_uri()


@pytest.mark.parametrize("url, target", [
    ("http://x.org/a?b=1", "same"),
    ("https://x.org", "same"),
    ("HTTPS://X.ORG/", "same"),
    ("mailto:someone@x.org", "same"),
    ("page.html", "page.html"),
    ("page.html#part", "page.html#part"),
    ("sub/inner.htm", "sub/inner.htm"),
    ("UPPER.HTML", "UPPER.HTML"),
    ("file:page.html", "page.html"),
    ("FILE_ABS", "page.html"),
    ("../outside.html", None),
    ("escape.html", None),
    ("other.txt", None),
    ("missing.html", None),
    ("sub", None),
    ("javascript:alert(1)", None),
    ("ftp://x.org/f.html", None),
    ("http:///nohost", None),
    ("mailto:", None),
    ("#top", None),
    ("file://remote/page.html", None),
    ("C:\\doc\\page.html", None),
    ("http://x.org/a\nb", None),  # control characters: the link is ignored
    ("http://x.org/a\rb", None),
    ("mailto:a@x.org\nBcc: b@y.org", None),
    ("https://x.org/\x1b[2J", None),
    ("https://x.org/\x7f", None),
    ("https://x.org/\x85", None),
    ("page\t.html", None),
    (" https://x.org/a\n", "stripped"),  # blanks around it are dropped
])
def test_allowed_targets(Q, htext, browser, site, url, target):
    if url == "FILE_ABS":
        url = "file://" + str(site / "page.html")
    htext.html_parser.doc_folder = str(site)
    htext.set_html('<a href="%s">go</a>' % url.replace('"', "&quot;"))
    slot = htext.html_parser.hlink_slots[0]
    assert (slot.URL, slot.tag_name) == (url, "1.0")
    slot.call(None)
    if target is None:
        assert browser == []
        assert htext.tag_cget("1.0", "foreground") == "blue"
    else:
        if target in ("same", "stripped"):
            want = url.strip()
        else:
            path, _, frag = target.partition("#")
            want = uri(site / path) + ("#" + frag if frag else "")
        assert browser == [want]
        assert htext.tag_cget("1.0", "foreground") == "purple"


def test_relative_links_default_to_working_folder(Q, htext, browser, site, monkeypatch):
    monkeypatch.chdir(site)
    htext.set_html('<a href="page.html">go</a>')
    htext.html_parser.hlink_slots[0].call(None)
    assert browser == [uri(site / "page.html")]


def test_click_and_cursor_by_pointer(Q, htext, browser, tk_root):
    htext.set_html('plain <a href="http://x.org">go <b>here</b> now</a> end')
    tk_root.update()

    def at(index):
        x, y, w, h = htext.bbox(index)
        return x + w // 2, y + h // 2

    px, py = at(find(htext, "here"))
    htext.event_generate("<Motion>", x=px, y=py)
    assert htext.cget("cursor") == "hand2"
    htext.event_generate("<ButtonPress-1>", x=px, y=py)
    htext.event_generate("<ButtonRelease-1>", x=px, y=py)
    assert browser == ["http://x.org"]
    here = run_tag(htext, find(htext, "here"))
    assert htext.tag_cget(here, "foreground") == "purple"
    assert htext.tag_cget(run_tag(htext, find(htext, "go")), "foreground") == "blue"
    qx, qy = at(find(htext, "plain"))
    htext.event_generate("<Motion>", x=qx, y=qy)
    assert htext.cget("cursor") == ""
    htext.event_generate("<ButtonPress-1>", x=qx, y=qy)
    assert browser == ["http://x.org"]


def click(w, index):
    """Pointer moved onto the character at index (Tk's current mark follows), pressed, released."""
    x, y, bw, bh = w.bbox(index)
    x, y = x + bw // 2, y + bh // 2
    w.event_generate("<Motion>", x=x, y=y)
    w.event_generate("<ButtonPress-1>", x=x, y=y)
    w.event_generate("<ButtonRelease-1>", x=x, y=y)


@pytest.mark.parametrize("render", ["HTMLScrolledText", "HTMLLabel", "w_set_html"])
def test_rerendering_releases_link_commands(Q, win, tk_root, browser, render):
    import tkinter as tk

    page = "".join('<p><a href="http://x.org/%d">link %d</a> text</p>' % (i, i) for i in range(40))
    if render == "w_set_html":  # a plain Text refilled without deleting its tags
        w = tk.Text(win)
        parser = Q.HTMLTextParser()

        def draw():
            w.delete("1.0", "end")
            parser.w_set_html(w, page, strip=True)
    else:
        w = getattr(Q, render)(win)

        def draw():
            w.set_html(page)
    w.pack(fill="both", expand=True)
    draw()
    before, own = len(w.tk.call("info", "commands")), len(w._tclCommands)
    for _ in range(200):
        draw()
    assert len(w.tk.call("info", "commands")) - before < 200
    assert len(w._tclCommands) == own
    # the links of the last document still answer a real click
    index = find(w, "link 39")
    w.see(index)
    tk_root.update()
    click(w, index)
    assert browser == ["http://x.org/39"]


@pytest.mark.parametrize("url", ["page.html\x00.txt", "%00page.html", "http://x.org/\x00"])
def test_nul_in_link_is_ignored_on_click(Q, htext, browser, site, tk_root, monkeypatch, url):
    errors = []
    monkeypatch.setattr(tk_root, "report_callback_exception", lambda *exc: errors.append(exc))
    htext.html_parser.doc_folder = str(site)
    htext.set_html('<a href="%s">go</a>' % url)
    tk_root.update()
    click(htext, "1.0")
    assert errors == [] and browser == []
    assert htext.tag_cget("1.0", "foreground") == "blue"
