"""The serial poll: 10^5 eight-channel text lines and 10^5 binary frames
(mLen 4096) from an in-memory port, 1000 per poll, and the same text lines
in a block capture of 4096 (handed over inside the polls), through the native poll
and through the sample-by-sample Python poll, in one run.  Prints times and
ratios (target for the stream modes: at least 20x).

    /usr/bin/python3 bench/bench_serial_poll.py
"""
import os
import struct
import sys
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


if __name__ == "__main__":
    main()
