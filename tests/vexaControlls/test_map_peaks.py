"""Tk map displays read back from their pictures: every full-scale cell shows
where a map is finer than the screen, one segment is a map, labels lie inside
the figure, and a log axis ignores a limit at or below 0."""
import tkinter.simpledialog
import warnings

import numpy as np
import pytest
from matplotlib.backends.backend_agg import RendererAgg

import vexa.vexaControlls as qv
from tests import map_peaks as mp

RATE = mp.RATE


def specgram(win, x, nfft, w=600, h=400):
    return qv.QvSpecgram(win, 0, 0, w, h, "#001122", "#000000", "#ffffff", 1 / RATE, x, nfft, 0, 60, "jet")


@pytest.mark.parametrize("nfft", [4096, 8192, 16384])
def test_specgram_shows_every_tone_at_its_row(win, tkpump, nfft):
    p = specgram(win, mp.four_tones(), nfft)
    assert p.Z.shape[0] == nfft // 2 + 1  # the map itself is as computed
    assert mp.missing_tones(p.fig, p.axes, "jet") == []
    # zoomed (the strip's upper arrow on the frequency pair), then resized
    p.yPress(None)
    p.upDown11(None)
    assert p.axes.get_ylim() == (0, RATE / 2 / 1.25)
    assert mp.missing_tones(p.fig, p.axes, "jet") == []
    p.resize(1.4, 0.8)
    tkpump(50)
    p.chart.draw()
    assert mp.missing_tones(p.fig, p.axes, "jet") == []


@pytest.mark.parametrize("nfft, mt, ylog", [(2048, 0, 0), (2048, 2, 0), (8192, 0, 0), (8192, 2, 0), (8192, 2, 1)])
def test_colormesh_shows_every_tone_at_its_row(win, nfft, mt, ylog):
    tt, ff, S = mp.block_map(nfft, mt)
    keep = S.copy()
    p = qv.QvColormesh(win, 0, 0, 400, 300, ylog=ylog)
    p.setValue3D(tt, ff, S)
    assert p.Z is S and np.array_equal(S, keep)  # the map given stays as it is
    assert mp.missing_tones(p.fig, p.ax, "bwr") == []


def test_colormesh_peaks_after_the_range_dialog_and_a_resize(win, tkpump, monkeypatch):
    tt, ff, S = mp.block_map(8192, 0)
    p = qv.QvColormesh(win, 0, 0, 400, 300)
    p.setValue3D(tt, ff, S)
    monkeypatch.setattr(tkinter.simpledialog, "askstring", lambda *a, **k: "0, 16000")
    p.setY(None)
    assert p.ax.get_ylim() == (0, 16000)
    assert mp.missing_tones(p.fig, p.ax, "bwr") == []
    p.resize(0.8, 0.7)
    tkpump(50)
    p.chart.draw()
    assert mp.missing_tones(p.fig, p.ax, "bwr") == []


def test_a_coarse_map_looks_as_plain_matplotlib_draws_it(win):
    """Cells wider than a pixel: the same picture as plain pcolormesh, but
    for the pixel rows and columns where two cells meet (they show the
    larger of the two)."""
    from matplotlib.backends.backend_agg import FigureCanvasAgg
    from matplotlib.figure import Figure

    Z = np.random.default_rng(3).random((6, 5))
    tt, ff = np.arange(5.0), np.arange(6.0) * 10
    p = qv.QvColormesh(win, 0, 0, 400, 300)
    p.setValue3D(tt, ff, Z)
    p.fig.canvas.draw()
    fig = Figure(figsize=(4, 3), dpi=p.fig.dpi, facecolor=p.fig.get_facecolor())
    FigureCanvasAgg(fig)
    ax = fig.add_axes(p.ax.get_position(), facecolor=p.ax.get_facecolor())
    ax.pcolormesh(tt, ff, Z, cmap="bwr")
    ax.set_xlim(p.ax.get_xlim())
    ax.set_ylim(p.ax.get_ylim())
    fig.canvas.draw()
    ours, plain = mp.picture(p.fig), mp.picture(fig)
    h = ours.shape[0]
    # every cell's middle as plain matplotlib shows it
    for r in range(6):
        for c in range(5):
            x, y = p.ax.transData.transform((tt[c], ff[r]))
            assert (ours[int(h - y), int(x)] == plain[int(h - y), int(x)]).all()
    # and only the pixel lines where cells meet differ
    (mesh,) = p.ax.collections
    corners = p.ax.transData.transform(mesh.get_coordinates().reshape(-1, 2))
    diff = (ours != plain).any(axis=2)
    for v in np.unique(np.round(corners[:, 0])):
        diff[:, int(v) - 1:int(v) + 1] = False
    for v in np.unique(np.round(corners[:, 1])):
        diff[int(h - v) - 1:int(h - v) + 1, :] = False
    x0, y0, x1, y1 = (int(round(v)) for v in p.ax.bbox.extents)
    assert not diff[h - y1 + 1:h - y0 - 1, x0 + 1:x1 - 1].any()  # the plot area (the labels differ in colour)


def one_segment():
    return mp.block_map(4096, 2, mp.four_tones(4096), overlap=0)


def test_one_segment_is_a_map(win):
    tt, ff, S = one_segment()
    assert S.shape == (2049, 1)
    p = qv.QvColormesh(win, 0, 0, 400, 300)
    p.setValue3D(tt, ff, S)
    assert p.ax.get_xlim() == (0, 4096 / RATE)  # the segment's span: 0 to twice its middle
    assert mp.missing_tones(p.fig, p.ax, "bwr") == []
    log = qv.QvColormesh(win, 0, 0, 400, 300, ylog=1)
    log.setValue3D(tt, ff, S)
    half = ff[1] / 2
    assert log.ax.get_xlim() == (0, 4096 / RATE)
    assert log.ax.get_ylim() == (half, RATE / 2 + half)
    assert mp.missing_tones(log.fig, log.ax, "bwr") == []
    sg = specgram(win, mp.four_tones(4096), 4096)
    assert sg.Z.shape == (2049, 1)
    assert sg.axes.get_xlim() == (0, 4096 / RATE)
    assert mp.missing_tones(sg.fig, sg.axes, "jet") == []


@pytest.mark.parametrize("rate", [44100, 48000])
@pytest.mark.parametrize("w, h", [(400, 300), (600, 400)])
def test_tick_labels_lie_inside_the_figure(win, rate, w, h):
    tt, ff, Z = mp.label_map(rate)
    for ylog in (0, 1):
        p = qv.QvColormesh(win, 0, 0, w, h, ylog=ylog)
        p.setValue3D(tt, ff, Z)
        assert mp.labels_outside(p.fig, p.ax) == []
    x = np.random.default_rng(2).standard_normal(rate * 2)
    sg = qv.QvSpecgram(win, 0, 0, w, h, "#001122", "#000000", "#ffffff", 1 / rate, x, 2048, 0, 60, "jet")
    assert mp.labels_outside(sg.fig, sg.axes) == []


def test_log_mesh_ignores_a_limit_at_or_below_0(win):
    tt, ff, S = mp.block_map(2048, 2)
    p = qv.QvColormesh(win, 0, 0, 400, 300, ylog=1)
    p.setValue3D(tt, ff, S)
    p.setYlim(0, 4000)
    assert p.ax.get_ylim() == (ff[1] / 2, 4000)  # 0 ignored: that end follows the data
    assert not mp.blank(p.fig, p.ax)
    assert mp.missing_tones(p.fig, p.ax, "bwr", tones=(750, 3000)) == []
    p.reDraw()
    assert p.ax.get_ylim() == (ff[1] / 2, 4000)
    assert mp.missing_tones(p.fig, p.ax, "bwr", tones=(750, 3000)) == []
    with pytest.raises(ValueError, match="QvColormesh.setYlim"):
        p.setYlim(1, 1e308)
    assert (p.x1, p.x2) == (0, 4000)


def same_map(fresh, live):
    """live's limits, colour scale, data limits and picture are fresh's."""
    a, b = fresh.ax, live.ax
    assert (a.get_xlim(), a.get_ylim()) == (b.get_xlim(), b.get_ylim())
    assert a.collections[0].get_clim() == b.collections[0].get_clim()
    assert np.array_equal(a.dataLim.get_points(), b.dataLim.get_points())
    fresh.chart.draw()
    live.chart.draw()
    assert np.array_equal(mp.picture(fresh.fig), mp.picture(live.fig))


@pytest.mark.parametrize("ylog", [0, 1])
def test_a_reused_mesh_draws_the_plain_picture(win, ylog):
    """Maps of one shape one after another reuse the drawn mesh; the picture,
    the limits and the colour scale are those of the same map drawn anew."""
    maps = [mp.block_map(2048, 2, mp.four_tones(RATE, seed=s)) for s in (1, 2, 3)]
    live = qv.QvColormesh(win, 0, 0, 400, 300, ylog=ylog)
    live.setValue3D(*maps[0])
    (first,) = live.ax.collections
    for k, (tt, ff, S) in enumerate(maps[1:], 1):
        live.setValue3D(tt + k, ff, S * (k + 1))
    (mesh,) = live.ax.collections
    assert mesh is first  # reused
    tt, ff, S = maps[2]
    fresh = qv.QvColormesh(win, 0, 0, 400, 300, ylog=ylog)
    fresh.setValue3D(tt + 2, ff, S * 3)

    same_map(fresh, live)
    for p in (live, fresh):  # a limit of the script's own: drawn anew once, then reused
        p.setYlim(100, 9000)
        p.setValue3D(tt + 2, ff, S * 3)
    live.setValue3D(tt + 2, ff, S * 3)
    same_map(fresh, live)


def test_a_reused_specgram_mesh_draws_the_plain_picture(win):
    signals = [mp.four_tones(RATE, seed=s) * (s + 1) for s in (1, 2, 3)]
    live = specgram(win, signals[0], 2048, 400, 300)
    (first,) = live.axes.collections
    live.setPosition(0.5, 0.3)  # a window of its own until the next signal
    for x in signals[1:]:
        live.setValue2DX(1 / RATE, x)
    assert live.axes.collections[0] is first
    fresh = specgram(win, signals[2], 2048, 400, 300)
    assert (fresh.axes.get_xlim(), fresh.axes.get_ylim()) == (live.axes.get_xlim(), live.axes.get_ylim())
    assert fresh.axes.collections[0].get_clim() == live.axes.collections[0].get_clim()
    fresh.chart.draw()
    live.chart.draw()
    assert np.array_equal(mp.picture(fresh.fig), mp.picture(live.fig))


class QuadRenderer(RendererAgg):
    """Agg as the canvas has it, under a type of its own: the peak map is
    drawn as its quads (draw_quad_mesh), the road every other renderer takes."""


def by_quads(fig):
    r = QuadRenderer(int(fig.bbox.width), int(fig.bbox.height), fig.dpi)
    fig.draw(r)
    return np.asarray(r.buffer_rgba())[:, :, :3].astype(int)


RNG = np.random.default_rng(7)
TT, FF, Z = np.arange(31) * 0.016 + 0.016, np.arange(129) * 31.25, RNG.standard_normal((129, 31))
GAPS = Z.copy()
GAPS[5:9, 3:6] = np.nan
# Maps finer and coarser than the screen, clipped, reversed, on a log axis,
# with gaps and see-through colours: the quads' pixels, whichever road.
PEAK_CASES = [
    ("spectrogram", (400, 300), (TT, FF, Z), None),
    ("gaps", (400, 300), (TT, FF, GAPS), None),
    ("odd size", (563, 257), (TT, FF, Z), None),
    ("see-through", (400, 300), (TT, FF, Z), lambda m: m.ax.collections[0].set_alpha(0.45)),
    ("coarse", (400, 300), (np.arange(3.0), np.arange(4.0), RNG.standard_normal((4, 3))), None),
    ("fine", (400, 300), (np.arange(900.0), np.arange(700.0), RNG.standard_normal((700, 900))), None),
    ("zoomed", (400, 300), (TT, FF, Z), lambda m: (m.setXlim(0.1, 0.3), m.setYlim(500, 2500))),
    ("reversed", (400, 300), (TT, FF, Z), lambda m: m.setYlim(4000, 100)),
    ("log", (400, 300), (TT, FF, Z), lambda m: (setattr(m, "ylog", 1), m.reDraw())),
    ("bad colour", (400, 300), (TT, FF, np.ma.masked_greater(Z, 1.5)),
     lambda m: m.ax.collections[0].cmap.set_bad("r", 0.3)),
]


@pytest.mark.parametrize("what, size, data, change", PEAK_CASES, ids=[c[0] for c in PEAK_CASES])
def test_a_peak_map_shows_its_quads_pixels(win, what, size, data, change):
    m = qv.QvColormesh(win, 0, 0, *size)
    m.setValue3D(*data)
    if change:
        change(m)
    m.chart.draw()
    assert np.array_equal(mp.picture(m.fig), by_quads(m.fig))


def test_a_specgram_shows_its_quads_pixels(win):
    p = specgram(win, mp.four_tones(), 4096, 420, 310)
    p.chart.draw()
    assert np.array_equal(mp.picture(p.fig), by_quads(p.fig))


def grid_moved_in_place(m, tt, ff):
    tt *= 2  # the times the chart holds, changed in the array it was given


def data_limits_of_the_script(m, tt, ff):
    m.ax.dataLim.set_points(np.array([[0.0, 0.0], [5.0, 9000.0]]))


# Maps on one grid one after another (the values only change), and what may
# change the grid meanwhile without a new shape.
SAME_GRID = [("values only", None), ("grid moved in place", grid_moved_in_place),
             ("data limits of the script's", data_limits_of_the_script)]


@pytest.mark.parametrize("what, between", SAME_GRID, ids=[c[0] for c in SAME_GRID])
def test_maps_on_one_grid_show_a_fresh_charts_picture(win, what, between):
    tt, ff = TT.copy(), FF.copy()
    live = qv.QvColormesh(win, 0, 0, 400, 300)
    for k in range(4):
        Zk = Z * (k + 1) + k
        Zk[k, :5] = np.nan  # gaps move
        if k == 2 and between:
            between(live, tt, ff)
        live.setValue3D(tt, ff, Zk)
        fresh = qv.QvColormesh(win, 0, 0, 400, 300)
        fresh.setValue3D(tt.copy(), ff.copy(), Zk.copy())
        same_map(fresh, live)
        fresh.chart.get_tk_widget().destroy()
