"""Canvas instruments (knobs, rulers, sliders, gauge) on real canvases, driven
by real events."""
import math
import threading

import pytest

import vexa.vexaControlls as qv

from tests.helpers import drained, place_of


def centre(ax, item):
    x1, y1, x2, y2 = ax.coords(item)
    return (x1 + x2) / 2, (y1 + y2) / 2


def items(ax):
    """What the canvas shows, in stacking order, without the ids."""
    out = []
    for i in ax.find_all():
        opts = {k: ax.itemcget(i, k) for k in ("fill", "outline", "width", "text", "font", "anchor")
                if k in ax.itemconfigure(i)}
        out.append((ax.type(i), tuple(round(c, 6) for c in ax.coords(i)), tuple(sorted(opts.items()))))
    return out


def press(ax, x, y):
    ax.event_generate("<ButtonPress-1>", x=x, y=y)


def move(ax, x, y):
    ax.event_generate("<Motion>", x=x, y=y, state=256)


def release(ax, x=0, y=0):
    ax.event_generate("<ButtonRelease-1>", x=x, y=y, state=256)


KNOB_OPS = ["__init__", "drawButton", "mouseMove", "mouseDown", "mouseUp", "setValueSingle", "getValueSingle",
            "addCallBackSingle", "resize"]
RULER_OPS = ["__init__", "drawBar", "setValueSingle", "getValueSingle", "resize"]
OPERATIONS = {
    "QvKnob": KNOB_OPS,
    "QvGKnob": KNOB_OPS,
    "QvRuler": RULER_OPS,
    "QvHRuler": RULER_OPS,
    "QvHSlider": KNOB_OPS,
    "QvVSlider": KNOB_OPS,
    "QvGauge": ["__init__", "back1", "back2", "drawPin", "setValueSingle", "getValueSingle", "resize"],
}


def test_classes_in_module_order_with_their_operations():
    names = [n for n in vars(qv) if not n.startswith("__")]
    at = names.index("QvKnob")
    assert names[at:at + 7] == list(OPERATIONS)
    assert names.index("QvPlot") < at < names.index("QvSize")
    for name, ops in OPERATIONS.items():
        cls = getattr(qv, name)
        assert cls.__bases__ == (object,)
        assert [k for k in vars(cls) if k == "__init__" or not k.startswith("__")] == ops, name


# ---------------------------------------------------------------- geometry


def test_knob_face(win, tk_root):
    k = qv.QvKnob(win, 10, 10, 150, 100)
    tk_root.update()
    assert place_of(k.ax) == (10, 10, 100, 100)
    assert (k.x00, k.y00, k.x0, k.y0, k.w0, k.h0, k.w, k.h) == (10, 10, 10, 10, 100, 100, 100, 100)
    ax = k.ax
    assert ax.coords(k.xx1) == [20, 20, 80, 80]
    assert (ax.coords(k.xx2), ax.itemcget(k.xx2, "anchor"), ax.itemcget(k.xx2, "text")) == ([15, 85], "w", "0")
    assert (ax.coords(k.xx3), ax.itemcget(k.xx3, "anchor"), ax.itemcget(k.xx3, "text")) == ([90, 85], "e", "100")
    assert centre(ax, k.L) == pytest.approx((35.73, 54.62), abs=0.005)
    v = k.getValueSingle()
    assert v == 10 and type(v) is int
    # stacking: 7 major, 19 minor ticks, body, labels, pointer on top
    assert list(ax.find_all()) == k.p7 + k.p19 + [k.xx1, k.xx2, k.xx3, k.L]
    assert ax.coords(k.p7[3]) == pytest.approx([50, 50, 50, 10])  # straight up, radius 40
    assert float(ax.itemcget(k.p7[0], "width")) == 2 and float(ax.itemcget(k.p19[0], "width")) == 1


# side, body rows, (y, colour) of top, centre and bottom rows
GKNOB = [
    (150, 108, [(22, "#00a9db"), (75, "#0077a2"), (128, "#004669")]),
    (100, 58, None),
    (44, 2, None),
    (43, 0, None),
    (40, 0, None),
]


@pytest.mark.parametrize("side,rows,marks", GKNOB)
def test_gradient_knob_body_rows(win, side, rows, marks):
    g = qv.QvGKnob(win, 0, 0, side, side)
    ax = g.ax
    assert len(g.axx) == rows
    assert all(ax.type(i) == "line" for i in g.axx)
    if marks:
        ys = [ax.coords(i)[1] for i in g.axx]
        top, bottom = g.axx[ys.index(min(ys))], g.axx[ys.index(max(ys))]
        centres = [i for i in g.axx if ax.coords(i)[1] == 75]
        assert len(centres) == 2
        for item, (y, colour) in zip((top, centres[0], bottom), marks):
            assert (ax.coords(item)[1], ax.itemcget(item, "fill")) == (y, colour)
        assert ax.coords(centres[0])[0::2] == [21, 129]
    # ticks, body, labels, pointer
    assert list(ax.find_all()) == g.p7 + g.p19 + g.axx + [g.b1, g.b2, g.L]


def test_ruler_face_and_bar(win):
    r = qv.QvRuler(win, 0, 0, 80, 200)
    ax = r.ax
    assert ax.coords(r.axx5) == [30, 15, 50, 185]
    assert [ax.coords(i) for i in r.p61] == [[25, y, 15, y] for y in (15, 49, 83, 117, 151, 185)]
    assert [ax.coords(i)[1] for i in r.p21] == [15 + 8.5 * i for i in range(20)]
    assert [ax.itemcget(i, "text") for i in r.p72] == ["100", "80", "60", "40", "20", "0"]
    assert ax.coords(r.L) == [30, 151, 50, 185]
    assert len(ax.find_all()) == 72 and ax.find_all()[-1] == r.L
    r = qv.QvRuler(win, 0, 0, 80, 130, val=29)
    y1, y2 = r.ax.coords(r.L)[1::2]
    assert y2 - y1 == 28


def test_hruler_face_and_pointer(win):
    r = qv.QvHRuler(win, 0, 0, 330, 90)
    ax = r.ax
    assert ax.coords(r.axx5) == [13, 24, 317, 24] and float(ax.itemcget(r.axx5, "width")) == 6
    assert [ax.coords(i)[0] for i in r.p6] == [15, 75, 135, 195, 255, 315]
    texts = [ax.itemcget(i, "text") for i in [r.axx6] + r.p5[1:] + [r.axx7]]
    assert texts == ["0", "20", "40", "60", "80", "100"] and r.p5[0] == 0
    assert ax.coords(r.L) == [65, 10, 85, 10, 75, 35]
    low = qv.QvHRuler(win, 0, 100, 330, 60)
    assert (low.h, low.h0, place_of(low.ax)[3]) == (90, 90, 90)
    low.resize(1, 0.5)
    assert place_of(low.ax)[3] == 45


def test_slider_items(win):
    s = qv.QvHSlider(win, 0, 0, 200, 30)
    ax = s.ax
    assert (s.dw, s.dh) == (10.0, 4.0)
    assert ax.coords(s.axx) == [20, 11, 180, 19]
    assert ax.coords(s.L1) == [10, 11, 28, 19]
    assert ax.coords(s.L) == [18, 5, 38, 25]
    s.resize(1, 1)
    assert ax.coords(s.axx) == [10, 11, 190, 19]
    assert list(ax.find_all()) == [s.axx, s.L1, s.L]
    v = qv.QvVSlider(win, 0, 40, 30, 200)
    assert v.ax.coords(v.axx) == [11, 20, 19, 180]
    assert v.ax.coords(v.L) == [5, 162, 25, 182]
    assert v.ax.coords(v.L1) == [11, 172, 19, 190]


def test_gauge_needle_and_faces(win):
    g = qv.QvGauge(win, 0, 0, 200, 200, val=50)
    assert g.ax.coords(g.L1)[2:] == pytest.approx([100.0, 25.0])
    g.setValueSingle(20)
    assert g.ax.coords(g.L1)[2:] == pytest.approx([25.00002, 99.94028], abs=1e-5)
    assert len(g.ax.find_all()) == 40 and g.p72[6] == 0
    assert g.ax.find_all()[-2:] == (g.L1, g.L)
    assert [g.ax.itemcget(g.p72[i], "anchor") for i in range(6)] == ["s", "e", "n", "n", "w", "s"]
    plain = qv.QvGauge(win, 210, 0, 300, 200, st=0)
    assert len(plain.ax.find_all()) == 37
    assert place_of(plain.ax) == (210, 0, 200, 200)


# ---------------------------------------------------------------- drags


def test_knob_drag_and_dead_zone(win, tk_root):
    k = qv.QvKnob(win, 0, 0, 100, 100)
    tk_root.update()
    press(k.ax, 70, 70)
    assert k.st == 1 and k.v == 10
    move(k.ax, 50, 10)  # straight up
    A = 45 + 57.324840764331206 * math.atan2(40, 0)  # pi taken as 3.14: 135.05
    assert k.v == pytest.approx(A / 270 * 100, rel=1e-12) and round(k.v, 2) == 50.02
    assert centre(k.ax, k.L)[0] == pytest.approx(50, abs=0.1)
    dot = k.ax.coords(k.L)
    move(k.ax, 50, 90)  # below the centre
    move(k.ax, 45, 95)
    assert k.v == pytest.approx(50.02, abs=0.005) and k.ax.coords(k.L) == dot
    release(k.ax)
    assert k.st == 0
    move(k.ax, 10, 50)  # no drag: nothing
    assert k.v == pytest.approx(50.02, abs=0.005)


class Var:
    def __init__(self, log):
        self.log = log

    def set(self, v):
        self.log.append(("var", v))


@pytest.mark.parametrize("cls", [qv.QvKnob, qv.QvGKnob, qv.QvHSlider, qv.QvVSlider])
def test_release_sets_variable_then_each_callback(win, tk_root, cls):
    c = cls(win, 0, 0, 120, 120) if "Knob" in cls.__name__ else cls(win, 0, 0, 200, 200)
    tk_root.update()
    log = []
    c.var = Var(log)
    c.addCallBackSingle(lambda v: log.append(("a", v)))
    c.addCallBackSingle(lambda v: log.append(("b", v)))
    press(c.ax, 0, 0)
    release(c.ax)  # a plain click reports the unchanged value
    assert log == [("var", 10), ("a", 10), ("b", 10)]
    assert all(type(v) is int for _, v in log)
    log.clear()
    c.var = True  # an int links nothing
    release(c.ax)
    assert log == [("a", 10), ("b", 10)]


@pytest.mark.parametrize("x,started", [(18, True), (38, True), (17, False), (39, False)])
def test_slider_hit_test(win, tk_root, x, started):
    s = qv.QvHSlider(win, 0, 0, 200, 30)
    tk_root.update()
    press(s.ax, x, 29)
    assert s.st == (1 if started else 0)


# pointer x during a drag -> stored value (None: unchanged)
HDRAG = [(110, 100 * 100 / 180), (10, 0.0), (190, 100.0), (5, None), (195, None)]


@pytest.mark.parametrize("x,value", HDRAG)
def test_slider_drag_maps_position(win, tk_root, x, value):
    s = qv.QvHSlider(win, 0, 0, 200, 30)
    tk_root.update()
    press(s.ax, 28, 15)
    move(s.ax, x, 15)
    if value is None:
        assert s.v == 10 and s.ax.coords(s.L) == [18, 5, 38, 25]
    else:
        assert s.v == value and type(s.v) is float
        assert centre(s.ax, s.L)[0] == pytest.approx(x)


def test_vertical_slider_drag(win, tk_root):
    v = qv.QvVSlider(win, 0, 0, 30, 200)
    tk_root.update()
    got = []
    v.addCallBackSingle(got.append)
    press(v.ax, 0, 172)
    move(v.ax, 15, 100)
    assert v.v == 50.0 and centre(v.ax, v.L)[1] == 100
    move(v.ax, 15, 195)  # below the travel: ignored
    release(v.ax)
    assert got == [50.0]
    press(v.ax, 15, 30)  # off the thumb
    assert v.st == 0


# ---------------------------------------------------------------- resize


def make_all(win):
    return [
        qv.QvKnob(win, 10, 10, 150, 100),
        qv.QvGKnob(win, 10, 10, 150, 150),
        qv.QvRuler(win, 10, 10, 81, 203, val=33),
        qv.QvHRuler(win, 10, 10, 333, 91),
        qv.QvHSlider(win, 10, 10, 201, 31),
        qv.QvVSlider(win, 10, 10, 31, 201),
        qv.QvGauge(win, 10, 10, 201, 220),
        qv.QvGauge(win, 10, 10, 200, 200, st=0),
    ]


def test_resize_repeats_and_restores(win, tk_root):
    for c in make_all(win):
        name = type(c).__name__
        if "Slider" not in name:  # the slider's constructor track is shorter than its resize track
            built = items(c.ax)
        c.resize(1.5, 1.2)
        once = items(c.ax)
        c.resize(1.5, 1.2)
        assert items(c.ax) == once, name
        c.resize(1, 1)
        if "Slider" not in name:
            assert items(c.ax) == built, name
        tk_root.update()
        assert place_of(c.ax)[:2] == (10, 10)


# class, constructor geometry and factors, placed, resize factors, placed after
PLACES = [
    (qv.QvHSlider, (10, 10, 101, 31, 1.5, 1.5), (15, 15, 151, 46), (2, 1), (30, 15, 302, 46)),
    (qv.QvRuler, (10, 10, 80, 200, 1, 1), (10, 10, 80, 200), (2, 2), (20, 20, 160, 400)),
    (qv.QvHRuler, (10, 10, 330, 60, 1, 1), (10, 10, 330, 90), (1, 0.5), (10, 5, 330, 45)),
    (qv.QvGauge, (10, 10, 300, 200, 1, 1), (10, 10, 200, 200), (1, 3), (10, 30, 200, 200)),
    (qv.QvGKnob, (10.9, 10, 100, 150, 1, 1), (10, 10, 100, 100), (0.5, 2), (5, 20, 50, 50)),
]


@pytest.mark.parametrize("cls,geo,placed,factors,after", PLACES, ids=[p[0].__name__ for p in PLACES])
def test_placement_scales_from_construction(win, cls, geo, placed, factors, after):
    x0, y0, w, h, rx, ry = geo
    c = cls(win, x0, y0, w, h, rx=rx, ry=ry)
    assert place_of(c.ax) == placed
    c.resize(*factors)
    c.resize(*factors)
    assert place_of(c.ax) == after
    c.resize(1, 1)
    assert place_of(c.ax) == placed


def test_slider_thumb_keeps_its_size(win):
    s = qv.QvHSlider(win, 10, 10, 101, 31, rx=1.5, ry=1.5)
    s.resize(2, 1)
    assert s.dw == 10.0 and s.ax.coords(s.L)[2] - s.ax.coords(s.L)[0] == 20
    r = qv.QvRuler(win, 10, 10, 80, 200)
    r.resize(2, 2)
    assert r.ax.coords(r.axx5) == [70, 15, 90, 385]


def test_knob_resize_keeps_square_and_value(win):
    k = qv.QvKnob(win, 10, 10, 150, 100)
    k.setValueSingle(75)
    k.resize(1.5, 1.0)
    assert place_of(k.ax) == (15, 10, 100, 100) and (k.x00, k.w0) == (10, 100)
    k.resize(2, 2)
    assert (k.w, k.h, k.x0, k.y0) == (200, 200, 20, 20)
    t = (135 - 202.5) * 0.017444444444444446  # knob angle 202.5 for 75
    assert centre(k.ax, k.L) == pytest.approx((100 - 65 * math.sin(t), 100 - 65 * math.cos(t)), abs=1e-9)
    assert k.getValueSingle() == 75


def test_attribute_changes_show_after_resize(win):
    r = qv.QvRuler(win, 0, 0, 80, 200)
    r.fg1, r.fsize, r.t1 = "#123456", 14, list("abcdef")
    assert r.ax.itemcget(r.p71[0], "text") == "100"
    r.resize(1, 1)
    assert [r.ax.itemcget(i, "text") for i in r.p71] == list("abcdef")
    assert r.ax.itemcget(r.p61[0], "fill") == "#123456"
    assert r.ax.itemcget(r.p71[0], "font") in ("{times new roman} 14", "times new roman 14")
    k = qv.QvKnob(win, 100, 0, 100, 100)
    k.fg1, k.l1 = "#00ff00", ["lo", "hi"]
    k.resize(1, 1)
    assert k.ax.itemcget(k.L, "fill") == "#00ff00" and k.ax.itemcget(k.xx3, "text") == "hi"


# ---------------------------------------------------------------- failures

RANGED = [
    (qv.QvKnob, {"mlow": 5, "mhigh": 5}),
    (qv.QvGKnob, {"mlow": 5, "mhigh": 5}),
    (qv.QvRuler, {"mlow": 5, "mhigh": 5}),
    (qv.QvHRuler, {"mlow": 5, "mhigh": 5}),
    (qv.QvHSlider, {"mlow": 5, "mhigh": 5}),
    (qv.QvVSlider, {"mlow": 5, "mhigh": 5}),
    (qv.QvGauge, {"mlow": 5, "mhigh": 5}),
    (qv.QvRuler, {"txt": "1,2,3,4,5"}),
    (qv.QvHRuler, {"txt": "1,2"}),
    (qv.QvGauge, {"txt": "a,b,c,d,e"}),
    (qv.QvKnob, {"txt": "0"}),
    (qv.QvGKnob, {"cb1": "#zz0000"}),
    (qv.QvRuler, {"val": "x"}),
]


@pytest.mark.parametrize("cls,kw", RANGED, ids=[f"{c.__name__}-{next(iter(k))}" for c, k in RANGED])
def test_bad_arguments_raise_before_any_widget(win, cls, kw):
    before = win.winfo_children()
    err = {"mlow": ZeroDivisionError, "txt": IndexError, "cb1": ValueError, "val": TypeError}[next(iter(kw))]
    with pytest.raises(err):
        cls(win, 0, 0, 200, 200, **kw)
    assert win.winfo_children() == before


def indicator(c):
    """The items that show the value."""
    return [i for i in (getattr(c, "L", None), getattr(c, "L1", None)) if i is not None]


@pytest.mark.parametrize("cls", [qv.QvKnob, qv.QvGKnob, qv.QvRuler, qv.QvHRuler, qv.QvHSlider, qv.QvVSlider,
                                 qv.QvGauge])
def test_failing_setter_leaves_control_unchanged_and_resize_still_works(win, cls):
    c = cls(win, 0, 0, 200, 200)
    c.resize(1, 1)  # the sliders' constructor track is shorter than their resize track
    shown = items(c.ax)
    with pytest.raises(TypeError):
        c.setValueSingle("text")
    assert c.getValueSingle() == (20 if cls in (qv.QvRuler, qv.QvHRuler, qv.QvGauge) else 10)
    assert items(c.ax) == shown
    c.vmax = c.vmin  # range set empty afterwards
    with pytest.raises(ZeroDivisionError):
        c.setValueSingle(1)
    assert items(c.ax) == shown
    c.resize(1.5, 1.5)  # the value cannot be drawn: left out, nothing raised
    assert not set(indicator(c)) & set(c.ax.find_all())
    c.vmax = c.vmin + 100
    c.resize(1, 1)
    assert items(c.ax) == shown


def test_resize_manager_goes_on_past_an_undrawable_value(win, tk_root):
    r = qv.QvRuler(win, 0, 0, 80, 200)
    s = qv.QvHSlider(win, 100, 0, 200, 30)
    m = qv.QvResize(1000, 700)
    m.addQvWidget(r)
    m.addQvWidget(s)
    r.vmin = r.vmax
    m.resize(2000, 1400)
    tk_root.update()
    assert place_of(s.ax) == (200, 0, 400, 60)


def test_gradient_knob_of_side_40(win):
    g = qv.QvGKnob(win, 0, 0, 40, 40)
    assert g.axx == [] and g.L in g.ax.find_all()
    g.resize(1, 1)
    assert g.axx == []
    g.resize(2, 2)
    assert len(g.axx) == 38
    g.resize(1, 1)
    assert g.axx == [] and len(g.ax.find_all()) == 7 + 19 + 2 + 1


def test_gradient_knob_pointer_placeholder_names_no_row(win):
    g = qv.QvGKnob(win, 0, 0, 600, 600)
    assert len(g.axx) == 2 * 279 and 500 in g.axx  # a row that QvKnob's placeholder 500 would name
    assert list(g.ax.find_all()) == g.p7 + g.p19 + g.axx + [g.b1, g.b2, g.L]


def test_slider_with_zero_travel_ignores_motion(win, tk_root, tk_errors):
    s = qv.QvHSlider(win, 0, 0, 20, 30)
    tk_root.update()
    press(s.ax, 10, 15)
    assert s.st == 1
    move(s.ax, 15, 15)
    release(s.ax)
    assert tk_errors == [] and s.v == 10
    s.resize(1, 1)


def test_gauge_of_other_style_has_needle_only(win):
    g = qv.QvGauge(win, 0, 0, 200, 200, st=2, txt="")
    assert (g.p71, g.p72, g.p2) == ([], [], [])
    assert list(g.ax.find_all()) == [g.L1, g.L]
    g.setValueSingle(50)
    g.resize(2, 2)
    assert place_of(g.ax) == (0, 0, 400, 400)
    assert g.ax.coords(g.L1) == pytest.approx([200, 200, 200, 25])
    assert len(g.ax.find_all()) == 2


def test_knob_and_slider_handlers_raise_into_tk_report(win, tk_root, tk_errors):
    k = qv.QvKnob(win, 0, 0, 100, 100)
    tk_root.update()
    k.var = object()  # no set: the release fails before any callback
    got = []
    k.addCallBackSingle(got.append)
    press(k.ax, 50, 50)
    release(k.ax)
    assert len(tk_errors) == 1 and isinstance(tk_errors[0], AttributeError)
    assert got == [] and k.st == 0


# ---------------------------------------------------------------- threads


def test_setters_from_a_worker_run_on_the_tk_thread(win, tkpump):
    k = qv.QvKnob(win, 0, 0, 100, 100)
    g = qv.QvGauge(win, 100, 0, 200, 200)
    threads = []
    orig = k.ax.create_oval

    def spy(*a, **kw):
        threads.append(threading.current_thread() is threading.main_thread())
        return orig(*a, **kw)

    k.ax.create_oval = spy

    def worker():
        for i in range(60):
            k.setValueSingle(i)
            g.setValueSingle(i)

    t = threading.Thread(target=worker)
    t.start()
    while t.is_alive():
        tkpump(10)
    assert drained(tkpump, k, g)
    assert threads and all(threads)
    assert k.getValueSingle() == 59 and g.getValueSingle() == 59
    ref = qv.QvKnob(win, 300, 0, 100, 100, val=59)
    assert k.ax.coords(k.L) == ref.ax.coords(ref.L)
