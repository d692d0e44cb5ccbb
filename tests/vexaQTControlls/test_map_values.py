"""Qt map displays read back from their pictures whatever their values and
limits: an infinite bin is a gap as a masked one (waterfall by both roads,
QvMeshFast), rows at the edges show when the axes reach past the map, ranges
beyond the floats and equal ends, a script's own layout, reversed limits of
QvMeshFast drawn mirrored."""
import numpy as np
import pytest

from tests import map_peaks as mp

RATE = mp.RATE


def drawn(p, qapp):
    qapp.processEvents()
    p.fig.canvas.draw()
    return mp.picture(p.fig)


def fed(qv, qwin, road, bad):
    return mp.fed_waterfall(qv.QvwaterFall(qwin, 0, 0, 400, 300), road, bad)


@pytest.mark.parametrize("road", ["setValue3D", "addFrame"])
@pytest.mark.parametrize("bad", [-np.inf, np.inf])
def test_a_waterfall_draws_an_infinite_bin_as_a_gap(qv, qwin, qapp, road, bad):
    gap = fed(qv, qwin, road, np.nan)
    p = fed(qv, qwin, road, bad)
    ref = drawn(gap, qapp)
    assert not mp.blank(gap.fig, gap.ax)
    assert np.array_equal(drawn(p, qapp), ref)


def test_rows_at_the_edges_show_when_the_axes_reach_past_the_map(qv, qwin, qapp):
    tt, ff, Z = mp.edge_map()
    m = qv.QvColormesh(qwin, 0, 0, 400, 300)
    m.setValue3D(tt, ff, Z)
    m.setYlim(-2000, 26000)
    drawn(m, qapp)
    assert mp.missing_tones(m.fig, m.ax, "bwr", tones=(0, RATE / 2)) == []


def test_ranges_beyond_the_floats_and_equal_ends(qv, qwin, qapp):
    tt, ff, S = mp.block_map(2048, 2)
    m = qv.QvColormesh(qwin, 0, 0, 400, 300)
    m.setValue3D(tt, ff, S)
    with pytest.raises(ValueError, match=r"^QvColormesh\.setYlim: "):
        m.setYlim(1e308, -1e308)
    assert (m.x1, m.x2) == (0, 0)
    m.setValue3D(tt, ff, S)
    drawn(m, qapp)
    assert mp.missing_tones(m.fig, m.ax, "bwr") == []
    full = m.ax.get_ylim()
    m.setYlim(100, 200)
    for a in (0, 3000):  # equal ends: the map's own range at once, not a window around a
        m.setYlim(a, a)
        assert m.ax.get_ylim() == full
        drawn(m, qapp)
        assert mp.missing_tones(m.fig, m.ax, "bwr") == []


def test_a_scripts_layout_and_colour_bar_survive_later_maps(qv, qwin, qapp):
    m = qv.QvColormesh(qwin, 0, 0, 500, 300)
    mp.check_script_layout(m, lambda: drawn(m, qapp))


def pixels(label):
    img = label.pixmap().toImage()
    return [[img.pixel(x, y) for x in range(img.width())] for y in range(img.height())]


def test_reversed_limits_of_the_mesh_are_drawn_mirrored(qv, qwin):
    t = np.linspace(0, 24000, 513)
    x = np.random.default_rng(4).random(513) * 0.3
    x[[40, 300]] = 1.0
    rev = qv.QvMeshFast(qwin, 0, 0, 300, 200, xlow=24000, xhigh=0)
    ref = qv.QvMeshFast(qwin, 0, 0, 300, 200, xlow=0, xhigh=24000)
    for _ in range(5):
        rev.setValue2D(t, x)
        ref.setValue2D(24000 - t, x)  # the same band upside down
    mirrored, plain = pixels(rev.ax), pixels(ref.ax)
    assert mirrored == plain
    col = [row[ref.ww + 24] for row in plain[20:20 + ref.hh]]
    assert len(set(col)) > 10  # a column of the map, not the background


def test_mesh_infinities_are_gaps_beside_numbers(qv, qwin):
    t = np.linspace(0, 5000, 257)
    x = np.random.default_rng(6).random(257)
    bad = x.copy()
    bad[[10, 100]] = [-np.inf, np.inf]
    gap = x.copy()
    gap[[10, 100]] = np.nan
    a, b = qv.QvMeshFast(qwin, 0, 0, 300, 200), qv.QvMeshFast(qwin, 0, 0, 300, 200)
    a.setValue2D(t, bad)
    b.setValue2D(t, gap)
    assert pixels(a.ax) == pixels(b.ax)


def grab(widget):
    img = widget.grab().toImage()
    return [[img.pixel(x, y) for x in range(img.width())] for y in range(img.height())]


@pytest.mark.parametrize("name, shown", [("QvWaterFallFast", "wdi"), ("QvArrayX", "ax")])
def test_curve_displays_draw_an_infinity_as_a_nan(qv, qwin, qapp, name, shown):
    f = np.arange(512.0) * 10
    x = 0.2 + 0.1 * np.sin(np.arange(512) / 20)
    pictures = []
    for v in (np.nan, -np.inf, np.inf):
        p = getattr(qv, name)(qwin, 0, 0, 400, 300)
        y = x.copy()
        y[100:110] = v
        p.setValue2D(f, y)
        qapp.processEvents()
        pictures.append(grab(getattr(p, shown)))
    assert pictures[1] == pictures[0] and pictures[2] == pictures[0]
