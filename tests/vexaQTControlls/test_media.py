"""The live sources: the tick counter, the microphone, the recorder and the
media player (fake devices here; real ones in test_media_devices.py)."""
import numpy as np
import pytest

from .conftest import geom
from ..conftest import qpump


# ---------------------------------------------------------------- QvTimer

def run_ticks(qapp, t, n):
    """Lets the real timer tick until the count reaches n."""
    t.callBack1.append(lambda v: t.stop() if v >= n else None)
    for _ in range(200):
        if t.st == 0:
            break
        qpump(qapp, 10)


def test_timer_counts_ticks_from_a_start(qv, qwin, qapp):
    t = qv.QvTimer(qwin, 10, 20, 100, 30, msec=5)
    assert (t.ax.text(), t.st, t.sum, t.tt) == ("0", 0, 0, 5)
    assert t.ax.styleSheet() == "background-color : #00aacc; color: #eeee00;"
    got = []
    t.addCallBackSingle(got.append)
    qpump(qapp, 30)
    assert got == []  # no tick before a start
    t.setValueSingle(0)
    run_ticks(qapp, t, 3)
    assert got == [1, 2, 3] and t.ax.text() == "3" and not t.timer.isActive()
    # a start resets the count, the label keeps the old one until the first tick
    t.setValueSingle(2)
    assert (t.st, t.sum, t.ax.text()) == (1, 0, "3") and t.timer.isActive()
    got.clear()
    run_ticks(qapp, t, 2)
    assert got == [1, 2]


@pytest.mark.parametrize("st, v, after", [
    (0, 0, 1), (1, 0, 1), (0, 1, 0), (1, 1, 0), (0, 2, 1), (1, 2, 0), (1, 2.5, 0),
    (0, -1, 0), (1, -1, 1), (0, 0.5, 0), (1, 0.5, 1), (0, 0.0, 1), (1, True, 0),
])
def test_timer_run_codes(qv, qwin, st, v, after):
    t = qv.QvTimer(qwin, 0, 0, 50, 20, msec=1000)
    if st:
        t.start()
    t.sum = 7
    t.setVSOnOff(v)
    assert t.st == after and t.timer.isActive() == bool(after)
    started = st == 0 and after == 1
    assert t.sum == (0 if started else 7)


def test_timer_geometry_resize_and_sheet(qv, qwin):
    t = qv.QvTimer(qwin, 10, 20, 100, 30)
    t.resize(2, 2)
    assert geom(t.ax) == (20, 40, 200, 60)
    t.resize(1.5, 1.5)
    assert geom(t.ax) == (15, 30, 150, 45)
    t2 = qv.QvTimer(qwin, 10, 20, 100, 30, rx=2, fsize=17)
    assert (t2.x0, t2.w, t2.ax.font().pointSize()) == (20, 200, 17)
    t2.resize(1, 1)
    assert geom(t2.ax) == (20, 20, 200, 30)
    t2.setStyleSheet("color: red;")
    assert t2.ax.styleSheet() == "color: red;"


def test_timer_run_code_from_a_worker_is_handed_over(qv, qwin, qapp):
    import threading

    t = qv.QvTimer(qwin, 0, 0, 50, 20, msec=1000)
    th = threading.Thread(target=lambda: (t.setValueSingle(2), t.setValueSingle(2), t.setValueSingle(2)))
    th.start()
    th.join()
    qpump(qapp, 50)
    assert t.st == 1 and t.timer.isActive()  # three toggles, none merged
    t.stop()
