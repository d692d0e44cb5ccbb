"""What a script does to QvPlotFast's series dataLine and its axes X and Y
shows as Qt Charts shows it: the picture against a plain QChartView with one
QLineSeries in the same final state, after the script's change and after the
chart's own next update."""
import numpy as np
import pytest
from PyQt5.QtCore import QEvent, QPointF, Qt
from PyQt5.QtGui import QColor, QPainter, QPen
from PyQt5.QtWidgets import QApplication

from ..helpers import assert_same_picture, chart, series_paints, wave


def new_points(k):
    t = np.linspace(0.1, 0.9, k)
    return [QPointF(a, 0.8 * np.cos(9 * a)) for a in t]


EDITS = {
    "clear": lambda pf: pf.dataLine.clear(),
    "replace": lambda pf: pf.dataLine.replace(new_points(200)),
    "append": lambda pf: [pf.dataLine.append(p) for p in new_points(40)],
    "removePoints": lambda pf: pf.dataLine.removePoints(0, pf.dataLine.count() // 2),
}


def fed(qv, qwin, n):
    """A shown chart with fixed limits after one update of n points, painted by its own curve item."""
    pf = chart(qv, qwin, 400, xlow=0, xhigh=1, ylow=-1, yhigh=1)
    pf.setValue2D(*wave(n))
    QApplication.processEvents()
    assert pf.drawLine.isVisible() and not series_paints(pf)
    return pf


@pytest.mark.parametrize("n", [300, 50_000])
@pytest.mark.parametrize("edit", sorted(EDITS))
def test_points_a_script_sets_on_dataLine_are_shown(qv, qwin, n, edit):
    pf = fed(qv, qwin, n)
    EDITS[edit](pf)
    assert_same_picture(pf)
    pf.setValue2D(*wave(n, 1))  # the chart's own next update paints its own points again
    assert pf.drawLine.isVisible() and pf.dataLine.count() == n
    assert_same_picture(pf)


SETTINGS = {
    "hidden": (lambda pf: pf.dataLine.setVisible(False), lambda pf: pf.dataLine.setVisible(True)),
    "points visible": (lambda pf: pf.dataLine.setPointsVisible(True), lambda pf: pf.dataLine.setPointsVisible(False)),
    "opacity": (lambda pf: pf.dataLine.setOpacity(0.3), lambda pf: pf.dataLine.setOpacity(1.0)),
    "X reversed": (lambda pf: pf.X.setReverse(True), lambda pf: pf.X.setReverse(False)),
    "Y reversed": (lambda pf: pf.Y.setReverse(True), lambda pf: pf.Y.setReverse(False)),
    "dashed pen": (lambda pf: pf.dataLine.setPen(QPen(QColor("#ffff00"), 2, Qt.DashLine)),
                   lambda pf: pf.setLineColor("#ffff00", 2)),
    "translucent pen": (lambda pf: pf.dataLine.setPen(QPen(QColor(255, 0, 0, 60), 2)),
                        lambda pf: pf.setLineColor("#ffff00", 2)),
    "half-pixel pen": (lambda pf: pf.dataLine.setPen(QPen(QColor("#ffff00"), 0.5)),
                       lambda pf: pf.setLineColor("#ffff00", 2)),
    "antialiased view": (lambda pf: pf.cv.setRenderHint(QPainter.Antialiasing),
                         lambda pf: pf.cv.setRenderHint(QPainter.Antialiasing, False)),
}


@pytest.mark.parametrize("n", [300, 20_000])
@pytest.mark.parametrize("setting", sorted(SETTINGS))
def test_settings_a_script_gives_dataLine_and_the_axes_are_shown(qv, qwin, n, setting):
    pf = fed(qv, qwin, n)
    change, undo = SETTINGS[setting]
    change(pf)
    assert_same_picture(pf)
    pf.setValue2D(*wave(n, 1))  # updates keep the script's setting
    assert_same_picture(pf)
    pf.setValue2DX(1 / n, wave(n, 2)[1])
    assert_same_picture(pf)
    assert pf.dataLine.count() == n
    undo(pf)  # back to the chart's own settings: its curve item paints again
    assert_same_picture(pf)
    pf.setValue2D(*wave(n, 3))
    assert pf.drawLine.isVisible() and not series_paints(pf)
    assert_same_picture(pf)


def test_series_state_is_the_scripts(qv, qwin):
    # the curve item stands for dataLine without changing what a script reads of it
    pf = chart(qv, qwin, 400)
    pf.setValue2D(*wave(20_000))
    assert pf.drawLine.isVisible()
    assert pf.dataLine.isVisible() and pf.dataLine.opacity() == 1 and not pf.dataLine.pointsVisible()
    heard = []
    pf.dataLine.visibleChanged.connect(lambda: heard.append("visible"))
    pf.setValue2D(*wave(20_000, 1))
    pf.dataLine.setPointsVisible(True)
    pf.setValue2D(*wave(300, 1))
    assert heard == []


def test_series_removed_from_and_added_to_the_chart(qv, qwin):
    pf = fed(qv, qwin, 20_000)
    pf.ct.removeSeries(pf.dataLine)
    assert_same_picture(pf)
    pf.setValue2D(*wave(20_000, 1))
    assert not pf.drawLine.isVisible()
    assert_same_picture(pf)
    pf.ct.addSeries(pf.dataLine)  # a new line item, beside the old one until the event loop deletes that
    pf.dataLine.attachAxis(pf.X)
    pf.dataLine.attachAxis(pf.Y)
    assert_same_picture(pf)
    pf.setValue2D(*wave(20_000, 2))
    assert_same_picture(pf)
    QApplication.sendPostedEvents(None, QEvent.DeferredDelete)
    pf.setValue2D(*wave(20_000, 3))
    assert pf.drawLine.isVisible()
    assert_same_picture(pf)


LINKS = {
    "range": lambda a, b: b.X.setRange(a.X.min() / 4, a.X.max() / 4),
    "zoom": lambda a, b: b.leftDown(),
    "update": lambda a, b: b.setValue2D(*wave(20_000, 5)),
}


@pytest.mark.parametrize("link", sorted(LINKS))
def test_charts_a_script_links_keep_their_own_update(qv, qwin, link):
    # a slot on A's x axis changes B while A's own update sets A's range
    a = chart(qv, qwin, 400)
    b = fed(qv, qwin, 20_000)
    a.X.rangeChanged.connect(lambda *_: LINKS[link](a, b))
    t, x = wave(30_000, 4)
    a.setValue2D(2 * t, x)
    QApplication.processEvents()
    assert (a.X.min(), a.X.max()) == (0, 2 * t[-1])
    for pf in (a, b):
        assert pf.drawLine.isVisible() and not series_paints(pf)
        assert_same_picture(pf)
    a.setValue2D(3 * t, x[::-1].copy())
    for pf in (a, b):
        assert_same_picture(pf)


class Unordered:
    def __eq__(self, other):
        raise ArithmeticError("no order")


def test_a_failed_update_leaves_the_chart_following_its_axes(qv, qwin):
    pf = fed(qv, qwin, 20_000)
    pf.x1 = Unordered()  # the update fails inside, while it holds the chart's slots back
    with pytest.raises(ArithmeticError):
        pf.setValue2D(*wave(20_000, 1))
    pf.x1 = -1
    pf.X.setRange(0.2, 0.6)
    assert pf.drawLine.isVisible()
    assert_same_picture(pf)
