"""QvPlotFast paints its points with a curve item of its own (drawLine),
reduced to the plot's pixel columns when they outnumber them, while dataLine
keeps them all: the picture against a plain QChartView whose one QLineSeries
holds the same points, painted by Qt Charts alone, after updates, zoom and
resize, for every kind of theme; and the cases where dataLine is painted
itself."""
import numpy as np
import pytest
from PyQt5.QtWidgets import QApplication

from ..helpers import assert_reduced, assert_same_picture, chart, painted, pixels, series_paints, wave
from .conftest import click


@pytest.mark.parametrize("n, w, st, limits", [
    (5_000, 300, 0, {}),
    (100_000, 600, 4, {}),
    (30_000, 400, 5, {"xlow": 0, "xhigh": 1, "ylow": -1, "yhigh": 1}),
    (200_000, 350, 2, {"xlow": 0, "xhigh": 1}),
])
def test_reduced_picture_equals_full_stroke(qv, qwin, n, w, st, limits):
    pf = chart(qv, qwin, w, st=st, **limits)
    t, x = wave(n, n)
    pf.setValue2D(t, x)
    QApplication.processEvents()
    assert_reduced(pf, n)
    if not limits:
        assert (pf.X.min(), pf.X.max(), pf.Y.min(), pf.Y.max()) == (t[0], t[-1], x.min(), x.max())
    assert pf.dataLine.at(n - 1).x() == t[-1] and pf.dataLine.at(n // 2).y() == x[n // 2]
    assert_same_picture(pf)
    pf.setValue2DX(0.5 / n, x[::-1].copy())  # the second update shows the new points
    assert pf.dataLine.at(0).y() == x[-1]
    assert_same_picture(pf)


def test_zoom_resize_and_pen_follow(qv, qwin):
    n = 50_000
    pf = chart(qv, qwin, 400, xlow=0, xhigh=1, ylow=-1, yhigh=1)
    t, x = wave(n)
    pf.setValue2D(t, x)
    before = painted(pf)
    for step in (pf.but3, pf.but3, pf.but1, pf.but4):  # narrower x range: more of the points shown per column
        click(step)
        assert_same_picture(pf)
    assert painted(pf) != before
    pf.reSet()
    pf.resize(1.6, 1.3)
    QApplication.processEvents()
    assert pf.cv.width() == 640
    assert_reduced(pf, n)
    assert painted(pf) > before
    assert_same_picture(pf)
    pf.setLineColor("#ff0000", 3)
    QApplication.processEvents()
    assert np.count_nonzero(np.all(pixels(pf.cv) == (0, 0, 255), axis=2)) > 1000  # BGR: the new red pen
    assert_same_picture(pf)
    click(pf.but6)  # theme 1, solid pen
    assert_same_picture(pf)
    pf.setXlim(0.25, 0.5)
    assert_same_picture(pf)


@pytest.mark.parametrize("case, item", [
    ("descending", False), ("shuffled", False), ("nan", False),
    ("few points", True), ("few shuffled", True),
])
def test_which_line_paints_where_reduction_does_not_apply(qv, qwin, case, item):
    # drawLine paints a few finite points in full; dataLine paints what it cannot stand for
    n = 20_000
    t, x = wave(n)
    if case == "descending":
        t = t[::-1].copy()
    elif case == "shuffled":
        t = np.random.default_rng(1).permutation(t)
    elif case == "nan":
        x[100] = np.nan
    elif case.startswith("few"):
        t, x = t[::100].copy(), x[::100].copy()
        if case == "few shuffled":
            t = np.random.default_rng(1).permutation(t)
    pf = chart(qv, qwin, 400, xlow=0, xhigh=1, ylow=-1, yhigh=1)
    pf.setValue2D(*wave(n, 5))  # a reduced curve first
    assert pf.drawLine.isVisible()
    pf.setValue2D(t, x)
    assert pf.drawLine.isVisible() == item and series_paints(pf) != item
    assert painted(pf) == (len(x) if item else 0)
    assert pf.dataLine.count() == len(x)
    # the points handed over while dataLine was hidden are the ones painted now
    fresh = chart(qv, qwin, 400, xlow=0, xhigh=1, ylow=-1, yhigh=1)
    fresh.setValue2D(t, x)
    assert np.array_equal(pixels(pf.cv), pixels(fresh.cv))
    assert_same_picture(pf)
    click(pf.but3)  # a new range keeps the full stroke, cut at the range where points leave it
    if case == "few points":
        assert pf.drawLine.isVisible() and not series_paints(pf)
        assert 0 < painted(pf) < len(x) and pf.dataLine.count() == len(x)
    else:
        assert pf.drawLine.isVisible() == item and series_paints(pf) != item
    assert_same_picture(pf)


@pytest.mark.parametrize("n", [2048, 40_000])
def test_points_far_outside_the_x_range_are_cut(qv, qwin, n):
    # A line reaching far beyond the plot area costs the chart library memory at every paint.
    t = np.arange(n) * (22050 / n)
    x = 0.4 + 0.3 * np.sin(t / 37)
    pf = chart(qv, qwin, 580, xlow=0, xhigh=2000, ylow=0, yhigh=0.8)
    pf.setValue2D(t, x)
    assert pf.drawLine.isVisible() and not series_paints(pf)
    assert pf.dataLine.count() == n and len(pf.drawPts) == n
    kept = np.array([(p.x(), p.y()) for p in pf.drawLine.pts])
    assert kept[0, 0] == 0 and 2000 < kept[:, 0].max() < 2100
    assert np.allclose(kept[:, 1], 0.4 + 0.3 * np.sin(kept[:, 0] / 37), atol=0.3 * (22050 / n) / 37)
    assert_same_picture(pf)


def test_initial_curve_is_reduced_once_shown(qv, qwin):
    n = 40_000
    t, x = wave(n)
    pf = qv.QvPlotFast(qwin, 0, 0, 400, 300, st=4, xarray=t, yarray=x)
    pf.wdi.show()
    QApplication.processEvents()
    assert_reduced(pf, n)
    assert_same_picture(pf)


def test_script_listening_to_dataLine_hears_every_update(qv, qwin):
    n = 30_000
    pf = chart(qv, qwin, 400, xlow=0, xhigh=1, ylow=-1, yhigh=1)
    pf.setValue2D(*wave(n))
    heard = []
    pf.dataLine.pointsReplaced.connect(lambda: heard.append(pf.dataLine.count()))
    pf.setValue2D(*wave(n, 1))
    pf.setValue2DX(1 / 500, wave(500)[1])  # painted in full
    assert heard == [n, 500]
    assert_same_picture(pf)


def column_reference(pf, t, x):
    """The kept points computed plainly: per half-pixel column of the plot
    area, its first, lowest, highest and last point (first of equals), in
    order, without repeats."""
    area = pf.ct.plotArea()
    left, w = area.left(), area.width()
    span = pf.X.max() - pf.X.min()
    k = 2 * w / span
    a = 2 * (left - np.floor(left)) - pf.X.min() * k
    cols = 2 * (np.ceil(left + w) - np.floor(left))
    col = np.floor(np.clip(a + k * t, -4.0, cols + 4 - 1))
    starts = np.flatnonzero(np.r_[True, col[1:] != col[:-1]])
    ends = np.r_[starts[1:], len(t)]
    keep = []
    for s, e in zip(starts, ends):
        lo, hi = s + np.argmin(x[s:e]), s + np.argmax(x[s:e])
        for i in (s, min(lo, hi), max(lo, hi), e - 1):
            if not keep or (t[keep[-1]], x[keep[-1]]) != (t[i], x[i]):
                keep.append(i)
    return np.column_stack([t[keep], x[keep]])


@pytest.mark.parametrize("n, step", [(100_003, 1), (60_000, 4)])
def test_reduction_keeps_first_lowest_highest_last_of_each_column(qv, qwin, n, step):
    pf = chart(qv, qwin, 400, xlow=0, xhigh=1, ylow=-1.5, yhigh=1.5)
    t, x = wave(n, n)
    x = np.round(x * 4) / 4  # ties within columns
    x[n // 3:n // 3 + 5000] = 0.5  # a plateau over several columns
    t = np.repeat(t[::step], step)[:n]  # runs of equal t
    pf.setValue2D(t, x)
    QApplication.processEvents()
    poly = pf.drawLine.pts
    got = np.array([(poly.at(i).x(), poly.at(i).y()) for i in range(poly.count())])
    np.testing.assert_array_equal(got, column_reference(pf, t, x))
