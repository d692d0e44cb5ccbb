"""htmlTopWindow, htmlFrame and htmlBrowser: windows of their own that run the
event loop until they close, and a label in a caller's container."""
import os
import tkinter as tk
import types

import pytest
from PIL import Image

from .conftest import text_of


def toplevels(root):
    return [w for w in root.winfo_children() if isinstance(w, tk.Toplevel)]


def close_later(root, seen, ready=lambda label: True):
    """Records the new toplevel and its label once ready(label) holds (looked
    at on each turn of the window's loop), then closes the window."""
    before = set(toplevels(root))

    def inspect():
        tops = set(toplevels(root)) - before
        frames = [c for top in tops for c in top.winfo_children() if isinstance(c, tk.Frame)]
        label = frames[0].winfo_children()[0] if frames and frames[0].winfo_children() else None
        if label is None or not ready(label):
            root.after(20, inspect)
            return
        top = tops.pop()
        top.update()
        seen.update(top=top, label=label, title=top.title(), size=(top.winfo_width(), top.winfo_height()),
                    text=text_of(label), state=label.cget("state"),
                    topmost=top.wm_attributes("-topmost"), yscroll=label.cget("yscrollcommand"),
                    bars=[(b.cget("orient"), b.pack_info()["side"], b.cget("command"))
                          for b in top.winfo_children() if isinstance(b, tk.Scrollbar)])
        top.destroy()

    root.after(20, inspect)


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
    close_later(tk_root, seen, ready=lambda label: label.cget("yscrollcommand"))  # rendered and linked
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


# The user may close the window while a long page renders: the call returns
# 1 as after any close, nothing reaches the caller or Tk's error report.
# The parser of the window's label closes it at a moment of its rendering.
LONG = '<h1>Long</h1><img src="a.png"><a href="x.html">link</a>' + "".join(
    "<p>paragraph <b>%d</b></p>" % i for i in range(3000))


def closing_parser(Q, moment):
    class Closing(Q.HTMLTextParser):
        paragraphs = 0

        def close_window(self):
            self._w.winfo_toplevel().destroy()

        def handle_starttag(self, tag, attrs):
            if tag == "h1" and moment == ("mapped",):  # mapped in a turn of the rendering, or after it
                top = self._w.winfo_toplevel()
                top.bind("<Map>", lambda e: e.widget is top and top.destroy(), "+")
            if tag == "p":
                self.paragraphs += 1
            if moment == ("p", self.paragraphs) and tag == "p" or moment == ("img",) and tag == "img":
                self.close_window()
            super().handle_starttag(tag, attrs)

        def close(self):
            super().close()
            top = self._w.winfo_toplevel()
            if moment == ("rendered",):
                self.close_window()
            elif moment == ("idle",):  # in fit_height's update
                top.after_idle(top.destroy)

    return Closing


MOMENTS = [("p", 1), ("img",), ("p", 1500), ("p", 3000), ("rendered",), ("idle",), ("mapped",)]


@pytest.mark.parametrize("moment", MOMENTS, ids=lambda m: "-".join(map(str, m)))
def test_browser_closed_while_rendering_returns_quietly(Q, tk_root, tmp_path, monkeypatch, capfd, moment):
    Image.new("RGB", (50, 20), "blue").save(tmp_path / "a.png")
    (tmp_path / "long.html").write_text(LONG)
    monkeypatch.setattr(Q, "HTMLTextParser", closing_parser(Q, moment))
    before = set(toplevels(tk_root))
    guard = tk_root.after(60000, tk_root.quit)  # a loop run on a closed window would never end
    try:
        assert Q.htmlBrowser(500, 300, str(tmp_path), "long.html") == 1
    finally:
        tk_root.after_cancel(guard)
    tk_root.update()
    assert set(toplevels(tk_root)) == before
    err = capfd.readouterr().err
    assert "Error" not in err and "Exception" not in err, err


@pytest.mark.parametrize("moment", [("p", 1500), ("rendered",)], ids=lambda m: "-".join(map(str, m)))
def test_top_window_closed_while_rendering_returns_quietly(Q, tk_root, monkeypatch, capfd, moment):
    monkeypatch.setattr(Q, "HTMLTextParser", closing_parser(Q, moment))
    guard = tk_root.after(60000, tk_root.quit)
    try:
        assert Q.htmlTopWindow("Help", 400, 300, LONG.replace('<img src="a.png">', "")) == 1
    finally:
        tk_root.after_cancel(guard)
    assert "Error" not in capfd.readouterr().err


def test_label_and_links_of_a_closed_window_change_nothing(Q, tk_root, monkeypatch, capfd):
    """A help label a script fills after its window closed, and the link
    handlers of that label, end quietly."""
    opened = []
    monkeypatch.setattr(Q, "webbrowser", types.SimpleNamespace(open=opened.append))
    top = tk.Toplevel(tk_root)
    label = Q.htmlFrame(top, '<a href="https://x.org">link</a>')
    (slot,) = label.html_parser.hlink_slots
    top.destroy()
    assert label.set_html("<b>new</b>") is None
    assert label.fit_height() is None
    assert slot.call(None) is None and slot.enter(None) is None and slot.leave(None) is None
    assert opened == ["https://x.org"]
    tk_root.update()
    assert "Error" not in capfd.readouterr().err
