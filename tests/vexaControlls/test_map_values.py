"""Tk map displays read back from their pictures whatever their values and
limits: a silent (-inf) or +inf bin is a gap as a masked one, a NaN sample
leaves the spectrogram's tones, rows at the edges show when the axes reach
past the map, ranges beyond the floats are refused, a script's own layout
stays, the zoom keeps the map's time span and margins narrow again."""
import tkinter.simpledialog
import warnings

import numpy as np
import pytest

import vexa.vexaControlls as qv
from tests import map_peaks as mp

RATE = mp.RATE


def waterfall(win):
    return qv.QvwaterFall(win, 0, 0, 400, 300)


def drawn(p, fig):
    fig.canvas.draw()
    return mp.picture(fig)


def fed(win, road, bad):
    return mp.fed_waterfall(waterfall(win), road, bad)


@pytest.mark.parametrize("road", ["setValue3D", "addFrame"])
@pytest.mark.parametrize("bad", [-np.inf, np.inf])
def test_a_waterfall_draws_an_infinite_bin_as_a_gap(win, road, bad):
    gap = fed(win, road, np.nan)  # a masked value's picture: the outline breaks there
    p = fed(win, road, bad)
    assert not mp.blank(gap.fig, gap.ax)
    assert np.array_equal(drawn(p, p.fig), drawn(gap, gap.fig))
    assert p.ax.get_ylim() == gap.ax.get_ylim()


def test_a_waterfall_of_no_finite_value_draws_nothing(win):
    p = waterfall(win)
    tt, ff, Z = mp.waterfall_map()
    p.setValue3D(tt, ff, np.full_like(Z, -np.inf))
    assert all(len(c.get_paths()) == 0 for c in p.ccc[:p.cccM])
    p.chart.draw()
    assert mp.blank(p.fig, p.ax)
    p.setValue3D(tt, ff, Z)  # and the next map is drawn as on a fresh chart
    fresh = waterfall(win)
    fresh.setValue3D(tt, ff, Z)
    assert np.array_equal(drawn(p, p.fig), drawn(fresh, fresh.fig))


def specgram(win, x, nfft=2048, w=600, h=400):
    return qv.QvSpecgram(win, 0, 0, w, h, "#001122", "#000000", "#ffffff", 1 / RATE, x, nfft, 0, 60, "jet")


@pytest.mark.parametrize("bad", [np.nan, np.inf])
def test_a_bad_sample_leaves_the_spectrogram_its_tones(win, bad):
    x = mp.four_tones(RATE)
    x[1000] = bad  # in the first segment of 2048 samples
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        p = specgram(win, x)
        p.chart.draw()
    low, high = p.axes.collections[0].get_clim()
    assert np.isfinite([low, high]).all() and high - low == pytest.approx(60)
    assert mp.missing_tones(p.fig, p.axes, "jet", skip=[(0, 2048 / RATE)]) == []


def test_a_spectrogram_of_no_finite_sample_draws_nothing(win):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        p = specgram(win, np.full(8192, np.nan))
        p.chart.draw()
    assert mp.blank(p.fig, p.axes)


def nyquist(n=RATE):
    """A tone at Nyquist over faint noise (the spectrogram takes a segment's
    mean away, so its 0 Hz row holds no offset)."""
    return 0.4 * np.cos(np.pi * np.arange(n)) + 1e-4 * np.random.default_rng(3).standard_normal(n)


def test_rows_at_the_edges_show_when_the_axes_reach_past_the_map(win, tkpump):
    tt, ff, Z = mp.edge_map()
    m = qv.QvColormesh(win, 0, 0, 400, 300)
    m.setValue3D(tt, ff, Z)
    m.setYlim(-2000, 26000)
    m.chart.draw()
    assert mp.missing_tones(m.fig, m.ax, "bwr", tones=(0, RATE / 2)) == []
    p = specgram(win, nyquist(), 4096)
    p.setYLim(-2000, 26000)
    assert mp.missing_tones(p.fig, p.axes, "jet", tones=(RATE / 2,)) == []
    p.yPress(None)  # zoomed out and shifted by the strip
    p.downDown11(None)
    p.upDown12(None)
    assert p.axes.get_ylim()[0] < 0 and p.axes.get_ylim()[1] > RATE / 2
    assert mp.missing_tones(p.fig, p.axes, "jet", tones=(RATE / 2,)) == []


def test_a_range_beyond_the_floats_is_refused_and_the_next_map_drawn(win):
    tt, ff, S = mp.block_map(2048, 2)
    m = qv.QvColormesh(win, 0, 0, 400, 300)
    m.setValue3D(tt, ff, S)
    m.setYlim(100, 16000)
    for call, args in (("setYlim", (1e308, -1e308)), ("setXlim", (-1e308, 10 ** 400)), ("setYlim", (0, 1.7e308))):
        with pytest.raises(ValueError, match=r"^QvColormesh\.%s: " % call):
            getattr(m, call)(*args)
    assert (m.t1, m.t2, m.x1, m.x2) == (0, 0, 100, 16000)
    m.setValue3D(tt, ff, S)
    m.chart.draw()
    assert m.ax.get_ylim() == (100, 16000)
    assert mp.missing_tones(m.fig, m.ax, "bwr") == []
    p = specgram(win, mp.four_tones(RATE))
    with pytest.raises(ValueError, match=r"^QvSpecgram\.setYLim: "):
        p.setYLim(1e308, -1e308)
    assert mp.missing_tones(p.fig, p.axes, "jet") == []


def test_a_scripts_layout_and_colour_bar_survive_later_maps(win):
    m = qv.QvColormesh(win, 0, 0, 500, 300)
    mp.check_script_layout(m, m.chart.draw)


def test_the_frequency_zoom_leaves_the_time_axis_as_the_map_spans_it(win):
    p = specgram(win, mp.four_tones(RATE), 4096)
    (mesh,) = p.axes.collections
    span = (mesh.get_coordinates()[0, 0, 0], mesh.get_coordinates()[0, -1, 0])
    assert p.axes.get_xlim() == pytest.approx(span) and (p.x1, p.x2) == pytest.approx(span)
    p.yPress(None)
    for press in (p.upDown11, p.downDown12, p.resetDown1):
        press(None)
        assert p.axes.get_xlim() == pytest.approx(span)
    assert mp.missing_tones(p.fig, p.axes, "jet") == []


def test_margins_follow_the_labels_both_ways(win, tkpump):
    small = (np.arange(5.0), np.arange(6.0), np.random.default_rng(2).random((6, 5)))
    fresh = qv.QvColormesh(win, 0, 0, 400, 300)
    fresh.setValue3D(*small)
    fresh.chart.draw()
    m = qv.QvColormesh(win, 0, 0, 400, 300)
    m.setValue3D(*mp.label_map(RATE))  # 5-digit labels widen the left margin
    m.chart.draw()
    assert m.ax.get_position().x0 > fresh.ax.get_position().x0
    m.setValue3D(*small)
    m.chart.draw()
    assert m.ax.get_position().bounds == fresh.ax.get_position().bounds
    for p in (m, fresh):  # the same after a resize
        p.resize(1.2, 1.1)
    tkpump(50)
    for p in (m, fresh):
        p.chart.draw()
    assert m.ax.get_position().bounds == fresh.ax.get_position().bounds
    assert np.array_equal(mp.picture(m.fig), mp.picture(fresh.fig))


def test_a_range_typed_before_the_first_map_is_kept_as_setYlim_keeps_it(win, monkeypatch):
    tt, ff, S = mp.block_map(2048, 2)
    offered = []

    def answer(title, prompt, initialvalue=None):
        offered.append(initialvalue)
        return "100, 5000"

    monkeypatch.setattr(tkinter.simpledialog, "askstring", answer)
    typed = qv.QvColormesh(win, 0, 0, 400, 300)
    typed.setY(None)
    called = qv.QvColormesh(win, 0, 0, 400, 300)
    called.setYlim(100, 5000)
    for p in (typed, called):
        p.setValue3D(tt, ff, S)
        p.chart.draw()
    assert offered == ["0,  0"] and (typed.x1, typed.x2) == (100.0, 5000.0)
    assert typed.ax.get_ylim() == called.ax.get_ylim() == (100, 5000)
    assert np.array_equal(mp.picture(typed.fig), mp.picture(called.fig))
