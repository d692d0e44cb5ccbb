"""Blocks with a timer thread of their own push whole pairs: setters called on
other threads while the timer ticks never hand a callback a time axis and
samples of different lengths.  Seeded stress, with the interpreter switching
threads often so that a push made in two halves shows."""
import contextlib
import random
import sys
import threading
import time

import pytest

import vexa.vexaDSP as dsp
from tests.helpers import DEADLINE


@contextlib.contextmanager
def busy_switching():
    saved = sys.getswitchinterval()
    sys.setswitchinterval(1e-5)
    try:
        yield
    finally:
        sys.setswitchinterval(saved)


def stress(calls, pushes, enough, threads=2, seed=0):
    """Runs `threads` threads each calling random entries of `calls` until
    `enough` pushes were counted (or the deadline); returns the count."""
    stop = threading.Event()
    errors = []

    def worker(k):
        r = random.Random(seed * 100 + k)
        try:
            while not stop.is_set():
                r.choice(calls)(r)
        except Exception as e:  # noqa: BLE001 - reported below
            errors.append(e)

    with busy_switching():
        ts = [threading.Thread(target=worker, args=(k,), daemon=True) for k in range(threads)]
        for t in ts:
            t.start()
        end = time.monotonic() + DEADLINE
        try:
            while pushes["n"] < enough and not errors and time.monotonic() < end:
                calls[0](random.Random(seed))  # the main thread calls too
        finally:
            stop.set()
            for t in ts:
                t.join(DEADLINE)
    assert errors == []
    return pushes["n"]


@pytest.mark.parametrize("seed", [1, 2, 3])
def test_generator_pushes_whole_pairs_while_setters_run(seed):
    g = dsp.QvGenerator(0, 8000, 1000, 1, 100, 0, 1)
    pushes = {"n": 0, "bad": 0}

    def pair(t, x):
        pushes["n"] += 1
        pushes["bad"] += len(t) != len(x)

    g.addCallBack2D(pair)
    calls = [
        lambda r: g.setVSLen(r.randrange(50, 3000)),
        lambda r: g.setVSFs(r.randrange(4000, 9000)),
        lambda r: g.setVSType(r.randrange(4)),
        lambda r: g.setVSAmp(r.random()),
        lambda r: g.genData(),
        lambda r: g.getValue2D(),
    ]
    g.setValueSingle(1)  # the timer ticks every millisecond
    try:
        n = stress(calls, pushes, 20000, seed=seed)
    finally:
        g.setValueSingle(1)
        g.Rec.join(DEADLINE)
    assert n >= 20000 and pushes["bad"] == 0
    t, x = g.getValue2D()
    assert len(t) == len(x) == g.N


def test_serial_driver_pushes_whole_buffer_sets_while_commands_run():
    """A block capture polled on one thread while another thread sends the
    capture command again (which makes eight zeroed buffers): every push hands
    its entries the same eight buffers of one state (channel 2 always equals
    channel 1 here)."""
    import numpy as np

    import vexa.vexaSerial as ser
    from tests.vexaSerial.reference import MemPort

    class Driver(ser.QvArduino):
        """Channels read and set through Python, so that a thread switch can
        fall between the channels of one push."""

    def channel(name):
        def get(self):
            return self.__dict__["_" + name]

        def put(self, v):
            self.__dict__["_" + name] = v

        return property(get, put)

    for k in range(1, 9):
        setattr(Driver, "mCH%d" % k, channel("mCH%d" % k))
    d = Driver(100, 8)
    d.mST, d.mDevice = 1, MemPort()
    d.ADCMD("ada,2,1000,4\n")
    pushes = {"n": 0, "bad": 0}

    first = threading.local()  # both threads poll

    def got(*ch):
        first.ids = [id(c) for c in ch]
        pushes["bad"] += not np.array_equal(ch[0], ch[1])

    def second(*ch):
        pushes["n"] += 1
        pushes["bad"] += [id(c) for c in ch] != first.ids

    d.addCallBack(got)
    d.addCallBack(second)
    lines = b"".join(b"%d %d\n" % (k, k) for k in range(1, 41))

    def poll(r):
        d.mDevice.feed(lines)
        d.timeIntervalEvent()

    calls = [poll, lambda r: d.ADCMD("ada,2,1000,4\n")]
    n = stress(calls, pushes, 20000, threads=1)
    assert n >= 20000 and pushes["bad"] == 0
