"""Line ends and lines whose end does not come: "\\n", "\\r\\n" and "\\r" alone
each end a line; what the poll keeps of an unfinished line is bounded, and a
line cut at the bound is dropped up to its end and counted, never parsed."""
import tracemalloc

import pytest

from .reference import LINE_BOUND, MemPort
from .test_poll import make, poll

# 100 ms of a board at 115,200 baud that never sends a line end
NO_END = b"512 " * 288


@pytest.mark.parametrize("mode", [0, 3])
def test_board_without_line_ends(ser, mode):
    d = ser.QvArduino(100, 64)
    d.mST, d.mOrder, d.mDevice, d.CHLen = 1, mode, MemPort(), 16
    blocks = []
    d.addCallBack(lambda *a: blocks.append(a[0][:16].tolist()) if mode == 3 else None)
    tracemalloc.start(25)
    try:
        for i in range(2000):
            if i == 200:
                base = held_here()
            d.mDevice.feed(NO_END)
            d.timeIntervalEvent()
            # each poll reads what it kept and what came: both bounded, so its cost stays flat
            assert len(kept(d)) <= LINE_BOUND, i
        grown = held_here() - base
    finally:
        tracemalloc.stop()
    assert grown < 64 * 1024
    # the endless line passed the bound once: dropped, never read as samples
    assert d.mDropped == 1 and d.mCH1.tolist() == [0] * 64 and blocks == []
    assert d.k0 == 2000 * 100 and d.BackStr == ""
    d.mDevice.feed(b"\n7 8\n")  # its end comes: the next line is read
    d.timeIntervalEvent()
    assert d.mCH1.tolist()[-1 if mode == 0 else 0] == 7 and d.mDropped == 1


def held_here():
    """Bytes still held that were taken under this test's own calls: other
    threads of the suite allocating meanwhile do not count."""
    here = tracemalloc.Filter(True, __file__, all_frames=True)
    return sum(t.size for t in tracemalloc.take_snapshot().filter_traces([here]).traces)


def kept(d):
    return getattr(d, "_vexa_partial", b"")


def rows(d, n):
    return [tuple(getattr(d, "mCH%d" % c).tolist()[-k] for c in (1, 2)) for k in range(n, 0, -1)]


NEAR = b"1 2 3 4 5 6 7 8" + b" 9" * 2000  # a line just under the bound
OVER = b"1 2" + b" 9" * 2100  # a line over it

# (pieces the board sends, one per poll; last two rows (channels 1, 2); BackStr; bytes kept; lines dropped)
CASES = {
    "cut once by a pause": ([b"5 6\n1 3", b"", b"7\r\n"], [(5, 6), (1, 37)], "", 0, 0),
    "under the bound: completed": ([NEAR[:3000], NEAR[3000:], b"\n"], [(0, 0), (1, 2)], "", 0, 0),
    "over the bound: dropped to its end": ([OVER, b"5 6\n"], [(0, 0), (0, 0)], "", 0, 1),
    "then the next line is read": ([OVER, b"5 6\n7 8\n"], [(0, 0), (7, 8)], "", 0, 1),
    "over the bound in pieces": ([OVER[:2000], OVER[2000:], b"5 6\n", b"1 4\r"], [(0, 0), (1, 4)], "", 0, 1),
    "one long read": ([b"4 " * 50000, b"7 8\n", b"1 2\n"], [(0, 0), (1, 2)], "", 0, 1),
    "two cut lines": ([OVER, b"\n", OVER, b"\r", b"\n3 3\n"], [(0, 0), (3, 3)], "", 0, 2),
    "cut inside a character": ([("x" + "\u00e9" * 2100).encode()[:-1], b"\xa9\n"], [(0, 0), (0, 0)], "", 0, 1),
    "whole in one read: read": ([OVER + b"\n7 1", b""], [(0, 0), (1, 2)], "", 3, 0),
    "lone \\r ends a line": ([b"512 300\r"] * 6, [(512, 300), (512, 300)], "", 0, 0),
    "\\r inside a read": ([b"5 6\r7 8\rok\r"], [(5, 6), (7, 8)], "ok\r", 0, 0),
    "\\r\\n split across reads": ([b"1 2\r", b"\n3 4\r", b"\n", b"5 6\r\n"], [(3, 4), (5, 6)], "", 0, 0),
    "\\r, then an empty line": ([b"1 2\r", b"\r\n"], [(0, 0), (1, 2)], "\r\n", 0, 0),
    "\\r kept across a pause": ([b"1 2\r", b"", b"\n"], [(0, 0), (1, 2)], "", 0, 0),
}


@pytest.mark.parametrize("name", CASES)
def test_line_ends_and_unfinished_lines(ser, name):
    pieces, want, back, keep, dropped = CASES[name]
    d = make(ser, 4)
    for p in pieces:
        poll(d, p)
        assert len(kept(d)) <= LINE_BOUND
    assert rows(d, 2) == want and d.BackStr == back
    assert len(kept(d)) == keep and d.mDropped == dropped


@pytest.mark.parametrize("mode", [0, 3])
def test_a_board_ending_lines_in_cr_alone(ser, mode):
    """The board of b"512 300\\r": every poll reads its line, none waits for a
    "\\n" (the port's readline would wait for its time-out), none fails."""
    d = make(ser, 4, mode, CHLen=2)

    class NoWaitPort(MemPort):
        def readline(self):
            raise AssertionError("readline waits for a \\n that never comes")

    d.mDevice = NoWaitPort()
    d.callBack[0] = lambda *a: d.calls.append([x.copy() for x in a])  # block arrays are reused
    for k in range(12):
        poll(d, b"512 %d\r" % k)
    assert d.mDropped == 0 and kept(d) == b""
    if mode == 0:
        assert rows(d, 2) == [(512, 10), (512, 11)] and len(d.calls) == 12
    else:
        assert [c[1][:2].tolist() for c in d.calls] == [[2 * k, 2 * k + 1] for k in range(6)]


def test_reply_over_the_bound(ser):
    text = ("OK" + "\u00e9" * 2100 + "\r\n").encode()
    d = make(ser, 4, 1)
    poll(d, text[:4000])
    assert d.BackStr == "" and kept(d) == text[:4000]
    poll(d, text[4000:-3])  # over the bound: dropped, counted
    assert d.BackStr == "" and kept(d) == b"" and d.mDropped == 1
    poll(d, text[-3:])  # its end: dropped too
    assert d.BackStr == "" and d.mDropped == 1
    poll(d, b"v1\rv2\r")  # lines ended by "\r": one reply a poll
    # the byte after the "\r" (no "\n") starts the next line; the rest waits in the port
    assert d.BackStr == "v1\r" and kept(d) == b"v" and d.mDevice.buf == b"2\r"
    poll(d, b"\n")  # the kept line's "\r" and this "\n" are one line end
    assert d.BackStr == "v2\r\n" and kept(d) == b""
