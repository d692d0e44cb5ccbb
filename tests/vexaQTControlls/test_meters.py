"""The painted knob, rulers, lamp and gauge: shapes through a recording
QPainter bound as the module's QPainter, colours through grab(), drags by
real mouse events, and paints that never escape."""
import math
import textwrap

import pytest
from PyQt5.QtCore import QEvent, QPoint, QRect, Qt
from PyQt5.QtGui import QMouseEvent, QPainter, QPen, QPolygon
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QApplication

from tests.helpers import DEADLINE, qpump

from .conftest import geom


def plain(a):
    if isinstance(a, QPolygon):
        return [(p.x(), p.y()) for p in a]
    if isinstance(a, QRect):
        return (a.x(), a.y(), a.width(), a.height())
    if isinstance(a, (Qt.AlignmentFlag, Qt.Alignment)):
        return int(a)
    return a


@pytest.fixture
def paints(qv, monkeypatch):
    """Binds a recording QPainter as the module's QPainter; one list of
    drawing calls per paint."""
    done = []

    class Calls(list):
        pass

    class Recording(QPainter):
        def __init__(self, device):
            super().__init__(device)
            done.append(Calls())
            done[-1].device = device

        def _keep(self, name, args):
            done[-1].append((name,) + tuple(plain(a) for a in args))

        def setPen(self, pen):
            self._keep("pen", (pen.color().name(), pen.width()) if isinstance(pen, QPen) else ("none",))
            super().setPen(pen)

        def setBrush(self, brush):
            g = brush.gradient()
            self._keep("brush", ([(s, c.name()) for s, c in g.stops()],) if g else (brush.color().name(),))
            super().setBrush(brush)

    for name in ("drawLine", "drawEllipse", "drawRect", "drawArc", "drawText", "drawPolygon"):
        def draw(self, *a, _name=name):
            self._keep(_name, a)
            getattr(QPainter, _name)(self, *a)
        setattr(Recording, name, draw)
    monkeypatch.setattr(qv, "QPainter", Recording)
    return done


def shapes(calls, name):
    return [c[1:] for c in calls if c[0] == name]


def colour(widget, x, y):
    return widget.grab().toImage().pixelColor(x, y)


def drag(widget, *points):
    """Press at the first point, moves with the left button held, release."""
    QTest.mousePress(widget, Qt.LeftButton, Qt.NoModifier, QPoint(*points[0]))
    for x, y in points[1:]:
        ev = QMouseEvent(QEvent.MouseMove, QPoint(x, y), Qt.NoButton, Qt.LeftButton, Qt.NoModifier)
        QApplication.sendEvent(widget, ev)
    QTest.mouseRelease(widget, Qt.LeftButton, Qt.NoModifier, QPoint(*points[-1]))


def pump_until(app, done, ms=DEADLINE * 1000):
    """Runs the Qt event loop until done() (at most ms milliseconds)."""
    import time

    end = time.monotonic() + ms / 1000
    while not done() and time.monotonic() < end:
        qpump(app, 20)


# ---------------------------------------------------------------- painted knob

def test_gknob_dots_ticks_and_disc(qv, qwin, paints):
    k = qv.QvGKnob(qwin, 10, 20, 100, 40)
    assert geom(k) == (10, 20, 100, 100) and (k.w, k.h, k.v, k.vmin, k.vmax, k.state) == (100, 100, 10, 0, 100, False)
    dots = {}
    for v in (0, 50, 100):
        k.setValueSingle(v)
        k.grab()
        dots[v] = shapes(paints[-1], "drawEllipse")[-1]
    assert dots == {0: (23, 64, 12, 12), 50: (44, 15, 12, 12), 100: (64, 64, 12, 12)}
    calls = paints[-1]
    lines = shapes(calls, "drawLine")
    assert len(lines) == 26 and {l[:2] for l in lines} == {(50, 50)}
    assert [l[2:] for l in lines[:7]] == [(85, 85), (99, 49), (85, 14), (50, 0), (14, 14), (0, 49), (14, 85)]
    assert shapes(calls, "pen") == [("#000000", 2), ("#000000", 1), ("none",)]
    assert shapes(calls, "brush") == [([(0.0, "#00aadd"), (1.0, "#004466")],), ("#ee0000",)]
    assert shapes(calls, "drawEllipse")[0] == (8, 8, 84, 84)


def test_gknob_drag_sets_the_value_and_each_release_reports_once(qv, qwin):
    k = qv.QvGKnob(qwin, 0, 0, 100, 100)
    got = []
    k.addCallBackSingle(got.append)
    drag(k, (50, 50), (0, 50))
    assert k.v == pytest.approx(100 / 6) and got == [k.v] and k.state is False
    drag(k, (50, 50), (30, 30), (50, 0))
    assert k.v == pytest.approx(50.017, abs=1e-3) and len(got) == 2
    drag(k, (50, 50), (50, 100))  # the gap below the centre
    drag(k, (0, 100), (0, 100))
    assert k.v == got[-1] == got[-2] == got[-3] and len(got) == 4
    drag(k, (50, 50), (100, 100))
    assert k.v == pytest.approx(99.975, abs=1e-3)
    k.mouseMoveEvent(QMouseEvent(QEvent.MouseMove, QPoint(0, 50), Qt.NoButton, Qt.NoButton, Qt.NoModifier))
    k.setValueSingle(150)  # not clamped, no report
    assert k.v == 150 and len(got) == 5


def test_gknob_follows_resize(qv, qwin, paints):
    k = qv.QvGKnob(qwin, 10, 20, 80, 40)
    assert geom(k) == (10, 20, 80, 80)
    k.resize(2, 1)
    assert geom(k) == (20, 20, 160, 160) and (k.x0, k.y0, k.w, k.h) == (10, 20, 80, 80)
    k.resize(1.25, 1.25)  # side 100: the worked numbers hold again
    k.setValueSingle(50)
    k.grab()
    assert shapes(paints[-1], "drawEllipse") == [(8, 8, 84, 84), (44, 15, 12, 12)]
    drag(k, (50, 50), (0, 50))
    assert k.v == pytest.approx(100 / 6)


@pytest.mark.parametrize("attr, value", [("vmax", 0), ("v", "x"), ("v", float("nan")), ("vmin", None)])
def test_gknob_without_a_place_for_the_value_draws_no_dot(qv, qwin, paints, attr, value):
    k = qv.QvGKnob(qwin, 0, 0, 100, 100)
    setattr(k, attr, value)
    k.grab()
    assert shapes(paints[-1], "drawEllipse") == [(8, 8, 84, 84)] and len(shapes(paints[-1], "drawLine")) == 26


# ---------------------------------------------------------------- rulers

def test_ruler_ticks_labels_track_and_bar(qv, qwin, paints):
    r = qv.QvRuler(qwin, 5, 6, 100, 230)
    assert geom(r) == (5, 6, 100, 230) and r.t1 == ["100", "80", "60", "40", "20", "0"]
    r.grab()
    calls = paints[-1]
    lines = shapes(calls, "drawLine")
    assert lines[:2] == [(35, 15, 25, 15), (65, 15, 75, 15)]
    assert lines[10:12] == [(35, 215, 25, 215), (65, 215, 75, 215)]
    assert lines[12:14] == [(35, 15, 29, 15), (65, 15, 71, 15)] and lines[50] == (35, 205, 29, 205)
    assert lines[-2:] == [(35, 15, 35, 215), (65, 15, 65, 215)] and len(lines) == 54
    texts = shapes(calls, "drawText")
    assert texts[:2] == [(75, 8, 80, 14, int(Qt.AlignLeft), "100"), (-55, 8, 80, 14, int(Qt.AlignRight), "100")]
    assert texts[-1] == (-55, 208, 80, 14, int(Qt.AlignRight), "0")
    assert shapes(calls, "drawRect") == [(0, 0, 100, 230), (40, 15, 20, 200), (40, 175, 20, 40)]
    assert shapes(calls, "pen") == [("#aaaaaa", 2), ("#000000", 1)]
    assert shapes(calls, "brush") == [("#ffffff",), ("#000088",), ("#aa0000",)]
    for v, bar in ((100, (40, 15, 20, 200)), (120, (40, -25, 20, 240)), (0, (40, 215, 20, 0))):
        r.setValueSingle(v)
        r.grab()
        assert shapes(paints[-1], "drawRect")[-1] == bar


def test_ruler_draws_what_it_can(qv, qwin, paints):
    r = qv.QvRuler(qwin, 0, 0, 21, 233, txt="a, b,c,d", mlow=5, mhigh=5)
    r.grab()
    calls = paints[-1]
    assert shapes(calls, "drawRect") == [(0, 0, 21, 233), (0, 15, 20, 203)]  # no bar; the track 203 high
    assert [t[-1] for t in shapes(calls, "drawText")] == ["a", "a", " b", " b", "c", "c", "d", "d"]
    assert shapes(calls, "drawLine")[0] == (-4, 15, -14, 15)  # toward zero
    r.vmax, r.v = 10, "x"
    r.grab()
    assert len(shapes(paints[-1], "drawRect")) == 2


def test_hruler_baseline_ticks_labels_and_pointer(qv, qwin, paints):
    r = qv.QvHRuler(qwin, 0, 0, 230, 90, txt="100,80,60,40,20,0,extra")
    r.grab()
    calls = paints[-1]
    lines = shapes(calls, "drawLine")
    assert lines[0] == (13, 24, 217, 24) and shapes(calls, "pen") == [("#aaaaaa", 2), ("#000000", 6), ("#000000", 1)]
    assert lines[1:7] == [(x, 39, x, 59) for x in range(15, 216, 40)]
    assert lines[7:] == [(x, 39, x, 49) for x in range(15, 206, 10)]
    texts = shapes(calls, "drawText")
    assert texts == [(-25 + 40 * i, 39, 80, 59, int(Qt.AlignCenter), t)
                     for i, t in enumerate(["0", "20", "40", "60", "80", "100"])]
    assert shapes(calls, "drawPolygon") == [([(45, 9), (65, 9), (55, 34)],)]
    assert shapes(calls, "brush")[-1] == ("#aa0000",)
    r.txt = "ignored"
    r.t1 = ["a", "b"]
    r.vmin = r.vmax = 1
    r.grab()
    assert [t[-1] for t in shapes(paints[-1], "drawText")] == ["b", "a"] and not shapes(paints[-1], "drawPolygon")


def test_hruler_follows_its_height(qv, qwin, paints):
    r = qv.QvHRuler(qwin, 0, 0, 230, 60)
    r.grab()
    assert shapes(paints[-1], "drawPolygon") == [([(45, -6), (65, -6), (55, 19)],)]


# ---------------------------------------------------------------- lamp

def test_lamp_states_and_colours(qv, qwin, paints):
    lamp = qv.QvLamp(qwin, 10, 40, 40, 60)
    assert geom(lamp) == (10, 40, 40, 40) and (lamp.w, lamp.h, lamp.lw, lamp.v) == (40, 40, 10, 0)
    lamp.grab()
    assert shapes(paints[-1], "pen") == [("#888888", 10)] and shapes(paints[-1], "drawEllipse") == [(5, 5, 30, 30)]
    assert colour(lamp, 20, 20).name() == "#00aa00" and colour(lamp, 1, 20).name() == "#888888"
    for v, fill in ((1, "#cccc00"), (2, "#cc0000"), (2.0, "#cc0000"), (0, "#00aa00")):
        lamp.setValueSingle(v)
        assert colour(lamp, 20, 20).name() == fill
    for v in (3, -1, "1", None):
        lamp.setValueSingle(v)
        assert colour(lamp, 20, 20).alpha() == 0
    assert not shapes(paints[-1], "drawEllipse")


def test_lamp_placement_and_resize(qv, qwin, paints):
    assert geom(qv.QvLamp(qwin, 10, 40, 40, 60, rx=2, ry=0.5)) == (20, 20, 80, 80)
    lamp = qv.QvLamp(qwin, 0, 0, 40, None)
    lamp.resize(1.5, 3)
    assert geom(lamp) == (0, 0, 60, 60)
    lamp.grab()
    assert shapes(paints[-1], "drawEllipse") == [(5, 5, 50, 50)]


# ---------------------------------------------------------------- gauge

def test_gauge_face_zones_ticks_labels_and_needle(qv, qwin, paints):
    g = qv.QvGauge(qwin, 10, 20, 200, 120)
    assert geom(g) == (10, 20, 200, 200) and (g.w, g.h, g.v) == (200, 200, 40)
    g.setValueSingle(50)
    g.grab()
    calls = paints[-1]
    assert shapes(calls, "drawEllipse") == [(0, 0, 200, 200), (95, 95, 10, 10)]
    assert shapes(calls, "drawArc") == [(12, 12, 176, 176, -960, 960), (12, 12, 176, 176, 0, 1440),
                                        (12, 12, 176, 176, 1440, 2400), (25, 25, 150, 150, -960, 4800)]
    assert [p[0] for p in shapes(calls, "pen")] == ["#444444", "#ff0000", "#cccc00", "#00aa00", "#444444",
                                                    "#444444", "#aa0000"]
    assert [p[1] for p in shapes(calls, "pen")] == [2, 12, 12, 12, 1, 2, 4]
    lines = shapes(calls, "drawLine")
    assert len(lines) == 27 and lines[-1] == (100, 100, 100, 25)  # 50 points up
    assert lines[20:26] == [(136, 162, 142, 173), (171, 99, 184, 99), (135, 37, 142, 26), (64, 37, 57, 26),
                            (28, 99, 15, 99), (63, 162, 57, 173)]
    texts = shapes(calls, "drawText")
    right, left = int(Qt.AlignRight), int(Qt.AlignLeft)
    assert [(t[2], t[3], t[4], t[5]) for t in texts] == [(80, 20, right, "100"), (80, 20, right, "80"),
                                                         (80, 20, right, "60"), (80, 20, left, "40"),
                                                         (80, 20, left, "20"), (80, 20, left, "0")]
    assert [t[:2] for t in texts] == [(51, 157), (86, 94), (55, 42), (64, 42), (33, 94), (68, 157)]


def test_gauge_needle_directions(qv, qwin, paints):
    g = qv.QvGauge(qwin, 0, 0, 200, 200)
    ends = {}
    for v in (0, 40, 80, 100, 120):
        g.setValueSingle(v)
        g.grab()
        ends[v] = shapes(paints[-1], "drawLine")[-1][2:]
    k = 3.14 / 180
    for v, theta in ((0, 150), (40, 30), (80, -90), (100, -150), (120, -210)):
        assert ends[v] == (int(100 - 75 * math.sin(theta * k)), int(100 - 75 * math.cos(theta * k)))
    assert ends[80] == (174, 99) and ends[40] == (62, 35)


@pytest.mark.parametrize("change", [dict(vmax=0), dict(v="x"), dict(v=None), dict(t1=["a", "b"])],
                         ids=["empty range", "text value", "None value", "two labels"])
def test_gauge_draws_what_it_can(qv, qwin, paints, change):
    g = qv.QvGauge(qwin, 0, 0, 200, 200)
    for k, v in change.items():
        setattr(g, k, v)
    g.grab()
    calls = paints[-1]
    needle = "t1" in change
    assert len(shapes(calls, "drawLine")) == 26 + needle
    assert len(shapes(calls, "drawText")) == (2 if needle else 6)
    assert shapes(calls, "drawEllipse")[-1] == (95, 95, 10, 10)  # the hub


def test_gauge_resize_and_colours(qv, qwin):
    g = qv.QvGauge(qwin, 10, 20, 100, 100, st=0, fsize=30, cf1="#000000")
    g.resize(2, 1)
    assert geom(g) == (20, 20, 200, 100)
    g.resize(1, 1)
    assert colour(g, 50, 4).name() == "#ffffff" and colour(g, 1, 1).alpha() == 0
    assert [colour(g, *at).name() for at in ((8, 50), (77, 23), (77, 77))] == ["#00aa00", "#cccc00", "#ff0000"]


# ---------------------------------------------------------------- repaint, resize, no abort

def test_setters_repaint_before_they_return(qv, qwin, qapp, paints):
    meters = [qv.QvGKnob(qwin, 0, 0, 100, 100), qv.QvRuler(qwin, 100, 0, 100, 230),
              qv.QvHRuler(qwin, 200, 0, 230, 90), qv.QvLamp(qwin, 450, 0, 40, 40), qv.QvGauge(qwin, 500, 0, 200, 200)]
    for m in meters:
        m.show()
    pump_until(qapp, lambda: {id(m) for m in meters} <= {id(p.device) for p in paints})  # the first paints
    qpump(qapp, 50)
    for m in meters:
        n = len(paints)
        m.setValueSingle(1)
        assert [p.device for p in paints[n:]] == [m] and m.v == 1


def test_setters_called_by_a_worker_run_on_the_gui_thread(qv, qwin, qapp):
    import threading

    g = qv.QvGauge(qwin, 0, 0, 200, 200)
    s = qv.QvVScale(qwin, 300, 0, 20, 200)
    on = []
    s.addCallBackSingle(lambda v: on.append((v, threading.current_thread() is threading.main_thread())))

    def work():
        for v in range(60, 71):
            g.setValueSingle(v)
            s.setValueSingle(v)
    th = threading.Thread(target=work)
    th.start()
    th.join(10)
    pump_until(qapp, lambda: g.v == 70)
    assert g.v == 70 and s.getValueSingle() == 70
    assert on[-1] == (70, True) and all(main for _, main in on)


PAINTED_CASES = """
    import sys
    from PyQt5.QtWidgets import QApplication, QWidget
    import vexa.vexaQTControlls as qv
    app = QApplication([])
    w = QWidget(); w.resize(600, 400); w.show()
    g = qv.QvGauge(w, 0, 0, 200, 200, mlow=3, mhigh=3)
    g.grab()
    print("empty range painted")
    k = qv.QvGKnob(w, 0, 0, 100, 100, cf=(1, 2))
    k.grab()
    print("bad colour painted")
    k.show(); app.processEvents()
    k.mousePressEvent(None); k.vmin = "x"
    from PyQt5.QtTest import QTest
    from PyQt5.QtCore import Qt, QPoint, QEvent
    from PyQt5.QtGui import QMouseEvent
    app.sendEvent(k, QMouseEvent(QEvent.MouseMove, QPoint(0, 50), Qt.NoButton, Qt.LeftButton, Qt.NoModifier))
    print("survived")
"""


def test_painting_and_dragging_never_abort(snippet):
    rc, out, err = snippet(textwrap.dedent(PAINTED_CASES))
    assert rc == 0, err
    assert "empty range painted" in out and "bad colour painted" in out and "survived" in out
    assert "QColor(" in err and "unsupported operand" in err, err  # raised by the binding: no Python frame


# every control of this file and test_values.py: constructor geometry, the widget placed
CONTROLS = {
    "QvHScale": lambda c: c.ax, "QvVScale": lambda c: c.ax, "QvHSlider": lambda c: c.ax,
    "QvVSlider": lambda c: c.ax, "QvSpinBox": lambda c: c.ax, "QvKnob": lambda c: c.ax,
    "QvGKnob": lambda c: c, "QvRuler": lambda c: c, "QvHRuler": lambda c: c, "QvGauge": lambda c: c,
    "QvLamp": lambda c: c,
}


@pytest.mark.parametrize("name", sorted(CONTROLS))
def test_resize_half_then_double_places_at_twice_the_construction(qv, qwin, name):
    c = getattr(qv, name)(qwin, 11, 21, 61, 61, rx=1.5, ry=1.5)
    widget = CONTROLS[name](c)
    assert geom(widget) == (16, 31, 91, 91) == (c.x0, c.y0, c.w, c.h)
    c.resize(0.5, 0.5)
    c.resize(2, 2)
    assert geom(widget) == (32, 62, 182, 182)
    c.resize(1, 1)
    assert geom(widget) == (16, 31, 91, 91)
