"""The Qt colour mesh read back from its picture: every full-scale cell shows
where a map is finer than the screen, one segment is a map, labels lie inside
the figure, and a log axis ignores a limit at or below 0."""
import numpy as np
import pytest

from tests import map_peaks as mp

RATE = mp.RATE


def drawn(p, qapp):
    qapp.processEvents()
    p.fig.canvas.draw()
    return p


@pytest.mark.parametrize("nfft, mt, ylog", [(2048, 0, 0), (2048, 2, 0), (8192, 0, 0), (8192, 2, 0), (8192, 2, 1)])
def test_colormesh_shows_every_tone_at_its_row(qv, qwin, qapp, nfft, mt, ylog):
    tt, ff, S = mp.block_map(nfft, mt)
    keep = S.copy()
    p = qv.QvColormesh(qwin, 0, 0, 400, 300, ylog=ylog)
    p.setValue3D(tt, ff, S)
    assert p.Z is S and np.array_equal(S, keep)
    assert mp.missing_tones(drawn(p, qapp).fig, p.ax, "bwr") == []
    # zoomed to a band and resized: the peaks follow the screen
    p.setYlim(100, 16000)
    p.resize(0.8, 0.7)
    assert mp.missing_tones(drawn(p, qapp).fig, p.ax, "bwr") == []


def test_one_segment_is_a_map(qv, qwin, qapp):
    tt, ff, S = mp.block_map(4096, 2, mp.four_tones(4096), overlap=0)
    assert S.shape == (2049, 1)
    for ylog, ylim in ((0, (-ff[1] / 2, RATE / 2 + ff[1] / 2)), (1, (ff[1] / 2, RATE / 2 + ff[1] / 2))):
        p = qv.QvColormesh(qwin, 0, 0, 400, 300, ylog=ylog)
        p.setValue3D(tt, ff, S)
        assert p.ax.get_xlim() == (0, 4096 / RATE) and p.ax.get_ylim() == ylim
        assert mp.missing_tones(drawn(p, qapp).fig, p.ax, "bwr") == []


@pytest.mark.parametrize("rate", [44100, 48000])
@pytest.mark.parametrize("w, h", [(400, 300), (600, 400)])
def test_tick_labels_lie_inside_the_figure(qv, qwin, qapp, rate, w, h):
    tt, ff, Z = mp.label_map(rate)
    for ylog in (0, 1):
        p = qv.QvColormesh(qwin, 0, 0, w, h, ylog=ylog)
        p.setValue3D(tt, ff, Z)
        qapp.processEvents()
        assert mp.labels_outside(p.fig, p.ax) == []


def test_log_mesh_ignores_a_limit_at_or_below_0(qv, qwin, qapp):
    tt, ff, S = mp.block_map(2048, 2)
    p = qv.QvColormesh(qwin, 0, 0, 400, 300, ylog=1)
    p.setValue3D(tt, ff, S)
    p.setYlim(0, 4000)
    assert p.ax.get_ylim() == (ff[1] / 2, 4000)
    drawn(p, qapp)
    assert not mp.blank(p.fig, p.ax)
    assert mp.missing_tones(p.fig, p.ax, "bwr", tones=(750, 3000)) == []
    p.reDraw()
    assert p.ax.get_ylim() == (ff[1] / 2, 4000)
    with pytest.raises(ValueError, match="QvColormesh.setYlim"):
        p.setYlim(1, 1e308)
    assert (p.x1, p.x2) == (0, 4000)
