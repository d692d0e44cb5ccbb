"""A control keeps no wrapper of an item Qt Charts made once that item has
gone: sip would hand such a wrapper, of the gone item's class, out for an
object made later at the same address (a script that runs its instrument
again crashed so in QvPlotFast's constructor)."""
import numpy as np
import pytest
from PyQt5 import sip
from PyQt5.QtCore import QEvent
from PyQt5.QtWidgets import QWidget


def kept_wrappers(root):
    """The sip wrappers reachable from root through attributes, lists, tuples
    and dicts: (path, wrapper) of those made by Qt, not by Python."""
    seen, out, todo = set(), [], [("control", root)]
    while todo:
        path, o = todo.pop()
        if id(o) in seen:
            continue
        seen.add(id(o))
        if isinstance(o, sip.simplewrapper) and not sip.ispycreated(o) and not sip.ispyowned(o):
            out.append((path, o))
        if isinstance(o, dict):
            todo += [("%s[%r]" % (path, k), v) for k, v in o.items()]
        elif isinstance(o, (list, tuple)):
            todo += [("%s[%d]" % (path, i), v) for i, v in enumerate(o)]
        elif hasattr(o, "__dict__") and (o is root or isinstance(o, sip.simplewrapper)):
            todo += [("%s.%s" % (path, k), v) for k, v in vars(o).items()]
    return out


def fed_plotfast(qv, win):
    c = qv.QvPlotFast(win, 0, 0, 300, 200)
    c.setValue2DX(0.001, np.sin(np.arange(500) * 0.05))
    return c


def fed_waterfall(qv, win):
    c = qv.QvWaterFallFast(win, 0, 0, 300, 200, M=100)
    assert c.lineItems is not None  # the items it caches
    c.setValue2D(np.arange(50.0), np.random.default_rng(1).random(50))
    return c


@pytest.mark.parametrize("make", [fed_plotfast, fed_waterfall])
def test_no_wrapper_of_a_gone_chart_item_is_kept(qapp, qv, make):
    win = QWidget()
    win.resize(400, 300)
    win.show()
    c = make(qv, win)
    for _ in range(5):
        qapp.processEvents()
    sip.delete(win)  # every item of the control's chart goes with it
    qapp.sendPostedEvents(None, QEvent.DeferredDelete)
    qapp.processEvents()
    assert kept_wrappers(c) == []


NOT_WIDGETS = {"QvAudioIn", "QvQProcess", "QvResize"}  # made without a window


def test_no_control_keeps_a_wrapper_of_qts_own_objects_past_its_window(qapp, qv):
    kept = {}
    for name in sorted(n for n in dir(qv) if n.startswith("Qv") and isinstance(getattr(qv, n), type)):
        if name in NOT_WIDGETS:
            continue
        win = QWidget()
        win.resize(600, 400)
        win.show()
        c = getattr(qv, name)(win, 0, 0, 300, 200)
        qapp.processEvents()
        sip.delete(win)
        qapp.sendPostedEvents(None, QEvent.DeferredDelete)
        qapp.processEvents()
        found = [path for path, _ in kept_wrappers(c)]
        if found:
            kept[name] = found[:3]
    assert kept == {}
