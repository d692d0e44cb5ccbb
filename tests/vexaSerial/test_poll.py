"""The poll, called directly on an in-memory port."""
import random
import struct

import numpy as np
import pytest

from .reference import CHANNELS, MemPort, part_poll


def make(ser, mLen=4, mode=0, **attrs):
    d = ser.QvArduino(100, mLen)
    d.mST, d.mOrder, d.mDevice = 1, mode, MemPort()
    for k, v in attrs.items():
        setattr(d, k, v)
    d.calls = []
    d.addCallBack(lambda *a: d.calls.append(a))
    return d


def bufs(d):
    return [getattr(d, c).tolist() for c in CHANNELS]


def poll(d, data=b""):
    d.mDevice.feed(data)
    d.timeIntervalEvent()


Z = [0, 0, 0, 0]

# (mode, attributes, bytes, expected buffers, callback calls, BackStr)
CASES = {
    "text line": (0, {}, b"17 23 5\r\n", [[0, 0, 0, 17], [0, 0, 0, 23], [0, 0, 0, 5]] + [Z] * 5, 1, ""),
    "three lines": (0, {}, b"1 2\n3 4\n5 6\n", [[0, 1, 3, 5], [0, 2, 4, 6]] + [Z] * 6, 1, ""),
    "nine fields": (0, {}, b"1 2 3 4 5 6 7 8 x\n", [[0, 0, 0, n] for n in range(1, 9)], 1, ""),
    "int() rules": (0, {}, b"1 -2 +0_7 \t3\x0b 005\r\n", [[0, 0, 0, 1], [0, 0, 0, -2], [0, 0, 0, 7],
                                                          [0, 0, 0, 3], [0, 0, 0, 5]] + [Z] * 3, 1, ""),
    "unicode digits": (0, {}, "1 \u0663\u0664\n".encode(), [[0, 0, 0, 1], [0, 0, 0, 34]] + [Z] * 6, 1, ""),
    "longer than mLen": (0, {}, b"".join(b"%d\n" % i for i in range(10)), [[6, 7, 8, 9]] + [Z] * 7, 1, ""),
    "minus line": (0, {}, b"-5 3\r\n", [Z] * 8, 1, "-5 3\r\n"),
    "letter line": (0, {}, b"4\nok\nbad\n", [[0, 0, 0, 4]] + [Z] * 7, 1, "bad\n"),
    "unicode reply": (0, {}, "\u00e9t\u00e9\n".encode(), [Z] * 8, 1, "\u00e9t\u00e9\n"),
    "binary CH 3": (2, {"CH": 3}, bytes([1, 0, 2, 1, 255, 255]), [[0, 0, 0, 1], [0, 0, 0, 258], [0, 0, 0, 65535]]
                    + [Z] * 5, 1, ""),
    "binary CH 10": (2, {"CH": 10}, struct.pack("<10H", *range(1, 11)), [[0, 0, 0, n] for n in range(1, 9)], 1, ""),
    "short frame": (2, {"CH": 2}, struct.pack("<3H", 7, 8, 9), [[0, 0, 0, 7], [0, 0, 0, 8]] + [Z] * 6, 1, ""),
    "line reply": (1, {}, b"first\r\nsecond\r\n", [Z] * 8, 0, "first\r\n"),
    "full reply": (4, {}, b"a\r\nb\r\npart", [Z] * 8, 0, "a\r\nb\r\npart"),
}


@pytest.mark.parametrize("name", CASES)
def test_poll_table(ser, name):
    mode, attrs, data, want, ncalls, back = CASES[name]
    d = make(ser, 4, mode, **attrs)
    untouched = [getattr(d, c) for c in CHANNELS]
    poll(d, data)
    assert bufs(d) == want
    assert len(d.calls) == ncalls and d.BackStr == back
    for call in d.calls:
        assert len(call) == 8 and all(a is getattr(d, c) for a, c in zip(call, CHANNELS))
    for c, old in zip(CHANNELS, untouched):  # a channel with no sample is not shifted
        if getattr(d, c).tolist() == Z:
            assert getattr(d, c) is old
    assert d.k0 == (100 if mode in (0, 2, 3) else 0)
    assert d.mDevice.inWaiting() == (len(b"second\r\n") if name == "line reply" else 0)


def test_stream_hands_over_new_arrays(ser):
    d = make(ser, 4)
    poll(d, b"1 2\n")
    first = d.calls[-1]
    poll(d, b"3 4\n")
    assert first[0].tolist() == [0, 0, 0, 1] and d.mCH1.tolist() == [0, 0, 1, 3]
    assert d.calls[-1][0] is not first[0]
    assert d.mCH1.dtype == np.arange(1).dtype


def test_nothing_waiting_or_not_connected(ser):
    d = make(ser)
    poll(d)
    d.mST = 0
    poll(d, b"1\n")
    assert d.calls == [] and d.k0 == 0 and d.mDevice.inWaiting() == 2


def test_k0_counts_polls_with_data(ser):
    d = make(ser, k0=50)
    d.ADCMD("adc,1,10\n")
    assert d.k0 == 0 and d.mDevice.written == b"adc,1,10\n"
    for data in (b"1\n", b"", b"2\n", b"3\n", b""):
        poll(d, data)
    assert d.k0 == 300


def test_no_callbacks(ser):
    d = make(ser)
    d.callBack = []
    poll(d, b"5\n")
    assert d.mCH1.tolist() == [0, 0, 0, 5]


# ------------------------------------------------------------ block capture

def test_block_capture_over_polls(ser):
    d = make(ser, 8, 3, CHLen=3)
    keep = d.mCH1
    d.callBack[0] = lambda *a: d.calls.append((a[0], a[0].tolist()[:3], a[1].tolist()[:3]))
    poll(d, b"1 10\n")
    poll(d, b"x\n2 20\n")
    assert d.kk == 2 and d.calls == []
    poll(d, b"3 30\n4 40\n5 50\n")
    # handed over as its third line is stored; the next two lines start the next block
    assert [c[1:] for c in d.calls] == [([1, 2, 3], [10, 20, 30])] and d.kk == 2
    assert d.calls[0][0] is keep and d.mCH1 is keep
    assert keep.tolist() == [4, 5, 3, 0, 0, 0, 0, 0] and d.mCH2.tolist()[:3] == [40, 50, 30]
    assert d.BackStr == ""
    poll(d, b"6\n")
    assert [c[1] for c in d.calls] == [[1, 2, 3], [4, 5, 6]] and d.kk == 0


# six lines in one poll, mLen 4: each block goes as its last line is stored
# and the lines after it start the next; with no block length (CHLen 0) the
# last index takes the later lines and the block goes at the end of the poll
@pytest.mark.parametrize("CHLen, frames, after, kk", [
    (3, [[1, 2, 3, 0], [4, 5, 6, 0]], [4, 5, 6, 0], 0),
    (2, [[1, 2, 0, 0], [3, 4, 0, 0], [5, 6, 0, 0]], [5, 6, 0, 0], 0),
    (4, [[1, 2, 3, 4]], [5, 6, 3, 4], 2),
    (9, [[1, 2, 3, 4]], [5, 6, 3, 4], 2),
    (0, [[1, 2, 3, 6]], [1, 2, 3, 6], 0),
])
def test_block_capture_hands_over_each_block(ser, CHLen, frames, after, kk):
    d = make(ser, 4, 3, CHLen=CHLen)
    d.callBack[0] = lambda *a: d.calls.append(a[0].tolist())
    poll(d, b"".join(b"%d\n" % i for i in range(1, 7)))
    assert d.calls == frames and d.mCH1.tolist() == after and d.kk == kk


def test_block_as_long_as_buffers(ser):
    d = make(ser, 4, 3, CHLen=4)
    poll(d, b"1\n2\n3\n")
    assert d.calls == [] and d.kk == 3
    poll(d, b"4\n")
    assert len(d.calls) == 1 and d.kk == 0 and d.mCH1.tolist() == [1, 2, 3, 4]


# MemPort's readline gives what there is, as the port does after its time-out
@pytest.mark.parametrize("mode", [0, 3])
def test_line_cut_by_the_read_timeout_is_kept_until_its_end(ser, mode):
    d = make(ser, 4, mode, CHLen=3)
    poll(d, b"5 6\n1 3")
    poll(d, b"")
    poll(d, b"7\r\n")
    rows = list(zip(d.mCH1.tolist(), d.mCH2.tolist()))
    assert (rows[-2:] if mode == 0 else rows[:2]) == [(5, 6), (1, 37)]
    poll(d, b"8 1")
    d.clearBuffer()  # empties the port's input, the kept start of a line too
    poll(d, b"9 2\n")
    rows = list(zip(d.mCH1.tolist(), d.mCH2.tolist()))
    assert (rows[-1] if mode == 0 else rows[2]) == (9, 2)
    assert len(d.calls) == (4 if mode == 0 else 1)


def test_reply_cut_by_the_read_timeout_is_kept_until_its_end(ser):
    d = make(ser, 4, 1)
    poll(d, b"OK 1")
    assert d.BackStr == ""
    poll(d, b"2\r\nnext\r\n")
    assert d.BackStr == "OK 12\r\n" and d.mDevice.inWaiting() == 6


def test_stream_after_block_hands_over_twice(ser):
    d = make(ser, 8, 0, kk=5, CHLen=2)
    poll(d, b"1\n")
    assert len(d.calls) == 2 and d.kk == 0


# ------------------------------------------------------------ short lines

# line i carries i, 10 i, 100 i; short lines (a start cut off, a sketch that
# prints fewer values, through the native and the interpreter's reading) are
# left out, so every index holds one line across the channels
SHORT = ("1 10 100\r\n2 20\r\n3 30 300\r\n0 400\r\n4 \u0664\u0660 400\n5 \u0665\u0660\n6 60 600\n").encode()


@pytest.mark.parametrize("mode", [0, 3])
def test_a_short_line_is_left_out(ser, mode):
    d = make(ser, 8, mode, CH=3, CHLen=8)
    poll(d, SHORT)
    ch1, ch2, ch3 = (np.array(b) for b in bufs(d)[:3])
    assert (ch1[-4:] if mode == 0 else ch1[:4]).tolist() == [1, 3, 4, 6]
    assert (ch2 == 10 * ch1).all() and (ch3 == 100 * ch1).all() and d.mDropped == 3
    assert d.kk == (0 if mode == 0 else 4)


def test_a_line_needs_at_most_eight_fields(ser):
    d = make(ser, 4, 0, CH=11)
    poll(d, b"1 2 3 4 5 6 7\n1 2 3 4 5 6 7 8\n")
    assert bufs(d) == [[0, 0, 0, n] for n in range(1, 9)] and d.mDropped == 1


# ------------------------------------------------------------ modes that read nothing

@pytest.mark.parametrize("mode, attrs", [(2, {"CH": 0}), (7, {}), (-1, {})])
def test_unreadable_mode_discards(ser, mode, attrs):
    d = make(ser, 4, mode, **attrs)
    poll(d, b"1 2 3\n")
    assert d.mDevice.inWaiting() == 0 and d.calls == [] and d.k0 == 0 and bufs(d) == [Z] * 8


# ------------------------------------------------------------ errors

# the lines before the bad one are stored, nothing of the bad line itself
@pytest.mark.parametrize("data, exc, ch1, ch2, back", [
    (b"1 2\n3 x\n", ValueError, [0, 0, 0, 1], [0, 0, 0, 2], ""),
    (b"1 2\nhey\n3 2.5\n", ValueError, [0, 0, 0, 1], [0, 0, 0, 2], "hey\n"),
    (b"1  2\n", ValueError, Z, Z, ""),
    (b"1 2 \r\n", ValueError, Z, Z, ""),
    (b"4 99999999999999999999\n", OverflowError, Z, Z, ""),
    (b"4 9223372036854775807\n5 9223372036854775808\n", OverflowError, [0, 0, 0, 4], [0, 0, 0, 2**63 - 1], ""),
    (b"1\n\xff\xfe\n", UnicodeDecodeError, [0, 0, 0, 1], Z, ""),
    (b"1\n" + b"2" * 5000 + b"\n", ValueError, [0, 0, 0, 1], Z, ""),
])
def test_stream_errors(ser, data, exc, ch1, ch2, back):
    d = make(ser)
    with pytest.raises(exc):
        poll(d, data)
    assert d.mCH1.tolist() == ch1 and d.mCH2.tolist() == ch2 and d.BackStr == back
    assert d.calls == [] and d.k0 == 0 and d.mST == 1


def test_block_error_stores_nothing_of_its_line(ser):
    d = make(ser, 4, 3, CHLen=3)
    with pytest.raises(ValueError):
        poll(d, b"1 2\n3 y\n")
    assert d.mCH1.tolist() == [1, 0, 0, 0] and d.mCH2.tolist() == [2, 0, 0, 0] and d.kk == 1


def test_raising_callback(ser):
    d = make(ser)
    d.callBack.insert(0, lambda *a: 1 / 0)
    with pytest.raises(ZeroDivisionError):
        poll(d, b"1\n")
    assert d.calls == [] and d.mCH1.tolist() == [0, 0, 0, 1]


# ------------------------------------------------------------ other buffers

def test_buffers_of_other_types(ser):
    d = make(ser, 4)
    d.mCH1 = np.zeros(4)
    d.mCH2 = np.arange(8)[::2]
    poll(d, b"7 8 9\n")
    assert d.mCH1.dtype == float and d.mCH1.tolist() == [0, 0, 0, 7.0]
    assert d.mCH2.tolist() == [2, 4, 6, 8] and d.mCH3.tolist() == [0, 0, 0, 9]
    b = make(ser, 4, 3, CHLen=9)
    b.mCH2 = np.zeros(4)
    poll(b, b"1 2\n3 4\n")
    assert b.mCH2.tolist() == [2.0, 4.0, 0, 0] and b.kk == 2
    c = make(ser, 4, 3, CHLen=4)  # a whole-buffer block in float buffers
    c.mCH1 = np.zeros(4)
    c.callBack[0] = lambda *a: c.calls.append(a[0].tolist())
    poll(c, b"1\n2\n3\n4\n5\n")
    assert c.calls == [[1, 2, 3, 4]] and c.mCH1.tolist() == [5, 2, 3, 4] and c.kk == 1


# ------------------------------------------------------------ against the sample-by-sample poll

ODD_LINES = ["ok\n", "-1 2\n", "\n", " 1\n", "v1.0\r\n", "1_0 2\n", "0 \u0661\n", "3\t 4\n", "12 34"]
BAD_LINES = ["1 2 \n", "1  2\n", "\u00b2\n", "5 1.5\n", "7 99999999999999999999\n", "1__2\n"]


def random_line(rng):
    kind = rng.random()
    if kind < 0.8:
        vals = [rng.randint(-99999, 99999) for _ in range(rng.randint(1, 10))]
        return " ".join(map(str, vals)).lstrip("-") + rng.choice(["\n", "\r\n", "\r"])
    if kind < 0.97:
        return rng.choice(ODD_LINES)
    return rng.choice(BAD_LINES)


@pytest.mark.parametrize("mode", [0, 2, 3])
def test_same_as_sample_by_sample(ser, mode):
    rng = random.Random(mode)
    for trial in range(40):
        mLen = rng.choice([1, 3, 16])
        attrs = {"CH": rng.choice([1, 3, 8, 11]), "CHLen": rng.choice([0, 1, 2, 5, 16])}
        a, b = make(ser, mLen, mode, **attrs), make(ser, mLen, mode, **attrs)
        for _ in range(6):
            if mode == 2:
                data = bytes(rng.randrange(256) for _ in range(rng.randrange(0, 60)))
            else:
                data = "".join(random_line(rng) for _ in range(rng.randrange(0, 12))).encode()
            for d, fn in ((a, type(a).timeIntervalEvent), (b, part_poll)):
                d.mDevice.feed(data)
                try:
                    fn(d)
                    d.err = None
                except Exception as e:  # compared below
                    d.err = type(e)
            assert a.err == b.err
            assert bufs(a) == bufs(b)
            assert (a.kk, a.k0, a.BackStr, a.mDropped, len(a.calls)) == (b.kk, b.k0, b.BackStr, b.mDropped, len(b.calls))
            assert [[x.tolist() for x in c] for c in a.calls] == [[x.tolist() for x in c] for c in b.calls]
            if a.err:
                break
