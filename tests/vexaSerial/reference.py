"""An in-memory serial port, and the acquisition poll written out in Python
the way the driver's documentation describes it (one np.roll per sample and
channel).  The tests compare the native poll with it; bench/ times both."""
import struct

import numpy as np

CHANNELS = ["mCH%d" % n for n in range(1, 9)]


class MemPort:
    """The port operations the driver uses, on a byte buffer.  A read that
    would wait for more bytes returns what there is, as after the time-out."""

    def __init__(self, data=b""):
        self.buf = bytearray(data)
        self.written = bytearray()
        self.is_open = True

    def feed(self, data):
        self.buf += data

    def inWaiting(self):
        return len(self.buf)

    def read(self, n):
        out = bytes(self.buf[:n])
        del self.buf[:n]
        return out

    def readline(self):
        i = self.buf.find(b"\n")
        return self.read(len(self.buf) if i < 0 else i + 1)

    def read_all(self):
        return self.read(len(self.buf))

    def flushInput(self):
        self.buf.clear()

    def flushOutput(self):
        pass

    def write(self, data):
        self.written += data
        return len(data)

    def flush(self):
        pass

    def close(self):
        self.is_open = False


def _shift(d, name, v):
    a = np.roll(getattr(d, name), -1)
    a[d.mLen - 1] = v
    setattr(d, name, a)


def _hand_over(d):
    for i in range(len(d.callBack)):
        d.callBack[i](d.mCH1, d.mCH2, d.mCH3, d.mCH4, d.mCH5, d.mCH6, d.mCH7, d.mCH8)


PARTIAL = "_vexa_partial"
STATE = "_vexa_lineEnd"  # 1: a "\n" next belongs to a "\r" read last; 2: dropping a cut line
LINE_BOUND = 4096  # the most the poll keeps of a line whose end has not come
FRAME = "_vexa_frame"  # the start of a binary frame whose rest has not come


def _uline(port):
    """One line as universal newlines read it: up to "\n", "\r\n" or "\r"
    alone; what there is when no line end comes."""
    b = bytearray()
    while port.inWaiting():
        c = port.read(1)
        b += c
        if c == b"\n":
            break
        if c == b"\r":
            if port.buf[:1] == b"\n":
                b += port.read(1)
            break
    return bytes(b)


def _ended(d, b):
    """A line end was read: a "\r" last, with nothing after it yet, may be
    followed by its "\n"."""
    setattr(d, STATE, 1 if b.endswith(b"\r") and not d.mDevice.inWaiting() else 0)


def _line(d):
    """What was kept of a line, then the next line; a line still without its
    end is kept for a later read and gives None, unless it is longer than
    LINE_BOUND: then it is dropped (counted in mDropped) up to its end."""
    st = getattr(d, STATE, 0)
    b = _uline(d.mDevice)
    if st == 1 and b[:1] == b"\n":
        b = b[1:]
    if st == 2:
        if b.endswith((b"\n", b"\r")):
            _ended(d, b)
        return None
    if st == 1 and b:
        setattr(d, STATE, 0)
    b = getattr(d, PARTIAL, b"") + b
    if not b.endswith((b"\n", b"\r")):
        if len(b) > LINE_BOUND:
            d.mDropped += 1
            b = b""
            setattr(d, STATE, 2)
        elif b:
            setattr(d, STATE, 0)
        setattr(d, PARTIAL, b)
        return None
    setattr(d, PARTIAL, b"")
    _ended(d, b)
    return b


def _sample_line(d):
    """Reads one line: its fields when it is a sample line, else None (and
    the text in text). A line not ended yet gives None too."""
    b = _line(d)
    if not b:
        return None, None
    s = b.decode()
    return (s.split(" ") if s[0].isdigit() else None), s


def _row(d, t):
    """The values of a sample line's first eight fields (int() raising for a
    bad one, and the buffers' type for one it cannot hold, before anything is
    stored); None, counted in mDropped, for a line with fewer fields than the
    acquisition's channels (CH, at most eight)."""
    vals = [int(x) for x in t[:8]]
    if len(vals) < min(max(d.CH, 0), 8):
        d.mDropped += 1
        return None
    np.array(vals, dtype=np.int64)
    return vals


def part_poll(d):
    """timeIntervalEvent of the driver d, sample by sample."""
    if d.mST == 0:
        return
    if d.mDevice.inWaiting() < 1:
        return
    while d.mDevice.inWaiting() > 0:
        if d.mOrder in (0, 3):
            setattr(d, FRAME, b"")
        if d.mOrder == 0:
            t, s = _sample_line(d)
            if t:
                for n, v in enumerate(_row(d, t) or []):
                    _shift(d, CHANNELS[n], v)
            elif s is not None:
                d.BackStr = s
        elif d.mOrder == 1:
            b = _line(d)
            if b is not None:
                d.BackStr = b.decode()
            return
        elif d.mOrder == 4:
            b = d.mDevice.read_all()
            if getattr(d, STATE, 0) == 1 and b[:1] == b"\n":
                b = b[1:]
            b = getattr(d, PARTIAL, b"") + b
            d.BackStr = b.decode()
            setattr(d, PARTIAL, b"")
            setattr(d, STATE, 1 if b.endswith(b"\r") else 0)
            return
        elif d.mOrder == 2:
            setattr(d, PARTIAL, b"")
            setattr(d, STATE, 0)
            if d.CH < 1:
                d.mDevice.read_all()
                setattr(d, FRAME, b"")
                return
            # the start of a frame whose rest has not come is kept until it comes
            b = getattr(d, FRAME, b"")
            b += d.mDevice.read(2 * d.CH - len(b))
            setattr(d, FRAME, b"")
            if len(b) == 2 * d.CH:
                v = struct.unpack("<" + "H" * d.CH, b)
                for n in range(min(d.CH, 8)):
                    _shift(d, CHANNELS[n], v[n])
            else:
                setattr(d, FRAME, b)
        elif d.mOrder == 3:
            t, _ = _sample_line(d)
            row = _row(d, t) if t else None
            if row is not None:
                for n, v in enumerate(row):
                    getattr(d, CHANNELS[n])[d.kk] = v
                d.kk += 1
                if d.CHLen >= 1 and d.kk >= min(d.CHLen, d.mLen):  # a block goes as soon as it is whole
                    d.kk = 0
                    _hand_over(d)
                elif d.kk >= d.mLen:
                    d.kk -= 1
        else:
            d.mDevice.read_all()
            setattr(d, PARTIAL, b"")
            setattr(d, STATE, 0)
            setattr(d, FRAME, b"")
            return
    if d.kk >= d.CHLen:
        d.kk = 0
        _hand_over(d)
    if d.mOrder < 3:
        _hand_over(d)
    d.k0 += d.msec
