"""htmlTopWindow, htmlFrame and htmlBrowser: windows of their own that run the
event loop until they close, and a label in a caller's container."""
import os
import tkinter as tk

import pytest
from PIL import Image

from .conftest import text_of


def toplevels(root):
    return [w for w in root.winfo_children() if isinstance(w, tk.Toplevel)]


def close_later(root, seen, ms=150):
    """Records the new toplevel and its label, then closes the window."""
    before = set(toplevels(root))

    def inspect():
        top = (set(toplevels(root)) - before).pop()
        top.update()
        labels = [c for c in top.winfo_children() if isinstance(c, tk.Frame)]
        label = labels[0].winfo_children()[0]
        seen.update(top=top, label=label, title=top.title(), size=(top.winfo_width(), top.winfo_height()),
                    text=text_of(label), state=label.cget("state"),
                    topmost=top.wm_attributes("-topmost"), yscroll=label.cget("yscrollcommand"),
                    bars=[(b.cget("orient"), b.pack_info()["side"], b.cget("command"))
                          for b in top.winfo_children() if isinstance(b, tk.Scrollbar)])
        top.destroy()

    root.after(ms, inspect)


def test_top_window_returns_after_close(Q, tk_root):
    seen = {}
    close_later(tk_root, seen)
    assert Q.htmlTopWindow("Help", 600, 400, "<b>bold</b> words") == 1
    assert seen["title"] == "Help" and seen["size"] == (600, 400)
    assert seen["text"] == "bold words" and seen["state"] == "disabled"
    assert isinstance(seen["label"], Q.HTMLLabel)
    assert not seen["top"].winfo_exists()


def test_top_window_loop_also_ends_on_quit(Q, tk_root):
    tk_root.after(100, tk_root.quit)
    assert Q.htmlTopWindow(title="t", w=200, h=100, txt="x") == 1
    for top in toplevels(tk_root):
        top.destroy()


def test_html_frame(Q, win, tk_root):
    first = Q.htmlFrame(win, "<i>one</i>")
    second = Q.htmlFrame(win=win, txt="two")
    tk_root.update()
    assert isinstance(first, Q.HTMLLabel) and text_of(first) == "one"
    assert first.cget("state") == "disabled"
    assert win.pack_slaves() == [first.frame, second.frame]
    assert first.frame.winfo_y() < second.frame.winfo_y()


@pytest.fixture
def folder(tmp_path):
    Image.new("RGB", (50, 20), "blue").save(tmp_path / "a.png")
    body = "".join("<p>paragraph %d</p>" % i for i in range(60))
    (tmp_path / "index.html").write_text(
        '<h1>Page</h1><img src="a.png"><img src=\'a.png\'><IMG SRC="a.png">'
        '<a href="a.png">link</a>' + body)
    return tmp_path


def test_browser_shows_page_and_image(Q, tk_root, folder):
    seen = {}
    close_later(tk_root, seen, ms=300)
    assert Q.htmlBrowser(500, 300, str(folder), "index.html") == 1
    label = seen["label"]
    assert seen["title"] == "index.html" and seen["size"] == (500, 300) and seen["topmost"] == 1
    assert seen["text"].startswith("Page\n\n") and "paragraph 59" in seen["text"]
    src = os.path.join(str(folder), "a.png")
    assert list(label.html_parser.cached_images) == [src]
    assert [(i.width(), i.height()) for i in label.html_parser.images] == [(50, 20)]
    ((orient, side, command),) = seen["bars"]
    assert (orient, side) == ("vertical", "right")
    assert command.endswith("yview") and seen["yscroll"].endswith("set")
    assert label.html_parser.hlink_slots[0].URL == "a.png"


def test_browser_missing_file(Q, tk_root, tmp_path):
    before = set(toplevels(tk_root))
    with pytest.raises(FileNotFoundError):
        Q.htmlBrowser(300, 200, str(tmp_path), "nope.html")
    (top,) = set(toplevels(tk_root)) - before
    assert top.title() == "nope.html" and top.winfo_children() == []
    top.destroy()
