"""The binding layer: functions, classes and bases made from C++ bodies."""
import inspect
import threading
import time

import pytest

from tests.core import _vxcoretest as core
from tests.helpers import DEADLINE, drained, wait_until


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
    end = time.monotonic() + DEADLINE
    n = 0
    while (w.ticks <= 5 or n <= 1000) and time.monotonic() < end:  # the main thread keeps running Python
        n += 1
    w.st = 1
    w.join(DEADLINE)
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


def _feed(target, n, name="worker"):
    th = threading.Thread(target=lambda: [target(i) for i in range(n)], name=name, daemon=True)
    th.start()
    return th


def test_tk_hand_over_keeps_order_latest_show_and_every_add(tk_root, tkpump):
    import tkinter as tk

    lab = tk.Label(tk_root)
    s = core.TkSink(lab)

    def worker():
        for i in range(50):
            s.show(("s", i))
            s.add(i)
            s.show2(("t", i))

    th = threading.Thread(target=worker, name="worker")
    th.start()
    while th.is_alive():
        tkpump(5)
    assert drained(tkpump)
    assert s.got and all(name == "MainThread" for _, name in s.got)
    adds = [v for v, _ in s.got if isinstance(v, int)]
    assert adds == list(range(50))
    for tag in "st":  # each replacing setter ends with its latest value
        assert [v for v, _ in s.got if isinstance(v, tuple) and v[0] == tag][-1] == (tag, 49)
    assert core.pending() == 0
    s.show("direct")
    assert s.got[-1] == ("direct", "MainThread")
    lab.destroy()


def test_tk_last_replacing_call_made_is_the_last_run(tk_root, tkpump):
    import tkinter as tk

    lab = tk.Label(tk_root)
    s = core.TkSink(lab)

    def worker():
        s.show("A")
        s.add("x")
        s.show2("B")
        s.show("C")

    th = threading.Thread(target=worker)
    th.start()
    th.join(DEADLINE)
    assert drained(tkpump, s)
    # A and B are the worker's first block, C begins a second one that never
    # gets B's setter: an unfinished block replaces nothing, so A still runs.
    assert [v for v, _ in s.got] == ["A", "x", "B", "C"]
    lab.destroy()


def test_tk_workers_feeding_a_running_loop_lose_no_adding_call(tk_root, tkpump):
    import tkinter as tk

    lab = tk.Label(tk_root)
    adder, shower = core.TkSink(lab), core.TkSink(lab)
    t1 = _feed(adder.add, 300)
    t2 = _feed(shower.show, 300)
    while t1.is_alive() or t2.is_alive():
        tkpump(5)
    assert drained(tkpump, adder, shower)
    # every adding call runs, in order; replacing calls run in order, the
    # newest last (one replaced before it ran is not run)
    assert [v for v, _ in adder.got] == list(range(300))
    shown = [v for v, _ in shower.got]
    assert shown == sorted(set(shown)) and shown[-1] == 299
    lab.destroy()


@pytest.mark.parametrize("kind, shown", [("show", [1]), ("add", [0, 1])])
def test_tk_a_call_a_round_left_runs_before_later_calls_or_is_replaced(tk_root, tkpump, kind, shown):
    import tkinter as tk

    lab = tk.Label(tk_root)
    slow, sink = core.TkSink(lab), core.TkSink(lab)
    made = threading.Event()

    class Slow(list):
        """slow's call, run by the round ahead of sink's taken call 0: the
        worker calls sink again, then the round's time runs out."""

        def append(self, v):
            threading.Thread(target=lambda: (getattr(sink, kind)(1), made.set()), daemon=True).start()
            made.wait(DEADLINE)
            time.sleep(0.08)  # outlasts a round's time
            super().append(v)

    slow.got = Slow()
    assert drained(tkpump)

    def worker():
        slow.add(0)  # queued first: the next round runs it first
        getattr(sink, kind)(0)

    th = threading.Thread(target=worker, name="worker", daemon=True)
    th.start()
    th.join(DEADLINE)
    assert drained(tkpump, slow, sink) and made.is_set()
    # 0 went back to its queue in front of the later 1: it runs first, unless
    # 1 replaces it
    assert [v for v, _ in sink.got] == shown
    lab.destroy()


def test_tk_adding_setter_queues_up_to_256_calls_while_no_loop_runs(tk_root, tkpump):
    import tkinter as tk

    lab = tk.Label(tk_root)
    adder = core.TkSink(lab)
    th = _feed(adder.add, 300)
    end = time.monotonic() + DEADLINE  # no loop runs: the calls queue up to the bound at once
    while core.pending(adder) < 256 and time.monotonic() < end:
        time.sleep(0.05)
    assert core.pending(adder) == 256 and th.is_alive()
    while th.is_alive():
        tkpump(5)
    assert drained(tkpump, adder)
    assert [v for v, _ in adder.got] == list(range(300))
    lab.destroy()


def test_tk_handed_over_arguments_are_those_of_the_call(tk_root, tkpump):
    import tkinter as tk

    import numpy as np

    class Tagged(np.ndarray):
        pass

    lab = tk.Label(tk_root)
    s = core.TkSink(lab)
    buf = np.zeros((4, 8), dtype=np.float32)
    tagged = np.zeros(5, dtype=np.int16).view(Tagged)
    items = [1, 2]

    def worker():
        for i in range(30):
            buf[:] = i
            s.show(buf)  # the worker rewrites buf at once: the GUI thread shows i
            buf[:] = -1
        tagged[:] = 7
        s.add(tagged)
        tagged[:] = 0
        s.add(items)
        s.add(buf[::2, ::3])

    th = threading.Thread(target=worker, name="worker")
    th.start()
    while th.is_alive():
        tkpump(5)
    assert drained(tkpump, s)
    shown = [v for v, _ in s.got]
    arrays = [v for v in shown[:-3]]
    assert arrays and all(a.shape == (4, 8) and a.dtype == np.float32 and (a == a.flat[0]).all() and a.flat[0] >= 0
                          for a in arrays)
    assert arrays[-1].flat[0] == 29
    assert type(shown[-3]) is Tagged and shown[-3].dtype == np.int16 and shown[-3].tolist() == [7] * 5
    assert shown[-2] == items and shown[-2] is not items  # a list: copied as well
    assert shown[-1].shape == (2, 3) and (shown[-1] == -1).all()
    lab.destroy()


def test_tk_hand_over_before_the_main_loop_is_delivered_once_it_runs(snippet):
    code = """
        import threading, time, tkinter as tk
        from tests.core import _vxcoretest as core
        win = tk.Tk()
        s = core.TkSink(tk.Label(win))
        from tests.helpers import DEADLINE, drained, wait_until, pump
        th = threading.Thread(target=lambda: [s.show(i) for i in range(3)], daemon=True)
        th.start(); th.join(DEADLINE)
        time.sleep(0.2)  # set-up taking a while: no loop runs yet
        assert th.is_alive() is False and s.got == []
        drained(lambda ms: pump(win, ms))
        print("got", s.got)
    """
    rc, out, err = snippet(code)
    assert rc == 0, err
    assert "got [(2, 'MainThread')]" in out


def test_tk_calls_of_a_destroyed_widget_are_dropped(tk_root, tkpump):
    import tkinter as tk

    lab = tk.Label(tk_root)
    s = core.TkSink(lab)
    _feed(s.show, 1).join(DEADLINE)
    lab.destroy()
    assert drained(tkpump)
    assert s.got == []


def test_qt_hand_over_from_a_worker_first_runs_on_gui_thread(snippet):
    code = """
        import threading
        from PyQt5.QtWidgets import QApplication, QLabel
        from tests.helpers import DEADLINE, drained, wait_until, qpump
        from tests.core import _vxcoretest as core
        app = QApplication([])
        s = core.QtSink(QLabel())  # no control made the hand-over object yet
        th = threading.Thread(target=lambda: [s.show(i) or s.add(i) for i in range(50)], name="w")
        th.start(); th.join(DEADLINE)
        drained(lambda ms: qpump(app, ms))
        names = {n for _, n in s.got}
        adds = sorted(v for v, _ in s.got)
        print("names", names, "last", s.got[-1][0], "pending", core.pending())
        assert list(range(50)) == sorted(set(adds))
    """
    rc, out, err = snippet(code)
    assert rc == 0, err
    assert "names {'MainThread'} last 49 pending 0" in out


def test_qt_hand_over_without_application_is_a_clear_error(snippet):
    code = """
        import threading
        from tests.core import _vxcoretest as core
        s = core.QtSink()
        err = []
        def w():
            try:
                s.show(1)
            except RuntimeError as e:
                err.append(str(e))
        th = threading.Thread(target=w); th.start(); th.join(60)
        print("error:", err)
    """
    rc, out, err = snippet(code)
    assert rc == 0, err
    assert "QApplication" in out and "pending" not in out


def test_qt_calls_of_a_destroyed_widget_are_dropped(qapp):
    from PyQt5.QtWidgets import QLabel
    from tests.helpers import qpump

    core.qtPrepare()
    from PyQt5 import sip

    lab = QLabel()
    s = core.QtSink(lab)
    _feed(s.show, 3).join(DEADLINE)
    sip.delete(lab)
    assert drained(lambda ms: qpump(qapp, ms))
    assert s.got == []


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


def _public_callables(mod):
    for name in dir(mod):
        obj = getattr(mod, name)
        if name.startswith("_") or getattr(obj, "__module__", None) != mod.__name__:
            continue
        if isinstance(obj, type):
            for mname, meth in vars(obj).items():
                if repr(type(meth)) == "<class 'vexa.function'>":
                    yield f"{name}.{mname}", meth
        elif callable(obj):
            yield name, obj


@pytest.mark.parametrize("modname", ["vexaControlls", "vexaDSP", "Qvhtml"])
def test_every_public_callable_is_a_real_function_object(modname):
    import importlib
    import pickle

    mod = importlib.import_module("vexa." + modname)
    seen = 0
    for qual, f in _public_callables(mod):
        if repr(type(f)) != "<class 'vexa.function'>":
            continue
        seen += 1
        inspect.signature(f)  # never raises
        assert f.__qualname__ == qual and f.__module__ == mod.__name__
        assert qual in repr(f)
        assert pickle.loads(pickle.dumps(f)) is f
    assert seen > 20


def test_function_objects_bind_introspect_and_pickle(tk_root):
    import pickle

    import numpy as np

    from vexa import vexaControlls as qv
    from vexa import vexaDSP as dsp

    f = qv.QvButton.setInner
    assert f.__qualname__ == "QvButton.setInner" and f.__name__ == "setInner"
    assert repr(f).startswith("<function QvButton.setInner at ")
    assert pickle.loads(pickle.dumps(f)) is f
    assert pickle.loads(pickle.dumps(dsp.getWavPar, protocol=2)) is dsp.getWavPar
    b = qv.QvButton(tk_root, 0, 0, 10, 10)
    assert b.setInner.__self__ is b and b.setInner.__func__ is f
    assert str(inspect.signature(b.setInner)) == "(event)"
    sig = inspect.signature(dsp.plotWaterfall)
    import matplotlib.pyplot as plt
    defaults = [p.default for p in sig.parameters.values() if p.default is not inspect.Parameter.empty]
    assert defaults == [plt, 0, 0, 0.1, 0.2, 0.1, "#ffffff", "#0077dd"]
    assert inspect.signature(core.withObjectDefault).parameters["x"].default is np
    assert str(inspect.signature(core.varargs)) == "(a, *rest, **kw)"
    b.ax.destroy()


def test_module_table_fails_import_on_missing_or_doubled_names():
    mod = core.tableCheck("tablemod", ["beta", "alpha"])
    assert (mod.alpha, mod.beta) == (1, 2)
    cases = [
        ("tablemod", ["alpha", "beta", "gamma"], "gamma is listed but not defined"),
        ("tablemod", ["alpha"], "beta is defined but not listed"),
        ("tablemod", ["alpha", "beta", "alpha"], "alpha is listed twice"),
        ("dupmod", ["alpha"], "alpha is defined twice"),
    ]
    for name, table, text in cases:
        with pytest.raises(ImportError, match=text):
            core.tableCheck(name, table)


def test_kernels_release_the_gil_from_their_declared_size():
    assert core.spin(10) is False
    assert core.spin(5000) is True


def test_cpp_errors_become_python_errors_without_cpp_names():
    with pytest.raises(TypeError) as e:
        core.overflow("x")
    assert "C++" not in str(e.value)
