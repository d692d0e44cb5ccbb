"""The reference in vexa/html: every public name of every module has an
entry, no entry names something gone, the pages are those the generator
builds from the modules, every link and image resolves, and the package's
own renderer shows each page."""
import html.parser
import importlib.machinery
import importlib.util
import os
import re
import tkinter as tk
import types

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HTML = os.path.join(ROOT, "vexa", "html")


def load_script(name):
    path = os.path.join(ROOT, "scripts", name)
    loader = importlib.machinery.SourceFileLoader("vexa_" + name, path)
    spec = importlib.util.spec_from_loader(loader.name, loader)
    mod = importlib.util.module_from_spec(spec)
    loader.exec_module(mod)
    return mod


@pytest.fixture(scope="module")
def ref():
    return load_script("reference")


def pages():
    return sorted(f for f in os.listdir(HTML) if f.endswith(".html"))


def test_pages_are_built_from_the_modules(ref):
    built = ref.build()  # raises on a missing or stale entry, naming it
    assert sorted(built) == sorted([m + ".html" for m in ref.MODULES] + ref.TEMPLATES)
    assert sorted(built) == pages()
    for name, text in built.items():
        with open(os.path.join(HTML, name), encoding="utf-8") as f:
            assert f.read() == text, "%s is out of date: run scripts/reference" % name


def test_public_names_are_the_modules_own(ref):
    import vexa.vexaControlls as qv

    names = ref.public_names(qv)
    assert len(names) < 100 and "QvButton" in names and "QvResize" in names
    assert not {"tk", "ttk", "np", "plt", "Frame", "TclError"} & set(names)
    assert names[0] == "fig2Image" and names.index("QvButton") < names.index("QvResize")


def fake_module():
    m = types.ModuleType("vexa.fake")

    def f(a, b=2):
        pass

    class C:
        def go(self, v):
            pass

    for o in (f, C):
        o.__module__ = "vexa.fake"
    m.f, m.C, m.np = f, C, os  # an import bound as a global is not public
    return m


@pytest.mark.parametrize("entries, message", [
    ({"(module)": "x", "f": "F."}, "no description for C"),
    ({"(module)": "x", "f": "F.", "C": ""}, "no description for C"),
    ({"(module)": "x", "f": "F.", "C": "C.", "gone": "G."}, "does not define: gone"),
    ({"f": "F.", "C": "C."}, "no introduction"),
    ({"(module)": "x", "f": "F.", "C": "@tk"}, "refers to the Tk entry"),
])
def test_missing_or_stale_entries_fail(ref, entries, message):
    with pytest.raises(ref.ReferenceError, match=re.escape(message)):
        ref.page("fake", fake_module(), entries, {})


def test_page_of_a_module(ref):
    text = ref.page("fake", fake_module(), {"(module)": "Intro `x`.", "f": "Adds.\n\n- one\n- two", "C": "@tk Own."},
                    {"C": "Shared <text>."})
    assert "<pre>function f(a, b=2)</pre>" in text and "<pre>class C()</pre>" in text
    assert "<p><b>Operations:</b></p>\n<pre>go(self, v)</pre>" in text
    assert "<p>Shared &lt;text&gt;.</p>\n<p>In Qt: Own.</p>" in text
    assert "<ul>\n<li>one</li>\n<li>two</li>\n</ul>" in text and "<b>x</b>" in text
    assert "np" not in text
    # every name has an anchor, and the name list links to it
    assert '<h2 id="f">f</h2>' in text and '<h2 id="C">C</h2>' in text
    assert '<a href="#f">f</a>, <a href="#C">C</a>' in text


def test_examples_show_on_the_page_and_stay_with_their_module(ref):
    shared = "Shared.\n\n>>> 1 + 1\n2"
    text = ref.page("fake", fake_module(), {"(module)": "x", "f": "Adds.\n\n>>> f(1) is None\nTrue", "C": "@tk"},
                    {"C": shared})
    assert "<pre>&gt;&gt;&gt; f(1) is None\nTrue</pre>" in text
    assert "Shared." in text and "1 + 1" not in text  # a Tk example is not run against the Qt class


def test_a_lead_line_keeps_its_list_and_qt_examples_stay_examples(ref):
    text = ref.page("fake", fake_module(),
                    {"(module)": "Where they differ:\n- one\n  more\n- two", "f": "F.",
                     "C": "@tk\n\n>>> C().go(1)\n\nShown after.\n\n>>> 2"}, {"C": "Shared."})
    assert "<p>Where they differ:</p>\n<ul>\n<li>one more</li>\n<li>two</li>\n</ul>" in text
    assert "<p>Shared.</p>\n<pre>&gt;&gt;&gt; C().go(1)</pre>\n<p>In Qt: Shown after.</p>\n<pre>&gt;&gt;&gt; 2</pre>" in text
    assert "In Qt: &gt;&gt;&gt;" not in text


class Refs(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.refs, self.ids = [], set()

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if a.get("id"):
            self.ids.add(a["id"])
        if tag == "a" and a.get("href"):
            self.refs.append(a["href"])
        if tag == "img":
            self.refs.append(a.get("src") or "")


def parsed(page):
    p = Refs()
    with open(os.path.join(HTML, page), encoding="utf-8") as f:
        p.feed(f.read())
    return p


def refs_of(page):
    return parsed(page).refs


def test_links_and_images_resolve():
    bad = []
    for page in pages():
        for r in refs_of(page):
            if re.match(r"[a-z]+:", r):
                bad.append((page, r, "not a relative link"))
                continue
            name, _, frag = r.partition("#")
            target = os.path.normpath(os.path.join(HTML, name or page))
            if not target.startswith(HTML + os.sep) or not os.path.isfile(target):
                bad.append((page, r, "does not resolve inside vexa/html"))
            elif frag and frag not in parsed(os.path.basename(target)).ids:
                bad.append((page, r, "no such anchor"))
    assert not bad
    linked = set(refs_of("index.html"))
    assert set(pages()) - {"index.html"} <= linked


def test_every_name_has_an_anchor_linked_from_its_page_and_classes_from_the_index(ref):
    index = set(refs_of("index.html"))
    for module in ref.MODULES:
        mod = importlib.import_module("vexa." + module)
        page = parsed(module + ".html")
        names = ref.public_names(mod)
        assert {ref.anchor(n) for n in names} <= page.ids
        assert {"#" + ref.anchor(n) for n in names} <= set(page.refs)
        classes = [n for n in names if isinstance(getattr(mod, n), type)]
        assert {"%s.html#%s" % (module, ref.anchor(n)) for n in classes} <= index, module


def test_help_opens_the_index(monkeypatch):
    import vexa.vexaAppendPath as mPath

    opened = []
    monkeypatch.setattr(mPath, "webbrowser", types.SimpleNamespace(open=opened.append))
    mPath.VEXAHelp()
    assert opened and opened[0].startswith("file://") and opened[0].endswith("/html/index.html")
    assert os.path.samefile(opened[0][len("file://"):], os.path.join(HTML, "index.html"))


@pytest.mark.parametrize("page", pages())
def test_renderer_shows_the_page(tk_root, page):
    import vexa.Qvhtml as Q

    with open(os.path.join(HTML, page), encoding="utf-8") as f:
        source = f.read()
    title = re.search(r"<h1>(.*?)</h1>", source).group(1)
    last = re.findall(r"<h2[^>]*>(.*?)</h2>", source)[-1]
    images = len(set(re.findall(r'<img src="([^"]+)"', source)))
    seen = {}
    before = set(tk_root.winfo_children())

    def look():  # once the page is rendered: the scroll bar is connected last
        tops = set(tk_root.winfo_children()) - before
        bars = [b for t in tops for b in t.winfo_children() if isinstance(b, tk.Scrollbar)]
        if not bars or not bars[0].cget("command"):
            tk_root.after(50, look)
            return
        top = tops.pop()
        frame = [c for c in top.winfo_children() if isinstance(c, tk.Frame)][0]
        label = frame.winfo_children()[0]
        seen.update(text=label.get("1.0", "end-1c"), images=len(label.html_parser.cached_images))
        top.destroy()

    tk_root.after(50, look)
    assert Q.htmlBrowser(800, 600, HTML, page) == 1
    assert seen["text"].startswith(title) or ("\n" + title + "\n") in seen["text"]
    assert last in seen["text"]
    assert seen["images"] == images


# ------------------------------------------------------------------ examples

MODULES = load_script("reference").MODULES


def example_namespace(ref, module, request):
    """The namespace the page's set-up line describes, with the session's Tk
    root (a frame on it as the window) or QApplication in place of new ones."""
    setup = ref.SETUP[module]
    ns = {}
    if "tk.Tk()" in setup:
        request.getfixturevalue("tk_root")
        ns["WIN"] = request.getfixturevalue("win")
        setup = setup.replace("tk.Tk()", "WIN")
    if "QApplication([])" in setup:
        ns["APP"] = request.getfixturevalue("qapp")
        setup = setup.replace("QApplication([])", "APP")
    exec(setup, ns)
    return ns


@pytest.mark.parametrize("module", MODULES)
def test_page_examples_hold(ref, module, request, capsys):
    results = ref.run_examples(module, example_namespace(ref, module, request))
    failed = [report for name, tried, report in results if report]
    with capsys.disabled():
        print("\n%s: %d examples in %d entries" % (module, sum(r[1] for r in results), len(results)))
    assert not failed, "\n".join(failed)


def test_a_page_that_states_what_the_module_does_not_do_fails(ref, request):
    entries = ref.module_entries("vexaDSP")[0]
    ns = example_namespace(ref, "vexaDSP", request)
    right = ref.run_examples("vexaDSP", ns, {"doCorr": entries["doCorr"]})
    assert right[0][1] > 0 and not right[0][2]
    # the zero lag at -dt, as an earlier page had it
    wrong = entries["doCorr"].replace("[-0.003, -0.002, -0.001, 0.0,", "[-0.004, -0.003, -0.002, -0.001,")
    assert wrong != entries["doCorr"]
    (name, tried, report), = ref.run_examples("vexaDSP", ns, {"doCorr": wrong})
    assert "Failed example" in report and "-0.004" in report
    # an error the page promises but the module does not raise
    promise = "Text.\n\n>>> dsp.isNumber('1j')\nTraceback (most recent call last):\nValueError: no number"
    (name, tried, report), = ref.run_examples("vexaDSP", ns, {"isNumber": promise})
    assert "Failed example" in report and "True" in report
