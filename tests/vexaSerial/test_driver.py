"""The driver against the board emulator on a pseudo-terminal pair."""
import contextlib
import threading
import time

import numpy as np
import pytest

from .board import Board, HELP, pattern
from .conftest import wait_for


@contextlib.contextmanager
def thread_errors_printed():
    """Errors of threads go to stderr as in a program (pytest collects them otherwise)."""
    saved = threading.excepthook
    threading.excepthook = threading.__excepthook__
    try:
        yield
    finally:
        threading.excepthook = saved


def poll_threads(ser):
    return [t for t in threading.enumerate() if isinstance(t, ser.timeIntervalThread) and t.is_alive()]


def test_open_and_close_twice(ser, board, open_driver):
    d = open_driver()
    before = len(poll_threads(ser))
    assert d.openCOM(board.path, 115200) == "Conn..."
    rec, port = d.Rec, d.mDevice
    assert d.openCOM(board.path, 115200) == "Connected"
    assert d.openCOM("/dev/none", 9600) == "Connected"
    assert d.Rec is rec and d.mDevice is port and d.mST == 1
    assert len(poll_threads(ser)) == before + 1
    assert port.timeout == 1 and port.baudrate == 115200 and port.port == board.path
    assert rec.msec == 20 and rec.fun == d.timeIntervalEvent
    assert d.closeCOM() == "Colsed"
    assert not rec.is_alive() and rec.st == 1 and not port.is_open and d.mST == 0
    assert d.closeCOM() == "NoCon..."
    assert d.openCOM(board.path, 9600) == "Conn..." and d.Rec is not rec
    assert d.closeCOM() == "Colsed"


def test_not_connected_sends_nothing(ser, board, open_driver):
    d = open_driver()
    assert d.closeCOM() == "NoCon..."
    assert (d.ADCMD("adc,3,1000\n"), d.ADStop("stop\n"), d.writeRead("h\n")) == (-1, -1, None)
    assert d.openCOM("/dev/nonexistent-tty", 9600) == "Error"
    assert d.mST == 0 and d.mDevice == 0 and d.mOrder == 0 and d.k0 == 0
    # a line of the test's own once connected: when the board has it, anything
    # the calls above had sent would be there before it
    assert d.openCOM(board.path, 9600) == "Conn..."
    d.mDevice.write(b"mark\n")
    assert wait_for(lambda: "mark" in board.commands)
    assert board.received == b"mark\n"
    assert d.closeCOM() == "Colsed"


def test_a_port_name_that_is_no_text_is_refused_before_anything_changes(ser, board, open_driver):
    d = open_driver()
    for bad in (None, b"/dev/ttyS0", 3):
        with pytest.raises(TypeError, match=r"^QvArduino\.openCOM: mCOM must be text"):
            d.openCOM(bad, 9600)
        assert d.mDevice == 0 and d.mST == 0
    assert d.openCOM(board.path, 9600) == "Conn..."
    assert d.openCOM(None, 9600) == "Connected"  # open: whatever is named
    port, rec = d.mDevice, d.Rec
    rec.st = 1  # a poll that ended leaves a dead connection, which a good call opens again
    rec.join(5)
    with pytest.raises(TypeError, match="mCOM"):
        d.openCOM(None, 9600)
    assert d.mST == 1 and d.mDevice is port and port.is_open
    assert d.openCOM(board.path, 9600) == "Conn..." and not port.is_open and d.Rec is not rec


def test_failed_start_closes_port(ser, board, open_driver, monkeypatch):
    d = open_driver()

    def broken(msec, fun):
        raise RuntimeError("no thread")

    monkeypatch.setattr(ser, "timeIntervalThread", broken)
    with pytest.raises(RuntimeError):
        d.openCOM(board.path, 9600)
    assert d.mST == 0 and not d.mDevice.is_open
    monkeypatch.undo()
    assert d.openCOM(board.path, 9600) == "Conn..."


def test_commands_reach_board(ser, board, open_driver):
    d = open_driver()
    d.openCOM(board.path, 9600)
    d.ADCMD("adc,3,1000\n")
    assert (d.mOrder, d.CH, d.Fs, d.k0) == (0, 3, 1000, 0)
    assert wait_for(lambda: board.received == b"adc,3,1000\n")
    board.received.clear()
    d.ADStop("stop\n")
    assert wait_for(lambda: board.received == b"  \nstop\n")
    assert d.mOrder == 0 and board.commands[-2:] == ["  ", "stop"]


@pytest.mark.parametrize("cmd, mode, chlen, zeroed", [
    ("ada,2,500,5000\n", 3, 4096, True),
    ("adca,2,500,5000\n", 0, 5000, False),
    ("adcab,2,500,7\n", 2, 7, False),
    ("adcb,2,500\n", 2, 1, False),
    ("ADC,5,5\n", 0, 1, False),
])
def test_acquisition_commands(ser, board, open_driver, cmd, mode, chlen, zeroed):
    d = open_driver(msec=250)  # no poll while the test looks
    d.openCOM(board.path, 9600)
    d.mCH1[:] = 9
    old = d.mCH1
    d.k0, d.kk = 700, 3
    d.ADCMD(cmd)
    assert (d.mOrder, d.CHLen, d.k0) == (mode, chlen, 0)
    assert (d.CH, d.Fs) == ((0, 0) if cmd.startswith("ADC") else (2, 500))
    assert (d.mCH1 is old) != zeroed
    assert d.mCH1.tolist() == [0 if zeroed else 9] * 4096 and d.mCH1.dtype == old.dtype
    assert d.kk == (0 if zeroed else 3)
    assert wait_for(lambda: board.received == cmd.encode())
    d.ADStop("stop\n")
    assert (d.closeCOM(), d.openCOM(board.path, 9600)) == ("Colsed", "Conn...")
    assert d.mOrder == mode  # stopping, closing and opening keep the receive mode


def test_queries(ser, board, open_driver):
    d = open_driver(msec=10)
    d.openCOM(board.path, 9600)
    assert d.writeRead("h\n") == HELP.decode() and d.mOrder == 4
    assert d.writeRead("ver?\n") == "OK ver?\r\n" and d.mOrder == 1
    with pytest.raises(IndexError):
        d.writeRead("")
    assert d.mOrder == 1
    board.commands.clear()
    assert d.writeRead("stop\n") == ""  # no answer within the wait: none, never the last reply again
    assert board.commands == ["stop"] and d.BackStr == "OK ver?\r\n"


@pytest.mark.parametrize("binary", [False, True])
def test_stream_complete_and_in_order(ser, board, open_driver, binary):
    total = 1500
    d = open_driver(msec=20, mLen=2048)
    got = []
    d.addCallBack(lambda *a: got.append(a))
    d.openCOM(board.path, 115200)
    d.ADCMD("%s,8,1000,%d\n" % ("adcab" if binary else "adca", total))
    assert wait_for(lambda: board.idle() and d.mDevice.in_waiting == 0 and len(got) > 5)
    wants = {n: [pattern(i, n) for i in range(total)] for n in range(1, 9)}
    wait_for(lambda: all(getattr(d, "mCH%d" % n)[-total:].tolist() == wants[n] for n in wants))  # the last poll
    for n, want in wants.items():
        assert getattr(d, "mCH%d" % n)[-total:].tolist() == want
        assert getattr(d, "mCH%d" % n)[:-total].tolist() == [0] * (2048 - total)
    # every hand-over shows the buffers in time order, the newest sample last
    for call in got:
        last = int(call[0][-1])
        assert call[0][-(last + 1):].tolist() == list(range(last + 1))
        assert call[7][-1] == pattern(last, 8)
    assert 5 < len(got) and len({id(c[0]) for c in got}) > 5


def test_block_capture(ser, board, open_driver):
    d = open_driver(msec=20, mLen=64)
    blocks = []
    d.addCallBack(lambda *a: blocks.append([x.copy() for x in a]))
    d.openCOM(board.path, 115200)
    d.ADCMD("ada,2,1000,50\n")
    assert wait_for(lambda: len(blocks) == 1 and board.idle())
    assert blocks[0][0][:50].tolist() == list(range(50)) and blocks[0][1][:50].tolist() == [5000 + i for i in range(50)]
    assert blocks[0][2].tolist() == [0] * 64 and d.kk == 0


def test_garbage_ends_acquisition_then_reconnects(ser, board, open_driver, capfd):
    d = open_driver()
    d.openCOM(board.path, 9600)
    d.ADCMD("adca,2,1000,3\n")
    assert wait_for(lambda: d.mCH1[-1] == 2)
    rec = d.Rec
    with thread_errors_printed():
        board.send_raw(b"4 oops\n")
        assert wait_for(lambda: not rec.is_alive())
    err = capfd.readouterr().err
    assert "ValueError" in err and "oops" in err
    assert d.mST == 1 and d.mCH1[-1] == 2  # stored before the error stays, nothing of the bad line
    assert d.openCOM(board.path, 9600) == "Conn..."
    assert d.Rec is not rec and d.Rec.is_alive()
    d.ADCMD("adca,2,1000,3\n")
    assert wait_for(lambda: d.mCH1[-3:].tolist() == [0, 1, 2])
    assert d.closeCOM() == "Colsed"


def test_lost_port(ser, open_driver, capfd):
    b = Board()
    d = open_driver()
    d.openCOM(b.path, 9600)
    d.ADCMD("adc,1,1000\n")
    assert wait_for(lambda: d.mCH1[-1] > 0)
    with thread_errors_printed():
        b.lose()
        assert wait_for(lambda: not d.Rec.is_alive())
    assert "Input/output error" in capfd.readouterr().err
    old = d.mDevice
    assert d.mST == 1 and d.openCOM(b.path, 9600) == "Error"  # the old terminal is gone
    assert d.mST == 0 and not old.is_open
    b2 = Board()
    try:
        assert d.openCOM(b2.path, 9600) == "Conn..."
        d.ADCMD("adca,1,1000,2\n")
        assert wait_for(lambda: d.mCH1[-2:].tolist() == [0, 1])
        assert d.closeCOM() == "Colsed"
    finally:
        b2.close()


class SlowReads:
    """The driver's port with slow reads, so that a close usually meets a poll in progress."""

    def __init__(self, port):
        self.port = port

    def __getattr__(self, name):
        return getattr(self.port, name)

    def read_all(self):
        time.sleep(0.02)
        return self.port.read_all()


def test_close_while_streaming(ser, board, open_driver, capfd):
    d = open_driver(msec=5)
    with thread_errors_printed():
        for _ in range(5):
            assert d.openCOM(board.path, 115200) == "Conn..."
            d.mDevice = SlowReads(d.mDevice)
            d.ADCMD("adcb,8,1000\n")
            time.sleep(0.05)
            assert d.closeCOM() == "Colsed"
            assert not d.Rec.is_alive()
        time.sleep(0.1)
    err = capfd.readouterr().err
    assert "Traceback" not in err and "Exception in thread" not in err


def test_a_board_ending_its_lines_in_cr_alone(ser, board, open_driver):
    """b"512 300\\r" again and again on a real port: every line is read, none
    waits for a "\\n", nothing is dropped, the poll goes on."""
    d = open_driver(mLen=64)
    calls = []
    d.addCallBack(lambda *a: calls.append(1))
    d.openCOM(board.path, 115200)
    d.ADCMD("x\n")  # the text stream; the board only answers the line
    assert wait_for(lambda: d.BackStr == "OK x\r\n")
    for k in range(40):
        board.send_raw(b"512 %d\r" % (300 + k))
    assert wait_for(lambda: d.mCH2[-1] == 339)
    board.send_raw(b"\n7 8\r\n")  # the "\n" after a "\r" ends no second line
    assert wait_for(lambda: d.mCH1[-1] == 7)
    assert d.mCH1[-41:].tolist() == [512] * 40 + [7] and d.mCH2[-41:-1].tolist() == list(range(300, 340))
    assert d.BackStr == "OK x\r\n" and d.mDropped == 0 and d.Rec.is_alive() and calls
