"""The control protocol of the Tk controls: every class names the attribute(s)
holding its widget, and the hand-over drops the calls of a control whose
declared widget was destroyed."""
import threading

import pytest

import vexa.vexaControlls as qv
from tests.protocol_cases import classes, declared, make

NO_WIDGET = {"QvResize"}


def _tk_widget(w):
    w = w.get_tk_widget() if hasattr(w, "get_tk_widget") else w
    return bool(w.winfo_exists())


def test_every_class_declares_widgets_that_are_live_tk_widgets(win, monkeypatch):
    monkeypatch.chdir(qv.__file__.rsplit("/", 1)[0])  # picture defaults are relative to the package
    for name, cls in classes(qv).items():
        assert "__widgets__" in vars(cls), name
        if name in NO_WIDGET:
            assert cls.__widgets__ == (), name
            continue
        obj = make(cls, win)
        got = declared(obj)
        assert got and all(_tk_widget(w) for _, w in got), name


@pytest.mark.parametrize("cls, setter, args", [
    ("QvPlotBar", "setValue2D", ([1, 2], [3, 4])),   # a matplotlib canvas
    ("QvMonitor", "setValue2D1", ([0, 1], [0, 1])),  # its own Tk canvas
    ("QvDigital", "setValueSingle", (7,)),           # the scaffold's widget
])
def test_calls_for_a_destroyed_widget_are_dropped(win, tkpump, capfd, cls, setter, args):
    obj = make(getattr(qv, cls), win)
    th = threading.Thread(target=getattr(obj, setter), args=args)
    th.start()
    th.join(5)
    name, w = declared(obj)[0]
    (w.get_tk_widget() if hasattr(w, "get_tk_widget") else w).destroy()
    tkpump(40)
    assert "Traceback" not in capfd.readouterr().err
