"""A sub-plot panel's drawing call replacing its line with one of the same
kind puts the new points into the drawn line: a reused grid shows, pixel
for pixel, what a fresh one given the last calls shows (linear and log
panels, a limit set, a kind changed, a line a script restyled).  Tk and Qt."""
import numpy as np
import pytest

from tests.helpers import drawn_picture as picture, toolkit_parent

STYLE = [0, 2, 3, 4]


def curve(k, r):
    t = np.linspace(1, 50 + 20 * r, 400)
    return t, 1.5 + np.sin(t / (3 + k + r)) * (1 + r)


def shows(chart):
    """One turn of the chart's event loop: the showings asked for run."""
    canvas = chart.chart
    if hasattr(canvas, "get_tk_widget"):
        canvas.get_tk_widget().update()
    else:
        from PyQt5.QtWidgets import QApplication

        QApplication.processEvents()


@pytest.fixture(params=["tk", "qt"])
def make(request, win, qapp):
    with toolkit_parent(request.param, win) as (qv, parent):
        yield lambda: qv.QvSubPlot(parent, 0, 0, 500, 400, N=2, M=2, style=list(STYLE))


def test_reused_panels_show_what_fresh_ones_show(make):
    a, b = make(), make()
    for r in range(2):
        for k in range(1, 5):
            a.setValue2DX(k, *curve(k, r))
    picture(a)
    kept = [a.curve[i][0] for i in range(4)]
    a.setXlim(2, 5, 40)  # panel 2 (log x): a pair set between drawings
    a.curve[2][0].set_linewidth(3)  # a script restyles panel 3's line
    a.plot(4, *curve(4, 1))  # panel 4 drawn by another call (plot on its log axes)
    for k in range(1, 4):
        a.setValue2DX(k, *curve(k, 2))
    b.setXlim(2, 5, 40)
    b.setValue2DX(4, *curve(4, 0))  # its axes made log, as on the reused grid
    for k in range(1, 4):
        b.setValue2DX(k, *curve(k, 2))
    b.plot(4, *curve(4, 1))
    assert a.curve[0][0] is kept[0]  # the same kind on untouched axes: the line took the points
    assert a.curve[2][0] is not kept[2] and a.curve[3][0] is not kept[3]
    assert np.array_equal(picture(a), picture(b))
    for i in range(4):
        assert a.axes[i].get_xlim() == b.axes[i].get_xlim() and a.axes[i].get_ylim() == b.axes[i].get_ylim()


def test_many_drawings_keep_the_picture(make):
    """Ranges that grow and shrink on every kind of panel end as on a fresh grid."""
    a, b = make(), make()
    for r in (0, 3, 1, 4, 2):
        for k in range(1, 5):
            a.setValue2DX(k, *curve(k, r))
        picture(a)
    first = [a.curve[i][0] for i in range(4)]
    for k in range(1, 5):
        a.setValue2DX(k, *curve(k, 1))
        b.setValue2DX(k, *curve(k, 1))
    assert [a.curve[i][0] for i in range(4)] == first
    assert np.array_equal(picture(a), picture(b))
    for i in range(4):  # the state a new line leaves: data limits, the ignore flag, the label
        assert np.array_equal(a.axes[i].dataLim.get_points(), b.axes[i].dataLim.get_points()), i
        assert np.array_equal(a.axes[i].dataLim.minpos, b.axes[i].dataLim.minpos), i
        assert a.axes[i].ignore_existing_data_limits == b.axes[i].ignore_existing_data_limits, i
        assert [x.get_label() for x in a.axes[i].lines] == [x.get_label() for x in b.axes[i].lines], i


def test_a_drawing_that_shows_nothing_then_a_script_change_leave_the_next_showing_whole(make):
    """A line moved by a drawing call that draws nothing itself, the figure
    then changed by the script: the next setValue2DX on that panel shows the
    whole figure, not its line alone over a background without the change."""
    from tests.core.test_hand_over_batch import picture as shown

    a, b = make(), make()
    t, x = curve(1, 0)
    turned = x[::-1]  # the same limits: only the line moves
    for c in (a, b):
        for y in (x, turned):  # the second shown over the background the first kept
            c.setValue2DX(1, t, y)
    a.plot(1, t, x)  # into the drawn line, shown at the next showing
    for c in (a, b):
        c.axes[1].set_title("changed by the script")
    for c in (a, b):
        c.setValue2DX(1, t, turned)
    shows(a)  # the showing's turn of the loop
    b.chart.draw()
    assert np.array_equal(shown(a), shown(b))


STEMS = [1, 1, 0, 1]  # stems on panels 1, 2 and 4


def heights(k, r):
    t = np.linspace(0, 20 + 10 * r, 60)
    return t, np.sin(t / (2 + k)) * (1 + r) - 0.3 * r


@pytest.fixture(params=["tk", "qt"])
def make_stems(request, win, qapp):
    with toolkit_parent(request.param, win) as (qv, parent):
        yield lambda cf3="#ffff00": qv.QvSubPlot(parent, 0, 0, 500, 400, N=2, M=2, style=list(STEMS), cf3=cf3)


def test_reused_stem_panels_show_what_fresh_ones_show(make_stems):
    """Stems replaced by stems take the new points in place; stems the script
    restyled and heights with a gap are drawn anew, as a fresh grid draws them."""
    a, b = make_stems(), make_stems()
    for r in (0, 3, 1, 2):  # ranges that grow and shrink, heights of both signs
        for k in (1, 2, 4):
            a.setValue2DX(k, *heights(k, r))
        picture(a)
    kept = [a.curve[i] for i in (0, 1, 3)]
    a.curve[1].markerline.set_markersize(9)  # restyled by the script
    t, gap = heights(4, 1)
    gap = gap.copy()
    gap[5] = np.nan
    for c in (a, b):
        for k in (1, 2):
            c.setValue2DX(k, *heights(k, 1))
        c.setValue2DX(4, t, gap)
    assert a.curve[0] is kept[0]  # the same stems took the points
    assert a.curve[1] is not kept[1] and a.curve[3] is not kept[2]
    assert np.array_equal(picture(a), picture(b))
    for i in range(4):
        assert a.axes[i].get_xlim() == b.axes[i].get_xlim() and a.axes[i].get_ylim() == b.axes[i].get_ylim()
        assert np.array_equal(a.axes[i].dataLim.get_points(), b.axes[i].dataLim.get_points())


def test_stems_of_a_format_without_a_colour_take_the_cycles_next_colour(make_stems):
    """Such stems are drawn anew each time, their heads in the property
    cycle's next colour, as plain matplotlib's removal and new stems give."""
    from matplotlib.figure import Figure

    a = make_stems(cf3="-")
    ax = Figure().add_subplot()
    for r in range(3):
        a.setValue2DX(1, *heights(1, r))
        s = ax.stem(*heights(1, r), "-", markerfmt=" ", basefmt=None)
        if r < 2:
            s.remove()
    picture(a)
    assert a.curve[0].markerline.get_color() == s.markerline.get_color()


# Plain float64 vectors are read in one native pass by the data and log-axis
# checks; the same values as a masked array (no value masked) take numpy's
# road: refusals and views must agree.
POS = np.linspace(1, 50, 60)
CHECKED = {
    "positive": (POS, 1.5 + np.sin(POS)),
    "nan in x": (POS, np.where(POS > 20, np.nan, POS)),
    "inf in t": (np.where(POS > 40, np.inf, POS), POS),
    "t not above 0": (-POS, POS),
    "x not above 0": (POS, -POS),
    "zeros signed": (np.r_[-0.0, 0.0, POS[2:]], np.r_[0.0, -0.0, POS[2:]]),
    "span beyond float64": (POS, np.r_[-1e308, 1e308, POS[2:]]),
    "one value": (np.full(60, 7.0), np.full(60, 3.0)),
}


def outcome(make, t, x):
    p = make()
    p.setXlim(2, 0, 0), p.setYlim(3, 0, 0)  # automatic pairs on both log panels
    got = []
    for k in (2, 3):  # log t, then log x
        try:
            p.setValue2DX(k, t, x)
            picture(p)
            got.append((p.axes[k - 1].get_xlim(), p.axes[k - 1].get_ylim()))
        except (ValueError, TypeError) as e:
            got.append((type(e), str(e).split(", not ")[0]))  # the refusal, less the value's repr
    return got


@pytest.mark.parametrize("case", CHECKED)
def test_plain_vectors_are_checked_as_numpy_checks_them(make, case):
    t, x = CHECKED[case]
    masked = [np.ma.masked_array(v, mask=np.zeros(v.shape, bool)) for v in (t, x)]
    assert outcome(make, t, x) == outcome(make, *masked)
