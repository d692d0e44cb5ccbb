"""The Qt bar chart on the live path: the same bars take new heights in place
while nothing else changed; anything else builds the bars anew.  Either way
the rectangles, limits, data limits, texts and the picture are those of a
fresh chart given the same call."""
import numpy as np
import pytest

from tests.plotlive import Draws, picture

FIXED = {"xlow": -1, "xhigh": 64, "ylow": -2, "yhigh": 3}
X_ONLY = {"xlow": -1, "xhigh": 64}


def heights(n, k):
    t = np.arange(n)
    return t, 0.5 + np.sin(t * 0.1 + k) * (1 + k)


@pytest.fixture
def make(qv, qwin, qapp):
    def build(**kw):
        kw.setdefault("title", "bars")
        ch = qv.QvPlotBar(qwin, 0, 0, 400, 300, **kw)
        ch.wdi.show()
        qapp.processEvents()
        return ch
    return build


def bars(ch):
    """Everything the bars make observable, numpy scalar types included (as
    text, so NaN compares equal to itself)."""
    ax = ch.ax
    rects = [(r.get_xy(), r.get_width(), r.get_height(), type(r.get_height()), r.get_facecolor(),
              r.get_edgecolor(), r.get_linewidth(), r.sticky_edges.y, r.get_label()) for r in ax.patches]
    box = ax.containers
    lim = ax.dataLim
    return repr((rects, [(len(b), b.datavalues.tolist(), b.datavalues.dtype) for b in box],
            lim.get_points().tolist(), lim.minpos.tolist(), ax.get_xlim(), ax.get_ylim(),
            ax.get_autoscalex_on(), ax.get_autoscaley_on(), ax.get_title(), ax.title.get_color(),
            [(g.get_visible(), g.get_color(), g.get_linestyle(), g.get_linewidth()) for g in ax.xaxis.get_gridlines()],
            len(ax.lines) + len(ax.texts) + len(ax.collections)))


def grabbed(ch):
    """The chart host as Qt paints it."""
    from PyQt5.QtGui import QImage

    img = ch.wdi.grab().toImage().convertToFormat(QImage.Format_ARGB32)
    b = img.bits()
    b.setsize(img.byteCount())
    return np.frombuffer(b, np.uint8).reshape(img.height(), img.bytesPerLine() // 4, 4).copy()


def same_as_fresh(make, ch, kw, t, x, change=None):
    ref = make(**kw)
    if change:
        change(ref)
    ref.setValue2D(t, x)
    assert bars(ch) == bars(ref)
    assert np.array_equal(picture(ch), picture(ref))
    assert np.array_equal(grabbed(ch), grabbed(ref))


@pytest.mark.parametrize("n", [64, 512])
@pytest.mark.parametrize("kw", [FIXED, X_ONLY, {},
                                {"cb1": "#ffffff", "cb2": "#202020", "cf1": "#000000", "cf2": "#ff00ff",
                                 "cf3": "#00ff00", "xlow": 0.5, "xhigh": 30, "ylow": 0, "yhigh": 2}])
def test_new_heights_go_into_the_same_rectangles(make, n, kw):
    ch = make(**kw)
    t, x = heights(n, 0)
    ch.setValue2D(t, x)
    box, rects = ch.ax.containers[0], list(ch.ax.patches)
    draws = Draws(ch)
    for k, x in enumerate([heights(n, 1)[1], -heights(n, 2)[1], np.zeros(n), heights(n, 3)[1]]):
        ch.setValue2D(t, x)
        assert ch.ax.containers == [box] and list(ch.ax.patches) == rects
        assert draws.n <= k + 1  # at most one whole drawing a call (limits moving on y alone keep the x axis)
        same_as_fresh(make, ch, kw, t, x)
    assert ch.t is t and ch.x is x


@pytest.mark.parametrize("t, x", [
    ([0, 1, 2, 3], [3, 1, -2, 0]),  # int lists: int64 heights
    (np.arange(4, dtype=np.float32) + 3, np.array([1.5, -0.0, 2, 3], dtype=np.float32)),  # float32, -0.0
    (np.array([2.5, 7.0, 9.0, 30.0]), np.array([1, 200, 3, 4], dtype=np.uint8)),  # uneven positions
])
def test_heights_keep_the_types_a_fresh_bar_chart_gives(make, t, x):
    for kw in (FIXED, {}):
        ch = make(**kw)
        ch.setValue2D(t, np.ones(len(x)))
        box = ch.ax.containers[0]
        ch.setValue2D(t, x)
        assert ch.ax.containers == [box]
        same_as_fresh(make, ch, kw, t, x)


def change_title(ch):
    ch.title = "another"


def change_colour(ch):
    ch.cf3 = "#ff0000"


def add_text(ch):
    ch.ax.text(1, 1, "note")


def log_y(ch):
    ch.ax.set_yscale("log")


def restyle_bar(ch):
    ch.ax.patches[3].set_color("#ff0000")


@pytest.mark.parametrize("change", [change_title, change_colour, add_text, log_y, restyle_bar])
def test_any_other_change_builds_the_bars_anew(make, change):
    ch = make(**FIXED)
    t, x = heights(64, 0)
    ch.setValue2D(t, x)
    box = ch.ax.containers[0]
    change(ch)
    t, x = heights(64, 1)
    ch.setValue2D(t, x)
    assert ch.ax.containers[0] is not box
    same_as_fresh(make, ch, FIXED, t, x, change=lambda c: (c.setValue2D(*heights(64, 0)), change(c)))
    box = ch.ax.containers[0]
    ch.setValue2D(t, heights(64, 2)[1])  # held again for the new bars
    assert ch.ax.containers == [box]


def nan_height(n, k):
    t, x = heights(n, k)
    x[5] = np.nan
    return t, x


@pytest.mark.parametrize("new", [
    lambda: heights(40, 1),  # another count
    lambda: nan_height(64, 1),
    lambda: (np.arange(64) + 1, heights(64, 1)[1]),  # other positions
    lambda: (np.arange(64.0), heights(64, 1)[1]),  # the same positions as floats
    lambda: (np.arange(64), np.stack([heights(64, 1)[1]] * 2)),  # 2-D heights
])
def test_data_the_bars_cannot_take_builds_them_anew(make, new):
    for kw in (FIXED, {}):
        ch = make(**kw)
        ch.setValue2D(*heights(64, 0))
        box = ch.ax.containers[0]
        t, x = new()
        try:
            ch.setValue2D(t, x)
        except (ValueError, TypeError) as e:  # what bar() refuses: its own error, as a fresh chart gives it
            with pytest.raises(type(e)):
                make(**kw).setValue2D(t, x)
            continue
        assert ch.ax.containers[0] is not box
        same_as_fresh(make, ch, kw, t, x)


def test_limits_and_zoom_between_updates_show_as_a_fresh_chart(make):
    ch = make(**FIXED)
    t = np.arange(64)
    ch.setValue2D(t, heights(64, 0)[1])
    box = ch.ax.containers[0]
    ch.downDown()
    ch.rightDown()  # a zoomed view lasts until the next data
    ch.setValue2D(t, heights(64, 1)[1])
    assert ch.ax.get_ylim() == (-2, 3) and ch.ax.get_xlim() == (-1, 64) and ch.fy == 1.25
    same_as_fresh(make, ch, FIXED, t, heights(64, 1)[1])
    ch.setYlim(0, 5)  # a new pair, then automatic y (an equal pair)
    ch.setValue2D(t, heights(64, 2)[1])
    assert ch.ax.get_ylim() == (0, 5)
    with pytest.warns(UserWarning):  # matplotlib widens an equal pair
        ch.setYlim(1, 1)
    ch.setValue2D(t, heights(64, 3)[1])
    assert ch.ax.containers == [box]
    same_as_fresh(make, ch, X_ONLY, t, heights(64, 3)[1])


def test_a_failed_call_leaves_the_next_one_a_fresh_chart(make):
    ch = make(**FIXED)
    t, x = heights(64, 0)
    ch.setValue2D(t, x)
    with pytest.raises(ValueError, match="^QvPlotBar.setValue2D: t and x must"):
        ch.setValue2D(t[:10], x)  # refused before the axes are cleared: the bars stay
    assert len(ch.ax.patches) == 64 and ch.ax.get_title() == "bars" and ch.t is t
    ch.setValue2D(t, x)
    ch.setValue2D(t, heights(64, 1)[1])
    same_as_fresh(make, ch, FIXED, t, heights(64, 1)[1])
    ch.setValue2D(t, 5)  # no data: stored, nothing drawn
    assert ch.x == 5 and len(ch.ax.patches) == 64


def locator(ch):
    from matplotlib.ticker import MaxNLocator

    ch.ax.yaxis.set_major_locator(MaxNLocator(3))


@pytest.mark.parametrize("change, of_bars", [
    (lambda ch: ch.ax.patches[3].set_facecolor("r"), True),
    (lambda ch: ch.ax.patches[5].set_hatch("//"), True),
    (lambda ch: [r.set_visible(False) for r in ch.ax.patches[::2]], True),
    (lambda ch: ch.ax.patches[7].set_width(3), True),
    (locator, False),
], ids=["recoloured", "hatched", "hidden", "wider", "locator"])
def test_what_a_script_changed_on_the_bars_shows_as_on_a_fresh_chart(make, change, of_bars):
    """A change by the script, drawn, then new heights: the bars of a fresh
    chart given the same final state; the update after that takes new heights
    in place again."""
    t = np.arange(64)
    ch = make(**FIXED)
    ch.setValue2D(t, heights(64, 0)[1])
    change(ch)
    ch.chart.draw()
    x = heights(64, 1)[1]
    ch.setValue2D(t, x)
    same_as_fresh(make, ch, FIXED, t, x, None if of_bars else change)
    box = ch.ax.containers[0]
    ch.setValue2D(t, heights(64, 2)[1])
    assert ch.ax.containers == [box]
