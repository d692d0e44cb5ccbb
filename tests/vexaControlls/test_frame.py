"""The Tk control module's initialisation and its module functions."""
import math
import tkinter

import pytest

import vexa.vexaControlls as qv

FUNCTIONS = ["fig2Image", "floatCut", "hex2rgb", "rgb", "getGradientColor", "drawGradientRect",
             "drawGradientRoundRect", "drawGradientoval", "isNumber", "textWindow", "insertButton"]
# The module's classes in their order, with their method counts (constructor included).
TABLE = [
    ("QvColorBar", 6), ("QvHScale", 6), ("QvVScale", 6), ("QvButton", 4), ("QvHButtonGroup", 5),
    ("QvVButtonGroup", 5), ("QvEntry", 10), ("QvLabel", 6), ("QvProgress", 7), ("QvTimer", 6), ("QvSpinBox", 6),
    ("QvComboBox", 9), ("QvListBox", 9), ("QvText", 4), ("QvIcon", 4), ("QvPlot", 27), ("QvPlotBar", 12),
    ("QvPlotPie", 4), ("QvPlotPolar", 5), ("QvPlot3D", 5), ("QvPlotSurface", 4), ("QvPlotContour", 4),
    ("QvStem", 24), ("QvSemilogX", 24), ("QvSemilogY", 24), ("QvLoglog", 24), ("QvKnob", 9), ("QvGKnob", 9),
    ("QvRuler", 5), ("QvHRuler", 5), ("QvHSlider", 9), ("QvVSlider", 9), ("QvGauge", 7), ("QvRadioBut", 7),
    ("QvCheckButton", 7), ("QvSwitch", 5), ("QvDigital", 5), ("QvTab", 4), ("QvNoteBook", 5), ("QvInfo", 3),
    ("QvMenuBut", 4), ("QvOptionMenu", 8), ("QvLamp", 5), ("QvGButton", 4), ("QvList", 4), ("QvSize", 15),
    ("QvPlotFast", 15), ("ToolTip", 4), ("QvSubPlot", 15), ("QvSubPlots", 10), ("QvResize", 3), ("QvSpecgram", 18),
    ("QvwaterFall", 12), ("QvPhoto", 4), ("QvImage", 7), ("QvFileBut", 5), ("QvColormesh", 11), ("QvFigure", 4),
    ("QvMonitor", 15), ("QvScatter", 8), ("QvSubImages", 9), ("QvScript", 6),
]


def test_import_without_display_has_no_side_effects(snippet):
    code = """
        import os, threading, sys
        os.environ.pop("DISPLAY", None)
        import matplotlib.style as ms
        calls = []
        real = ms.use
        ms.use = lambda s: (calls.append(s), real(s))
        before = threading.active_count()
        import vexa.vexaControlls as qv
        import tkinter, matplotlib.pyplot as plt
        assert calls == ["fast"], calls
        assert tkinter._default_root is None
        assert plt.get_fignums() == []
        assert threading.active_count() == before
        real("default")
        import importlib
        assert importlib.import_module("vexa.vexaControlls") is qv
        assert calls == ["fast"]          # a second import selects nothing again
        print("ok")
    """
    rc, out, err = snippet(code)
    assert rc == 0, err
    assert "ok" in out


def test_module_bindings():
    import PIL.Image, PIL.ImageTk, scipy.signal, matplotlib

    assert qv.Image is PIL.Image and qv.ImageTk is PIL.ImageTk
    assert qv.signal is scipy.signal and qv.mpl is matplotlib
    assert qv.Text is tkinter.Text and qv.Entry is tkinter.Entry and qv.Scrollbar is tkinter.Scrollbar
    for name in tkinter.__all__:
        if name != "Image":
            assert getattr(qv, name) is getattr(tkinter, name), name
    assert not hasattr(qv, "__all__")
    assert qv.__doc__.startswith("\n# Moltara\n") and qv.__doc__.endswith("\n")
    assert [l for l in qv.__doc__.splitlines()[1:6]] and all(
        l.startswith("# ") for l in qv.__doc__.splitlines()[1:6])
    art = [l for l in qv.__doc__.splitlines()[6:] if l.strip()]
    assert art and set("".join(art)) <= set("+-=:. ")
    names = [k for k in vars(qv) if not k.startswith("__")]
    assert names.index("io") < names.index("fig2Image")


def test_functions_and_classes_whole_in_order_with_their_method_counts():
    own = [n for n, v in vars(qv).items() if getattr(v, "__module__", None) == qv.__name__]
    assert own == FUNCTIONS + [n for n, _ in TABLE]
    # nothing is bound after them, but for the globals bound on first use
    lazy = vars(qv)["__vexa_lazy__"]
    assert [k for k in vars(qv) if not k.startswith("__") and k not in lazy][-len(own):] == own
    for name, count in TABLE:
        cls = getattr(qv, name)
        assert len([v for v in vars(cls).values() if type(v).__name__ == "function"]) == count, name
        assert cls.__bases__ == (object,) and type(cls) is type, name


def test_gradient_colours():
    g = qv.getGradientColor
    assert g("#000000", "#ff0000", 3) == ["#000000", "#550000", "#aa0000"]
    assert g("#FFAA00", "#000000", 1) == ["#ffaa00"]
    assert g("#123456", "#123456", 4) == ["#123456"] * 4
    assert g("#000000", "#ff0000", 3.0) == g("#000000", "#ff0000", 3)  # a whole float is its count
    for n, exc in [(0, ValueError), (-2, ValueError), (10.5, TypeError), ("3", TypeError)]:
        with pytest.raises(exc, match="^getGradientColor: N must "):
            g("#000000", "#ffffff", n)


@pytest.fixture
def canvas(tk_root):
    c = tkinter.Canvas(tk_root, width=200, height=200)
    c.place(x=0, y=0)
    yield c
    c.destroy()


def rows(c, ids):
    return [tuple(c.coords(i)) + (c.itemcget(i, "fill"),) for i in ids]


def test_drawGradientRect(canvas):
    ids = qv.drawGradientRect(canvas, 5, 6, 4, 3, "#000000", "#ff0000", 0)
    assert rows(canvas, ids) == [(5 + i, 6, 5 + i, 9, c) for i, c in
                                 enumerate(["#000000", "#3f0000", "#7f0000", "#bf0000"])]
    assert len(qv.drawGradientRect(canvas, 0, 0, 4, 3, "#000000", "#ff0000", 1.0)) == 3
    assert qv.drawGradientRect(canvas, 0, 0, 4, 3, "#000000", "#ff0000", 2) == []
    with pytest.raises(ZeroDivisionError):
        qv.drawGradientRect(canvas, 0, 0, 0, 3, "#000000", "#ff0000", 0)


def test_drawGradientRoundRect_rows(canvas):
    assert qv.drawGradientRoundRect(canvas, 0, 0, 50, 10, "#000000", "#ff0000", 3, 0) == []
    ids = qv.drawGradientRoundRect(canvas, 10, 20, 50, 10, "#000000", "#ff0000", 3, 1)
    assert len(ids) == 10
    got = {}
    for x1, y1, x2, y2, _ in rows(canvas, ids):
        got.setdefault(y1 - 20, []).append(round(x1 - 10, 6))
    ind = {1: 3 - math.sqrt(5), 2: 3 - math.sqrt(8), 8: 3 - math.sqrt(8), 9: 3 - math.sqrt(5)}
    assert 0 not in got
    assert got[3] == [0, 0]
    for r in (4, 5, 6, 7):
        assert got[r] == [0]
    for r, d in ind.items():
        assert got[r] == [pytest.approx(d, abs=1e-6)]
    # corner radius above half the height: every stroke is listed
    ids = qv.drawGradientRoundRect(canvas, 0, 0, 50, 10, "#000000", "#ff0000", 7, 1)
    assert len(ids) == len(set(ids)) and len(ids) > 10
    with pytest.raises(IndexError):
        qv.drawGradientRoundRect(canvas, 0, 0, 50, 10, "#000000", "#ff0000", 10, 1)


def test_drawGradientoval(canvas):
    ids = qv.drawGradientoval(canvas, 0, 0, 42, 42, "#000000", "#ffffff")
    assert len(ids) == 40
    first = canvas.coords(ids[0])
    assert first == [1.0, 21.0, 41.0, 21.0]
    for h in (1, 2, 3):
        assert qv.drawGradientoval(canvas, 0, 0, 42, h, "#000000", "#ffffff") == []
    with pytest.raises(ZeroDivisionError):
        qv.drawGradientoval(canvas, 0, 0, 42, 0, "#000000", "#ffffff")


@pytest.mark.parametrize("x, n, expected", [(1234.5, 2, 1200.0), (99.99, 2, 100.0), (0.000123456, 3, 0.000123),
                                            (123.456789, 6, 123.457), (123.456789, 5, 123.46), (1.5, 2.0, 1.5),
                                            (1.5, True, 2.0), (0, 2, 0.0), (123.456789, 7, 123.4568)])
def test_floatCut(x, n, expected):
    r = qv.floatCut(x, n)
    assert isinstance(r, float) and r == expected


def test_floatCut_rejects():
    assert math.isnan(qv.floatCut(float("nan")))
    assert qv.floatCut(1.23456, 3.0) == 1.23 and qv.floatCut(1.5, True) == 2.0
    for n, exc in ((0, ValueError), (-1, ValueError), (1001, ValueError), (2.5, TypeError), ("2", TypeError)):
        with pytest.raises(exc, match="^floatCut: n must "):
            qv.floatCut(1.0, n)
    with pytest.raises(TypeError, match="^floatCut: x must "):
        qv.floatCut("abc", 2)


def test_fig2Image():
    fig = qv.plt.figure(figsize=(2, 1))
    try:
        im = qv.fig2Image(fig)
        assert im.size == (400, 200) and im.mode == "RGB"
    finally:
        qv.plt.close(fig)
    with pytest.raises(AttributeError):
        qv.fig2Image(object())


def test_textWindow_runs_nested_loop(tk_root):
    seen = {}

    def look():
        top = [w for w in tk_root.winfo_children() if isinstance(w, tkinter.Toplevel)][-1]
        top.update_idletasks()
        text = [w for w in top.winfo_children() if isinstance(w, tkinter.Text)][0]
        seen.update(title=top.title(), geo=top.geometry().split("+")[0], text=text.get("1.0", "end-1c"),
                    state=str(text.cget("state")))
        top.destroy()
        tk_root.after(10, tk_root.quit)

    tk_root.after(200, look)
    assert qv.textWindow("T", 300, 200, "abc") == 1
    assert seen == {"title": "T", "geo": "300x200", "text": "abc", "state": "normal"}


def test_insertButton_reports_press(tk_root, tkpump):
    got = []
    b = qv.insertButton(tk_root, 10, 20, 80, 30, "#ff0000", "#ffffff", "Go", lambda e: got.append(e.type))
    tkpump(50)
    assert (b.winfo_x(), b.winfo_y(), b.winfo_width(), b.winfo_height()) == (10, 20, 80, 30)
    assert b.cget("text") == "Go" and b.cget("command") == ""
    b.event_generate("<ButtonPress-1>", x=5, y=5)
    assert len(got) == 1
    b.destroy()
