"""QvPlotFast fills the buffer of its last points again when nothing else
holds it: dataLine must still hold exactly the latest points, the picture
must be the plain one, and points a script kept from an earlier update must
not change."""
import numpy as np
import pytest
from PyQt5.QtGui import QPolygonF
from PyQt5.QtWidgets import QApplication

from ..helpers import assert_same_picture, chart, wave


def series_points(pf):
    return np.array([(p.x(), p.y()) for p in pf.dataLine.pointsVector()])


def polygon_points(poly):
    return np.array([(poly.at(i).x(), poly.at(i).y()) for i in range(poly.count())])


def expected(t, x):
    return np.column_stack([t, x])


# sizes in turn: equal (reused), smaller (reused, cut), larger and much
# smaller (new buffers), then down within the room made (a buffer is reused
# from 32768 points up)
SIZES = (60_000, 60_000, 45_000, 80_000, 300, 60_000, 33_000)


@pytest.mark.parametrize("limits", [{}, {"xlow": 0, "xhigh": 1, "ylow": -1.5, "yhigh": 1.5}])
def test_series_holds_each_update_exactly_as_sizes_change(qv, qwin, limits):
    pf = chart(qv, qwin, 400, **limits)
    reused = []
    for k, n in enumerate(SIZES):
        held = pf.drawLine.held
        t, x = wave(n, k)
        if k % 2:
            pf.setValue2DX(1 / n, x)
            t = np.arange(n) * (1 / n)
        else:
            pf.setValue2D(t, x)
        QApplication.processEvents()
        assert pf.dataLine.count() == n and len(pf.drawPts) == n
        np.testing.assert_array_equal(series_points(pf), expected(t, x))
        reused.append(pf.drawLine.held == held)
        if k in (1, 2, 6):
            assert_same_picture(pf)
    # the buffer was reused where the size allowed, and only there
    assert reused == [False, True, True, False, False, False, True]


@pytest.mark.parametrize("keep", [
    lambda pf: pf.drawPts,                 # the control's own polygon
    lambda pf: QPolygonF(pf.drawPts),      # a copy sharing its points
    lambda pf: pf.dataLine.pointsVector(),  # a list of the series' points
])
def test_points_kept_by_a_script_do_not_change(qv, qwin, keep):
    pf = chart(qv, qwin, 400, xlow=0, xhigh=1, ylow=-1.5, yhigh=1.5)
    n = 40_000
    t, x = wave(n)
    pf.setValue2D(t, x)
    kept = keep(pf)
    t2, x2 = wave(n, 1)
    pf.setValue2D(t2, x2)
    pf.setValue2D(t, x2[::-1].copy())
    got = polygon_points(kept) if isinstance(kept, QPolygonF) else np.array([(p.x(), p.y()) for p in kept])
    np.testing.assert_array_equal(got, expected(t, x))
    np.testing.assert_array_equal(series_points(pf), expected(t, x2[::-1]))
    assert_same_picture(pf)
