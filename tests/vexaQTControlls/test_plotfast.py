"""QvPlotFast: buttons, zoom, themes, automatic and fixed limits, the
data setters over arrays and lists, and calls from a worker."""
import math

import numpy as np
import pytest
from PyQt5.QtCore import QPointF
from PyQt5.QtGui import QColor

from .conftest import click, geom, pos

BUTTONS = ("but1", "but2", "but5", "but3", "but4", "but6")


def points(pf):
    return [(p.x(), p.y()) for p in pf.dataLine.pointsVector()]


def yr(pf):
    return (pf.Y.min(), pf.Y.max())


def xr(pf):
    return (pf.X.min(), pf.X.max())


def test_defaults_buttons_and_resize(qv, qwin):
    pf = qv.QvPlotFast(qwin, 10, 20, 300, 200)
    assert pf.dataLine.count() == 0 and (pf.fx, pf.fy, pf.st) == (1, 1, 0)
    assert [pf.__dict__[b].text() for b in BUTTONS] == ["\u25b2", "\u25bc", "\u21ba", "\u25c4", "\u25ba", "#"]
    assert [pos(getattr(pf, b)) for b in BUTTONS] == [(274, 48), (274, 70), (274, 100), (274, 130), (274, 152),
                                                      (22, 32)]
    assert {(getattr(pf, b).width(), getattr(pf, b).height()) for b in BUTTONS} == {(20, 20)}
    assert geom(pf.wdi) == (10, 20, 300, 200) and not pf.ct.legend().isVisible()
    pen = pf.dataLine.pen()
    assert pen.color().name() == "#00ff00" and pen.width() == 2
    assert pf.X.gridLineColor().name() == "#005577" and pf.Y.labelsColor().name() == "#ffffff"
    pf.resize(2, 2)
    assert geom(pf.wdi) == (20, 40, 600, 400)
    assert [pos(getattr(pf, b)) for b in BUTTONS] == [(584, 168), (584, 190), (584, 220), (584, 250), (584, 272),
                                                      (32, 52)]
    pf.resize(1, 1)
    assert pos(pf.but1) == (274, 48) and pos(pf.but6) == (22, 32)
    assert pos(qv.QvPlotFast(qwin, 0, 0, 300, 201).but1)[1] == 28


def test_zoom_buttons_and_reset(qv, qwin):
    pf = qv.QvPlotFast(qwin, 10, 20, 300, 200, ylow=-1, yhigh=1, xlow=0, xhigh=10)
    click(pf.but1)
    click(pf.but1)
    assert yr(pf) == pytest.approx((-0.64, 0.64))
    click(pf.but2)
    assert yr(pf) == pytest.approx((-0.8, 0.8))
    click(pf.but3)
    assert xr(pf) == pytest.approx((0, 8))
    click(pf.but5)
    assert yr(pf) == (-1, 1) and xr(pf) == (0, 10) and (pf.fx, pf.fy) == (1, 1)
    click(pf.but3)
    pf.setXlim(0, 10)
    assert xr(pf) == (0, 10)
    click(pf.but3)
    assert xr(pf) == pytest.approx((0, 6.4))


def stops(pf):
    g = pf.dataLine.pen().brush().gradient()
    return None if g is None else [(round(p, 2), c.name()) for p, c in g.stops()]


GRADIENT = [(0.0, "#00ff00"), (0.35, "#ffff00"), (0.7, "#ff00ff"), (1.0, "#ff0000")]


def test_themes_and_gradient(qv, qwin):
    pf = qv.QvPlotFast(qwin, 10, 20, 300, 200, st=9)
    assert pf.st == 4 and stops(pf) == GRADIENT and pf.aaa.finalStop().x() == 300
    click(pf.but6)
    assert pf.st == 5 and stops(pf) == GRADIENT and pf.but1.styleSheet() == "background-color :#333333; color:#ffffff"
    click(pf.but6)
    assert pf.st == 0 and stops(pf) is None and pf.dataLine.pen().color().name() == "#00ff00"
    pf.setStyle(4)  # stored st 0: colours of theme 4, solid pen
    assert stops(pf) is None and pf.X.gridLineColor().name() == "#005577"
    other = qv.QvPlotFast(qwin, 10, 20, 300, 200, st=-1)
    assert other.X.gridLineColor().name() == "#888888" and stops(other) is None
    click(other.but6)
    assert other.st == 0
    pf.setGridColor("#123456")
    pf.setLabelColor("#654321")
    pf.setbgColor("#111111")
    pf.setfontSize(15)
    assert (pf.Y.gridLineColor().name(), pf.X.labelsColor().name(), pf.ct.backgroundBrush().color().name(),
            pf.Y.labelsFont().pointSize()) == ("#123456", "#654321", "#111111", 15)


def test_automatic_and_fixed_limits(qv, qwin):
    pf = qv.QvPlotFast(qwin, 10, 20, 300, 200)
    pf.setValue2DX(0.5, np.arange(5.0) * 2)
    assert points(pf) == [(0, 0), (0.5, 2), (1.0, 4), (1.5, 6), (2.0, 8)] and xr(pf) == (0, 2) and yr(pf) == (0, 8)
    pf.setXlim(1, 3)
    pf.setValue2D(np.array([0.0, 1, 2]), np.array([[5.0, 9], [7, 9], [6, 9]]))
    assert points(pf) == [(0, 5), (1, 7), (2, 6)] and xr(pf) == (1, 3) and yr(pf) == (5, 7)
    pf.setXlim(5, 5)  # automatic again, at the next update
    assert xr(pf) == (1, 3)
    pf.setValue2D(np.array([4.0]), np.array([2.0]))  # no zero-width range: widened by a tenth
    assert xr(pf) == pytest.approx((3.6, 4.4)) and yr(pf) == pytest.approx((1.8, 2.2))
    pf2 = qv.QvPlotFast(qwin, 0, 0, 100, 100, xarray=[1, 2, 3], yarray=np.array([3.0, 1, 2]))
    assert points(pf2) == [(1, 3), (2, 1), (3, 2)] and xr(pf2) == (1, 3) and yr(pf2) == (1, 3)



def test_setValue2DX_positions_are_arange_times_dx(qv, qwin):
    # the step path builds no array; its points equal those of arange(n) * dx exactly
    n, dx = 30_001, 0.1
    x = np.random.default_rng(3).standard_normal((n, 2))
    pf = qv.QvPlotFast(qwin, 0, 0, 300, 200)
    pf.setValue2DX(dx, x)
    ref = qv.QvPlotFast(qwin, 0, 0, 300, 200)
    ref.setValue2D(np.arange(n) * dx, x[:, 0].copy())
    assert points(pf) == points(ref) and xr(pf) == xr(ref) and yr(pf) == yr(ref)
    seen = []

    class Own(qv.QvPlotFast):  # an own setValue2D still gets the abscissas
        def setValue2D(self, t, x):
            seen.append(t)
            super().setValue2D(t, x)
    Own(qwin, 0, 0, 300, 200).setValue2DX(0.5, np.arange(3.0))
    assert len(seen) == 1 and list(seen[0]) == [0, 0.5, 1.0]

CURVES = {
    "plain": np.array([0.5, -2.0, 3.0, 1.0]),
    "nan first": np.array([np.nan, 1.0, -1.0, 2.0]),
    "nan inside": np.array([1.0, np.nan, -1.0, 2.0]),
    "signed zeros": np.array([0.0, -0.0, 0.0]),
    "signed zero low, long": np.array([1.0, -0.0, 2.0, 3.0, 0.0, 5.0, 6.0, 7.0, 8.0]),
    "signed zero high, long": np.array([-1.0, 0.0, -2.0, -3.0, -0.0, -5.0, -6.0, -7.0, -8.0]),
    "nan inside, long": np.array([1.0, np.nan, 3.0, -2.0, np.nan, 0.5, 7.0, -1.0, 2.0, np.nan]),
    "float32": np.array([1.5, -2.5, 0.25], np.float32),
    "ints": np.array([3, -7, 2]),
}


@pytest.mark.parametrize("name", sorted(CURVES))
def test_lists_of_numbers_give_the_array_curve(qv, qwin, name):
    x = CURVES[name]
    t = np.linspace(0, 1, len(x))
    fast = qv.QvPlotFast(qwin, 0, 0, 300, 200)
    slow = qv.QvPlotFast(qwin, 0, 0, 300, 200)
    fast.setValue2D(t, x)
    slow.setValue2D(list(t), x.tolist())  # Python's numbers
    fp, sp = points(fast), points(slow)
    assert len(fp) == len(x) and str(fp) == str(sp)
    assert str(yr(fast)) == str(yr(slow)) and xr(fast) == xr(slow)
    v = x[np.isfinite(x)].astype(float)
    lo, hi = v.min(), v.max()
    d = 0.1 * abs(lo) or 0.05  # a flat range widened
    assert yr(fast) == pytest.approx((lo, hi) if lo < hi else (lo - d, hi + d))


@pytest.mark.parametrize("t, x, exc", [
    (np.arange(2.0), np.arange(3.0), IndexError),
    (np.arange(3.0), 5, TypeError),
    (np.arange(3.0), ["1.0", "2.0", "3.0"], TypeError),
    (np.arange(3.0), np.zeros((3, 2, 2)), ValueError),
])
def test_errors_keep_the_old_points(qv, qwin, t, x, exc):
    pf = qv.QvPlotFast(qwin, 0, 0, 300, 200)
    pf.setValue2D(np.arange(2.0), np.array([1.0, 2.0]))
    with pytest.raises(exc):
        pf.setValue2D(t, x)
    assert points(pf) == [(0, 1), (1, 2)]


def test_fed_from_a_worker_thread(snippet):
    code = """
        import threading, numpy as np
        from PyQt5.QtWidgets import QApplication, QWidget
        from tests.helpers import qpump, wait_until
        import vexa.vexaQTControlls as qv
        app = QApplication([])
        w = QWidget(); w.resize(400, 300); w.show()
        pf = qv.QvPlotFast(w, 0, 0, 400, 300)
        def feed():
            for k in range(200):
                pf.setValue2DX(0.001, np.sin(np.arange(4096) * 0.01 * (k + 1)))
            pf.setYlim(-2, 2)
        th = threading.Thread(target=feed); th.start(); th.join(60)
        wait_until(lambda: pf.Y.max() == 2.0 and pf.dataLine.count() == 4096, lambda: qpump(app, 20))
        print("points", pf.dataLine.count(), pf.dataLine.at(4095).x(), pf.Y.min(), pf.Y.max())
    """
    rc, out, err = snippet(code)
    assert rc == 0, err
    assert "points 4096 4.095 -2.0 2.0" in out
    assert "QObject" not in err and "thread" not in err.lower(), err
