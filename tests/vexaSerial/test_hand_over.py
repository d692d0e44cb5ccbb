"""A board in block mode feeding a chart from the driver's poll thread: the
driver writes each block into the same channel arrays, in place, and hands
them to its callbacks; the chart (Tk and Qt QvPlotFast, whose setters hand
a worker's call to the GUI thread) must show each block as it was."""
import time

import numpy as np
import pytest

from tests.helpers import DEADLINE, pump, qpump

from .board import Board

N = 64  # samples of a block


class UniformBlocks(Board):
    """Streams blocks of N text lines without end, every sample of block b
    equal to b: 8 lines a tick, then a pause of 25 ms (more than two polls)
    before the next block."""

    def __init__(self):
        self.next_at = 0.0
        super().__init__(per_tick=8)

    def _produce(self):
        now = time.monotonic()
        if self.sent % N == 0 and now < self.next_at:
            return
        ch = self.stream[1]
        for _ in range(self.per_tick):
            self.out += (" ".join([str(self.sent // N)] * ch) + "\r\n").encode()
            self.sent += 1
            if self.sent % N == 0:
                self.next_at = now + 0.025
                break


def feed_chart(ser, chart, pass_, seconds=2.5):
    """Runs the board into chart.setValue2DX from the poll thread while the
    GUI thread is busy 40 ms between short passes of its loop, for at least
    seconds and until it has ten blocks and five frames (or DEADLINE).
    Returns the blocks the callback got (their distinct values) and the
    frames the chart was given on the GUI thread."""
    board = UniformBlocks()
    d = ser.QvArduino(10, N)
    given, frames = [], []
    setter = type(chart).setValue2DX

    def shown(dx, x):  # the hand-over looks the method up on the chart
        frames.append(np.unique(x).tolist())
        setter(chart, dx, x)

    chart.setValue2DX = shown

    def callback(*channels):
        given.append(np.unique(channels[0]).tolist())
        setter(chart, 1.0 / N, channels[0])

    d.addCallBack(callback)
    try:
        d.openCOM(board.path, 115200)
        d.ADCMD("ada,2,1000,%d\n" % N)
        # at least `seconds`, then until check() has enough to judge (a slow
        # machine gives fewer frames a second)
        start = time.monotonic()
        while time.monotonic() < start + seconds or (len(given) < 10 or len(frames) < 5) and \
                time.monotonic() < start + DEADLINE:
            pass_()
            time.sleep(0.04)
    finally:
        d.closeCOM()
        board.close()
    for _ in range(5):
        pass_()
    return given, frames


def check(given, frames):
    assert len(given) >= 10 and all(len(b) == 1 for b in given), given  # the board's blocks are uniform
    mixed = [f for f in frames if len(f) != 1]
    assert len(frames) >= 5 and not mixed, "%d of %d frames mix blocks: %s" % (len(mixed), len(frames), mixed[:5])


def test_tk_chart_shows_each_block_as_handed_over(ser, win, tk_root):
    import vexa.vexaControlls as qv

    chart = qv.QvPlotFast(win, 10, 10, 600, 400)
    check(*feed_chart(ser, chart, lambda: pump(tk_root, 5)))


def test_qt_chart_shows_each_block_as_handed_over(ser, qapp):
    from PyQt5.QtWidgets import QWidget

    import vexa.vexaQTControlls as qv

    w = QWidget()
    w.resize(800, 600)
    w.show()
    try:
        chart = qv.QvPlotFast(w, 10, 10, 600, 400)
        check(*feed_chart(ser, chart, lambda: qpump(qapp, 5)))
    finally:
        w.deleteLater()
        qapp.processEvents()
