"""A board's lines and frames however they end or pause, against the board
emulator: the poll never waits for the rest of a line or frame, takes each
line as soon as its end came, drops a line past the bound at once and counts
it, completes a frame whose rest comes after a pause, and closeCOM ends the
poll cleanly in each of these states."""
import struct
import threading
import time

import pytest

from .board import Board
from .conftest import wait_for


@pytest.fixture
def thread_errors():
    """Errors that end a thread, recorded once connect() ran (the poll
    thread's end must be clean).  The hook is set in the test's own call:
    pytest sets one of its own around it and puts the previous one back."""
    return []


def trickle(board, data, gap=0.001):
    """Sends data a byte at a time, `gap` seconds apart, on a thread of its own."""
    def run():
        for i in range(len(data)):
            board.send_raw(data[i:i + 1])
            time.sleep(gap)
    t = threading.Thread(target=run, daemon=True)
    t.start()
    return t


def connect(open_driver, board, thread_errors, ch=3):
    threading.excepthook = lambda args: thread_errors.append(args.exc_value)
    d = open_driver(20, 512)
    calls = []
    d.addCallBack(lambda *a: calls.append(a[0][-1]))
    assert d.openCOM(board.path, 9600) == "Conn..."
    d.CH = ch
    return d, calls


def close_cleanly(d, thread_errors):
    rec = d.Rec
    assert d.closeCOM() == "Colsed"
    assert not rec.is_alive() and not d.mDevice.is_open
    assert thread_errors == []


def cr_lines(n):
    return b"".join(b"%d %d %d\r" % (i, 5000 + i, 10000 + i) for i in range(n))


def test_cr_only_lines_a_byte_a_millisecond(ser, board, open_driver, thread_errors):
    d, calls = connect(open_driver, board, thread_errors)
    sender = trickle(board, cr_lines(199))
    # the poll keeps pace while the board is still sending ...
    assert wait_for(lambda: d.mCH1[-1] >= 60 or not sender.is_alive())
    assert sender.is_alive(), "newest sample %d when the board had sent all" % d.mCH1[-1]
    assert len(calls) >= 5
    # ... and has every line, each as soon as its end came
    assert wait_for(lambda: d.mCH1[-1] == 198)
    assert d.mCH1[-199:].tolist() == list(range(199))
    assert d.mCH3[-199:].tolist() == list(range(10000, 10199))
    assert d.mDropped == 0
    close_cleanly(d, thread_errors)


def test_close_while_a_cr_line_grows(ser, board, open_driver, thread_errors):
    d, calls = connect(open_driver, board, thread_errors)
    sender = trickle(board, cr_lines(2) + b"3 " * 400, gap=0.002)
    assert wait_for(lambda: d.mCH1[-1] == 1 and len(getattr(d, "_vexa_partial", b"")) > 0)
    assert sender.is_alive()
    close_cleanly(d, thread_errors)


def test_line_reply_ended_by_cr_is_taken_at_once(ser, board, open_driver, thread_errors):
    d, calls = connect(open_driver, board, thread_errors)
    d.mOrder = 1  # as writeRead leaves it
    sender = trickle(board, b"v1.2\r" + b"x" * 1500, gap=0.002)
    assert wait_for(lambda: d.BackStr == "v1.2\r" or not sender.is_alive())
    assert sender.is_alive(), "the reply came once the board had sent all"
    close_cleanly(d, thread_errors)  # while the next line grows


def test_board_talking_without_a_line_end(ser, board, open_driver, thread_errors):
    d, calls = connect(open_driver, board, thread_errors)
    # 48 KB over about 3 s, no line end
    def run():
        for _ in range(300):
            board.send_raw(b"1234 " * 32)
            time.sleep(0.01)
    sender = threading.Thread(target=run, daemon=True)
    sender.start()
    # dropped at once and counted, while the board still talks; the poll goes on
    assert wait_for(lambda: d.mDropped == 1 or not sender.is_alive())
    assert sender.is_alive(), "not dropped before the board stopped"
    n = len(calls)
    assert wait_for(lambda: len(calls) > n + 2 or not sender.is_alive())
    assert sender.is_alive(), "the poll waited while the line grew"
    assert len(getattr(d, "_vexa_partial", b"")) == 0
    close_cleanly(d, thread_errors)
    assert d.mDropped == 1 and not d.mCH1.any()


def test_line_after_a_dropped_one_is_read(ser, board, open_driver, thread_errors):
    d, calls = connect(open_driver, board, thread_errors)
    board.send_raw(b"9" * 6000)
    assert wait_for(lambda: d.mDropped == 1)
    board.send_raw(b"99\r7 8 9\r")
    assert wait_for(lambda: d.mCH1[-1] == 7)
    assert d.mCH2[-1] == 8 and d.mCH1[-2] == 0 and d.mDropped == 1
    close_cleanly(d, thread_errors)


def test_binary_frame_interrupted_by_a_pause(ser, board, open_driver, thread_errors):
    d, calls = connect(open_driver, board, thread_errors, ch=2)
    d.mOrder = 2
    frames = [struct.pack("<2H", i, 10 * i) for i in (2, 3, 4, 5)]
    board.send_raw(frames[0] + frames[1][:1])
    assert wait_for(lambda: d.mCH1[-1] == 2 and board.idle())
    time.sleep(1.5)  # the pause inside the frame: longer than the read time-out
    assert d.mCH1[-1] == 2 and d.Rec.is_alive()
    board.send_raw(frames[1][1:] + frames[2] + frames[3])
    assert wait_for(lambda: d.mCH1[-1] == 5)
    assert d.mCH1[-4:].tolist() == [2, 3, 4, 5] and d.mCH2[-4:].tolist() == [20, 30, 40, 50]
    assert d.mDropped == 0
    # closed with half a frame kept
    board.send_raw(frames[0][:3])
    assert wait_for(lambda: len(getattr(d, "_vexa_frame", b"")) == 3)
    close_cleanly(d, thread_errors)


@pytest.mark.parametrize("line, field, exc", [
    (b"5 18446744073709551615 7\r\n", 2, OverflowError),  # a 64-bit counter
    (b"-1 2\r\n1 -9223372036854775809 3\r\n", 2, OverflowError),
    (b"12 3 x\n", 3, ValueError),
])
def test_a_bad_field_names_its_line_and_field(ser, board, open_driver, thread_errors, line, field, exc):
    d, calls = connect(open_driver, board, thread_errors)
    board.send_raw(line)
    assert wait_for(lambda: not d.Rec.is_alive())
    (e,) = thread_errors
    bad = line.splitlines()[-1].decode()
    assert type(e) is exc and "field %d" % field in str(e) and repr(bad) in str(e).replace("\\r\\n", "").replace("\\n", "")
    assert d.mST == 1 and not d.mCH1.any()
    thread_errors.clear()
    assert d.closeCOM() == "Colsed"
