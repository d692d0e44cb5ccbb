import pytest

from tests.helpers import DEADLINE, wait_until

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


def wait_for(cond, timeout=DEADLINE):
    return wait_until(cond, timeout=timeout)
