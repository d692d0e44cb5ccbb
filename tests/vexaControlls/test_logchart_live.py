"""The stem and log charts (and QvPlot on log axes) on the live path: a new curve goes into the drawn
artists while the axes hold only the chart's own curve as its last plain
redraw left it; picture and state always those of a fresh chart given the
same calls."""
import matplotlib as mpl
import numpy as np
import pytest

from tests.plotlive import SCRIPT_CHANGES, Draws, listed, picture, state

import vexa.vexaControlls as qv

CHARTS = [("QvSemilogX", {}), ("QvSemilogY", {}), ("QvLoglog", {}), ("QvStem", {"xscale": 1}),
          ("QvStem", {"yscale": 1}), ("QvLoglog", {"xlow": 0, "xhigh": 3e4, "ylow": 1e-3, "yhigh": 3}),
          ("QvPlot", {"xtype": 1}), ("QvPlot", {"xtype": 1, "ytype": 1, "xlow": 0, "xhigh": 3e4})]
IDS = ["semilogx", "semilogy", "loglog", "stem-logx", "stem-logy", "loglog-fixed", "plot-logx", "plot-loglog"]


def data(k, n=300):
    t = np.linspace(1, 24000, n)
    return t, 1e-3 + np.abs(np.sinc((t - 3000 * (k + 1)) / 700)) * (1 + k)


def full_state(ch):
    segs = [listed(np.concatenate(c.get_segments()) if c.get_segments() else []) for c in ch.ax.collections]
    return state(ch), segs


@pytest.fixture
def make(win, tk_root):
    made = []

    def build(cls, kw):
        p = getattr(qv, cls)(win, 10, 20, 400, 300, **kw)
        made.append(p)
        tk_root.update()
        return p
    yield build
    for p in made:
        p.chart.get_tk_widget().destroy()


def same(p, ref, root):
    root.update()
    assert full_state(p) == full_state(ref)
    assert np.array_equal(picture(p), picture(ref))


def added(p):
    p.addValue2D(*data(5, 40))


# Calls between two updates, made on the fresh chart too (before its data).
CALLS = [
    ("data", lambda p: None),
    ("colour", lambda p: setattr(p, "cf3", "#ff0000")),
    ("grid colour", lambda p: setattr(p, "cf2", "#ff00ff")),
    ("x pair", lambda p: p.setXlim(30, 3000)),
    ("x pair from 0", lambda p: p.setXlim(0, 3000)),
    ("y pair", lambda p: p.setYlim(0.01, 5)),
    ("y pair from 0", lambda p: p.setYlim(0, 5)),
]


@pytest.mark.parametrize("cls, kw", CHARTS, ids=IDS)
@pytest.mark.parametrize("name, call", CALLS, ids=[c[0] for c in CALLS])
def test_a_reused_chart_shows_a_fresh_charts_picture(make, tk_root, cls, kw, name, call):
    p = make(cls, kw)
    p.setValue2D(*data(0))
    tk_root.update()
    call(p)
    p.setValue2D(*data(1))
    ref = make(cls, kw)
    call(ref)
    ref.setValue2D(*data(1))
    same(p, ref, tk_root)


@pytest.mark.parametrize("cls, kw", CHARTS, ids=IDS)
def test_new_data_go_into_the_drawn_curve_with_one_drawing(make, tk_root, cls, kw):
    p = make(cls, kw)
    p.setValue2D(*data(0))
    tk_root.update()
    first = p.ax.lines[0]
    draws = Draws(p)
    for k in (1, 2):
        p.setValue2D(*data(k))
        tk_root.update()
    assert p.ax.lines[0] is first
    assert draws.n <= 2  # at most one whole drawing an update (none where only the curve is blitted)
    added(p)  # a second curve: the plain way, then in place again
    p.setValue2D(*data(3))
    again = p.ax.lines[0]
    p.setValue2D(*data(4))
    assert p.ax.lines[0] is again and p.tt == [] and p.xx == []
    ref = make(cls, kw)
    ref.setValue2D(*data(4))
    same(p, ref, tk_root)


CHANGES = [c for c in SCRIPT_CHANGES if c[0] in ("hidden", "alpha", "tick label colours", "minor ticks", "inverted",
                                                 "margins", "title size", "face")]


@pytest.mark.parametrize("cls, kw", [CHARTS[2], CHARTS[3]], ids=[IDS[2], IDS[3]])
@pytest.mark.parametrize("name, change, of_curve", CHANGES, ids=[c[0] for c in CHANGES])
def test_what_a_script_changed_shows_as_on_a_fresh_chart(make, tk_root, cls, kw, name, change, of_curve):
    p = make(cls, kw)
    p.setValue2D(*data(0))
    p.setValue2D(*data(1))
    tk_root.update()
    change(p)
    p.chart.draw()
    p.setValue2D(*data(2))
    ref = make(cls, kw)
    if not of_curve:
        change(ref)
    ref.setValue2D(*data(2))
    same(p, ref, tk_root)


def test_rcparams_changed_between_updates_show_as_the_plain_redraw(make, tk_root):
    with mpl.rc_context():
        p = make("QvSemilogX", {})
        p.setValue2D(*data(0))
        tk_root.update()
        mpl.rcParams.update({"lines.linewidth": 4, "xtick.major.size": 12})
        p.setValue2D(*data(1))
        ref = make("QvSemilogX", {})
        ref.setValue2D(*data(1))
        same(p, ref, tk_root)


BAR_CALLS = CALLS[:4] + [("y pair", lambda p: p.setYlim(-0.5, 3)), ("back to automatic", lambda p: p.setYlim(0, 0))]


@pytest.mark.parametrize("kw", [{}, {"xlow": -2, "xhigh": 40, "ylow": -1, "yhigh": 4}], ids=["automatic", "fixed"])
@pytest.mark.parametrize("name, call", BAR_CALLS, ids=[c[0] for c in BAR_CALLS])
def test_reused_bars_show_a_fresh_charts_picture(make, tk_root, kw, name, call):
    def bars(k):
        t = np.arange(30.0)
        return t, np.sin(t / 4 + k) * (1 + k)
    p = make("QvPlotBar", kw)
    p.setValue2D(*bars(0))
    tk_root.update()
    rects = list(p.ax.patches)
    call(p)
    p.setValue2D(*bars(1))
    if name == "data":  # the drawn rectangles took the new heights
        assert list(p.ax.patches) == rects
    ref = make("QvPlotBar", kw)
    call(ref)
    ref.setValue2D(*bars(1))
    tk_root.update()
    assert [r.get_height() for r in p.ax.patches] == [r.get_height() for r in ref.ax.patches]
    assert (p.ax.get_xlim(), p.ax.get_ylim()) == (ref.ax.get_xlim(), ref.ax.get_ylim())
    assert np.array_equal(picture(p), picture(ref))


POLAR_CALLS = [("data", lambda p: None), ("colour", lambda p: setattr(p, "cf3", "#ff0000")),
               ("title", lambda p: setattr(p, "title", "pattern")), ("grid", lambda p: setattr(p, "cf2", "#0000ff")),
               ("minor ticks", lambda p: p.ax.minorticks_on())]


@pytest.mark.parametrize("name, call", POLAR_CALLS, ids=[c[0] for c in POLAR_CALLS])
def test_a_reused_polar_chart_shows_a_fresh_charts_picture(win, tk_root, name, call):
    def pattern(k):
        th = np.linspace(0, 2 * np.pi, 200)
        return th, (1.2 + np.cos(3 * th + k)) * (1 + k)
    p, ref = qv.QvPlotPolar(win, 10, 20, 400, 300), qv.QvPlotPolar(win, 10, 20, 400, 300)
    try:
        p.setValue2D(*pattern(0))
        tk_root.update()
        line = p.ax.lines[0]
        call(p)
        p.setValue2D(*pattern(1))
        assert (p.ax.lines[0] is line) == (name == "data")  # in place only while nothing else changed
        call(ref)
        ref.setValue2D(*pattern(1))
        tk_root.update()
        assert state(p) == state(ref) and np.array_equal(picture(p), picture(ref))
    finally:
        for c in (p, ref):
            c.chart.get_tk_widget().destroy()
