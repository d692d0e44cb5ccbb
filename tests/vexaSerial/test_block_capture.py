"""Block capture on a pseudo-terminal board that streams without pause, so
the blocks do not line up with the polls: each line carries the number of
its board block (channel 1) and its own running number (channel 2)."""
import time

import numpy as np
import pytest

from .board import Board
from .conftest import wait_for


class Blocks(Board):
    """On "ada,CH,Fs,N" streams lines at `rate` a second without end, in board
    blocks of N lines (or of `block` when given): "<block> <line>"."""

    def __init__(self, rate, block=None):
        self.rate, self.block, self.t0 = rate, block, None
        super().__init__(tick=0.002)

    def _command(self, line):
        super()._command(line)
        if self.stream is not None and self.block is None:
            self.block = int(self.commands[-1].split(",")[3])
        self.t0 = time.monotonic()

    def _produce(self):
        due = int((time.monotonic() - self.t0) * self.rate) - self.sent
        for _ in range(min(due, 2000)):
            self.out += b"%d %d\r\n" % (self.sent // self.block, self.sent)
            self.sent += 1


def capture(ser, rate, mLen, request, board_block=None, frames=6):
    """The frames handed to a callback (copies of channels 1 and 2) once
    `frames` have come, capturing with a 100 ms poll."""
    board = Blocks(rate, board_block)
    d = ser.QvArduino(100, mLen)
    got = []
    d.addCallBack(lambda *ch: got.append((ch[0].copy(), ch[1].copy())))
    try:
        d.openCOM(board.path, 115200)
        d.ADCMD("ada,2,%d,%d\n" % (rate, request))
        assert d.CHLen == min(request, mLen)
        wait_for(lambda: len(got) >= frames)
    finally:
        d.closeCOM()
        board.close()
    assert len(got) >= frames, "%d frames in time" % len(got)
    return got


# (lines/s, mLen): blocks of 24 over polls of 10 lines, several
# blocks in one poll, one block over a poll and a bit
@pytest.mark.parametrize("rate, mLen", [(100, 24), (1000, 96), (10000, 96), (10000, 960)])
def test_whole_buffer_blocks_are_handed_over_as_they_complete(ser, rate, mLen):
    got = capture(ser, rate, mLen, mLen)
    for n, (block, line) in enumerate(got):
        # frame n is the board's block n, every line of it in order: none lost, none mixed in
        assert set(block.tolist()) == {n}, "frame %d mixes blocks %s" % (n, sorted(set(block.tolist())))
        assert line.tolist() == list(range(n * mLen, (n + 1) * mLen)), "frame %d" % n


# blocks shorter than the buffers: several to a poll, and cut across polls
@pytest.mark.parametrize("rate, CHLen, mLen", [(300, 24, 96), (400, 10, 100)])
def test_short_blocks_are_handed_over_whole(ser, rate, CHLen, mLen):
    got = capture(ser, rate, mLen, CHLen, frames=12)
    for n, (block, line) in enumerate(got):
        assert set(block[:CHLen].tolist()) == {n}, "frame %d mixes blocks %s" % (n, sorted(set(block.tolist())))
        assert line[:CHLen].tolist() == list(range(n * CHLen, (n + 1) * CHLen)), "frame %d" % n
        assert not line[CHLen:].any(), "frame %d: lines stored past the block" % n


def test_line_cut_by_a_pause_longer_than_the_read_timeout(ser):
    board = Board()
    d = ser.QvArduino(100, 8)
    got = []
    d.addCallBack(lambda *ch: got.append(list(zip(ch[0][:3].tolist(), ch[1][:3].tolist()))))
    try:
        d.openCOM(board.path, 115200)
        d.ADCMD("ada,2,100,3\n")  # the board sends one block of three lines
        wait_for(lambda: len(got) == 1 and board.idle())
        board.send_raw(b"1 3")
        time.sleep(1.6)  # the board pauses mid-line, past the port's 1 s time-out
        board.send_raw(b"7\r\n2 4\r\n3 5\r\n")
        wait_for(lambda: len(got) == 2)
    finally:
        d.closeCOM()
        board.close()
    assert got == [[(0, 5000), (1, 5001), (2, 5002)], [(1, 37), (2, 4), (3, 5)]]


def test_a_larger_request_gives_runs_of_the_buffer_length(ser):
    got = capture(ser, 1000, 96, 4096)
    lines = np.concatenate([line for _, line in got])
    assert lines.tolist() == list(range(len(lines)))
    assert all(set(b.tolist()) == {0} for b, _ in got)  # within the board's first block of 4096
