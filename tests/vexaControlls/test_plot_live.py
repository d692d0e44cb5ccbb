"""QvPlot on the live path: while only the curve's data change it is drawn
over a cached background; the whole figure on any other change.  Picture,
curve, limits and texts always those of a fresh chart."""
import matplotlib as mpl
import numpy as np
import pytest

from tests.plotlive import (EXTRA_AXES, RC_CHANGES, SCRIPT_CHANGES, Draws, assert_same_line, background, picture,
                            state)

import vexa.vexaControlls as qv

FIXED = {"xlow": 0, "xhigh": 1, "ylow": -1.2, "yhigh": 1.2}


def data(n, k):
    t = np.arange(n) / n
    return t, 0.6 * np.sin(2 * np.pi * (3 + k) * t) + 0.2 * np.cos(40 * t * (k + 1))


@pytest.fixture
def make(win, tk_root):
    def build(**kw):
        p = qv.QvPlot(win, 10, 20, 400, 300, **kw)
        tk_root.update()
        return p
    return build


def settled(p, root):
    """Lets Tk run until no drawing of the chart is pending."""
    for _ in range(200):
        root.update()
        if not p.chart._idle_draw_id:
            return
    assert not p.chart._idle_draw_id


def fresh(make, root, kw, t, x, *style):
    ref = make(**kw)
    ref.setValue2D(t, x, *style)
    settled(ref, root)
    return ref


@pytest.mark.parametrize("n", (1_024, 10_000, 100_000))
@pytest.mark.parametrize("kw, style", [
    (FIXED, ()),
    (dict(FIXED, cb1="#ffffff", cb2="#f0f0f0", cf1="#000000", cf2="#888888", cf3="#0000ff"), ()),
    (FIXED, ("r", 3)),
])
def test_only_the_line_is_drawn_and_the_picture_is_a_full_draws(make, tk_root, n, kw, style):
    p = make(**kw)
    draws = Draws(p)
    p.setValue2D(*data(n, 0), *style)  # drawn whole, background cached
    line = p.ccc
    settled(p, tk_root)
    assert draws.n == 1
    for k in (1, 2):
        p.setValue2D(*data(n, k), *style)
        settled(p, tk_root)
        assert draws.n == 1 and p.ccc is line and p.ax.lines[0] is line and not line.get_animated()
        ref = fresh(make, tk_root, kw, *data(n, k), *style)
        assert state(p) == state(ref)
        if n <= 1_024:  # few points for the columns: the line itself is drawn
            assert np.array_equal(picture(p), picture(ref))
        else:
            assert_same_line(picture(p), picture(ref), background(ref))
        assert p.tt == [] and p.xx == []


def noisy(n, k):
    rng = np.random.default_rng(k)
    t = np.arange(n) / n
    return t, 0.6 * np.sin(2 * np.pi * 5 * t) + 0.2 * rng.standard_normal(n)


def wider(n, k):
    """Abscissas reaching past both x limits."""
    t, x = data(n, k)
    return 2 * t - 0.5, x


def descending(n, k):
    t, x = data(n, k)
    return t[::-1], x


def with_nan(n, k):
    t, x = data(n, k)
    x[n // 3] = np.nan
    return t, x


@pytest.mark.parametrize("make_data, style, reduced", [
    (noisy, (), True),
    (wider, (), True),
    (descending, (), False),
    (with_nan, (), False),
    (data, ("r--",), False),
    (data, ("b.-",), False),
    (data, ("g:",), False),
])
def test_many_points_are_drawn_reduced_to_the_pixel_columns_where_that_keeps_the_look(make, tk_root, make_data,
                                                                                  style, reduced):
    for n in (10_000, 100_000):
        p = make(**FIXED)
        p.setValue2D(*make_data(n, 0), *style)
        settled(p, tk_root)  # shown whole: the next call's line is drawn over the kept background
        p.setValue2D(*make_data(n, 1), *style)
        settled(p, tk_root)
        ref = fresh(make, tk_root, FIXED, *make_data(n, 1), *style)
        assert state(p) == state(ref) and p.ccc.get_xydata().shape == (n, 2)
        proxy = p.chart._vexa_blit.get("proxy")
        assert (proxy is not None and len(proxy.get_xdata()) < n / 4) == reduced
        if reduced:
            assert_same_line(picture(p), picture(ref), background(ref))
        else:  # the full line drawn over the background
            assert np.array_equal(picture(p), picture(ref))


def set_limits(p):
    p.setYlim(-2, 2)


def new_style(p):
    p.cf2 = "#ff00ff"


def face(p):
    p.ax.set_facecolor("#334455")


def zoom(p):
    p.upDown11(None)


def grid_off(p):
    p.ax.grid(False)


def resized(p):
    p.resize(1.5, 1.25)


@pytest.mark.parametrize("change", [set_limits, new_style, face, zoom, resized, grid_off])
def test_any_other_change_draws_the_whole_figure(make, tk_root, change):
    p = make(**FIXED)
    for k in range(3):
        p.setValue2D(*data(800, k))
    settled(p, tk_root)
    change(p)
    settled(p, tk_root)
    draws = Draws(p)
    p.setValue2D(*data(800, 4))
    settled(p, tk_root)
    assert draws.n == 1
    p.setValue2D(*data(800, 5))  # the cache holds again for the new figure
    settled(p, tk_root)
    assert draws.n == 1
    ref = make(**FIXED)
    change(ref)
    ref.setValue2D(*data(800, 5))
    settled(ref, tk_root)
    assert state(p) == state(ref) and np.array_equal(picture(p), picture(ref))


def test_automatic_limits_moving_on_y_match_a_fresh_chart(make, tk_root):
    p = make()
    draws = Draws(p)
    for k in range(3):
        t, x = data(600, k)
        p.setValue2D(t, x * (k + 1))
        settled(p, tk_root)
    assert draws.n == 2  # the third over the background the second kept without the y axis
    ref = fresh(make, tk_root, {}, t, x * 3)
    assert state(p) == state(ref) and np.array_equal(picture(p), picture(ref))


def test_crosshair_and_traces_take_the_full_way(make, tk_root):
    p = make(**FIXED)
    p.setValue2D(*data(500, 0))
    p.addValue2D(*data(50, 1), "g")
    draws = Draws(p)
    p.setValue2D(*data(500, 2))
    settled(p, tk_root)
    assert draws.n == 1 and len(p.ax.lines) == 1
    ref = fresh(make, tk_root, FIXED, *data(500, 2))
    assert state(p) == state(ref) and np.array_equal(picture(p), picture(ref))


CLIPPED = {"xlow": 0.1, "xhigh": 0.9, "ylow": -0.5, "yhigh": 0.5}  # the curves reach past these


def live(make, root, kw):
    """A chart past its first two updates (the second one in place)."""
    p = make(**kw)
    for k in range(2):
        p.setValue2D(*data(800, k))
    settled(p, root)
    return p


def reference(make, root, kw, change, of_curve, k):
    """A fresh chart given the change (unless it is one of a curve, which the
    fresh chart has not yet) and then the data k."""
    ref = make(**kw)
    if not of_curve:
        change(ref)
    ref.setValue2D(*data(800, k))
    settled(ref, root)
    return ref


@pytest.mark.parametrize("kw", [CLIPPED, {}], ids=["fixed", "automatic"])
@pytest.mark.parametrize("name, change, of_curve", SCRIPT_CHANGES, ids=[c[0] for c in SCRIPT_CHANGES])
def test_what_a_script_changed_shows_as_on_a_fresh_chart(make, tk_root, kw, name, change, of_curve):
    """A change by the script (then drawn), two updates: the picture and
    state of a fresh chart given the same final state; the update after that
    keeps its curve again."""
    p = live(make, tk_root, kw)
    change(p)
    p.chart.draw()
    for k in (2, 3):
        p.setValue2D(*data(800, k))
        settled(p, tk_root)
    ref = reference(make, tk_root, kw, change, of_curve, 3)
    assert state(p) == state(ref) and np.array_equal(picture(p), picture(ref))
    line = p.ccc
    p.setValue2D(*data(800, 4))
    settled(p, tk_root)
    assert p.ccc is line


UNDRAWN = [c for c in SCRIPT_CHANGES if c[0] in ("hidden", "tick label colours", "locator", "spine moved")]


@pytest.mark.parametrize("name, change, of_curve", UNDRAWN, ids=[c[0] for c in UNDRAWN])
def test_what_a_script_changed_without_drawing_is_gone_from_later_drawings(make, tk_root, name, change, of_curve):
    p = live(make, tk_root, CLIPPED)
    change(p)
    p.setValue2D(*data(800, 2))
    settled(p, tk_root)
    ref = reference(make, tk_root, CLIPPED, change, of_curve, 2)
    assert np.array_equal(picture(p), picture(ref))
    p.chart.draw()  # as the toolkit redraws an exposed window
    ref.chart.draw()
    assert state(p) == state(ref) and np.array_equal(picture(p), picture(ref))


def plain(p, t, x, c=None, lw=None):
    """setValue2D as its steps stand, on p's own axes: cleared, grid, limits,
    the curve, log axes, drawn."""
    ax = p.ax
    ax.clear()
    ax.grid(color=p.cf2, linestyle="-.", linewidth=0.5)
    if p.x1 != p.x2:
        ax.set_ylim((p.x1, p.x2))
    ax.set_xlim((p.t1, p.t2) if p.t1 != p.t2 else (np.min(t), np.max(t)))
    if p.x1 == p.x2:
        m, M = np.min(x), np.max(x)
        ax.set_ylim(m, M) if m != M else ax.set_ylim(m - 0.1 * m, M + 0.1 * M)
    kw = {} if lw is None else {"linewidth": lw}
    ax.plot(t, x, p.cf3 if c is None else c, **kw)
    if p.xscale == 1:
        ax.set_xscale("log")
    if p.yscale == 1:
        ax.set_yscale("log")
    p.chart.draw()


@pytest.mark.parametrize("kw", [CLIPPED, {}], ids=["fixed", "automatic"])
@pytest.mark.parametrize("name, rc", RC_CHANGES, ids=[c[0] for c in RC_CHANGES])
def test_rcparams_changed_between_updates_show_as_the_plain_redraw(make, tk_root, kw, name, rc):
    with mpl.rc_context():
        p, ref = make(**kw), make(**kw)
        for k in (0, 1):
            p.setValue2D(*data(800, k))
        settled(p, tk_root)
        mpl.rcParams.update(rc)
        for k in (2, 3):
            p.setValue2D(*data(800, k))
            settled(p, tk_root)
            plain(ref, *data(800, k))
            assert state(p) == state(ref) and np.array_equal(picture(p), picture(ref))
        line = p.ccc
        p.setValue2D(*data(800, 4))  # in place again under the new values
        settled(p, tk_root)
        assert p.ccc is line


@pytest.mark.parametrize("kw", [CLIPPED, {}], ids=["fixed", "automatic"])
@pytest.mark.parametrize("name, add", EXTRA_AXES, ids=[c[0] for c in EXTRA_AXES])
def test_axes_a_script_added_go_or_stay_as_with_the_plain_redraw(make, tk_root, kw, name, add):
    p, ref = live(make, tk_root, kw), make(**kw)
    add(p)
    add(ref)
    p.chart.draw()
    for k in (2, 3):
        p.setValue2D(*data(800, k))
        settled(p, tk_root)
        plain(ref, *data(800, k))
        assert state(p) == state(ref) and p.ax.child_axes == []
        assert len(p.fig.axes) == len(ref.fig.axes) and np.array_equal(picture(p), picture(ref))
