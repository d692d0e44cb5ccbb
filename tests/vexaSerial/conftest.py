import time

import pytest

from .board import Board


@pytest.fixture
def ser():
    import vexa.vexaSerial as ser

    return ser


@pytest.fixture
def board():
    b = Board()
    yield b
    b.close()


@pytest.fixture
def open_driver(ser):
    """Makes drivers and closes them after the test."""
    made = []

    def make(msec=20, mLen=4096):
        d = ser.QvArduino(msec, mLen)
        made.append(d)
        return d

    yield make
    for d in made:
        if d.mST == 1:
            d.closeCOM()


def wait_for(cond, timeout=5.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if cond():
            return True
        time.sleep(0.01)
    return cond()
