"""Label, progress bar, stopwatch and colour bar."""
import threading
from tkinter import ttk

import matplotlib
import pytest

import vexa.vexaControlls as qv
from tests.helpers import drained, wait_until


def test_label_defaults(win):
    lb = qv.QvLabel(win, 10, 10, 100, 30)
    assert lb.ax.cget("text") == "Label" and lb.ax.cget("bg") == "#bbeeff"
    assert "微软雅黑" in str(lb.ax.cget("font"))
    assert lb.getValueString() == "Label" and lb.getValueSingle() == -1


# setter, value, label text, getValueString, getValueSingle
LABELS = [
    ("setValueSingle", 42, "42", "42", 42.0),
    ("setValueSingle", 3.14159265, "3.14159", "3.14159265", 3.14159265),
    ("setValueSingle", 2.0, "2", "2.0", 2.0),
    ("setValueSingle", -5, "-5", "-5", -5.0),
    ("setValueSingle", 1234567, "1.23457e+06", "1234567", 1234567.0),
    ("setValueString", "007", "007", "007", 7.0),
    ("setValueString", " 1e3 ", " 1e3 ", " 1e3 ", 1000.0),
    ("setValueString", "abc", "abc", "abc", -1),
    ("setValueString", "", "", "", -1),
    ("setValueString", 5, "5", 5, 5.0),
    ("setValueString", None, "Label", None, -1),  # tkinter skips None options
]


@pytest.mark.parametrize("setter,v,shown,text,number", LABELS)
def test_label_setters_and_getters(win, setter, v, shown, text, number):
    lb = qv.QvLabel(win, 10, 10, 100, 30)
    getattr(lb, setter)(v)
    assert str(lb.ax.cget("text")) == shown
    assert lb.getValueString() == text
    assert lb.getValueSingle() == number


def test_label_bad_number_keeps_shown_text(win):
    lb = qv.QvLabel(win, 10, 10, 100, 30)
    with pytest.raises(ValueError):
        lb.setValueSingle("x")
    assert lb.ax.cget("text") == "Label" and lb.data == "Label" and not hasattr(lb, "v")


def test_turned_label_draws_one_item_and_setters_redraw(win):
    lb = qv.QvLabel(win, 10, 10, 40, 200, d=1)
    c = lb.canvas

    def state():
        (item,) = c.find_all()
        return c.coords(item), c.itemcget(item, "font"), c.itemcget(item, "text"), c.itemcget(item, "angle")

    assert state()[:1] == ([27.0, 100.0],) and state()[1].endswith("12") and float(state()[3]) == 90
    lb.resize(2, 1)
    assert (int(c.place_info()["width"]), int(c.place_info()["height"])) == (80, 200)
    assert state()[0] == [54.0, 100.0] and state()[1].endswith("24")
    lb.resize(2, 1)
    assert len(c.find_all()) == 1
    lb.setValueString("Volt")
    assert state()[2] == "Volt" and state()[0] == [54.0, 100.0]
    lb.setValueSingle(2.5)
    assert state()[2] == "2.5" and lb.getValueSingle() == 2.5
    lb.resize(1, 1)
    assert state()[0] == [27.0, 100.0] and state()[1].endswith("12") and state()[2] == "2.5"


def test_label_without_widget(win):
    lb = qv.QvLabel(win, 10, 10, 40, 200, d=2)
    lb.resize(2, 2)
    lb.setValueString("x")
    assert lb.getValueString() == "x" and not hasattr(lb, "ax") and not hasattr(lb, "canvas")


def test_progress_runs_stops_and_selects_theme(win, tkpump):
    p = qv.QvProgress(win, 10, 10, 200, 20)
    assert ttk.Style().theme_use() == "alt"
    assert str(p.ax.cget("orient")) == "horizontal"
    assert ttk.Style().lookup("green.Horizontal.TProgressbar", "background") == "#00dd00"
    p.setVSPosition(30)
    tkpump(120)
    assert p.getVSPosition() == 30 and p.v == 30
    p.Run(0.0)
    tkpump(200)
    moved = p.getVSPosition()
    assert moved > 30
    p.setVSOnOff(-1)
    tkpump(120)
    assert p.getVSPosition() > moved
    p.setVSOnOff(2)
    held = p.getVSPosition()
    tkpump(150)
    assert p.getVSPosition() == held
    p.setVSOnOff(0)
    tkpump(150)
    assert p.getVSPosition() > held
    p.Run("x")
    held = p.getVSPosition()
    tkpump(120)
    assert p.getVSPosition() == held
    with pytest.raises(TypeError):
        p.stop()
    with pytest.raises(TypeError):
        p.setVSOnOff("x")


def test_vertical_progress_and_bad_orientation(win, tk_root):
    p = qv.QvProgress(win, 10, 10, 20, 200, d=1, cb="#ff0000")
    tk_root.update()
    assert (p.ax.winfo_width(), p.ax.winfo_height()) == (20, 200)
    assert str(p.ax.cget("style")) == "green.Vertical.TProgressbar"
    with pytest.raises(AttributeError):
        qv.QvProgress(win, 10, 10, 20, 200, d=2)


def test_combo_after_progress_switches_theme(win):
    qv.QvProgress(win, 10, 10, 200, 20)
    qv.QvComboBox(win, 10, 40, 200, 30)
    assert ttk.Style().theme_use() == "clam"


def wait_for(tkpump, cond):
    return wait_until(cond, lambda: tkpump(20))


def pending_afters(tk_root):
    return len(tk_root.tk.splitlist(tk_root.tk.call("after", "info")))


def test_timer_one_tick_then_stopped_by_a_callback(win, tkpump, tk_root):
    t = qv.QvTimer(win, 10, 10, 100, 30)
    assert t.ax.cget("text") == "0" and t.st == 0
    got = []
    t.addCallBackSingle(got.append)
    t.addCallBackSingle(lambda s: t.setValueSingle(-1))
    t.addCallBackSingle(got.append)  # the stop cleared sum before this entry
    base = pending_afters(tk_root)
    t.setValueSingle(0)
    assert pending_afters(tk_root) == base + 1
    assert wait_for(tkpump, lambda: got)
    assert pending_afters(tk_root) == base  # no tick to come: the chain is gone
    assert got == [125, 0]
    assert t.ax.cget("text") == "0.125" and t.st == 0 and t.getValueSingle() == 0


def test_timer_counts_ticks_and_stop_cancels(win, tkpump, tk_root):
    t = qv.QvTimer(win, 10, 10, 100, 30, dt=20)
    got = []
    t.addCallBackSingle(got.append)
    base = pending_afters(tk_root)
    t.setValueSingle(1)
    t.setValueSingle(1)  # quick stop and start: one chain only
    t.setValueSingle(1)
    assert pending_afters(tk_root) == base + 1
    assert wait_for(tkpump, lambda: len(got) >= 5)
    assert got[:5] == [20, 40, 60, 80, 100]
    assert pending_afters(tk_root) == base + 1
    t.resize(2, 2)
    n = len(got)
    assert wait_for(tkpump, lambda: len(got) > n)
    t.setValueSingle(0)
    assert pending_afters(tk_root) == base
    n, shown = len(got), t.ax.cget("text")
    tkpump(150)
    assert len(got) == n and t.ax.cget("text") == shown and t.getValueSingle() == 0


def test_timer_label_text(win):
    t = qv.QvTimer(win, 10, 10, 100, 30, dt=1125)
    t.eTimer()
    assert t.ax.cget("text") == "1.125"
    t = qv.QvTimer(win, 10, 10, 100, 30, dt=1000)
    t.eTimer()
    assert t.ax.cget("text") == "1.0"


def test_colorbar_rows(win):
    cb = qv.QvColorBar(win, 10, 10, 20, 100, "viridis")
    cmap = matplotlib.colormaps["viridis"]
    assert len(cb.axx) == 100 and len(cb.ax.find_all()) == 100

    def hexof(f):
        return "#" + "".join("%02x" % int(c * 255) for c in cmap(f)[:3])

    assert cb.ax.itemcget(cb.axx[-1], "fill") == hexof(0.0)
    assert cb.ax.itemcget(cb.axx[0], "fill") == hexof(0.99)
    assert cb.ax.coords(cb.axx[0]) == [0, 0, 20, 0]
    assert cb.getColorMap("viridis", 1) == [hexof(0.0)]
    assert cb.getColorMap("viridis", 0) == []
    assert cb.rgb(254, 255, 0) == "#feff00"


def test_colorbar_redraw_changemap_and_unknown_map(win, tk_root):
    cb = qv.QvColorBar(win, 10, 10, 20, 100, "viridis")
    own = cb.drawColorRect(0, 0, 5, 3, "gray")
    cb.reDraw(10, 20, 30, 50)
    tk_root.update()
    assert (cb.x0, cb.y0, cb.w, cb.h) == (10, 20, 30, 50)
    assert (cb.ax.winfo_x(), cb.ax.winfo_y(), cb.ax.winfo_width()) == (10, 20, 30)
    assert len(cb.axx) == 50 and cb.ax.coords(cb.axx[0]) == [0, 0, 30, 0]
    cb.changeMap("plasma")
    assert cb.cc == "plasma" and len(cb.axx) == 50
    before = list(cb.axx)
    with pytest.raises(KeyError):
        cb.changeMap("no-such-map")
    with pytest.raises(TypeError):
        cb.reDraw(0, 0, 30, 12.5)
    assert cb.cc == "plasma" and cb.axx == before and cb.h == 50
    assert set(cb.ax.find_all()) == set(before) | set(own)
    cb.reDraw(0, 0, 30, 0)
    assert cb.axx == []
    with pytest.raises(KeyError):
        qv.QvColorBar(win, 10, 10, 20, 100, "no-such-map")


def test_setters_called_from_a_worker_run_on_the_gui_thread(win, tkpump):
    lb = qv.QvLabel(win, 10, 10, 100, 30)
    turned = qv.QvLabel(win, 120, 10, 40, 200, d=1)
    e = qv.QvEntry(win, 10, 50, 100, 30)
    p = qv.QvProgress(win, 10, 90, 200, 20)

    def worker():
        for i in range(50):
            lb.setValueSingle(i)
            turned.setValueString(str(i))
            e.setValueSingle(i / 4)
            p.setVSPosition(i)

    t = threading.Thread(target=worker)
    t.start()
    while t.is_alive():
        tkpump(10)
    assert drained(tkpump, lb, turned, e, p)
    assert lb.ax.cget("text") == "49" and lb.getValueSingle() == 49.0
    assert turned.canvas.itemcget("all", "text") == "49"
    assert e.ax.get() == "12.25" and p.getVSPosition() == 49
