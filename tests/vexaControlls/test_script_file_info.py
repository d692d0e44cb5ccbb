"""Script box, file button and information marker under real events, and the
resize protocol of every choice, toggle and menu control that has one."""
import threading
import tkinter as tk
import types

import pytest

import vexa.vexaControlls as qv

from tests.helpers import place_of, release

NONE8 = (None,) * 8


@pytest.fixture
def tk_errors(tk_root, monkeypatch):
    """Exceptions that reach Tk's report of errors in callbacks."""
    seen = []
    monkeypatch.setattr(tk_root, "report_callback_exception", lambda typ, val, tb: seen.append(val))
    return seen


# ---------------------------------------------------------------- script box

def test_script_defaults(win, capfd):
    s = qv.QvScript(win, 10, 20, 300, 100)
    assert s.getValueString() == "print(0)\n\n" and s.data == "print(0)\n"
    assert s.doScript() == NONE8
    assert capfd.readouterr().out == "0\n"
    assert s.ax.cget("font") in ("Arial 11", "{Arial} 11") and s.ax.cget("bg") == "#ffffff"


# (script, inputs, outputs)
SCRIPTS = [
    ("out1=in1*2", (3,), (6,) + (None,) * 7),
    ("out2=in1+in2", (1, 2), (None, 3) + (None,) * 6),
    ("out8=[in1, in8]", (1, 2, 3, 4, 5, 6, 7, 8), (None,) * 7 + ([1, 8],)),
    ("if in1 > 0:\n    out1 = in1", (-1,), NONE8),
    ("global out1\nout1 = 5", (), NONE8),
    ("import math\nout1 = math.floor(in1)", (2.5,), (2,) + (None,) * 7),
    ("out1 = abs(in1)", (-4,), (4,) + (None,) * 7),
]


@pytest.mark.parametrize("text,inputs,outputs", SCRIPTS)
def test_script_runs(win, text, inputs, outputs):
    s = qv.QvScript(win, 10, 20, 300, 100)
    s.setValueString(text)
    assert s.doScript(*inputs) == outputs
    assert s.getValueString() == text + "\n"


def test_script_runs_with_fresh_names_each_time(win):
    s = qv.QvScript(win, 10, 20, 300, 100)
    s.setValueString("if in1 > 0:\n    out1 = in1\n    seen = 1\nout2 = 'seen' in dir()")
    assert s.doScript(5)[:2] == (5, True)
    assert s.doScript(-5)[:2] == (None, False)
    with pytest.raises(TypeError):
        s.doScript(in2=1)  # in1 None: the comparison fails in the script
    s.setValueString("out1 = 'np' in globals() or 'tk' in globals()\nout2 = sorted(globals())")
    assert s.doScript() == (False, ["__builtins__"] + ["in%d" % k for k in range(1, 9)]) + (None,) * 6
    with pytest.raises(TypeError):
        s.doScript(*range(9))


def test_script_import_at_top_level_is_not_seen_inside_functions(win):
    s = qv.QvScript(win, 10, 20, 300, 100)
    s.setValueString("import math\ndef f():\n    return math.pi\nout1 = f()")
    with pytest.raises(NameError):
        s.doScript()
    s.setValueString("def f():\n    return in1 + 1\nout1 = f()")
    assert s.doScript(1)[0] == 2


def test_script_typing_keeps_the_last_program_that_compiled(win, tk_root, tk_errors):
    s = qv.QvScript(win, 10, 20, 300, 100)
    s.setValueString("out1 = in1\n")
    s.ax.focus_force()
    tk_root.update()
    s.ax.insert("end", "out2 = (in1")
    s.ax.event_generate("<KeyRelease>", keysym="1")
    tk_root.update()
    assert len(tk_errors) == 1 and isinstance(tk_errors[0], SyntaxError)
    assert s.data == "out1 = in1\nout2 = (in1\n"
    assert s.doScript(7) == (7,) + (None,) * 7
    s.ax.insert("end", ")")
    s.ax.event_generate("<KeyRelease>", keysym="parenright")
    tk_root.update()
    assert len(tk_errors) == 1 and s.doScript(7)[:2] == (7, 7)


def test_script_refused_texts(win):
    before = win.winfo_children()
    with pytest.raises(SyntaxError):
        qv.QvScript(win, 10, 20, 300, 100, txt="print(")
    assert win.winfo_children() == before
    s = qv.QvScript(win, 10, 20, 300, 100, txt="out1 = 1")
    with pytest.raises(SyntaxError):
        s.setValueString("out1 = (")
    assert s.data == "out1 = (" and s.getValueString() == "out1 = (\n" and s.doScript()[0] == 1
    with pytest.raises(TypeError, match="setValueString: data"):
        s.setValueString(42)
    assert s.data == "out1 = (" and s.getValueString() == "out1 = (\n" and s.doScript()[0] == 1  # nothing stored
    s.setValueString("out1 = 1 / in1")
    with pytest.raises(ZeroDivisionError):
        s.doScript(0)


def test_script_runs_on_a_worker_while_the_box_is_edited(win, tkpump):
    s = qv.QvScript(win, 10, 20, 300, 100, txt="out1 = in1 * 2")
    results = []

    def worker():
        for k in range(200):
            results.append(s.doScript(k)[0])

    t = threading.Thread(target=worker)
    t.start()
    for k in range(20):
        s.setValueString("out1 = in1 * 2  # %d" % k)
        tkpump(1)
    t.join()
    assert results == [2 * k for k in range(200)]


# ---------------------------------------------------------------- file button

@pytest.fixture
def dialog(monkeypatch):
    """Stands in for the module's filedialog: records each call and answers
    with the next of its answers."""
    d = types.SimpleNamespace(calls=[], answers=[])

    def ask(**kw):
        d.calls.append(kw)
        return d.answers.pop(0)

    monkeypatch.setattr(qv, "filedialog", types.SimpleNamespace(askopenfilename=ask))
    return d


def test_file_button_reports_the_chosen_path(win, dialog):
    b = qv.QvFileBut(win, 10, 20, 80, 30)
    assert b.getValueString() == "" and b.ax.cget("text") == "File"
    got = []
    b.addCallBackString(lambda p: got.append(("first", p)))
    b.addCallBackString(lambda p: got.append(("second", p)))
    dialog.answers += ["/tmp/a.jpg", "", ()]
    release(b.ax)
    assert dialog.calls == [{"title": "选择文件", "filetypes": [("jpg files", "*.jpg"), ("all files", "*.*")]}]
    assert got == [("first", "/tmp/a.jpg"), ("second", "/tmp/a.jpg")] and b.mfile == "/tmp/a.jpg"
    assert b.setInner(None) == 1 and b.setInner(None) == 1  # cancelled ("" or an empty tuple)
    assert len(got) == 2 and b.getValueString() == "/tmp/a.jpg"


def test_file_button_extension_is_read_at_each_release(win, dialog):
    b = qv.QvFileBut(win, 10, 20, 80, 30)
    b.ext = "wav"
    dialog.answers.append("/tmp/b.wav")
    assert b.setInner(None) is None
    assert dialog.calls[0]["filetypes"][0] == ("wav files", "*.wav")
    b.ext = 3
    with pytest.raises(TypeError):
        b.setInner(None)
    assert len(dialog.calls) == 1


def test_file_button_add_callback_takes_one_argument(win):
    b = qv.QvFileBut(win, 10, 20, 80, 30)
    b.addCallBackString("anything")
    assert b.callBack == ["anything"] and not hasattr(b, "callBack1")
    with pytest.raises(TypeError):
        b.addCallBackString()
    with pytest.raises(TypeError):
        b.addCallBackString(1, 2)


# ---------------------------------------------------------------- information marker

def open_info_window(tk_root, canvas, inspect):
    """Presses the marker; inspects the window from inside the nested event
    loop, then ends that loop."""
    seen = []

    def look():
        tops = [w for w in tk_root.winfo_children() if isinstance(w, tk.Toplevel) and w.title() == "信息窗口"]
        top = tops[-1]
        top.update()
        seen.append(inspect(top))
        top.destroy()
        tk_root.quit()

    tk_root.after(100, look)
    canvas.update()
    canvas.event_generate("<ButtonPress-1>", x=1, y=1)
    return seen


def window_text(top):
    (text,) = [w for w in top.winfo_children() if isinstance(w, tk.Text)]
    return (top.winfo_width(), top.winfo_height()), text.get("1.0", "end-1c")


def test_info_marker(win, tk_root):
    m = qv.QvInfo(win, 10, 20, 30, 30, "#ffff00", "#000000", "#ff0000", "first text")
    oval, mark = m.ax.find_all()
    assert [round(c) for c in m.ax.coords(oval)] == [2, 2, 26, 26] and m.ax.coords(mark) == [15.0, 15.0]
    assert m.ax.itemcget(mark, "text") == "?" and m.ax.itemcget(mark, "fill") == "#ff0000"
    assert open_info_window(tk_root, m.ax, window_text) == [((600, 400), "first text")]
    m.setValueString("second")
    assert m.txt == "second"
    assert open_info_window(tk_root, m.ax, window_text) == [((600, 400), "second")]
    big = qv.QvInfo(win, 10, 60, 30, 30, "#ffff00", "#000000", "#ff0000", "", rx=2, ry=2)
    oval, mark = big.ax.find_all()
    assert [round(c) for c in big.ax.coords(oval)] == [2, 2, 56, 56]
    assert "14" in str(big.ax.itemcget(mark, "font"))


# ---------------------------------------------------------------- resize of every control that has one

RESIZED = [
    (qv.QvRadioBut, ()),
    (qv.QvCheckButton, ()),
    (qv.QvSwitch, ()),
    (qv.QvDigital, ()),
    (qv.QvNoteBook, ()),
    (qv.QvOptionMenu, ()),
    (qv.QvLamp, ()),
    (qv.QvGButton, ()),
    (qv.QvList, ()),
    (qv.QvFileBut, ()),
    (qv.QvScript, ()),
]


def layout(ctl):
    """Placement of the control's widgets, its canvas items and fonts."""
    main = ctl.note if isinstance(ctl, qv.QvNoteBook) else ctl.ax
    widgets = list(main) if isinstance(main, list) else [main]
    if isinstance(ctl, qv.QvList):
        widgets += ctl.axx
    out = [place_of(w) for w in widgets]
    fonts = []
    for w in widgets:
        try:
            fonts.append(str(w.cget("font")))
        except tk.TclError:
            pass
    if isinstance(main, tk.Canvas):
        items = main.find_all()
        out += sorted((main.type(i), tuple(round(c, 3) for c in main.coords(i))) for i in items)
        fonts += [str(main.itemcget(i, "font")) for i in items if main.type(i) == "text"]
    return out, fonts


@pytest.mark.parametrize("cls,args", RESIZED, ids=[c.__name__ for c, _ in RESIZED])
def test_resize_twice_then_back_restores(win, cls, args):
    c = cls(win, 10.7, 20.9, 120.5, 60.2, *args)
    assert (c.x0, c.y0) == (10, 20)
    first, fonts = layout(c)
    c.resize(2, 2)
    twice, fonts2 = layout(c)
    assert twice != first and fonts2 == fonts
    c.resize(2, 2)
    assert layout(c)[0] == twice
    c.resize(1, 1)
    assert layout(c) == (first, fonts)
