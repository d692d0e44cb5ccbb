"""The binding layer: functions, classes and bases made from C++ bodies."""
import inspect
import threading
import time

import pytest

from tests.core import _vxcoretest as core


def test_parameters_follow_python_rules():
    assert core.sig(1) == (1, 1, "s", 2.5, None)
    assert core.sig(1, c="x", b=2) == (1, 2, "x", 2.5, None)
    assert str(inspect.signature(core.sig)) == "(a, b=1, c='s', d=2.5, e=None)"
    assert core.varargs(1, 2, 3, k=4) == (1, (2, 3), {"k": 4})
    cases = [
        (lambda: core.sig(), "missing 1 required positional argument: 'a'"),
        (lambda: core.sig(1, 2, 3, 4, 5, 6), "takes from 1 to 5 positional arguments but 6 were given"),
        (lambda: core.sig(1, a=2), "got multiple values for argument 'a'"),
        (lambda: core.sig(1, z=2), "got an unexpected keyword argument 'z'"),
    ]
    for call, text in cases:
        with pytest.raises(TypeError, match=text):
            call()


def test_errors_keep_their_python_type():
    with pytest.raises(ZeroDivisionError, match="boom"):
        core.raiser("boom")


def test_classes_are_plain_python_classes(tk_root):
    assert core.Thing.__bases__ == (object,) and type(core.Thing) is type
    assert core.Thing.__module__ == core.__name__
    t = core.Thing(10.7, 20, 30, 40)
    assert (t.x0, t.y0, t.w, t.h) == (10, 20, 30, 40)
    assert str(inspect.signature(core.Thing.__init__)) == "(self, x0, y0, w, h, rx=1, ry=1)"
    assert str(inspect.signature(t.scaled)) == "(rx, ry)"
    # subclasses override with super()
    class Sub(core.Thing):
        def scaled(self, rx, ry):
            return ("sub",) + super().scaled(rx, ry)

    assert Sub(1, 2, 3, 4, rx=2).scaled(1.5, 1.5) == ("sub", 3, 3, 9, 6)
    assert core.Thing.scaled(t, 2, 2) == (20, 40, 60, 80)


def test_module_globals_are_read_at_call_time(monkeypatch):
    t = core.Thing(0, 0, 1, 1)
    import math

    assert t.useGlobal() == math.pi

    class FakeNp:
        pi = 3

    monkeypatch.setattr(core, "np", FakeNp)
    assert t.useGlobal() == 3


def test_firing_rule_of_callback_lists():
    t = core.Thing(0, 0, 1, 1)
    seen = []

    def first(v):
        seen.append(("first", v))
        t.callBack.append(lambda v: seen.append(("late", v)))  # not called for this action
        t.v = 99  # later entries see the changed value

    t.callBack.append(first)
    t.callBack.append(lambda v: seen.append(("second", v)))
    t.userAction(5)
    assert seen == [("first", 5), ("second", 99)]

    class Var:
        def set(self, v):
            seen.append(("var", v))

    t.callBack[:] = [lambda v: seen.append(("cb", v))]
    seen.clear()
    t.var = Var()
    t.userAction(7)
    assert seen == [("var", 7), ("cb", 7)]
    t.var = True  # an int subclass counts as "no variable"
    seen.clear()
    t.userAction(8)
    assert seen == [("cb", 8)]

    def bad(v):
        raise RuntimeError("x")

    t.callBack[:] = [bad, lambda v: seen.append(("after", v))]
    seen.clear()
    with pytest.raises(RuntimeError):
        t.userAction(9)
    assert seen == [] and t.v == 9


def test_thread_subclass_runs_cpp_loop_without_holding_the_gil():
    w = core.Worker()
    assert isinstance(w, threading.Thread) and w.daemon
    w.start()
    t0 = time.time()
    n = 0
    while time.time() - t0 < 0.2:  # the main thread keeps running Python
        n += 1
    w.st = 1
    w.join(2)
    assert not w.is_alive() and w.ticks > 5 and n > 1000


def test_htmlparser_and_text_bases(tk_root):
    p = core.Parser()
    p.feed("<p><b>x</b></p>")
    assert p.tags == ["p", "b"]
    tb = core.TextBox(tk_root)
    tb.insert("1.0", "a b c")
    assert tb.words() == ["a", "b", "c"]
    tb.destroy()


def test_tk_handler_exception_reaches_tk_report_and_loop_goes_on(tk_root, tkpump):
    import tkinter as tk

    reports = []
    old = tk_root.report_callback_exception
    tk_root.report_callback_exception = lambda *exc: reports.append(exc[1])
    try:
        b = tk.Button(tk_root, command=lambda: core.raiser("in handler"))
        b.place(x=0, y=0)
        tk_root.after(1, b.invoke)
        tk_root.after(5, lambda: reports.append("later"))
        tkpump(50)
        assert isinstance(reports[0], ZeroDivisionError) and reports[1] == "later"
        b.destroy()
    finally:
        tk_root.report_callback_exception = old


def test_tk_hand_over_runs_latest_call_on_gui_thread(tk_root, tkpump):
    import tkinter as tk

    lab = tk.Label(tk_root)
    s = core.Sink(lab)

    def worker():
        for i in range(50):
            s.setTk(i)

    th = threading.Thread(target=worker, name="worker")
    tk_root.after(1, th.start)
    tkpump(300)
    th.join(2)
    assert s.got, "nothing reached the GUI thread"
    assert all(name == "MainThread" for _, name in s.got)
    assert s.got[-1][0] == 49 and len(s.got) < 50  # latest kept, no backlog
    s.setTk("direct")
    assert s.got[-1] == ("direct", "MainThread")
    lab.destroy()


def test_qt_hand_over_runs_latest_call_on_gui_thread(qapp):
    from tests.conftest import qpump

    s = core.Sink()
    th = threading.Thread(target=lambda: [s.setQt(i) for i in range(50)], name="worker")
    th.start()
    th.join(2)
    qpump(qapp, 100)
    assert s.got and all(name == "MainThread" for _, name in s.got)
    assert s.got[-1][0] == 49 and len(s.got) < 50


def test_qt_widget_subclass_paints_and_gets_clicks(qapp):
    from PyQt5.QtCore import Qt
    from PyQt5.QtTest import QTest

    w = core.Painter()
    w.clicks = 0
    w.resize(20, 20)
    img = w.grab().toImage()
    assert w.painted and img.pixelColor(5, 5).name() == "#ff0000"
    QTest.mouseClick(w, Qt.LeftButton)
    assert w.clicks == 1


def test_qt_guard_prints_traceback_and_never_aborts(snippet):
    code = """
        from PyQt5.QtWidgets import QApplication
        from PyQt5.QtCore import QTimer
        import sys
        from tests.core import _vxcoretest as core
        app = QApplication([])
        w = core.Painter()
        def cb():
            raise ValueError("raised in a slot")
        w.cb = cb
        QTimer.singleShot(0, w.slot)
        QTimer.singleShot(50, app.quit)
        app.exec_()
        print("survived")
    """
    rc, out, err = snippet(code)
    assert rc == 0, err
    assert "survived" in out
    assert "ValueError: raised in a slot" in err and "Traceback" in err
