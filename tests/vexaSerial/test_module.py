import inspect
import threading

import numpy as np
import pytest
import serial
import serial.tools.list_ports


def test_names_in_order(ser):
    names = [k for k in vars(ser) if not k.startswith("__")]
    assert names == ["serial", "threading", "time", "np", "struct", "listCOM", "timeIntervalThread", "QvArduino"]
    assert ser.serial is serial and hasattr(ser.serial.tools, "list_ports")
    assert ser.np is np and ser.__doc__.startswith("\n# Moltara\n")


def test_driver_class(ser):
    cls = ser.QvArduino
    assert cls.__bases__ == (object,)
    ops = [k for k in vars(cls) if not k.startswith("__") or k == "__init__"]
    assert ops == ["__init__", "openCOM", "closeCOM", "writeRead", "ADCMD", "ADStop", "addCallBack",
                   "timeIntervalEvent", "clearBuffer", "resize"]
    assert str(inspect.signature(cls)) == "(msec, mLen)"
    assert str(inspect.signature(cls.openCOM)) == "(self, mCOM, mBaud)"
    assert issubclass(ser.timeIntervalThread, threading.Thread)


def test_new_driver(ser):
    d = ser.QvArduino(100, 6)
    v = vars(d)
    assert list(v)[:12] == ["mDevice", "callBack", "msec", "mST", "mOrder", "CH", "Fs", "CHLen", "mLen", "kk",
                            "k0", "BackStr"]
    assert (d.mDevice, d.callBack, d.msec, d.mST, d.mOrder, d.CH, d.Fs, d.CHLen, d.mLen, d.kk, d.k0, d.BackStr) == \
        (0, [], 100, 0, 0, 0, 0, 1, 6, 0, 0, "")
    bufs = [getattr(d, "mCH%d" % n) for n in range(1, 9)]
    assert len({id(b) for b in bufs}) == 8
    for b in bufs:
        assert b.dtype == np.arange(1).dtype and b.tolist() == [0] * 6
    assert not hasattr(d, "Rec")
    assert d.resize(2, 3) is None and vars(d) == v
    f = lambda *a: None  # noqa: E731
    d.addCallBack(f)
    assert d.callBack == [f]
    assert d.clearBuffer() == -1  # no port yet: as ADCMD and ADStop


class Port(tuple):
    pass


@pytest.mark.parametrize("ports, s1, s2", [
    ([], "", ""),
    ([Port(("/dev/ttyUSB0", "board"))], "/dev/ttyUSB0-board", "/dev/ttyUSB0-board"),
    ([Port(("COM3", "A")), Port(("COM4", "B"))], "COM3-A,COM4-B", "COM3-A\r\nCOM4-B"),
])
def test_listCOM(ser, monkeypatch, ports, s1, s2):
    monkeypatch.setattr(serial.tools.list_ports, "comports", lambda: ports)
    assert ser.listCOM() == (s1, s2)


def test_listCOM_real_port_info(ser, monkeypatch):
    from serial.tools.list_ports_common import ListPortInfo

    p = ListPortInfo("/dev/ttyACM0", skip_link_detection=True)
    p.description = "Arduino Uno"
    monkeypatch.setattr(serial.tools.list_ports, "comports", lambda: [p])
    assert ser.listCOM() == ("/dev/ttyACM0-Arduino Uno",) * 2
