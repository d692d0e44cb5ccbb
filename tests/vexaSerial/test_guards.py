"""The board's stop and queries in the states a script can leave the driver
in: a poll period set to no number a timer can keep, a stop from the poll's
own callback, a help reply that comes in parts, a slow line, a port emptied
while a cut frame's rest is awaited."""
import math
import time
import threading

import pytest

from .board import HELP, frame
from .conftest import wait_for
from .test_stop_and_query import make_board  # noqa: F401 - a fixture


@pytest.mark.parametrize("msec", [math.nan, 0, 0.5, -5000])
def test_a_query_waits_its_bound_whatever_the_period_was_set_to(ser, board, open_driver, msec):
    board.reply_delay = 0.3  # longer than polls, well inside the bound
    d = open_driver(msec=10)
    d.openCOM(board.path, 115200)
    d.msec = msec  # a script may set the attribute to anything: the waits take 1 ms
    got = []
    for q in ("ver?\n", "hold\n"):
        if q == "hold\n":
            board.reply_delay = 1000  # no reply: "" once the bound has passed
        query = threading.Thread(target=lambda: got.append(d.writeRead(q)), daemon=True)
        query.start()
        query.join(30)  # a hang on a bound that never comes
    d.msec = 10  # closeCOM's join reads it
    assert got == ["OK ver?\r\n", ""]


def test_a_stop_from_the_polls_own_callback_empties_the_input_at_once(ser, board, open_driver):
    d = open_driver(msec=10, mLen=8)
    called, sent, done = threading.Event(), threading.Event(), threading.Event()

    def callback(*ch):
        if called.is_set():
            return
        called.set()
        sent.wait(30)
        wait_for(lambda: d.mDevice.in_waiting >= 5, timeout=30)
        d.ADStop("stop\n")  # no poll reads for it: the waiting line is emptied, as the page says
        done.set()

    d.addCallBack(callback)
    d.openCOM(board.path, 115200)
    d.CH = 2
    board.send_raw(b"1 2\r\n")
    assert called.wait(30)
    board.send_raw(b"3 4\r\n")  # waits in the port while the callback stops
    sent.set()
    assert done.wait(30)
    board.send_raw(b"5 6\r\n")  # read after the stop as usual
    assert wait_for(lambda: d.mCH1[-1] == 5)
    assert d.mCH1[-3:].tolist() == [0, 1, 5] and d.mCH2[-3:].tolist() == [0, 2, 6]


def test_a_help_reply_in_parts_across_polls_is_returned_whole(ser, board, open_driver):
    board.reply_delay = 1000  # the board's own reply never comes: the test sends the parts
    d = open_driver(msec=300)  # a part stored, the next comes before two more polls
    d.openCOM(board.path, 115200)
    parts = [HELP[:30], HELP[30:]]
    got = []
    query = threading.Thread(target=lambda: got.append(d.writeRead("help\n")), daemon=True)
    query.start()
    assert wait_for(lambda: b"help\n" in board.received)
    shown = b""
    for part in parts:
        board.send_raw(part)  # a part at a time, each stored by a poll before the next goes out
        shown += part
        assert wait_for(lambda: d.BackStr == shown.decode() or got)
    query.join(30)
    assert got == [HELP.decode()]


def test_a_stop_at_a_slow_baud_rate_waits_through_the_lines_pauses(ser, make_board, open_driver):
    # 8 bytes every 0.15 s: at 600 baud 64 bytes take a second, so a pause of
    # 0.15 s is no board that stopped; the line is read whole, nothing dropped
    board = make_board(tick=0.15, pace=8)
    d = open_driver(msec=10, mLen=8)
    d.openCOM(board.path, 600)
    d.CH = 2
    board.send_raw(b"101 5101\r\n102 5102\r\n")
    assert wait_for(lambda: d.mDevice.in_waiting > 0 or d.mCH1[-1] != 0)
    d.ADStop("stop\n")
    assert wait_for(lambda: d.mCH1[-1] == 102)
    assert d.mCH1[-3:].tolist() == [0, 101, 102] and d.mDropped == 0


def test_an_emptied_input_forgets_the_rest_of_a_cut_frame(ser, board, open_driver):
    d = open_driver(msec=10, mLen=8)
    d.openCOM(board.path, 115200)
    d.mOrder, d.CH = 2, 2
    board.send_raw(frame(1, 2) + frame(2, 2)[:2])  # a frame and a half
    assert wait_for(lambda: d.mCH1[-1] == 1)
    d.ADStop("stop\n")  # the cut frame's rest is awaited
    d.clearBuffer()  # the input emptied: that rest will never be read
    d.mOrder = 2
    board.send_raw(frame(5, 2) + frame(6, 2))
    assert wait_for(lambda: d.mCH1[-1] != 1)
    assert wait_for(lambda: d.mCH1[-1] == 6)
    assert d.mCH1[-3:].tolist() == [1, 5, 6] and d.mCH2[-3:].tolist() == [5001, 5005, 5006]


class WatchedPort:
    """The driver's real port, its `inWaiting` watched per thread: the poll's
    call can be held (the poll stops before its next pass), and the stopping
    thread's calls counted, or held at a gate with the answer it came for."""

    def __init__(self, real, stopper):
        self._real, self._stopper = real, stopper
        self.hold_poll = threading.Event()
        self.poll_held, self.poll_go = threading.Event(), threading.Event()
        self.gate, self.at_gate, self.gate_open = threading.Event(), threading.Event(), threading.Event()
        self.stop_calls = []  # monotonic times of the stopping thread's calls

    def __getattr__(self, name):
        return getattr(self._real, name)

    def inWaiting(self):
        me = threading.current_thread()
        if me is self._stopper:
            n = self._real.in_waiting
            self.stop_calls.append(time.monotonic())
            if self.gate.is_set():
                self.gate.clear()
                self.at_gate.set()
                self.gate_open.wait(30)
                return n  # what there was when it asked
            return self._real.in_waiting
        if self.hold_poll.is_set():
            self.poll_go.clear()
            self.poll_held.set()
            self.poll_go.wait(30)
        return self._real.in_waiting


class HeldCount:
    """A channel count whose reading the poll can be held at once: between
    reading a line and storing it."""

    def __init__(self, n):
        self.n, self.hold, self.held, self.go = n, threading.Event(), threading.Event(), threading.Event()

    def __index__(self):
        if self.hold.is_set():
            self.hold.clear()
            self.held.set()
            self.go.wait(30)
        return self.n


def stopping(d):
    """ADStop on a thread of its own; what the first channel's last sample
    was when it returned."""
    out = {}

    def run():
        d.ADStop("stop\n")
        out["last"] = int(d.mCH1[-1])

    t = threading.Thread(target=run, daemon=True)
    return t, out


def test_a_stop_waits_for_the_poll_that_read_the_last_line_to_store_it(ser, board, open_driver):
    d = open_driver(msec=300, mLen=8)  # the stop's bound: 1 s and two polls
    d.openCOM(board.path, 115200)
    ch = HeldCount(2)
    d.CH = ch
    board.send_raw(b"1 2\r\n")
    assert wait_for(lambda: d.mCH1[-1] == 1)
    t, out = stopping(d)
    d.mDevice = port = WatchedPort(d.mDevice, t)
    ch.hold.set()
    board.send_raw(b"3 4\r\n")
    assert ch.held.wait(30)  # the poll read the line and has not stored it yet
    t.start()
    # the board silent past the quiet time, and the stop looking again after it
    quiet = time.monotonic() + 0.1
    assert wait_for(lambda: not t.is_alive() or sum(c > quiet for c in port.stop_calls) >= 3)
    ch.go.set()
    t.join(30)
    assert out["last"] == 3  # the stop returned with every line the board sent stored
    assert d.mCH1[-3:].tolist() == [0, 1, 3] and d.mDropped == 0


def test_a_line_whose_rest_comes_as_the_stop_ends_is_read_not_dropped(ser, board, open_driver):
    d = open_driver(msec=300, mLen=8)
    d.openCOM(board.path, 115200)
    d.CH = 2
    board.send_raw(b"1 2\r\n3 ")
    assert wait_for(lambda: d.mCH1[-1] == 1 and d.mDevice.in_waiting == 0)
    t, out = stopping(d)
    real = d.mDevice
    d.mDevice = port = WatchedPort(real, t)
    port.hold_poll.set()
    assert port.poll_held.wait(30)  # the poll kept "3 " and waits before its next pass
    t.start()
    # the board silent past the quiet time; no poll since the last read, so the stop goes on waiting
    assert wait_for(lambda: port.stop_calls and time.monotonic() > port.stop_calls[0] + 0.15)
    port.gate.set()
    # the stop asks the port in its next look, and is held there
    assert wait_for(lambda: port.at_gate.is_set() or not t.is_alive()) and port.at_gate.is_set()
    port.poll_held.clear()
    port.poll_go.set()  # one empty pass: a poll after the last read
    assert port.poll_held.wait(30)
    board.send_raw(b"4\r\n")  # the rest arrives after the stop's look found the port empty
    assert wait_for(lambda: real.in_waiting == 3)
    port.hold_poll.clear()
    port.gate_open.set()
    port.poll_go.set()
    t.join(30)
    assert out["last"] == 3
    assert d.mCH1[-3:].tolist() == [0, 1, 3] and d.mCH2[-3:].tolist() == [0, 2, 4] and d.mDropped == 0
