"""What a student's sketch or a slip of the keyboard brings, against the
board on a pseudo-terminal: short lines, sizes of 0, malformed commands, a
port another driver holds, a buffer emptied before the port is open."""
import numpy as np
import pytest

from .board import Board
from .conftest import wait_for


class Quiet(Board):
    """Takes the commands and sends only what the test gives it."""

    def _produce(self):
        self.stream = None


@pytest.fixture
def quiet():
    b = Quiet()
    yield b
    b.close()


# line i carries i, 10 i, 100 i; "0 300" is the end of a line the port opened
# into, "2 20" a sketch that printed too few values
LINES = b"0 300\r\n1 10 100\r\n2 20\r\n3 30 300\r\n4 40 400\r\n"


@pytest.mark.parametrize("cmd", ["adc,3,1000\n", "ada,3,1000,3\n"])
def test_a_short_line_never_puts_the_channels_out_of_step(ser, quiet, open_driver, cmd):
    d = open_driver(mLen=6)
    got = []
    d.addCallBack(lambda *ch: got.append([c.copy() for c in ch[:3]]))
    d.openCOM(quiet.path, 115200)
    d.ADCMD(cmd)
    quiet.send_raw(LINES)
    assert wait_for(lambda: got and 4 in got[-1][0])
    ch1, ch2, ch3 = got[-1]
    assert (ch1[-3:] if cmd.startswith("adc") else ch1[:3]).tolist() == [1, 3, 4]
    assert (ch2 == 10 * ch1).all() and (ch3 == 100 * ch1).all() and d.mDropped == 2


def snapshot(d):
    return d.mOrder, d.CH, d.Fs, d.CHLen, d.kk


# a malformed command or a size below 1: refused naming the call, before
# anything changes or is sent
@pytest.mark.parametrize("call, arg, exc, says", [
    ("ADCMD", "ada,2,1000", IndexError, "CHLen"),
    ("ADCMD", "adc,3\n", IndexError, "Fs"),
    ("ADCMD", "ada,2,1000,4.5", ValueError, "CHLen"),
    ("ADCMD", "adcb,x,1000\n", ValueError, "CH"),
    ("ADCMD", "adca,3,100,x\n", ValueError, "CHLen"),
    ("ADCMD", "ada,2,1000,0\n", ValueError, "CHLen"),
    ("ADCMD", "ada,2,1000,-3\n", ValueError, "CHLen"),
    ("ADCMD", "adca,2,1000,0\n", ValueError, "CHLen"),
    ("ADCMD", "adc,0,1000\n", ValueError, "CH"),
    ("ADCMD", b"adc,2,1000\n", TypeError, "v"),
    ("ADCMD", 5, TypeError, "v"),
    ("ADCMD", None, TypeError, "v"),
    ("ADStop", b"stop\n", TypeError, "v"),
    ("writeRead", None, TypeError, "v"),
    ("writeRead", "", IndexError, "v"),
])
def test_a_malformed_command_changes_nothing(ser, board, open_driver, call, arg, exc, says):
    d = open_driver(mLen=64)
    got = []
    d.addCallBack(lambda *ch: got.append(ch[1] - ch[0]))  # the buffers of one hand-over
    d.openCOM(board.path, 115200)
    d.ADCMD("adc,2,1000\n")  # a stream in progress
    assert wait_for(lambda: d.mCH1[-1] > 20)
    before = snapshot(d)
    board.received.clear()
    with pytest.raises(exc, match=r"^QvArduino\.%s: .*%s" % (call, says)):
        getattr(d, call)(arg)
    assert snapshot(d) == before
    # a line of the test's own through the driver's port, after the call:
    # once the board has it, whatever the call had sent would be there before it
    d.mDevice.write(b"mark\n")
    assert wait_for(lambda: "mark" in board.commands)
    assert board.received == b"mark\n"
    # the stream goes on, read as before
    last = d.mCH1[-1]
    assert wait_for(lambda: d.mCH1[-1] > last + 20)
    assert got[-1][-20:].tolist() == [5000] * 20


@pytest.mark.parametrize("msec, mLen, error, says", [
    (20, 0, ValueError, "mLen"), (20, -1, ValueError, "mLen"), (0, 4096, ValueError, "msec"),
    (0.5, 4096, ValueError, "msec"),
    # The poll indexes the buffers with mLen - 1: a length is a whole number.
    (20, -0.5, TypeError, "mLen"), (20, 16.5, TypeError, "mLen"), (20, 16.0, TypeError, "mLen"),
])
def test_sizes_below_one_are_refused(ser, msec, mLen, error, says):
    with pytest.raises(error, match=r"^QvArduino: %s" % says):
        ser.QvArduino(msec, mLen)


@pytest.mark.parametrize("baud", [0, -1, 2**31, 10**30, 0.5, "fast", None])
def test_a_baud_rate_the_port_cannot_take_is_refused(ser, board, open_driver, baud):
    d = open_driver()
    with pytest.raises(ValueError, match=r"^QvArduino\.openCOM: mBaud"):
        d.openCOM(board.path, baud)
    assert d.mST == 0 and d.mDevice == 0
    assert d.openCOM(board.path, 2**31 - 1) == "Conn..."


def test_a_port_another_driver_holds_is_busy(ser, board, open_driver):
    first, second = open_driver(), open_driver()
    assert first.openCOM(board.path, 115200) == "Conn..."
    assert second.openCOM(board.path, 115200) == "Error"
    assert second.mST == 0 and second.mDevice == 0
    first.ADCMD("adca,1,1000,400\n")
    assert wait_for(lambda: first.mCH1[-1] == 399)  # every line reached the one driver
    assert first.mCH1[-400:].tolist() == list(range(400))
    assert first.closeCOM() == "Colsed"
    assert second.openCOM(board.path, 115200) == "Conn..."


def test_clear_buffer_without_a_port_answers_as_the_other_commands(ser, board, open_driver):
    d = open_driver()
    assert (d.clearBuffer(), d.ADStop("stop\n")) == (-1, -1)
    d.openCOM(board.path, 115200)
    assert d.clearBuffer() is None
    d.closeCOM()
    assert d.clearBuffer() == -1
