"""Qt QvwaterFall fed frame by frame: the frames updated in place (one of
two outlines among them) show the plain redraw's picture."""
import numpy as np

from tests.vexaControlls.test_waterfall_frames import spectra


def picture(p, qapp):
    qapp.processEvents()
    p.chart.draw()
    return np.asarray(p.chart.buffer_rgba()).copy()


def test_frames_update_in_place_with_the_plain_picture(qv, qwin, qapp):
    rng = np.random.default_rng(89)
    ff = np.linspace(0, 24000, 257)
    frames = spectra(rng, 12, 257)
    p = qv.QvwaterFall(qwin, 0, 0, 400, 300)
    q = qv.QvwaterFall(qwin, 0, 310, 400, 300)  # the plain redraw of p's map
    for A in frames[:6]:
        p.addFrame(5, ff, A, 0)
    kept = list(p.ccc[:p.cccM])
    for A in frames[6:]:
        p.addFrame(5, ff, A, 0)
        q.setValue3D(p.tt, p.ff, np.array(p.Z))
        assert np.array_equal(picture(p, qapp), picture(q, qapp))
    assert list(p.ccc[:p.cccM]) == kept  # the frames were updated, not made again
