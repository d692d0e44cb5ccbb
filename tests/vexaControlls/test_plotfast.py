"""QvPlotFast: background items, tick texts, navigation, window/clamp/column
decimation, zero spans, resize, pop-up and hand-over, with real Tk events."""
import math
import threading

import matplotlib.pyplot as plt
import numpy as np
import pytest

import vexa.vexaControlls as qv
from tests.helpers import drained

from .placelog import record_places

BACK = ["R0", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9",
        "Ta", "Tb"]
BUTTONS = ["ax1", "ax2", "ax3", "ax4", "ax5", "ax6", "ax7"]


def press(p, name, tkpump, times=1):
    for _ in range(times):
        getattr(p, name).event_generate("<ButtonPress-1>", x=3, y=3)
    tkpump(10)


def line_items(p):
    return [i for i in p.ax.find_all() if p.ax.type(i) == "line" and not p.ax.itemcget(i, "dash")]


def reference_strokes(x, k, left, top, H, ymin, ymax):
    """Every sample of a pixel column counts; one (col, top, col, bottom) per column."""
    cols = {}
    order = []
    for i, v in enumerate(x):
        v = ymin if v < ymin else v
        v = ymax if v > ymax else v
        c = int(i * k + left)
        y = (top + H) - H * (v - ymin) / (ymax - ymin)
        if c not in cols:
            cols[c] = [y, y]
            order.append(c)
        cols[c] = [min(cols[c][0], y), max(cols[c][1], y)]
    out = []
    for c in order:
        out += [c, cols[c][0], c, cols[c][1]]
    return out


def test_class_shape():
    assert qv.QvPlotFast.__bases__ == (object,)
    names = [k for k in vars(qv.QvPlotFast) if not k.startswith("__") or k == "__init__"]
    assert names == ["__init__", "getStr", "setInner", "delBack", "drawBackGround", "resetDown", "upDown",
                     "downDown", "leftDown1", "rightDown1", "leftDown2", "rightDown2", "setValue2DX", "setValue2D",
                     "resize"]


def test_background_of_the_worked_example(win, tkpump):
    p = qv.QvPlotFast(win, 10, 20, 400, 300)
    tkpump(20)
    c = p.ax
    assert (c.winfo_x(), c.winfo_y(), c.winfo_width(), c.winfo_height()) == (10, 20, 400, 300)
    assert c.coords(p.R0) == [50, 15, 375, 270]
    assert c.itemcget(p.R0, "fill") == "#000000" and c.itemcget(p.R0, "outline") == "#006677"
    assert [c.coords(getattr(p, n))[1] for n in ("L1", "L2", "L3")] == [78.75, 142.5, 206.25]
    assert [c.coords(getattr(p, n))[0] for n in ("L4", "L5", "L6", "L7")] == [115, 180, 245, 310]
    assert c.itemcget(p.L1, "dash") == "4 4"
    ys = [(c.coords(getattr(p, n)), c.itemcget(getattr(p, n), "text"), c.itemcget(getattr(p, n), "anchor"))
          for n in ("T1", "T2", "T3", "T4", "T5")]
    assert ys == [([45, 15], "1", "e"), ([45, 78.75], "0.5", "e"), ([45, 142.5], "0", "e"),
                  ([45, 206.25], "-0.5", "e"), ([45, 270], "-1", "e")]
    xs = [(c.coords(getattr(p, n)), c.itemcget(getattr(p, n), "text"), c.itemcget(getattr(p, n), "anchor"))
          for n in ("T6", "T7", "T8", "T9", "Ta", "Tb")]
    assert xs == [([50, 275], "0", "nw"), ([115, 275], "0.01", "n"), ([180, 275], "0.02", "n"),
                  ([245, 275], "0.03", "n"), ([310, 275], "0.04", "n"), ([375, 275], "0.05", "ne")]
    log = record_places(p, BUTTONS)
    p.drawBackGround()
    corners = {n: (log[n]["x"], log[n]["y"], log[n]["width"], log[n]["height"]) for n in BUTTONS}
    assert corners == {"ax1": (72.5, 273, 20, 20), "ax2": (137.5, 273, 20, 20), "ax7": (202.5, 273, 20, 20),
                       "ax5": (267.5, 273, 20, 20), "ax6": (332.5, 273, 20, 20), "ax3": (377, 117.5, 20, 20),
                       "ax4": (377, 147.5, 20, 20)}
    assert [getattr(p, n)["text"] for n in BUTTONS] == ["◄", "►", "▲", "▼", "◄", "►", "↺"]
    assert p.L == 0 and line_items(p) == [] and len(c.find_all()) == 19


def test_redraw_replaces_background_items(win):
    p = qv.QvPlotFast(win, 0, 0, 400, 300)
    old = [getattr(p, n) for n in BACK]
    p.drawBackGround()
    assert len(p.ax.find_all()) == 19 and not set(old) & set(p.ax.find_all())


def test_scaled_control_keeps_margins_font_and_buttons(win, tkpump):
    p = qv.QvPlotFast(win, 5, 5, 400, 300, fsize=9, rx=2, ry=2)
    tkpump(20)
    assert (p.w, p.h, p.w0, p.h0) == (800, 600, 800, 600)
    assert p.ax.coords(p.R0) == [50, 15, 775, 570]
    assert p.ax.itemcget(p.T1, "font") in ("{times new roman} 9", "times new roman 9")
    assert p.ax1.winfo_width() == 20


GETSTR = [(0, 4, "0"), (0.5, 2, "0.5"), (1234.5, 1, "1234.5"), (1234.5, 0, "1234"), (-2.7, 0, "-2"),
          (100, 2, "100"), (-1.25, 3, "-1.25"), (10.05, 4, "10.05"), (-0.0001, 3, "-0"), (1.5, 10, ""),
          (2.5, 2.0, "2.5"), (float("nan"), 3, "nan")]


@pytest.mark.parametrize("v,dec,text", GETSTR)
def test_getStr(win, v, dec, text):
    p = qv.QvPlotFast(win, 0, 0, 200, 100)
    assert p.getStr(v, dec) == text


def test_edge_buttons_and_zoom(win, tkpump):
    p = qv.QvPlotFast(win, 0, 0, 400, 300, xlow=0, xhigh=1)
    tkpump(20)
    press(p, "ax2", tkpump, 3)
    assert p.fLeft == 0.15000000000000002 and p.xmin == pytest.approx(0.15)
    press(p, "ax2", tkpump, 15)
    assert p.fLeft == 0.9 and p.xmin == 0.9
    press(p, "ax2", tkpump)
    assert p.fLeft == 0.9
    press(p, "ax1", tkpump, 18)
    assert p.fLeft == 0 and type(p.fLeft) is int and p.xmin == 0
    press(p, "ax5", tkpump, 2)
    assert p.fRight == 0.1 and p.xmax == 0.9
    press(p, "ax6", tkpump, 3)
    assert p.fRight == 0 and type(p.fRight) is int and p.xmax == 1
    press(p, "ax3", tkpump)
    assert (p.ymin, p.ymax) == (-0.8, 0.8)
    assert p.ax.itemcget(p.T1, "text") == "0.8"
    press(p, "ax4", tkpump)
    assert (p.ymin, p.ymax) == (-1.0, 1.0)
    press(p, "ax2", tkpump, 4)
    press(p, "ax7", tkpump)
    assert (p.xmin, p.xmax, p.ymin, p.ymax, p.fLeft, p.fRight) == (0, 1, -1, 1, 0, 0)


def test_window_of_setValue2DX(win):
    p = qv.QvPlotFast(win, 0, 0, 400, 300, xlow=0, xhigh=1)
    x = np.sin(np.arange(5000) * 0.01)
    p.setValue2DX(0.001, x)
    assert p.N == 1000 and len(p.x) == 1000 and p.dx == 0.001
    assert p.t[0] == 0 and p.t[-1] == pytest.approx(0.999) and np.array_equal(p.x, x[:1000])
    q = qv.QvPlotFast(win, 0, 0, 275, 300, xlow=0.5, xhigh=1)
    q.setValue2DX(0.001, np.zeros(2000))
    xy = q.ax.coords(q.L)
    assert q.N == 500 and len(xy) == 1000 and xy[0] == 50 and xy[-2] == 249
    assert q.t[0] == pytest.approx(0.5) and q.pos == []


def test_plain_below_and_decimated_from_four_samples_per_column(win):
    rng = np.random.default_rng(3)
    x = rng.standard_normal(3000) * 0.5
    p = qv.QvPlotFast(win, 0, 0, 275, 300, xlow=0, xhigh=0.799)
    p.setValue2DX(0.001, x)
    assert len(p.ax.coords(p.L)) == 2 * 799 and p.pos == []
    p = qv.QvPlotFast(win, 0, 0, 275, 300, xlow=0, xhigh=0.8)
    x[797] = 50.0  # a one-sample spike in the last column
    p.setValue2DX(0.001, x)
    assert len(p.pos) == 800  # 200 columns, one stroke each
    assert p.pos[0] == 50 and p.pos[-2] == 249 and type(p.pos[0]) is int
    assert p.pos == reference_strokes(x[:800], 0.001 * 200 / 0.8, 50, 15, 255, -1, 1)
    assert p.pos[-3] == 15  # the spike reaches the top edge
    assert p.ax.coords(p.L) == p.pos


def test_decimation_matches_reference_on_long_data(win):
    rng = np.random.default_rng(7)
    x = rng.standard_normal(20011) * 0.7
    x[::997] = 3.0
    p = qv.QvPlotFast(win, 0, 0, 333, 200, xlow=0, xhigh=2.0011, ylow=-1.5, yhigh=1.25)
    p.setValue2DX(1e-4, x)
    W, H = 333 - 75, 200 - 45
    ref = reference_strokes(x, 1e-4 * W / 2.0011, 50, 15, H, -1.5, 1.25)
    assert p.pos == ref
    p.setValue2DX(1e-4, np.column_stack((x, -x)))  # a strided first column
    assert p.pos == ref
    p.setValue2DX(1e-4, (x * 10).astype(np.int32))  # other dtypes are converted
    assert p.pos == reference_strokes((x * 10).astype(np.int32), 1e-4 * W / 2.0011, 50, 15, H, -1.5, 1.25)


def test_caller_arrays_are_never_written(win):
    p = qv.QvPlotFast(win, 0, 0, 400, 300, xlow=0, xhigh=1)
    x = np.array([0.0, 5.0, -5.0, 0.5] * 50)
    keep = x.copy()
    got = []
    for setter in (lambda: p.setValue2DX(0.005, x), lambda: p.setValue2D(np.arange(200) * 0.005, x)):
        setter()
        got.append(p.x.copy())
        assert np.array_equal(x, keep)
    for stored in got:
        assert stored.max() == 1 and stored.min() == -1
    ys = p.ax.coords(p.L)[1::2]
    assert min(ys) == 15 and max(ys) == 270


def test_live_updates_of_one_size_reuse_their_arrays(win):
    p = qv.QvPlotFast(win, 0, 0, 400, 300, xlow=0, xhigh=1)
    rng = np.random.default_rng(2)
    xs = [rng.standard_normal(4000) for _ in range(5)]
    p.setValue2DX(0.0005, xs[0])
    p.setValue2DX(0.0005, xs[1])
    first_x, t = id(p.xSpare), id(p.t)  # ids only: a held array is never reused
    p.setValue2DX(0.0005, xs[2])  # the copy of the call before last is written again
    assert id(p.x) == first_x and id(p.t) == t
    assert np.array_equal(p.x, np.clip(xs[2][:2000], -1, 1)) and np.array_equal(p.t, np.arange(2000) * 0.0005)
    held = p.xSpare  # a script holds the spare: it is left alone
    kept = held.copy()
    p.setValue2DX(0.0005, xs[3])
    assert p.x is not held and np.array_equal(held, kept)
    p.setValue2DX(0.001, xs[4])  # a new step: new abscissas
    assert id(p.t) != t and p.t[-1] == pytest.approx(0.999) and np.array_equal(p.x, np.clip(xs[4][:1000], -1, 1))
    pos = p.pos
    p.setValue2D(p.t, p.x)  # the redraw path
    assert p.pos == pos and np.array_equal(p.x, np.clip(xs[4][:1000], -1, 1))


def test_no_data_and_two_dimensional_data(win):
    p = qv.QvPlotFast(win, 0, 0, 400, 300, xlow=0, xhigh=1)
    p.setValue2DX(0.01, np.linspace(-1, 1, 100))
    line = p.L
    p.setValue2DX(0.001, 0)
    p.setValue2D(np.arange(3), 0)
    assert p.L == line and p.N == 100
    two = np.column_stack((np.full(100, 0.5), np.zeros(100)))
    p.setValue2DX(0.01, two)
    assert p.N == 100 and np.all(p.x == 0.5) and p.L == line and len(line_items(p)) == 1
    p.setValue2DX(0.01, [1.0, 2.0])  # a list is taken as numpy.asarray takes it
    assert p.N == 2 and isinstance(p.x, np.ndarray)


def test_setValue2D_maps_abscissas_and_skips_the_edges(win):
    p = qv.QvPlotFast(win, 0, 0, 400, 300, xlow=0, xhigh=1)
    t = np.linspace(0, 1, 11)
    p.setValue2D(t, np.zeros(11))
    xy = p.ax.coords(p.L)
    assert xy[0::2] == pytest.approx([50 + 325 * v for v in t[1:-1]]) and set(xy[1::2]) == {142.5}
    assert p.t is t and p.N == 11
    before = (p.L, p.N)
    with pytest.raises(IndexError):
        p.setValue2D(np.arange(3.0), np.zeros(5))
    assert (p.L, p.N) == before and p.L in p.ax.find_all()  # a failing call leaves the chart as it was


def test_too_few_points_and_zero_spans_draw_no_curve(win, tkpump):
    p = qv.QvPlotFast(win, 0, 0, 400, 300, xlow=0, xhigh=1)
    tkpump(20)
    p.setValue2DX(0.01, np.ones(100) * 0.2)
    p.setValue2DX(0.6, np.ones(10))  # one sample in the window
    assert p.L == 0 and line_items(p) == [] and p.N == 1
    p.setValue2DX(0.01, np.ones(100) * 0.2)
    press(p, "ax2", tkpump, 18)
    press(p, "ax5", tkpump, 2)
    assert p.fLeft + p.fRight >= 1 and p.L == 0 and line_items(p) == []
    assert len(p.ax.find_all()) == 19
    press(p, "ax6", tkpump)
    assert p.L != 0 and len(line_items(p)) == 1
    flat = qv.QvPlotFast(win, 0, 0, 400, 300, xlow=0, xhigh=1, ylow=0.5, yhigh=0.5)
    flat.setValue2DX(0.01, np.linspace(0, 1, 100))
    assert flat.L == 0 and len(flat.ax.find_all()) == 19


def test_dx_zero_fails_before_anything_changes(win):
    p = qv.QvPlotFast(win, 0, 0, 400, 300, xlow=0, xhigh=1)
    p.setValue2DX(0.01, np.zeros(100))
    line = p.L
    with pytest.raises(ZeroDivisionError):
        p.setValue2DX(0, np.zeros(100))
    assert p.L == line and p.dx == 0.01


def test_non_finite_samples_reach_no_canvas_coordinate(win):
    p = qv.QvPlotFast(win, 0, 0, 400, 300, xlow=0, xhigh=1)
    x = np.linspace(-0.5, 0.5, 2000)
    x[10:20] = np.nan
    x[500] = np.inf
    p.setValue2DX(0.0005, x)
    xy = p.ax.coords(p.L)
    assert all(math.isfinite(v) for v in xy) and min(xy[1::2]) == 15
    p.setValue2DX(0.01, x[:100])
    assert all(math.isfinite(v) for v in p.ax.coords(p.L))


def test_resize_twice_is_identical(win, tkpump):
    p = qv.QvPlotFast(win, 10, 10, 400, 300, xlow=0, xhigh=1)
    p.setValue2DX(0.001, np.sin(np.arange(3000) * 0.02))
    p.resize(2, 2)
    tkpump(20)
    first = ([p.ax.coords(getattr(p, n)) for n in BACK], p.ax.coords(p.L), p.ax.place_info())
    p.resize(2, 2)
    tkpump(20)
    assert ([p.ax.coords(getattr(p, n)) for n in BACK], p.ax.coords(p.L), p.ax.place_info()) == first
    assert (p.ax.winfo_x(), p.ax.winfo_width(), p.ax.winfo_height()) == (20, 800, 600)
    assert (p.x0, p.w0, p.w) == (10, 400, 800) and p.ax.coords(p.R0) == [50, 15, 775, 570]
    assert len(p.ax.find_all()) == 20


def test_double_click_plots_stored_data(win, tkpump):
    plt.close("all")
    p = qv.QvPlotFast(win, 0, 0, 400, 300, xlow=0, xhigh=1)
    p.setValue2DX(0.1, np.arange(10.0) / 10)
    tkpump(20)
    for _ in range(2):
        p.ax.event_generate("<ButtonPress-1>", x=100, y=100)
        p.ax.event_generate("<ButtonRelease-1>", x=100, y=100)
    tkpump(10)
    lines = plt.gca().lines
    assert len(lines) == 1 and np.array_equal(lines[0].get_ydata(), p.x)
    plt.close("all")


def test_setter_off_the_tk_thread_runs_on_it(win, tkpump):
    p = qv.QvPlotFast(win, 0, 0, 400, 300, xlow=0, xhigh=1)
    names = []
    orig = p.ax.create_line

    def spy(*a, **k):
        names.append(threading.current_thread().name)
        return orig(*a, **k)

    p.ax.create_line = spy
    th = threading.Thread(target=lambda: [p.setValue2DX(0.01, np.full(100, k / 10)) for k in range(5)], name="w")
    th.start()
    while th.is_alive():
        tkpump(10)
    assert drained(tkpump, p)
    assert names and set(names) == {threading.main_thread().name}
    assert np.all(p.x == 0.4)


@pytest.mark.parametrize("bad, exc", [
    (np.zeros((10, 2, 2)), ValueError),
    (np.array([None] * 10, dtype=object), TypeError),
    (np.array(["1.5"] * 10), TypeError),
])
def test_samples_that_are_no_column_of_numbers_are_refused(win, bad, exc):
    p = qv.QvPlotFast(win, 0, 0, 400, 300)
    p.setValue2DX(0.001, np.arange(10.0))
    before = p.L
    with pytest.raises(exc):
        p.setValue2DX(0.001, bad)
    with pytest.raises(exc):
        p.setValue2D(np.arange(10.0), bad)
    assert p.L == before and win.nametowidget(p.ax).type(p.L) == "line"


def shot(p):
    return "\n".join(r for r in p.ax.postscript().splitlines() if not r.startswith("%%CreationDate"))


def test_one_curve_item_moved_and_kept_above_a_redrawn_background(win, tkpump):
    p = qv.QvPlotFast(win, 0, 0, 400, 300, xlow=0, xhigh=1)
    p.setValue2DX(0.001, np.sin(np.arange(3000) / 50))
    line = p.L
    p.setValue2DX(0.001, np.cos(np.arange(3000) / 50))
    assert p.L == line and line_items(p) == [line] and p.ax.type(line) == "line"
    p.setValue2D(p.t, p.x)  # what every redraw draws
    tkpump(10)
    before = (shot(p), p.ax.coords(line))
    p.ax.delete(p.R0)  # the handler redraw below rebuilds the whole background
    p.resetDown(None)
    tkpump(10)
    assert p.L == line and p.ax.find_all()[-1] == line
    assert (shot(p), p.ax.coords(line)) == before
    p.ax.delete(line)  # a curve deleted from outside is made again
    p.setValue2DX(0.001, np.zeros(3000))
    assert p.L != 0 and line_items(p) == [p.L]
    p.setValue2DX(0.001, np.zeros(1))
    assert p.L == 0 and line_items(p) == []


@pytest.mark.parametrize("n", [2001, 2000])
def test_setValue2D_decimates_only_non_decreasing_abscissas(win, n):
    p = qv.QvPlotFast(win, 0, 0, 400, 300, xlow=0, xhigh=1)
    rng = np.random.default_rng(n)
    x = rng.uniform(-1.2, 1.2, n)
    t = np.linspace(0, 1, n)
    p.setValue2D(t, x)
    W, H = 400 - 25 - 50, 300 - 15 - 30
    xs = 50 + W * t
    y = (15 + H) - H * (np.clip(x, -1, 1) + 1) / 2
    inside = (50 < xs) & (xs < 50 + W)
    cols = {}
    for c, v in zip(np.trunc(xs[inside]), y[inside]):
        lo, hi = cols.get(c, (v, v))
        cols[c] = (min(lo, v), max(hi, v))
    ref = [v for c in sorted(cols) for v in (c, cols[c][0], c, cols[c][1])]
    assert np.allclose(p.ax.coords(p.L), ref)
    p.setValue2D(t[::-1].copy(), x)  # decreasing abscissas: every point drawn
    assert len(p.ax.coords(p.L)) == 2 * int(inside.sum())


def screen(widget):
    """What X shows of a widget: its pixels on the screen, as (h, w, 3)."""
    from PIL import ImageGrab

    widget.update()
    x, y = widget.winfo_rootx(), widget.winfo_rooty()
    return np.asarray(ImageGrab.grab(bbox=(x, y, x + widget.winfo_width(), y + widget.winfo_height())))


def new_background(p):
    p.cb2, p.cf2 = "#203040", "#ff00ff"
    p.drawBackGround()


def own_item(p):
    p.ax.create_rectangle(60, 30, 360, 250, fill="#804020", outline="")


def restyled_curve(p):
    p.ax.itemconfigure(p.L, dash=(6, 4), arrow="last", smooth=1, capstyle="round", tags=("mine",))


def hidden_curve(p):
    p.ax.itemconfigure(p.L, state="hidden")


@pytest.mark.parametrize("change, on_reference", [
    (new_background, True),  # also a chart built anew has it
    (own_item, True),        # drawn before the reference's curve, which is made over it
    (restyled_curve, False),  # a curve made anew has none of it
    (hidden_curve, False),
])
@pytest.mark.parametrize("setter", ["setValue2DX", "setValue2D"])
def test_updates_after_a_script_change_show_the_curve_drawn_anew_on_top(win, change, on_reference, setter):
    def update(p, k):
        x = 0.9 * np.sin(np.arange(1000) / 50 + k)
        getattr(p, setter)(*((0.001, x) if setter == "setValue2DX" else (np.arange(1000) / 1000, x)))

    p = qv.QvPlotFast(win, 0, 0, 400, 300, xlow=0, xhigh=1)
    update(p, 0)
    change(p)
    update(p, 1)
    update(p, 2)
    ref = qv.QvPlotFast(win, 420, 0, 400, 300, xlow=0, xhigh=1)
    if on_reference:
        change(ref)
    update(ref, 2)
    shown = screen(p.ax)
    assert np.all(shown == [255, 255, 0], axis=2).sum() > 2000  # the curve is on screen
    assert np.array_equal(shown, screen(ref.ax))
    assert p.ax.find_all()[-1] == p.L and p.ax.gettags(p.L) == ()
