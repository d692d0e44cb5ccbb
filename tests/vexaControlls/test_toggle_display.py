"""Switch, lamp, number display, gradient button and entry grid: drawings,
real presses and releases, setters called from worker threads."""
import threading

import pytest

import vexa.vexaControlls as qv
from tests.helpers import wait_until

from tests.helpers import place_of


def press(canvas, x, y=5, event="<ButtonPress-1>"):
    canvas.update()
    canvas.event_generate(event, x=x, y=y)


def coords(canvas, item):
    return [round(c, 3) for c in canvas.coords(item)]


# ---------------------------------------------------------------- switch

def test_switch_drawing(win):
    s = qv.QvSwitch(win, 10, 20, 100, 30)
    assert (s.x0, s.y0, s.w0, s.h0, s.w, s.h, s.v, s.callBack) == (10, 20, 100, 30, 100, 30, 0, [])
    assert coords(s.ax, s.b1) == [15.0, 0, 85.0, 29]
    assert coords(s.ax, s.b2) == [0, 0, 30, 29] and coords(s.ax, s.b3) == [70, 0, 99, 29]
    assert coords(s.ax, s.L) == [6, 5, 26, 24]
    assert s.ax.itemcget(s.L, "fill") == "#aaddee" and s.ax.itemcget(s.b1, "fill") == "#004466"
    assert s.ax.find_all()[-1] == s.L  # the knob lies on top
    assert s.ax.cget("bg") == win.cget("bg") and int(s.ax.cget("highlightthickness")) == 0


def test_switch_presses_report_one_minus_the_position(win):
    s = qv.QvSwitch(win, 10, 20, 100, 30)
    got = []
    s.addCallBackSingle(lambda v: got.append(("first", v)))
    s.addCallBackSingle(lambda v: got.append(("second", v)))
    press(s.ax, 49)  # left half, already there
    assert got == [] and s.v == 0
    press(s.ax, 50)
    assert got == [("first", 0), ("second", 0)] and s.v == 1
    assert coords(s.ax, s.L) == [74, 5, 94, 24]
    press(s.ax, 99)
    assert len(got) == 2
    press(s.ax, 0)
    assert got[2:] == [("first", 1), ("second", 1)] and s.v == 0


def test_switch_resize_keeps_the_position_and_never_compounds(win):
    s = qv.QvSwitch(win, 10, 20, 100, 30)
    press(s.ax, 80)
    items = len(s.ax.find_all())
    s.resize(2, 1)
    assert place_of(s.ax) == (20, 20, 200, 30) and (s.w, s.h, s.w0, s.h0) == (200, 30, 100, 30)
    assert coords(s.ax, s.b3) == [170, 0, 199, 29] and coords(s.ax, s.L) == [174, 5, 194, 24]
    assert len(s.ax.find_all()) == items and s.v == 1
    s.resize(1, 1)
    assert place_of(s.ax) == (10, 20, 100, 30) and coords(s.ax, s.L) == [74, 5, 94, 24]
    s.drawButton(2)
    assert s.L not in s.ax.find_all() and s.v == 1


# ---------------------------------------------------------------- lamp

def lamp_item(lamp):
    (item,) = lamp.ax.find_all()
    return item


def test_lamp_states(win):
    lamp = qv.QvLamp(win, 10, 20, 40, 40)
    item = lamp_item(lamp)
    assert coords(lamp.ax, item) == [3, 3, 34, 34]
    assert float(lamp.ax.itemcget(item, "width")) == 5 and lamp.ax.itemcget(item, "outline") == "#888888"
    fills = {}
    for v in (1, 2, 0, 1.0):
        lamp.setValueSingle(v)
        fills[v] = lamp.ax.itemcget(lamp_item(lamp), "fill")
    assert fills == {1: "#cccc00", 2: "#cc0000", 0: "#00aa00"}
    for v in (3, -1):
        lamp.setValueSingle(v)
        assert lamp.ax.find_all() == () and lamp.v == v
    lamp.setValueColor("#0000ff", "#000000")  # draws although no state colour applies
    item = lamp_item(lamp)
    assert (lamp.ax.itemcget(item, "fill"), lamp.ax.itemcget(item, "outline")) == ("#0000ff", "#000000")
    assert (lamp.cb, lamp.cf, lamp.v) == ("#00aa00", "#888888", -1)
    lamp.setValueSingle(2)
    lamp.setValueColor("#0000ff", "#000000")
    lamp.resize(1, 1)
    assert lamp.ax.itemcget(lamp_item(lamp), "fill") == "#cc0000"


def test_lamp_resize_keeps_the_rim(win):
    lamp = qv.QvLamp(win, 10, 20, 40, 40)
    lamp.resize(2, 1)
    assert place_of(lamp.ax) == (20, 20, 80, 40) and (lamp.w, lamp.h) == (80, 40)
    item = lamp_item(lamp)
    assert coords(lamp.ax, item) == [3, 3, 74, 34] and float(lamp.ax.itemcget(item, "width")) == 5


def test_lamp_unknown_colour_leaves_no_lamp(win):
    lamp = qv.QvLamp(win, 10, 20, 40, 40)
    lamp.cb1 = "no-such-colour"
    with pytest.raises(Exception, match="colo"):
        lamp.setValueSingle(1)
    assert lamp.ax.find_all() == () and lamp.v == 1


# Colour names and forms, some Tk takes and some it refuses: case, blanks,
# digits, the numeric forms and their near misses.
COLOURS = ["red", "RED", "Alice Blue", "aliceblue", "alice  blue", " red", "red ", "gray", "grey100", "gray101",
           "DarkSlateGray4", "dark slate gray", "LightGoldenrodYellow", "crimson", "rebeccapurple", "web grey",
           "x11purple", "transparent", "#fff", "#FfF000", "#ffff", "#fffffffff", "#ffffffffffff", "#fffffffffffff",
           "#ggg", "#", "rgb:ff/0/0", "RGB:f/00/000", "rgb:fffff/0/0", "rgb:/0/0", "rgb:f/0", "rgbi:1/0/0",
           "rgbi:.5/0/1e-1", "rgbi:a/0/0", "é€", "red\x00", "red\x00abc", "\x00red", "\x00", "{}%s#"]


def test_lamp_colours_a_worker_gives_are_refused_as_tk_refuses_them(win):
    lamp = qv.QvLamp(win, 10, 20, 40, 40)

    def takes(name):
        try:
            win.winfo_rgb(name)
            return True
        except Exception:
            return False

    def worker_takes(name):
        out = []

        def call():
            try:
                lamp.setValueColor(name, "#000000")
                out.append(True)
            except ValueError as e:
                assert str(e).startswith("QvLamp.setValueColor: cb must be a colour Tk knows"), e
                out.append(False)

        th = threading.Thread(target=call, daemon=True)
        th.start()
        wait_until(lambda: out or not th.is_alive(), win.update)
        win.update()  # the taken call runs
        return out[0]

    assert [n for n in COLOURS if worker_takes(n) != takes(n)] == []


# ---------------------------------------------------------------- number display

DIGITS = [
    (2, 3.14159, "3.14"),
    (2, 2, "2.00"),
    (2, -0.004, "-0.00"),
    (2.0, 1.5, "1.50"),
    (0, 3.99, "3"),
    (0, -2.7, "-2"),
    (0, "12", "12"),
    (1, 3.14159, "3.1"),
    (9, 1, "1.000000000"),
    (10, 5, ""),
    (-1, 5, ""),
]


@pytest.mark.parametrize("dec,v,text", DIGITS)
def test_digital_text(win, dec, v, text):
    d = qv.QvDigital(win, 10, 20, 120, 40, dec=dec)
    assert d.getStr(v) == text
    d.setValueSingle(v)
    assert d.ax.cget("text") == text and d.getValueSingle() is v


def test_digital_defaults_and_refused_values(win):
    d = qv.QvDigital(win, 10, 20, 120, 40)
    assert d.ax.cget("text") == "0.00" and (d.bg, d.fg, d.dec, d.v) == ("#000000", "#00ffaa", 2, 0)
    assert d.ax.cget("font") in ("Arial 22 bold", "{Arial} 22 bold")
    for bad, exc in (("abc", ValueError),):
        with pytest.raises(exc):
            d.setValueSingle(bad)
        assert d.v == 0 and d.ax.cget("text") == "0.00"
    z = qv.QvDigital(win, 10, 20, 120, 40, dec=0)
    for bad, exc in ((float("nan"), ValueError), (float("inf"), OverflowError), ("2.5", ValueError)):
        with pytest.raises(exc):
            z.setValueSingle(bad)
    assert z.ax.cget("text") == "0" and z.v == 0


def test_digital_resize_keeps_the_font(win):
    d = qv.QvDigital(win, 10, 20, 120, 40, rx=1.5)
    assert (d.x0, d.w) == (15, 180)
    d.resize(2, 2)
    assert place_of(d.ax) == (30, 40, 360, 80) and "22" in str(d.ax.cget("font"))
    d.resize(1, 1)
    assert place_of(d.ax) == (15, 20, 180, 40)


def test_display_setters_from_a_worker_run_on_the_gui_thread(win, tkpump):
    d = qv.QvDigital(win, 10, 20, 120, 40)
    lamp = qv.QvLamp(win, 10, 80, 40, 40)
    threads = []
    orig = qv.QvDigital.getStr

    def getStr(self, v):
        threads.append(threading.current_thread() is threading.main_thread())
        return orig(self, v)

    d.getStr = getStr.__get__(d)

    def worker():
        for i in range(200):
            d.setValueSingle(i)
            lamp.setValueSingle(i % 3)
        lamp.setValueColor("#0000ff", "#000000")

    t = threading.Thread(target=worker)
    t.start()
    while t.is_alive():
        tkpump(10)
    wait_until(lambda: d.ax.cget("text") == "199.00" and lamp.ax.itemcget(lamp_item(lamp), "fill") == "#0000ff",
               lambda: tkpump(10))  # the last pending calls have run
    assert d.ax.cget("text") == "199.00" and d.getValueSingle() == 199
    assert threads and all(threads)  # on the GUI thread; the worker waits for it, so none is lost
    assert lamp.v == 199 % 3 and lamp.ax.itemcget(lamp_item(lamp), "fill") == "#0000ff"


# ---------------------------------------------------------------- gradient button

def test_gbutton_face_and_release(win):
    b = qv.QvGButton(win, 10, 20, 100, 30)
    assert (b.v, b.txt, b.r, b.fsize, b.cf) == (102, "GButton", 10, 12, "#000000")
    assert b.ax.find_all()[-1] == b.tt and len(b.axx) == 28
    assert coords(b.ax, b.tt) == [50.0, 15.0] and b.ax.itemcget(b.tt, "text") == "GButton"
    ys = {coords(b.ax, i)[1] for i in b.axx}
    assert min(ys) > 1 and max(ys) <= 28  # inside the 98 x 28 box at (1, 1)
    got = []
    b.addCallBackSingle(lambda v: got.append(("first", v)))
    b.addCallBackSingle(lambda v: got.append(("second", v)))
    press(b.ax, 10, 10)
    assert got == []
    press(b.ax, 500, 500, "<ButtonRelease-1>")  # released outside: still reported
    assert got == [("first", 102), ("second", 102)]
    b.v = 5
    press(b.ax, 10, 10, "<ButtonRelease-1>")
    assert got[2:] == [("first", 5), ("second", 5)]


def test_gbutton_resize_redraws_from_the_current_attributes(win):
    b = qv.QvGButton(win, 10, 20, 100, 30)
    first = sorted(tuple(coords(b.ax, i)) for i in b.ax.find_all())
    b.txt = "New"
    assert b.ax.itemcget(b.tt, "text") == "GButton"
    b.resize(2, 2)
    assert place_of(b.ax) == (20, 40, 200, 60) and coords(b.ax, b.tt) == [100.0, 30.0]
    assert b.ax.itemcget(b.tt, "font") in ("{times new roman} 12", "{Times New Roman} 12")
    b.resize(1, 1)
    assert sorted(tuple(coords(b.ax, i)) for i in b.ax.find_all()) == first
    assert b.ax.itemcget(b.tt, "text") == "New"


@pytest.mark.parametrize("h,radius", [(12, 9), (13, 10), (3, 0), (2, None), (1, None)])
def test_gbutton_low_heights_clamp_the_radius(win, monkeypatch, h, radius):
    calls = []
    real = qv.drawGradientRoundRect

    def spy(ax, x0, y0, w, hh, c1, c2, R, st):
        calls.append((hh, R))
        return real(ax, x0, y0, w, hh, c1, c2, R, st)

    monkeypatch.setattr(qv, "drawGradientRoundRect", spy)
    b = qv.QvGButton(win, 10, 20, 100, h)
    assert calls == ([] if radius is None else [(h - 2, radius)])
    assert b.ax.find_all()[-1] == b.tt and (b.axx == []) == (radius is None)
    assert b.r == 10


def test_gbutton_low_height_does_not_stop_the_layout_driver(win):
    b = qv.QvGButton(win, 10, 20, 100, 30)
    d = qv.QvDigital(win, 10, 100, 100, 30)
    driver = qv.QvResize(1000, 1000)
    driver.addQvWidget(b)
    driver.addQvWidget(d)
    driver.resize(1000, 100)  # the button's drawn height becomes 1
    assert place_of(d.ax) == (10, 10, 100, 3) and b.ax.find_all()[-1] == b.tt


# ---------------------------------------------------------------- entry grid

def test_grid_cells(win):
    g = qv.QvList(win, 10, 20, 200, 90)
    assert (g.N, g.M, len(g.axx)) == (3, 4, 12)
    assert [place_of(e) for e in g.axx] == [(50 * j, 30 * i, 50, 30) for i in range(3) for j in range(4)]
    e = g.axx[0]
    assert (e.cget("bg"), e.cget("fg"), str(e.cget("justify"))) == ("#eeeeff", "#000000", "center")
    assert e.cget("font") in ("Arial 12", "{Arial} 12") and e.master is g.ax
    assert g.ax.cget("highlightbackground") == "#eeeeff" and int(g.ax.cget("highlightthickness")) == 1
    narrow = qv.QvList(win, 10, 20, 203, 92)
    assert place_of(narrow.axx[-1]) == (150, 60, 50, 30)


def test_grid_items(win):
    g = qv.QvList(win, 10, 20, 200, 90)
    g.setItems(1, 2, "first")
    g.setItems(1, 2, "x")
    assert g.getItems(1, 2) == "x" and g.axx[6].get() == "x"
    g.setItems(0, 4, 3.5)
    assert g.getItems(1, 0) == "3.5"
    g.setItems(0, -1, "last")
    assert g.axx[11].get() == "last"
    for bad, exc in (((3, 0), IndexError), ((0.5, 0), TypeError)):
        with pytest.raises(exc):
            g.getItems(*bad)
        with pytest.raises(exc):
            g.setItems(*bad, "t")
    g.axx[3].insert(0, "typed")
    assert g.getItems(0, 3) == "typed"


def test_grid_resize_and_zero_sizes(win):
    g = qv.QvList(win, 10, 20, 200, 90)
    g.setItems(2, 3, "kept")
    g.resize(2, 2)
    assert place_of(g.ax) == (20, 40, 400, 180) and place_of(g.axx[11]) == (300, 120, 100, 60)
    assert g.getItems(2, 3) == "kept" and "12" in str(g.axx[0].cget("font"))
    before = set(win.winfo_children())
    with pytest.raises(ZeroDivisionError):
        qv.QvList(win, 10, 20, 200, 90, M=0)
    assert set(win.winfo_children()) == before  # the frame made before the failure is gone
