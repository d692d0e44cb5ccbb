"""The stem, polar, bar, scatter and sub-plot charts of both toolkits on the
blit road: a data-only update draws the chart's artists and whatever the
axes draw above them (grid lines, tick marks, spines) over the cached
background, with no whole drawing; the canvas then holds, pixel for pixel,
what a fresh chart given the same call draws whole.  Any other change goes
the whole way and shows the same picture."""
import io

import numpy as np
import pytest

from tests.helpers import drawn_picture, toolkit_parent
from tests.plotlive import Draws, picture

W, H = 420, 300
LIM = dict(xlow=0, xhigh=10, ylow=-1.2, yhigh=1.2)  # points on the spines and past them


def wave(k, n=60):
    t = np.linspace(0, 10, n)
    return t, np.sin(t * (1 + 0.3 * k)) * (1.1 + 0.2 * k)


def bars(k, n=40):
    t = np.linspace(0.5, 9.5, n)
    return t, np.cos(t * (1 + 0.4 * k))


def pattern(k, n=200):
    """A polar curve whose radii span 1 to 2 whatever k: the automatic radius kept."""
    th = np.linspace(0, 2 * np.pi, n)
    r = 1.5 + 0.45 * np.cos(th * (k + 2))
    r[:2] = 2, 1
    return th, r


def grid(qv, parent, n=1):
    p = qv.QvSubPlot(parent, 0, 0, W, H, N=n, M=1, style=[0] * n)
    for k in range(1, n + 1):
        p.setXlim(k, LIM["xlow"], LIM["xhigh"])
        p.setYlim(k, LIM["ylow"], LIM["yhigh"])
    return p


# name: (make(qv, parent), update(chart, k)); the first of the chart's axes
CHARTS = {
    "stem": (lambda qv, w: qv.QvStem(w, 0, 0, W, H, **LIM), lambda p, k: p.setValue2D(*wave(k))),
    "polar": (lambda qv, w: qv.QvPlotPolar(w, 0, 0, W, H), lambda p, k: p.setValue2D(*pattern(k))),
    "bars": (lambda qv, w: qv.QvPlotBar(w, 0, 0, W, H, **LIM), lambda p, k: p.setValue2D(*bars(k))),
    "scatter": (lambda qv, w: qv.QvScatter(w, 0, 0, W, H, dot=80, **LIM), lambda p, k: p.setValue2D(*wave(k))),
    "scatter mapped": (lambda qv, w: qv.QvScatter(w, 0, 0, W, H, dot=80, zlow=-1, zhigh=1, **LIM),
                       lambda p, k: p.setValue3DC(*wave(k), wave(k)[1])),
    "sub-plot": (grid, lambda p, k: p.setValue2D1(*wave(k))),
}


@pytest.fixture(params=["tk", "qt"])
def kit(request, win, tk_root, qapp):
    with toolkit_parent(request.param, win) as (qv, parent):
        made = []

        def make(name):
            p = CHARTS[name][0](qv, parent)
            if hasattr(p, "wdi"):
                p.wdi.show()
            made.append(p)
            return p

        def settle():
            tk_root.update() if request.param == "tk" else qapp.processEvents()
        yield make, settle
        for p in made:
            if request.param == "tk":
                p.chart.get_tk_widget().destroy()


def axes(p):
    return p.axes[0] if hasattr(p, "axes") else p.ax


def fresh(make, settle, name, k, change=None):
    ref = make(name)
    if change:
        change(ref)
    CHARTS[name][1](ref, k)
    settle()
    return drawn_picture(ref)


@pytest.mark.parametrize("name", CHARTS)
def test_data_only_updates_are_blitted_and_show_a_fresh_charts_picture(kit, name):
    make, settle = kit
    update = CHARTS[name][1]
    p = make(name)
    for k in range(2):  # drawn whole; then the first update in place caches the background
        update(p, k)
        settle()
    drawn = list(axes(p).get_children())
    for k in (2, 3):
        draws = Draws(p)
        update(p, k)
        settle()
        assert draws.n == 0  # the chart's artists drawn over the background, no whole drawing
        assert list(axes(p).get_children()) == drawn  # the same artists took the data
        assert np.array_equal(picture(p), fresh(make, settle, name, k))


def tick_colour(p):
    axes(p).tick_params(colors="r", length=9)


def hidden_spine(p):
    axes(p).spines["left" if "left" in axes(p).spines else "polar"].set_visible(False)


# What changes between two updates (made on the fresh chart too where it
# changes the axes rather than the chart's artists).
CHANGES = [
    ("ticks restyled", tick_colour, True),
    ("spine hidden", hidden_spine, True),
    ("artists over the spines", lambda p: [a.set_zorder(3) for a in axes(p).get_children()[:3]], False),
    ("count", None, False),
]


@pytest.mark.parametrize("name", ["stem", "bars", "scatter", "sub-plot"])
@pytest.mark.parametrize("what, change, both", CHANGES, ids=[c[0] for c in CHANGES])
def test_other_changes_show_as_a_fresh_chart(kit, name, what, change, both):
    make, settle = kit
    update = CHARTS[name][1]
    p = make(name)
    for k in range(3):
        update(p, k)
        settle()
    if change is None:  # fewer points: drawn anew, then blitted again
        a, b = (bars if name == "bars" else wave)(4, 25)
        args = (a, b)
        for k in (4, 5):
            (p.setValue2D1 if name == "sub-plot" else p.setValue2D)(*args)
            settle()
        ref = make(name)
        (ref.setValue2D1 if name == "sub-plot" else ref.setValue2D)(*args)
        settle()
        assert np.array_equal(picture(p), drawn_picture(ref))
        return
    change(p)
    update(p, 4)
    settle()
    update(p, 5)  # blitted over the new background where the change allows
    settle()
    if both:
        assert np.array_equal(picture(p), fresh(make, settle, name, 5, change))
    else:  # a restyled chart artist is drawn anew as a fresh chart draws it
        assert np.array_equal(picture(p), fresh(make, settle, name, 5))


def test_panels_of_a_grid_updated_in_turn_are_blitted_and_show_a_fresh_grids_picture(kit):
    make, settle = kit
    CHARTS["grid of two"] = (lambda qv, w: grid(qv, w, 2), None)
    try:
        p = make("grid of two")
        for k in range(4):
            draws = Draws(p)
            p.setValue2D1(*wave(k))
            p.setValue2D2(*wave(k + 1))
            settle()
        assert draws.n == 0  # each panel blitted over its own background
        ref = make("grid of two")
        ref.setValue2D1(*wave(3))
        ref.setValue2D2(*wave(4))
        settle()
        assert np.array_equal(picture(p), drawn_picture(ref))
    finally:
        del CHARTS["grid of two"]


def test_a_limit_call_on_one_panel_is_followed_by_one_whole_drawing_then_blits(kit):
    """The whole drawing after one panel's new pair takes every panel's
    background back at once: the grid blits again from the next frame on."""
    make, settle = kit

    def four(qv, w):
        p = qv.QvSubPlot(w, 0, 0, W, H, N=2, M=2, style=[0] * 4)
        for k in range(1, 5):
            p.setXlim(k, LIM["xlow"], LIM["xhigh"])
            p.setYlim(k, LIM["ylow"], LIM["yhigh"])
        return p

    def frame(p, k):
        for j in range(4):
            getattr(p, "setValue2D%d" % (j + 1))(*wave(k + j))
        settle()

    CHARTS["grid of four"] = (four, None)
    try:
        p = make("grid of four")
        for k in range(3):
            frame(p, k)
        p.setYlim(2, -2, 2)
        settle()
        whole = []
        for k in range(3, 7):
            draws = Draws(p)
            frame(p, k)
            whole.append(draws.n)
        assert whole == [1, 0, 0, 0]
        ref = make("grid of four")
        ref.setYlim(2, -2, 2)
        frame(ref, 6)
        assert np.array_equal(picture(p), drawn_picture(ref))
    finally:
        del CHARTS["grid of four"]


def swell(k, n=200):
    """A polar curve whose largest radius moves with k (the radial axis relabelled)."""
    th = np.linspace(0, 2 * np.pi, n)
    return th, (1.5 + 0.45 * np.cos(th * (k + 2))) * (1, 1.3, 2.2, 0.8, 1.6, 3.1)[k % 6]


def origin_inside(p):
    axes(p).set_rorigin(-0.8)  # an inner hole whose size follows the outer radius


def recoloured(p):
    axes(p).figure.patch.set_facecolor("#302010")
    p.chart.draw()


def turned(p):
    axes(p).set_theta_offset(np.pi / 2)
    axes(p).set_theta_direction(-1)


# name: (the radius of each update (swell's k), change after the third,
# title, whole drawings from the fourth update on where no change is made)
RADII = {
    "moving": ((0, 1, 2, 3, 4, 5), None, "", [0, 0, 0]),
    "moving, titled": ((0, 1, 2, 3, 4, 5), None, "Pattern", [0, 0, 0]),
    # the third showing with the same limits takes the whole background
    "held": ((0, 1, 2, 2, 2, 2, 2), None, "", [0, 1, 0, 0]),
    "moving after a restyle": ((0, 1, 2, 3, 4), tick_colour, "", None),
    "limits set by the script": ((0, 1, 2, 3, 4), lambda p: axes(p).set_ylim(0, 6), "", None),
    "saved at another resolution": ((0, 1, 2, 3, 4), lambda p: axes(p).figure.savefig(io.BytesIO(), dpi=40), "", None),
    "figure recoloured and drawn by the script": ((0, 1, 2, 3, 4), recoloured, "", None),
    # what the chart's clearing undoes, undone by the next update
    "origin set by the script": ((0, 1, 2, 3, 4), origin_inside, "", None),
    "angle turned by the script": ((0, 1, 2, 3, 4), turned, "", None),
    "half circle set by the script": ((0, 1, 2, 3, 4), lambda p: axes(p).set_thetamax(180), "", None),
}


def updates_as_fresh(make, settle, name, args, change, whole):
    """setValue2D(*a) for each a of args on a chart `name`, change(chart)
    before the fourth: the whole drawings from the fourth on are `whole`
    (where not None); the last picture and y limits are a fresh chart's
    given the change and the last call."""
    p = make(name)
    draws = []
    for i, a in enumerate(args):
        if i == 3 and change:
            change(p)
        seen = Draws(p)
        p.setValue2D(*a)
        settle()
        draws.append(seen.n)
    if whole is not None:
        assert draws[3:] == whole
    ref = make(name)
    if change:
        change(ref)
    ref.setValue2D(*args[-1])
    settle()
    assert axes(p).get_ylim() == axes(ref).get_ylim()
    assert np.array_equal(picture(p), drawn_picture(ref))


@pytest.mark.parametrize("case", RADII)
def test_polar_chart_whose_radius_moves_shows_a_fresh_charts_picture(kit, case):
    """A moving radius leaves the angle axis as it was: from the fourth update
    on only the radial axis and what follows it is drawn (no whole drawing);
    the picture is a fresh chart's."""
    make, settle = kit
    ks, change, title, whole = RADII[case]
    CHARTS["titled"] = (lambda qv, w: qv.QvPlotPolar(w, 0, 0, W, H, title=title), None)
    try:
        updates_as_fresh(make, settle, "titled", [swell(k) for k in ks], change, whole)
    finally:
        del CHARTS["titled"]


def level(k, n=60):
    """Positive data whose range (and so the automatic y limits) moves with k."""
    t = np.linspace(1, 10, n)
    return t, (1.2 + 0.4 * (k % 3)) * (1.1 + np.sin(t)) + 0.01


def wider(k):
    """level's data, the times spread wider with k (x limits moving too)."""
    t, x = level(k)
    return t * (1 + 0.25 * (k % 3)), x


def labels_under_points(p):
    """Big points, the x tick labels moved up into the axes where they cross them."""
    p.dot = 3000
    axes(p).tick_params(axis="x", pad=-110)


# case: (chart, data, change after the third update, whole drawings from
# the fourth update on where known)
Y_MOVES = {
    "line": ("QvPlot", level, None, [0, 0, 0]),
    "stem": ("QvStem", level, None, [0, 0, 0]),
    "log y": ("QvSemilogY", level, None, [0, 0, 0]),
    "log both": ("QvLoglog", level, None, [0, 0, 0]),
    "points": ("QvScatter", level, None, [0, 0, 0]),  # below the axes: over the patch and the x labels
    "points restyled": ("QvScatter", level, tick_colour, None),
    # the x axis' texts kept below the points only where no point reaches them
    "points over x labels": ("QvScatter", level, labels_under_points, [1, 0, 0]),
    "x moving too": ("QvPlot", wider, None, [1, 1, 1]),
    "equal aspect": ("QvPlot", level, lambda p: axes(p).set_aspect("equal"), None),
    "ticks restyled": ("QvStem", level, tick_colour, None),
    "titled": ("QvPlot", level, lambda p: axes(p).set_title("Level"), None),
}


@pytest.mark.parametrize("case", Y_MOVES)
def test_chart_whose_y_limits_move_shows_a_fresh_charts_picture(kit, case):
    """Automatic limits moving on y alone leave the x axis as it was: from the
    third update on only the y axis and what follows it (all but the axes'
    patch where the chart's artists lie below the axes) is drawn over the
    kept background; the picture is a fresh chart's in every case."""
    make, settle = kit
    cls, data, change, whole = Y_MOVES[case]
    CHARTS[cls] = (lambda qv, w: getattr(qv, cls)(w, 0, 0, W, H), None)
    try:
        updates_as_fresh(make, settle, cls, [data(k) for k in range(6)], change, whole)
    finally:
        del CHARTS[cls]
