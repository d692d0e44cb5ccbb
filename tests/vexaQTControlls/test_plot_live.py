"""The Qt matplotlib line charts on the live path: the curve moved in place
and drawn over a cached background while only its data change, the whole
figure on any other change; picture and axes always those of a fresh chart."""
import matplotlib as mpl
import numpy as np
import pytest

from tests.plotlive import (EXTRA_AXES, RC_CHANGES, SCRIPT_CHANGES, Draws, assert_same_line, background, picture, shown,
                            state)

N_SIZES = (1_024, 10_000, 100_000)
LINE_KINDS = ("QvPlot", "QvSemilogX", "QvSemilogY", "QvLoglog")


def data(n, k):
    t = np.arange(1, n + 1) / n
    return t, 1.5 + 0.6 * np.sin(2 * np.pi * (3 + k) * t) + 0.2 * np.cos(40 * t * (k + 1))


@pytest.fixture
def make(qv, qwin, qapp):
    def build(kind="QvPlot", **kw):
        kw.setdefault("title", "live")
        ch = getattr(qv, kind)(qwin, 0, 0, 400, 300, **kw)
        ch.wdi.show()  # made after its parent was shown
        qapp.processEvents()
        return ch
    return build


def fresh(make, kind, kw, t, x):
    """What a chart built anew draws for the same call: the reference."""
    ref = make(kind, **kw)
    ref.setValue2D(t, x)
    return ref


@pytest.mark.parametrize("kind", LINE_KINDS)
@pytest.mark.parametrize("n", N_SIZES)
@pytest.mark.parametrize("kw", [{"xlow": 0.001, "xhigh": 1, "ylow": 0.5, "yhigh": 2.5},
                                # a spectrum's pair from 0: a log axis takes that end from the data
                                {"xlow": 0, "xhigh": 1, "ylow": 0.5, "yhigh": 2.5},
                                {"cb1": "#ffffff", "cb2": "#202020", "cf1": "#000000", "cf2": "#ff00ff",
                                 "cf3": "#00ff00", "xlow": 0.1, "xhigh": 0.9, "ylow": 1, "yhigh": 2}])
def test_only_the_line_is_drawn_and_the_picture_is_a_full_draws(make, kind, n, kw):
    ch = make(kind, **kw)
    draws = Draws(ch)
    ch.setValue2D(*data(n, 0))  # drawn whole, background cached
    line = ch.ax.lines[0]
    assert draws.n == 1
    for k in (1, 2):
        ch.setValue2D(*data(n, k))
        assert draws.n == 1  # only the line drawn
        assert ch.ax.lines[0] is line and len(ch.ax.lines) == 1 and not line.get_animated()
        ref = fresh(make, kind, kw, *data(n, k))
        assert state(ch) == state(ref)
        if n > 1_024 and kind == "QvPlot":  # linear axes: drawn reduced to the pixel columns
            assert_same_line(picture(ch), picture(ref), background(ref))
        else:
            assert np.array_equal(picture(ch), picture(ref))
    assert ch.tt == [] if kind == "QvPlot" else True


def test_automatic_and_zoomed_limits_follow_the_data_as_a_fresh_chart(make, qapp):
    # automatic x and y: limits change with the data (y alone: the third drawn
    # over the background the second kept without the y axis)
    ch = make()
    draws = Draws(ch)
    for k in range(3):
        t, x = data(500, k)
        ch.setValue2D(t, x * (k + 1))
        ref = fresh(make, "QvPlot", {}, t, x * (k + 1))
        assert state(ch) == state(ref) and np.array_equal(picture(ch), picture(ref))
    assert draws.n == 2
    # a zoomed x pair: (fx t1, fx t2) as the full redraw sets it
    ch = make(xlow=0, xhigh=1, ylow=0, yhigh=3)
    ch.setValue2D(*data(500, 0))
    ch.leftDown()
    ch.setValue2D(*data(500, 1))
    assert ch.ax.get_xlim() == pytest.approx((0.0, 0.8)) and ch.ax.get_ylim() == (0, 3)
    ch.setValue2D(*data(500, 2))
    ref = make(xlow=0, xhigh=1, ylow=0, yhigh=3)
    ref.fx = 0.8
    ref.setValue2D(*data(500, 2))
    assert state(ch) == state(ref) and np.array_equal(picture(ch), picture(ref))


@pytest.mark.parametrize("kind,kw", [("QvSemilogX", {"xlow": 0, "xhigh": 10, "ylow": 0, "yhigh": 3}),
                                     ("QvLoglog", {"xlow": 0, "xhigh": 10, "ylow": 0.1, "yhigh": 3}),
                                     ("QvSemilogY", {"xlow": 0, "xhigh": 10, "ylow": -1, "yhigh": 3})])
def test_a_log_end_at_or_below_0_follows_each_new_curve_in_place(make, kind, kw):
    ch = make(kind, **kw)
    for lo in (1.0, 0.05, 2.0):  # the ignored end moves with the data, the line stays
        t = np.linspace(lo, 10, 400)
        x = 1.5 + np.sin(t) * (0.5 + lo / 10)
        ch.setValue2D(t, x)
        line = ch.ax.lines[0] if lo == 1.0 else line
        assert list(ch.ax.lines) == [line]
        ref = fresh(make, kind, kw, t, x)
        assert state(ch) == state(ref) and np.array_equal(picture(ch), picture(ref))


def change_title(ch):
    ch.title = "another"


def change_curve_colour(ch):
    ch.cf3 = "#ff0000"


def change_face(ch):
    ch.ax.set_facecolor("#334455")


def set_limits(ch):
    ch.setYlim(0, 4)


def zoom(ch):
    ch.upDown()


def grid_off(ch):
    ch.ax.grid(False)


def add_trace(ch):
    ch.addValue2D(*data(50, 9))


@pytest.mark.parametrize("change", [change_title, change_curve_colour, change_face, set_limits, zoom, add_trace, grid_off])
def test_any_other_change_draws_the_whole_figure(make, change):
    kw = {"xlow": 0, "xhigh": 1, "ylow": 0.5, "yhigh": 2.5}
    ch = make(**kw)
    for k in range(3):
        ch.setValue2D(*data(800, k))
    draws = Draws(ch)
    before = draws.n  # the calls before shown
    change(ch)
    ch.setValue2D(*data(800, 4))
    after = draws.n
    assert after > before  # drawn whole (with a chart call as the change, in the same showing)
    ref = make(**kw)
    change(ref)
    ref.setValue2D(*data(800, 4))
    assert state(ch) == state(ref) and np.array_equal(picture(ch), picture(ref))
    ch.setValue2D(*data(800, 5))  # the cache holds again for the new figure
    kept = draws.n
    assert kept <= after + 1  # (a limit change's background is taken by the next whole drawing)
    ch.setValue2D(*data(800, 5))
    assert draws.n == kept
    ref.setValue2D(*data(800, 5))
    assert state(ch) == state(ref) and np.array_equal(picture(ch), picture(ref))


def resized(ch):
    """Resizes by (1.5, 1.25) and waits until the canvas has taken the new
    size and drawn itself at it."""
    from tests.helpers import qpump, wait_until
    from PyQt5.QtWidgets import QApplication

    draws = Draws(ch)
    ch.resize(1.5, 1.25)
    wait_until(lambda: ch.chart.get_width_height() == (600, 375) and draws.n,
               lambda: qpump(QApplication.instance(), 5))
    assert ch.chart.get_width_height() == (600, 375) and draws.n


def test_resize_draws_whole_at_the_new_size(make, qapp):
    kw = {"xlow": 0, "xhigh": 1, "ylow": 0.5, "yhigh": 2.5}
    ch = make(**kw)
    for k in range(3):
        ch.setValue2D(*data(800, k))
    resized(ch)
    draws = Draws(ch)
    ch.setValue2D(*data(800, 4))
    assert draws.n == 1
    ch.setValue2D(*data(800, 5))
    assert draws.n == 1
    ref = make(**kw)
    resized(ref)
    ref.setValue2D(*data(800, 5))
    assert state(ch) == state(ref) and np.array_equal(picture(ch), picture(ref))


def stems(ch):
    return [s.tolist() for s in ch.ax.collections[0].get_segments()], ch.ax.dataLim.bounds


def test_stems_take_new_data_in_place_with_fixed_or_automatic_limits(make):
    kw = {"xlow": 0, "xhigh": 1, "ylow": 0, "yhigh": 3}
    ch = make("QvStem", **kw)
    ch.setValue2D(*data(40, 0))
    box = ch.ax.containers[0]
    for k, n in ((1, 40), (2, 25), (3, 60)):
        t, x = data(n, k)
        ch.setValue2D(list(t), x)  # a list abscissa as plot() keeps it
        assert ch.ax.containers == [box] and ch.ax.collections[0] is box.stemlines
        ref = fresh(make, "QvStem", kw, list(t), x)
        assert state(ch) == state(ref) and stems(ch) == stems(ref)
        assert np.array_equal(picture(ch), picture(ref))
    # a zoom click shows until the next curve, which shows the stored pairs again
    ch.upDown()
    ch.setValue2D(*data(30, 4))
    assert ch.ax.get_ylim() == (0, 3) and ch.ax.containers == [box]
    # another title: stemmed anew; automatic limits: in place, as a fresh chart shows them
    ch.title = "other"
    ch.setValue2D(*data(30, 5))
    assert ch.ax.containers[0] is not box
    box = ch.ax.containers[0]
    ch.x2 = ch.x1
    ch.setValue2D(*data(30, 6))
    assert ch.ax.containers == [box]
    ref = fresh(make, "QvStem", dict(kw, title="other", yhigh=0), *data(30, 6))
    assert state(ch) == state(ref) and stems(ch) == stems(ref)
    assert np.array_equal(picture(ch), picture(ref))
    ch.setYlim(0, 3)
    t, x = data(30, 6)
    x[3] = np.nan
    ch.setValue2D(t, x)
    ch.setValue2D(t, x)
    assert ch.ax.containers[0] is not box
    ref = make("QvStem", **kw)
    ref.title = "other"
    ref.setValue2D(t, x)
    assert state(ch) == state(ref) and np.array_equal(picture(ch), picture(ref))


@pytest.mark.parametrize("kind", ["QvStem", "QvPlotBar"])
def test_stem_and_bars_match_a_fresh_chart(make, kind):
    ch = make(kind, xlow=0, xhigh=1, ylow=0, yhigh=3)
    for k in range(3):
        ch.setValue2D(*data(40, k))
    ref = fresh(make, kind, {"xlow": 0, "xhigh": 1, "ylow": 0, "yhigh": 3}, *data(40, 2))
    assert state(ch) == state(ref) and np.array_equal(picture(ch), picture(ref))


def test_data_the_line_cannot_take_goes_the_full_way(make):
    ch = make(xlow=0, xhigh=1, ylow=0, yhigh=3)
    ch.setValue2D(*data(100, 0))
    ch.setValue2D(*data(100, 1))
    t, x = data(100, 2)
    ch.setValue2D(t, np.stack([x, x]).T)  # 2-D: one line per column, as plot() makes
    assert len(ch.ax.lines) == 2
    with pytest.raises(ValueError, match="^QvPlot.setValue2D: t and x must be of equal length, not 100 and 50"):
        ch.setValue2D(t, x[:50])  # refused before the axes are cleared: both lines stay
    assert len(ch.ax.lines) == 2 and ch.ax.get_title() == "live"
    ch.setValue2D(t, x)
    ref = fresh(make, "QvPlot", {"xlow": 0, "xhigh": 1, "ylow": 0, "yhigh": 3}, t, x)
    assert state(ch) == state(ref) and np.array_equal(picture(ch), picture(ref))


def noisy(n, k):
    rng = np.random.default_rng(k)
    t = np.arange(1, n + 1) / n
    return t, 1.5 + 0.6 * np.sin(2 * np.pi * 5 * t) + 0.2 * rng.standard_normal(n)


def descending(n, k):
    t, x = data(n, k)
    return t[::-1], x


@pytest.mark.parametrize("make_data, reduced", [(noisy, True), (descending, False)])
def test_many_points_are_drawn_reduced_unless_the_abscissas_decrease(make, make_data, reduced):
    kw = {"xlow": 0.1, "xhigh": 0.9, "ylow": 0.5, "yhigh": 2.5}
    ch = make(**kw)
    ch.setValue2D(*make_data(100_000, 0))
    shown(ch)  # shown whole: the next call's line drawn over the kept background
    ch.setValue2D(*make_data(100_000, 1))
    ref = fresh(make, "QvPlot", kw, *make_data(100_000, 1))
    assert state(ch) == state(ref)
    assert (len(ch.chart._vexa_blit["proxy"].get_xdata()) < 25_000 if reduced
            else "proxy" not in ch.chart._vexa_blit)
    if reduced:
        assert_same_line(picture(ch), picture(ref), background(ref))
    else:
        assert np.array_equal(picture(ch), picture(ref))


CLIPPED = {"xlow": 0.1, "xhigh": 0.9, "ylow": 1, "yhigh": 2}  # the curves reach past these


def live(make, kind="QvPlot", **kw):
    """A chart past its first two updates (the second one in place)."""
    ch = make(kind, **kw)
    for k in range(2):
        ch.setValue2D(*data(800, k))
    return ch


def reference(make, kind, kw, change, of_curve, k):
    """A fresh chart given the change (unless it is one of a curve, which the
    fresh chart has not yet) and then the data k."""
    ref = make(kind, **kw)
    if not of_curve:
        change(ref)
    ref.setValue2D(*data(800, k))
    return ref


@pytest.mark.parametrize("kind, kw", [("QvPlot", CLIPPED), ("QvPlot", {}), ("QvSemilogY", CLIPPED)],
                         ids=["fixed", "automatic", "semilogy"])
@pytest.mark.parametrize("name, change, of_curve", SCRIPT_CHANGES, ids=[c[0] for c in SCRIPT_CHANGES])
def test_what_a_script_changed_shows_as_on_a_fresh_chart(make, kind, kw, name, change, of_curve):
    """A change by the script (then drawn) and two updates: the picture and
    state of a fresh chart given the same final state; the update after that
    keeps its curve again."""
    ch = live(make, kind, **kw)
    change(ch)
    ch.chart.draw()
    for k in (2, 3):
        ch.setValue2D(*data(800, k))
    ref = reference(make, kind, kw, change, of_curve, 3)
    assert state(ch) == state(ref) and np.array_equal(picture(ch), picture(ref))
    line = ch.ax.lines[0]
    ch.setValue2D(*data(800, 4))
    assert ch.ax.lines[0] is line


def locator(ch):
    from matplotlib.ticker import MaxNLocator

    ch.ax.yaxis.set_major_locator(MaxNLocator(3))


@pytest.mark.parametrize("change, of_stems", [
    (lambda ch: ch.ax.collections[0].set_color("r"), True),
    (lambda ch: ch.ax.collections[0].set_linewidth(4), True),
    (lambda ch: ch.ax.lines[1].set_visible(False), True),  # the base line
    (locator, False),
], ids=["recoloured", "wider", "no base line", "locator"])
def test_what_a_script_changed_on_the_stems_shows_as_on_a_fresh_chart(make, change, of_stems):
    kw = {"xlow": 0, "xhigh": 1, "ylow": 0, "yhigh": 3}
    ch = make("QvStem", **kw)
    ch.setValue2D(*data(40, 0))
    ch.setValue2D(*data(40, 1))
    change(ch)
    ch.chart.draw()
    ch.setValue2D(*data(40, 2))
    ref = make("QvStem", **kw)
    if not of_stems:
        change(ref)
    ref.setValue2D(*data(40, 2))
    assert state(ch) == state(ref) and stems(ch) == stems(ref)
    assert np.array_equal(picture(ch), picture(ref))
    box = ch.ax.containers[0]
    ch.setValue2D(*data(40, 3))
    assert ch.ax.containers == [box]


UNDRAWN = [c for c in SCRIPT_CHANGES if c[0] in ("hidden", "tick label colours", "locator", "spine moved")]


@pytest.mark.parametrize("name, change, of_curve", UNDRAWN, ids=[c[0] for c in UNDRAWN])
def test_what_a_script_changed_without_drawing_is_gone_from_later_drawings(make, name, change, of_curve):
    ch = live(make, **CLIPPED)
    change(ch)
    ch.setValue2D(*data(800, 2))
    ref = reference(make, "QvPlot", CLIPPED, change, of_curve, 2)
    assert np.array_equal(picture(ch), picture(ref))
    ch.chart.draw()  # as Qt redraws an exposed window
    ref.chart.draw()
    assert state(ch) == state(ref) and np.array_equal(picture(ch), picture(ref))


def plain(ch, kind, t, x):
    """setValue2D of the kind as its steps stand, on ch's own axes: cleared,
    limits (QvPlot's times its zoom factors), title, the data, grid, drawn."""
    ax = ch.ax
    ax.clear()
    f = (ch.fx, ch.fy) if kind == "QvPlot" else (1, 1)
    if ch.t1 != ch.t2:
        ax.set_xlim((f[0] * ch.t1, f[0] * ch.t2))
    if ch.x1 != ch.x2:
        ax.set_ylim((f[1] * ch.x1, f[1] * ch.x2))
    ax.set_title(ch.title, color=ch.cf1)
    if kind == "QvStem":
        ax.stem(t, x, linefmt=ch.cf3, markerfmt=" ", basefmt=None)
    elif kind == "QvPlotBar":
        ax.bar(t, x, color=ch.cf3)
    else:
        getattr(ax, {"QvPlot": "plot", "QvSemilogX": "semilogx", "QvSemilogY": "semilogy",
                     "QvLoglog": "loglog"}[kind])(t, x, ch.cf3)
    ax.grid(color=ch.cf2, linestyle="-.", linewidth=0.5)
    ch.chart.draw()


BOTH_PAIRS = {"xlow": 0, "xhigh": 1, "ylow": 0, "yhigh": 3}  # the stems and bars go in place only so
RC_CHARTS = [("QvPlot", CLIPPED, 800), ("QvPlot", {}, 800), ("QvSemilogY", CLIPPED, 800), ("QvLoglog", {}, 800),
             ("QvStem", BOTH_PAIRS, 40), ("QvPlotBar", BOTH_PAIRS, 40)]


def own_artists(ch):
    return ch.ax.lines + ch.ax.collections + ch.ax.patches


@pytest.mark.parametrize("kind, kw, n", RC_CHARTS, ids=["plot", "automatic", "semilogy", "loglog", "stem", "bar"])
@pytest.mark.parametrize("name, rc", RC_CHANGES, ids=[c[0] for c in RC_CHANGES])
def test_rcparams_changed_between_updates_show_as_the_plain_redraw(make, kind, kw, n, name, rc):
    with mpl.rc_context():
        ch, ref = make(kind, **kw), make(kind, **kw)
        for k in (0, 1):
            ch.setValue2D(*data(n, k))
        mpl.rcParams.update(rc)
        for k in (2, 3):
            ch.setValue2D(*data(n, k))
            plain(ref, kind, *data(n, k))
            assert state(ch) == state(ref) and np.array_equal(picture(ch), picture(ref))
        artists = own_artists(ch)
        ch.setValue2D(*data(n, 4))  # in place again under the new values
        assert own_artists(ch) == artists


@pytest.mark.parametrize("kind, kw, n", [RC_CHARTS[0], RC_CHARTS[4]], ids=["plot", "stem"])
@pytest.mark.parametrize("name, add", EXTRA_AXES, ids=[c[0] for c in EXTRA_AXES])
def test_axes_a_script_added_go_or_stay_as_with_the_plain_redraw(make, kind, kw, n, name, add):
    ch, ref = make(kind, **kw), make(kind, **kw)
    for k in (0, 1):
        ch.setValue2D(*data(n, k))
    add(ch)
    add(ref)
    ch.chart.draw()
    for k in (2, 3):
        ch.setValue2D(*data(n, k))
        plain(ref, kind, *data(n, k))
        assert state(ch) == state(ref) and ch.ax.child_axes == []
        assert len(ch.fig.axes) == len(ref.fig.axes) and np.array_equal(picture(ch), picture(ref))


def test_an_rcparams_list_changed_in_place_shows_as_the_plain_redraw(make):
    dashes = mpl.rcParams["lines.dashed_pattern"]
    old = list(dashes)
    try:
        with mpl.rc_context({"lines.linestyle": "--"}):
            ch, ref = make(**CLIPPED), make(**CLIPPED)
            for k in (0, 1):
                ch.setValue2D(*data(800, k))
            dashes[:] = [12, 2]  # the list itself, not the setting
            ch.setValue2D(*data(800, 2))
            plain(ref, "QvPlot", *data(800, 2))
            assert ch.ax.lines[0].get_linestyle() == "--" and ch.ax.lines[0]._dash_pattern[1][0] == 12 * 1.5
            assert state(ch) == state(ref) and np.array_equal(picture(ch), picture(ref))
    finally:
        dashes[:] = old
