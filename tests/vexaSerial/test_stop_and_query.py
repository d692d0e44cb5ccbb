"""ADStop in mid-stream and writeRead against a board that takes its time,
on the board emulator: every sample the board sent is stored, none is made
up of two lines or half frames, and each query gets its own reply (what
pyserial reading the same board gets)."""
import struct
import time

import pytest
import serial

from tests.helpers import pump, qpump

from .board import HELP, Board, frame
from .conftest import wait_for


@pytest.fixture
def make_board():
    """Boards of the test's own pace, closed after its drivers."""
    made = []

    def make(**kw):
        made.append(Board(**kw))
        return made[-1]

    yield make
    for b in made:
        b.close()


def samples(produced, binary, ch=2):
    """The channels of every line or frame in what the board made, in order."""
    if binary:
        rows = struct.iter_unpack("<" + "H" * ch, bytes(produced))
    else:
        rows = (map(int, line.split(b" ")) for line in bytes(produced).splitlines())
    return [list(c) for c in zip(*rows)]


def rows(d, n):
    """The last n rows of channels 1 and 2."""
    return list(zip(d.mCH1[-n:].tolist(), d.mCH2[-n:].tolist()))


def within(part, whole):
    """True when part is whole with some rows left out, in order."""
    it = iter(whole)
    return all(r in it for r in part)


@pytest.mark.parametrize("binary", [False, True])
def test_twenty_stops_in_a_stream_lose_and_invent_nothing(ser, make_board, open_driver, binary):
    # 7 bytes a tick: every stop reaches the board with a line or frame on its way
    board = make_board(per_tick=1, pace=7)
    d = open_driver(msec=10, mLen=4096)
    assert d.openCOM(board.path, 115200) == "Conn..."
    for k in range(20):
        d.ADCMD("%s,2,1000\n" % ("adcb" if binary else "adc"))
        start = len(board.produced)
        assert wait_for(lambda: len(board.produced) >= start + 70)  # 50 ms of stream
        dropped = d.mDropped
        d.ADStop("stop\n")
        if d.mDropped == dropped and board.idle() and d.mDevice.in_waiting == 0:
            # the board finished its line or frame in time: all it sent is stored
            sent = list(zip(*samples(board.produced, binary)))
            assert rows(d, len(sent)) == sent and not d.mCH1[:-len(sent)].any(), k
        assert wait_for(board.idle)
    # a line or frame the board cut (it paused past the stop's wait: a busy
    # machine) is dropped whole and counted; every other one is stored, once
    sent = list(zip(*samples(board.produced, binary)))
    kept = len(sent) - d.mDropped
    assert wait_for(lambda: d.mCH2.astype(bool).sum() >= kept, timeout=10)
    assert within(rows(d, kept), sent) and not d.mCH1[:-kept].any()
    assert d.mDropped <= 2 and kept >= 100


def test_a_line_the_board_cut_is_dropped_whole(ser, board, open_driver):
    d = open_driver(msec=10, mLen=8)
    d.openCOM(board.path, 115200)
    d.CH = 2  # a text stream of two channels, the board sending nothing of its own
    board.send_raw(b"5 6\r\n3")  # the board stops inside "31 32"
    assert wait_for(lambda: d.mCH1[-1] == 5)
    d.ADStop("stop\n")
    assert (d.mCH1[-2:].tolist(), d.mCH2[-2:].tolist()) == ([0, 5], [0, 6])
    board.send_raw(b"1 32\r\n9 10\r\n")  # its rest comes after all: never a line of its own
    assert wait_for(lambda: d.mCH1[-1] == 9)
    assert (d.mCH1[-3:].tolist(), d.mCH2[-3:].tolist()) == ([0, 5, 9], [0, 6, 10])
    assert d.mDropped == 1  # the cut line, once


def test_a_new_stream_after_a_line_the_board_left_cut_stores_its_first_line(ser, board, open_driver):
    d = open_driver(msec=10, mLen=4096)
    d.openCOM(board.path, 115200)
    d.CH = 2
    board.send_raw(b"5 6\r\n3")  # the board stops inside "31 32" and never sends its rest
    assert wait_for(lambda: d.mCH1[-1] == 5 and board.idle() and d.mDevice.in_waiting == 0)
    d.ADStop("stop\n")
    d.ADCMD("adca,2,1000,5\n")  # a new text stream: its first line is a line, not the cut one's rest
    assert wait_for(lambda: board.sent == 5 and board.idle())
    d.ADStop("stop\n")  # all the board sent is stored once it returns
    assert rows(d, 6) == [(5, 6)] + [(i, 5000 + i) for i in range(5)]
    assert d.mDropped == 1  # the cut line, once


def test_a_cut_frame_is_dropped_and_later_frames_stay_aligned(ser, board, open_driver):
    d = open_driver(msec=10, mLen=4096)
    d.openCOM(board.path, 115200)
    d.mOrder, d.CH = 2, 2
    board.send_raw(frame(1, 2) + frame(2, 2) + frame(3, 2)[:2])  # two and a half frames
    assert wait_for(lambda: d.mCH1[-1] == 2)
    d.ADStop("stop\n")
    assert rows(d, 3) == [(0, 0), (1, 5001), (2, 5002)]
    board.send_raw(frame(3, 2)[2:] + frame(4, 2))  # the cut frame's rest comes late, then a frame
    assert wait_for(lambda: d.mCH1[-1] != 2)
    assert rows(d, 3) == [(1, 5001), (2, 5002), (4, 5004)]
    board.send_raw(frame(5, 2)[:3])  # a frame the board leaves unfinished
    assert wait_for(lambda: board.idle() and d.mDevice.in_waiting == 0)
    d.ADStop("stop\n")
    d.ADCMD("adcab,2,1000,500\n")  # its rest never comes: the new stream starts aligned
    assert wait_for(lambda: board.sent == 500 and board.idle())
    d.ADStop("stop\n")  # all the board sent is stored once it returns
    assert rows(d, 501) == [(4, 5004)] + [(i, 5000 + i) for i in range(500)]
    assert d.mDropped == 2  # the two cut frames


@pytest.fixture(params=["tk", "qt"])
def fed_chart(request):
    """A chart whose setter a worker's call hands to the GUI thread, and a pump of its loop."""
    if request.param == "tk":
        import vexa.vexaControlls as qv

        root = request.getfixturevalue("tk_root")
        yield qv.QvPlotFast(request.getfixturevalue("win"), 10, 10, 600, 400), lambda: pump(root, 50)
        return
    from PyQt5.QtWidgets import QWidget

    import vexa.vexaQTControlls as qv

    app = request.getfixturevalue("qapp")
    w = QWidget()
    w.resize(800, 600)
    w.show()
    yield qv.QvPlotFast(w, 10, 10, 600, 400), lambda: qpump(app, 50)
    w.deleteLater()
    app.processEvents()


def test_a_stop_on_the_gui_thread_while_the_poll_feeds_a_chart(ser, make_board, open_driver, fed_chart):
    chart, pump_loop = fed_chart
    board = make_board(pace=7)  # 300 bytes over some 40 ticks, read by many polls
    d = open_driver(msec=10, mLen=64)
    d.addCallBack(lambda *ch: chart.setValue2DX(0.001, ch[0]))  # handed to the GUI thread
    d.openCOM(board.path, 115200)
    d.CH = 2
    lines = b"".join(b"%d %d\r\n" % (i, 5000 + i) for i in range(1, 31))
    board.send_raw(lines + b"3")  # ends inside a line
    # all of it in the port before the stop (a board silent for 0.1 s counts as stopped, and a busy
    # machine may hold the board's thread that long); the poll, its calls handed to the GUI thread, waits
    assert wait_for(board.idle)
    d.ADStop("stop\n")  # the GUI thread runs no loop meanwhile: the stop runs what the poll hands to it
    assert d.mCH1[-30:].tolist() == list(range(1, 31)) and d.mDropped == 1  # all read, the cut line dropped
    pump_loop()


QUERIES = ["ver?\n", "id?\n", "x1\n", "x2\n"]


def test_each_query_gets_its_own_reply_from_a_slow_board(ser, make_board, open_driver):
    board = make_board(reply_delay=0.01)  # answers in 10 ms, longer than a poll
    with serial.Serial(board.path, 115200, timeout=1) as port:  # the reference: pyserial's readline
        want = []
        for q in QUERIES:
            port.write(q.encode())
            want.append(port.readline().decode())
    assert want == ["OK " + q.strip() + "\r\n" for q in QUERIES]
    d = open_driver(msec=5)
    d.openCOM(board.path, 115200)
    assert [d.writeRead(q) for q in QUERIES] == want
    assert d.writeRead("help\n") == HELP.decode() and d.BackStr == HELP.decode()
    # a reply later than the bound (msec + 1000 ms) is none, and never the next query's
    board.reply_delay = 1.3
    t = time.monotonic()
    assert d.writeRead("late?\n") == "" and time.monotonic() - t >= 1.005
    assert wait_for(lambda: board.idle() and d.BackStr == "OK late?\r\n")  # the poll read it after all
    board.reply_delay = 0.01
    assert d.writeRead("x3\n") == "OK x3\r\n"
    assert d.BackStr == "OK x3\r\n" and d.mOrder == 1
