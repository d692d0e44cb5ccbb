"""The serial poll: 10^5 eight-channel text lines and 10^5 binary frames
(mLen 4096) from an in-memory port, 1000 per poll, and the same text lines
in a block capture of 4096 (handed over inside the polls), through the native poll
and through the sample-by-sample Python poll, in one run.  Prints times and
ratios (target for the stream modes: at least 20x).

Then a board that never sends a line end (1.15 kB a poll, 100 ms at 115,200
baud), 5000 polls: the cost of the first 500 polls and of the last 500, and
the most bytes kept of the unfinished line (target: flat, ratio about 1).

    /usr/bin/python3 bench/bench_serial_poll.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import struct
import time

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, ROOT)
import vexa.vexaSerial as ser  # noqa: E402
from tests.vexaSerial.reference import CHANNELS, MemPort, part_poll  # noqa: E402

N, PER_POLL, MLEN = 100_000, 1000, 4096


def pattern(i, n):
    return (i * 7 + 5000 * n) % 65536


def chunks(binary):
    out = []
    for start in range(0, N, PER_POLL):
        rows = range(start, start + PER_POLL)
        if binary:
            out.append(b"".join(struct.pack("<8H", *(pattern(i, n) for n in range(8))) for i in rows))
        else:
            out.append("".join(" ".join(str(pattern(i, n)) for n in range(8)) + "\r\n" for i in rows).encode())
    return out


def run(poll, data, mode):
    d = ser.QvArduino(100, MLEN)
    d.mST, d.mOrder, d.CH, d.CHLen, d.mDevice = 1, mode, 8, MLEN, MemPort()
    seen = []
    d.addCallBack(lambda *a: seen.append(a[0][-1]))
    t0 = time.perf_counter()
    for chunk in data:
        d.mDevice.feed(chunk)
        poll(d)
    return time.perf_counter() - t0, d, seen


def main():
    ratios = []
    for name, binary, mode in (("text lines", False, 0), ("binary frames", True, 2), ("block capture", False, 3)):
        data = chunks(binary)
        native = min((run(ser.QvArduino.timeIntervalEvent, data, mode) for _ in range(3)), key=lambda r: r[0])
        ref = run(part_poll, data, mode)
        for c in CHANNELS:
            assert np.array_equal(getattr(native[1], c), getattr(ref[1], c)), c
        assert native[2] == ref[2] and len(native[2]) == (N // MLEN if mode == 3 else N // PER_POLL)
        ratio = ref[0] / native[0]
        if mode != 3:  # the target is for the stream modes, where the Python poll rolls every buffer per sample
            ratios.append(ratio)
        print("%-14s native %8.2f ms   python %9.1f ms   ratio %6.1fx   (%.0f samples/s native)"
              % (name, native[0] * 1e3, ref[0] * 1e3, ratio, N / native[0]))
    print("target 20x (stream modes): %s" % ("met" if min(ratios) >= 20 else "NOT met"))
    no_line_ends()


def no_line_ends(polls=5000, part=500):
    d = ser.QvArduino(100, 64)
    d.mST, d.mOrder, d.mDevice = 1, 0, MemPort()
    chunk, times, kept = b"512 " * 288, [], 0
    for _ in range(polls):
        d.mDevice.feed(chunk)
        t0 = time.perf_counter()
        d.timeIntervalEvent()
        times.append(time.perf_counter() - t0)
        kept = max(kept, len(d._vexa_partial))
    first, last = sum(times[:part]) / part, sum(times[-part:]) / part
    print("no line ends   first %d polls %.3f ms/poll   last %d %.3f ms/poll   ratio %.2f   most kept %d bytes   "
          "values reached the channels: %s" % (part, first * 1e3, part, last * 1e3, last / first, kept,
                                               "yes" if d.mCH1[-1] == 512 else "NO"))
    print("target flat (ratio under 2): %s" % ("met" if last / first < 2 else "NOT met"))


if __name__ == "__main__":
    main()
