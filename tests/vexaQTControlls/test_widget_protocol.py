"""The control protocol of the Qt controls: every class names the attribute(s)
holding its widget ("self" for the painted ones), and the hand-over drops the
calls of a control whose declared widget was deleted."""
import threading

import pytest
from PyQt5 import sip

from tests.protocol_cases import classes, declared, make
from tests.helpers import qpump

NO_WIDGET = {"QvResize", "QvQProcess", "QvAudioIn"}


def test_every_class_declares_widgets_that_are_live_qt_widgets(qv, qwin, monkeypatch):
    from PyQt5.QtWidgets import QWidget

    monkeypatch.chdir(qv.__file__.rsplit("/", 1)[0])
    for name, cls in classes(qv).items():
        assert "__widgets__" in vars(cls), name
        if name in NO_WIDGET:
            assert cls.__widgets__ == (), name
            continue
        got = declared(make(cls, qwin))
        assert got and all(isinstance(w, QWidget) and not sip.isdeleted(w) for _, w in got), name


@pytest.mark.parametrize("cls, setter, args", [
    ("QvPlotBar", "setValue2D", ([1, 2], [3, 4])),  # the chart's container
    ("QvGauge", "setValueSingle", (7,)),           # a painted control is its widget
    ("QvLCDNumber", "setValueSingle", (7,)),       # the scaffold's widget
])
def test_calls_for_a_deleted_widget_are_dropped(qv, qapp, qwin, capfd, cls, setter, args):
    obj = make(getattr(qv, cls), qwin)
    th = threading.Thread(target=getattr(obj, setter), args=args)
    th.start()
    th.join(5)
    sip.delete(declared(obj)[0][1])
    qpump(qapp, 40)
    assert "Traceback" not in capfd.readouterr().err
