"""Rendering a generated 1 MB HTML document into an HTMLText: the native
renderer against a plain-Python renderer of the same algorithm (same parser
base, same runs, same Text tags, same widget calls) on the same document.

Run under a display: xvfb-run -a /usr/bin/python3 bench/bench_qvhtml.py
Prints the seconds per render of each and the ratio; the target is < 2 s.
Then the seconds of hostile documents (no reference: they only show that the
renderer's limits keep them bounded; target < 3 s each but the 20,000 links) and the Tcl commands and memory before
and after 1,000 re-renders of a page of links (target: flat).
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import copy
import os
import random
import time
import tkinter as tk
import tkinter.font as tkfont
from collections import OrderedDict
from html.parser import HTMLParser

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexa.Qvhtml as Q  # noqa: E402
from bench.timing import best  # noqa: E402

WORDS = "signal spectrum filter window sample rate noise chirp wave phase".split()


def document(size=1_000_000, seed=1):
    rnd = random.Random(seed)
    parts, n, i = [], 0, 0
    while n < size:
        if i % 20 == 0:
            items = "".join("<li>item %d %s</li>" % (k, WORDS[k]) for k in range(5))
            s = "<h2>Section %d</h2>\n<ol type=\"a\">%s</ol>\n" % (i, items)
        else:
            t = " ".join(rnd.choice(WORDS) for _ in range(40))
            s = ('<p style="text-align: left">Paragraph %d: %s <b>bold %s</b> and <i>%s</i>, see '
                 '<a href="http://x.org/%d">link</a> <span style="color: #336699">%s</span>.</p>\n'
                 % (i, t, WORDS[i % 10], WORDS[(i + 3) % 10], i, t[:60]))
        parts.append(s)
        n += len(s)
        i += 1
    return "".join(parts)


class PyRenderer(HTMLParser):
    """The same rendering steps in Python (images and links' targets left out:
    the document has no images and no link is clicked)."""

    STYLE = set(Q.HTML.STYLE_TAGS)
    NEWLINE = set(Q.HTML.NEW_LINE_TAGS)
    ALIGN = set(Q.HTML.TEXT_ALIGN_TAGS)

    def __init__(self):
        super().__init__()
        self.family = Q.get_existing_font(Q.Defs.DEFAULT_TEXT_FONT_FAMILY)
        self.pre_family = Q.get_existing_font(Q.Defs.PREFORMATTED_FONT_FAMILY)

    def main(self, key):
        for cls in (Q.WCfg, Q.Fnt, Q.Bind):
            if key in [v for k, v in vars(cls).items() if not k.startswith("__")]:
                return cls.KEY
        raise ValueError("key %s doesn't exists" % key)

    def add(self, tag, key, value=None):
        lst = self.stack[self.main(key)][key]
        lst.append((tag, lst[-1][1] if value is None else value))

    def pop(self, tag, key):
        lst = self.stack[self.main(key)][key]
        idx = None
        if len(lst) > 1:
            for i, e in enumerate(lst):
                if e[0] == tag:
                    idx = i
        if idx is not None:
            return lst.pop(idx)[1]

    def record(self):
        rec = {g: {k: self.stack[g][k][-1][1] for k in keys} for g, keys in Q.DEFAULT_STACK.items()}
        self._tags[self.w.index("end-1c")] = rec

    def new_line(self, double=False):
        w = self.w
        if w.get("end-2c", "end-1c") == " ":
            w.delete("end-2c", "end-1c")
        if w.get("end-3c", "end-1c") == "\n\n":
            return
        if w.get("end-2c", "end-1c") == "\n":
            if double:
                w.insert("insert", "\n")
        else:
            w.insert("insert", "\n\n" if double else "\n")

    def styles(self, tag, attrs):
        style, href = attrs["style"], attrs["href"]
        linked = isinstance(href, str) and href != ""
        colour = style.get("color")
        self.add(tag, "foreground", colour if colour else "blue" if tag == "a" and linked else None)
        bg = style.get("background-color")
        self.add(tag, "background", bg if bg else "yellow" if tag == "mark" else None)
        self.add(tag, "family", self.pre_family if tag in ("pre", "code") else None)
        size = Q.Defs.HEADINGS_FONT_SIZE.get(tag) if len(tag) == 2 and tag[0] == "h" else None
        self.add(tag, "size", size)
        align = style.get("text-align")
        self.add(tag, "justify", align if align in ("left", "right", "center") and tag in self.ALIGN else None)
        u = True if (tag == "a" and linked) or tag == "u" else None
        self.add(tag, "underline", u)
        self.add(tag, "overstrike", False if u else None)

    def handle_starttag(self, tag, attrs):
        tag = tag.lower()
        d = {"style": {}, "href": None, "src": None, "width": None, "height": None, "type": None}
        for name, value in attrs:
            name = name.lower()
            if name == "style" and value is not None:
                for piece in value.split(";"):
                    parts = piece.split(":")
                    if len(parts) > 1:
                        d["style"][parts[0].strip().lower()] = parts[1].strip().lower()
            elif name in d and name != "style":
                d[name] = value
        if tag in self.STYLE:
            self.styles(tag, d)
            if tag in ("b", "strong") or tag in Q.HTML.HEADING_TAGS:
                self.add(tag, "weight", "bold")
            elif tag in ("i", "em"):
                self.add(tag, "slant", "italic")
            elif tag == "a":
                self.add(tag, "link", d["href"])
            elif tag in ("ol", "ul"):
                kind = d["type"] if d["type"] in ("1", "a", "A") else "1"
                self.lists.append(Q.ListTag(tag == "ol", kind if tag == "ol" else None))
                tabs = []
                for k in range(1, len(self.lists) + 1):
                    tabs += [30 * k, tk.RIGHT, 30 * k + 5, tk.LEFT]
                self.add(tag, "tabs", tabs)
            elif tag == "li" and self.lists:
                lt = self.lists[-1]
                lt.add()
                self.new_line()
                prefix = "\t" + "\t\t" * (len(self.lists) - 1) + lt.line_index() + (".\t" if lt.ordered else "\t")
                self.add(tag, "underline", False)
                self.add(tag, "overstrike", False)
                self.record()
                self.w.insert("insert", prefix)
                self.pop(tag, "underline")
                self.pop(tag, "overstrike")
        if tag == "br":
            self.new_line()
        else:
            self.html_tags.append(tag)
        if tag in self.NEWLINE and self.w.index("end-1c") != "1.0":
            if tag == "div":
                self.new_line()
            else:
                self.new_line(len(self.lists) == 1 if tag in ("ul", "ol") else True)
        self.record()

    def handle_data(self, data):
        if self.html_tags and self.html_tags[-1] in ("pre", "code"):
            self.w.insert("insert", data)
            return
        if not data.strip():
            return
        if self.w.index("end-1c").endswith(".0") or self.w.get("end-2c", "end-1c") == " ":
            data = data.lstrip()
        data = data.replace("\n", " ").replace("\t", " ") + " "
        while "  " in data:
            data = data.replace("  ", " ")
        if self.html_tags and self.html_tags[-1] in ("ul", "ol"):
            self.w.insert("insert", "\t\t" * len(self.lists))
        self.w.insert("insert", data)

    def handle_endtag(self, tag):
        tag = tag.lower()
        for i in range(len(self.html_tags) - 1, -1, -1):
            if self.html_tags[i] == tag:
                del self.html_tags[i]
                break
        if tag in self.STYLE:
            for key in ("foreground", "background", "justify", "family", "size", "underline", "overstrike"):
                self.pop(tag, key)
            if tag in ("b", "strong") or tag in Q.HTML.HEADING_TAGS:
                self.pop(tag, "weight")
            elif tag in ("i", "em"):
                self.pop(tag, "slant")
            elif tag == "a":
                self.pop(tag, "link")
            elif tag in ("ol", "ul"):
                if self.lists:
                    self.lists.pop()
                self.pop(tag, "tabs")
        if tag in self.NEWLINE:
            self.new_line()
        self.record()
        if tag in self.NEWLINE and (tag not in ("div", "ul", "ol") or not self.lists):
            self.new_line(True)

    def render(self, w, html):
        w.delete("1.0", "end")
        w.tag_delete(*reversed(w.tag_names()))
        self.w = w
        self.stack = copy.deepcopy(Q.DEFAULT_STACK)
        self.stack["config"]["background"].append(("__DEFAULT__", w.cget("background")))
        self.stack["font"]["family"].append(("__DEFAULT__", self.family))
        self._tags, self.html_tags, self.lists = OrderedDict(), [], []
        self.record()
        self.reset()
        self.feed(html)
        self.close()
        for _ in range(3):
            if w.get("end-2c", "end-1c") in (" ", "\n"):
                w.delete("end-2c", "end-1c")
        nxt = tk.END
        for key in reversed(self._tags):
            self._tags[key]["start_index"], self._tags[key]["end_index"] = key, nxt
            nxt = key
        fonts, self.slots = {}, []
        for name, rec in self._tags.items():
            key = tuple(rec["font"].values())
            if key not in fonts:
                fonts[key] = tkfont.Font(**rec["font"])
            w.tag_config(name, font=fonts[key], **rec["config"])
            w.tag_add(name, rec["start_index"], rec["end_index"])
            if rec["bind"]["link"]:
                slot = Q.HLinkSlot(w, name, rec["bind"]["link"])
                self.slots.append(slot)
                w.tag_bind(name, "<Button-1>", slot.call)
                w.tag_bind(name, "<Leave>", slot.leave)
                w.tag_bind(name, "<Enter>", slot.enter)


def hostile_documents(folder):
    """The documents a hostile page may hold, each bounded by the renderer's limits."""
    from PIL import Image

    tiny = os.path.join(folder, "tiny.png")
    Image.new("RGB", (4, 4), "red").save(tiny)
    big = os.path.join(folder, "big.png")
    Image.effect_noise((4096, 4096), 64).convert("RGB").save(big)
    return [
        ("40 <img> of one 4096x4096 PNG", '<img src="%s">' % big * 40),
        ("2,000 nested <ul><li>", "<ul><li>x" * 2000),
        ("<img width=20000 height=20000> of a 4x4 PNG", '<img src="%s" width=20000 height=20000>' % tiny),
        ("10,000 nested <b>", "<b>x" * 10000),
        ("<span> of font-size 5000px", '<span style="font-size: 5000px">Hello world</span>'),
        ("20,000 links on one line", "".join('<a href="http://x.org/%d">x%d</a> ' % (i, i) for i in range(20000))),
        ("20,000 links, one per paragraph", "".join('<p><a href="http://x.org/%d">x%d</a></p>' % (i, i)
                                                     for i in range(20000))),
    ]


def rss_mb():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") / 2 ** 20


def hostile(root):
    import tempfile

    w = Q.HTMLScrolledText(root)
    w.pack(side="left", fill="both", expand=True)
    root.update()
    page = "".join('<p><a href="http://x.org/%d">link %d</a> text</p>' % (i, i) for i in range(40))
    for _ in range(100):  # warm-up
        w.set_html(page)
    commands, rss = len(w.tk.call("info", "commands")), rss_mb()
    for _ in range(1000):
        w.set_html(page)
    print("1,000 re-renders of a 40-link page: Tcl commands %d -> %d, RSS %.1f -> %.1f MB"
          % (commands, len(w.tk.call("info", "commands")), rss, rss_mb()))
    with tempfile.TemporaryDirectory() as folder:
        for name, doc in hostile_documents(folder):
            t = time.perf_counter()
            w.set_html(doc)
            root.update()
            dt = time.perf_counter() - t
            verdict = "" if name.startswith("20,000") else ", target < 3 s: %s" % ("met" if dt < 3 else "MISSED")
            print("hostile %-45s %6.2f s, %d tags%s" % (name + ":", dt, len(w.tag_names()), verdict))
    w.destroy()


def main():
    root = tk.Tk()
    doc = document()
    native = Q.HTMLText(root, width=100, height=40)
    native.pack(side="left")
    ref = Q.HTMLText(root, width=100, height=40)
    ref.pack(side="left")
    root.update()
    py = PyRenderer()

    t_first = best(lambda: native.set_html(doc), repeat=1)
    t_native = best(lambda: native.set_html(doc), repeat=3)
    t_ref = best(lambda: py.render(ref, doc), repeat=3)
    same = native.get("1.0", "end-1c") == ref.get("1.0", "end-1c")
    runs = len(native.html_parser._w_tags)
    print("document: %d characters, %d runs, %d links" % (len(doc), runs, len(native.html_parser.hlink_slots)))
    print("same text in both widgets: %s" % same)
    print("native HTMLText.set_html: first %.3f s, best of 3 %.3f s" % (t_first, t_native))
    print("Python reference:         best of 3 %.3f s" % t_ref)
    print("ratio reference / native: %.2f" % (t_ref / t_native))
    print("target < 2 s: %s" % ("met" if max(t_first, t_native) < 2 else "MISSED"))
    native.destroy()
    ref.destroy()
    hostile(root)
    root.destroy()


if __name__ == "__main__":
    main()
