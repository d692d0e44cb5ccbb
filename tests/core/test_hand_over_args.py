"""A handed-over call sees its arguments as they were when the worker made
it, whatever their kind: copies of what can be copied exactly (the worker
goes on at once), and for any other object the worker waits until the GUI
thread ran its call, or gets a RuntimeError when no loop takes it."""
import array
import threading
import time

import numpy as np
import pytest

from tests.core import _vxcoretest as core
from tests.helpers import qpump, wait_until


def described(v):
    """v as nested plain values, with the type of every container and buffer."""
    if isinstance(v, memoryview):
        return ("memoryview", v.format, v.shape, v.readonly, v.tolist())
    if isinstance(v, np.ndarray):
        return ("ndarray", type(v).__name__, v.dtype.str, v.shape, v.tolist())
    if isinstance(v, array.array):
        return ("array", v.typecode, v.tolist())
    if isinstance(v, bytearray):
        return ("bytearray", bytes(v))
    if isinstance(v, dict):
        return (type(v).__name__, [(k, described(x)) for k, x in v.items()])
    if isinstance(v, (list, tuple)):
        return (type(v).__name__, [described(x) for x in v])
    return v


def rewrite(v):
    """What a worker does with its buffers once the call returned."""
    if isinstance(v, memoryview):
        if not v.readonly:
            v.cast("B")[:] = bytes([0xEE]) * v.nbytes
    elif isinstance(v, np.ndarray):
        v[...] = -1
    elif isinstance(v, (array.array, bytearray)):
        for i in range(len(v)):
            v[i] = 7
    elif isinstance(v, list):
        for x in list(v):
            rewrite(x)
        v.append(-1)
        if v and not isinstance(v[0], (list, np.ndarray, dict)):
            v[0] = -1
    elif isinstance(v, dict):
        for x in list(v.values()):
            rewrite(x)
        v["new"] = -1
    elif isinstance(v, tuple):
        for x in v:
            rewrite(x)


def kinds():
    return {
        "list": [0.0, 0.25, 0.5, 0.75, 1.0],
        "tuple of lists": ([0.0, 0.5, 1.0], [1, 2, 3]),
        "dict": {"t": [0.0, 1.0], "x": np.arange(3.0), "name": "a"},
        "array.array": array.array("d", [0.0, 0.5, 1.0]),
        "bytearray": bytearray(b"\x00\x01\x02\x03"),
        "memoryview": memoryview(bytearray(range(12))).cast("h", (2, 3)),
        "read-only memoryview": memoryview(bytes(range(8))).cast("i"),
        "list of numpy rows": [np.arange(4.0), np.arange(4.0) + 4, np.arange(4.0) + 8],
        "numpy scalars": (np.float32(1.5), np.int16(3), np.bool_(True)),
    }


@pytest.fixture(params=["tk", "qt"])
def sinks(request):
    """(make a sink, run the GUI thread's loop a little) for the toolkit."""
    if request.param == "tk":
        import tkinter as tk

        root = request.getfixturevalue("tk_root")
        lab = tk.Label(root)
        yield (lambda: core.TkSink(lab)), (lambda: request.getfixturevalue("tkpump")(20))
        lab.destroy()
    else:
        from PyQt5.QtWidgets import QLabel

        app = request.getfixturevalue("qapp")
        core.qtPrepare()
        lab = QLabel()
        yield (lambda: core.QtSink(lab)), (lambda: qpump(app, 20))


def test_copyable_arguments_are_taken_at_the_call_with_their_types(sinks):
    make, pump = sinks
    table = kinds()
    given = {name: make() for name in table}
    expected = {name: described(v) for name, v in table.items()}
    cyclic = [1.0, {"a": 2.0}]
    cyclic.append(cyclic)
    cyclic[1]["back"] = cyclic
    loop = make()

    def worker():
        for name, v in table.items():
            given[name].add(v)  # copied at once: the worker does not wait
            rewrite(v)
        loop.add(cyclic)
        cyclic[0] = -1.0

    th = threading.Thread(target=worker, name="worker")
    th.start()
    th.join(0.9)
    assert not th.is_alive(), "the worker waited for its calls to run"
    assert wait_until(lambda: all(s.got for s in given.values()) and loop.got, pump)
    for name, s in given.items():
        (got, thread), = s.got
        assert thread == "MainThread"
        assert described(got) == expected[name], name
        assert got is not table[name] or isinstance(got, tuple), name
    got = loop.got[0][0]
    assert got[0] == 1.0 and got[2] is got and got[1]["back"] is got and got is not cyclic
    assert given["read-only memoryview"].got[0][0].readonly


class Box:
    """An object no copy can be made of: only the worker's wait keeps it."""

    def __init__(self, n):
        self.n = n


def test_other_objects_are_used_before_the_worker_goes_on(sinks):
    make, pump = sinks
    s = make()
    seen, returned = [], []
    s.add = lambda v: seen.append((v.n if isinstance(v, Box) else v[1].n, threading.current_thread().name))

    def worker():
        for i in range(5):
            box = Box(i)
            type(s).add(s, box if i % 2 else [1, box])  # a container of one: the same
            returned.append(len(seen))
            box.n = -1

    th = threading.Thread(target=worker, name="worker")
    th.start()
    assert wait_until(lambda: not th.is_alive(), pump)
    assert seen == [(i, "MainThread") for i in range(5)]
    assert returned == [1, 2, 3, 4, 5]  # each call ran before the worker went on


def test_an_uncopyable_call_no_loop_takes_is_withdrawn_with_an_error(sinks):
    make, pump = sinks
    s = make()
    errors = []

    def worker():
        try:
            s.add(Box(1))
        except RuntimeError as e:
            errors.append(str(e))

    th = threading.Thread(target=worker, name="worker")
    t0 = time.monotonic()
    th.start()
    th.join(30)  # the GUI thread runs no loop meanwhile
    assert not th.is_alive() and time.monotonic() - t0 >= 0.9
    assert len(errors) == 1 and "add" in errors[0]
    pump()
    assert s.got == [] and core.pending(s) == 0


def test_a_failing_copy_raises_in_the_worker_as_on_the_gui_thread(tk_root, win):
    import vexa.vexaControlls as qv

    p = qv.QvPlot(win, 0, 0, 300, 200)
    released = memoryview(bytearray(16)).cast("d")
    released.release()
    with pytest.raises(Exception) as direct:
        p.setValue2D(released, np.zeros(2))
    errors = []

    def worker():
        try:
            p.setValue2D(released, np.zeros(2))
        except Exception as e:
            errors.append(e)

    th = threading.Thread(target=worker)
    th.start()
    th.join(30)
    assert [type(e) for e in errors] == [direct.type], errors
    assert core.pending() == 0
