"""Lines whose end does not come: what the poll keeps of them is bounded."""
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
    tracemalloc.start()
    try:
        for i in range(2000):
            if i == 200:
                base = tracemalloc.get_traced_memory()[0]
            d.mDevice.feed(NO_END)
            d.timeIntervalEvent()
            # each poll reads what it kept and what came: both bounded, so its cost stays flat
            assert len(d._vexa_partial) <= LINE_BOUND, i
        grown = tracemalloc.get_traced_memory()[0] - base
    finally:
        tracemalloc.stop()
    assert grown < 64 * 1024
    # every fourth poll takes the line so far in as one sample line
    if mode == 0:
        assert [getattr(d, "mCH%d" % n).tolist() for n in range(1, 9)] == [[512] * 64] * 8
    else:
        assert len(blocks) == 2000 // 4 // 16 and blocks[-1] == [512] * 16
    assert d.k0 == 2000 * 100 and d.BackStr == ""


def rows(d, n):
    return [tuple(getattr(d, "mCH%d" % c).tolist()[-k] for c in (1, 2)) for k in range(n, 0, -1)]


NEAR = b"1 2 3 4 5 6 7 8" + b" 9" * 2000  # a line just under the bound
OVER = b"1 2" + b" 9" * 2100  # a line over it

# (pieces the board sends, one per poll; last two rows (channels 1, 2); BackStr; bytes kept at the end)
CASES = {
    "cut once by a pause": ([b"5 6\n1 3", b"", b"7\r\n"], [(5, 6), (1, 37)], "", 0),
    "under the bound: completed": ([NEAR[:3000], NEAR[3000:], b"\n"], [(0, 0), (1, 2)], "", 0),
    "over the bound: read as it stands": ([OVER, b"5 6\n"], [(1, 2), (5, 6)], "", 0),
    "over the bound in pieces": ([OVER[:2000], OVER[2000:], b"5 6\n"], [(1, 2), (5, 6)], "", 0),
    "one long read": ([b"4 " * 50000, b"7 8\n"], [(4, 4), (7, 8)], "", 0),
    "what follows starts a line": ([OVER, b" 3\n"], [(0, 0), (1, 2)], " 3\n", 0),
    "cut inside a character": ([("x" + "\u00e9" * 2100).encode()[:-1], b"\xa9\n"], [(0, 0), (0, 0)], "\u00e9\n", 0),
    "kept after the cut": ([OVER + b"\n7 1", b""], [(0, 0), (1, 2)], "", 3),
}


@pytest.mark.parametrize("name", CASES)
def test_unfinished_line(ser, name):
    pieces, want, back, kept = CASES[name]
    d = make(ser, 4)
    for p in pieces:
        poll(d, p)
        assert len(d._vexa_partial) <= LINE_BOUND
    assert rows(d, 2) == want and d.BackStr == back and len(d._vexa_partial) == kept


def test_reply_over_the_bound(ser):
    text = ("OK" + "\u00e9" * 2100 + "\r\n").encode()
    d = make(ser, 4, 1)
    poll(d, text[:4000])
    assert d.BackStr == "" and d._vexa_partial == text[:4000]
    poll(d, text[4000:-3])  # over the bound: the reply as it stands, but for the character it cuts
    assert d.BackStr == "OK" + "\u00e9" * 2099 and d._vexa_partial == b"\xc3"
    poll(d, text[-3:])
    assert d.BackStr == "\u00e9\r\n" and d._vexa_partial == b""
