"""Qt controls refuse numbers outside an argument's domain by name, on the
caller's thread, before anything changes: frames per image, a monitor's
width and its trace numbers."""
import threading

import numpy as np
import pytest


@pytest.mark.parametrize("n", [0, -1])
def test_play_shows_at_least_every_frame(qv, qwin, n):
    before = len(qwin.children())
    with pytest.raises(ValueError, match="^QvPlay: nFrame must be a whole number of at least 1, not "):
        qv.QvPlay(qwin, 0, 0, 100, 30, nFrame=n)
    assert len(qwin.children()) == before


def test_monitor_width_and_trace_numbers(qv, qwin):
    m = qv.QvMonitor(qwin, 0, 0, 400, 300)
    label = m.txt2.text()
    for v in (-1, -1e-9, float("nan")):
        with pytest.raises(ValueError, match="^QvMonitor.setXWidth: v must be a number from 0 up, not "):
            m.setXWidth(v)
    assert m.T == 0 and m.txt2.text() == label
    t = np.linspace(0, 1, 11)
    lines = list(m.ax.get_lines())
    for M, exc in ((1.0, TypeError), (True, TypeError), ("1", TypeError), (np.float64(1), TypeError),
                   (-1, IndexError)):
        with pytest.raises(exc, match="^QvMonitor.setValue2DM: M must "):
            m.setValue2DM(M, t, t)
        with pytest.raises(exc, match="^QvMonitor.setValue2DXM: M must "):
            m.setValue2DXM(M, 0.1, t)
    assert list(m.ax.get_lines()) == lines
    m.setValue2DM(np.int32(1), t, t)
    m.setXWidth(0.5)
    assert m.T == 0.5


def test_a_worker_gets_the_monitors_refusal(qv, qwin):
    m = qv.QvMonitor(qwin, 0, 0, 400, 300)
    got = []

    def work():
        for call in (lambda: m.setXWidth(-1), lambda: m.setValue2DM(1.0, [0, 1], [0, 1])):
            try:
                call()
            except Exception as e:
                got.append(type(e))

    th = threading.Thread(target=work)
    th.start()
    th.join(30)
    assert got == [ValueError, TypeError]
    assert m.T == 0
