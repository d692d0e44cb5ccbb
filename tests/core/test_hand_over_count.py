"""Pending calls and their bytes are counted once: a call counts from its
queueing until it ran or was dropped, whichever road it leaves by (a round,
a GUI-thread call that runs the backlog, even from inside a round, a call
replaced, withdrawn, dropped with its widget or by an interrupt, a fork).
A count that went wrong would refuse every later call of a worker that may
not wait ("the bound of pending calls is reached").  Each case runs in a
child process."""
import json
import textwrap

import pytest

from tests.core.test_hand_over_bounds import SETUP

# A fresh widget for each sink.
WIDGET = {"tk": "def widget():\n    return tk.Label(win)\n", "qt": "def widget():\n    return QLabel()\n"}

ROADS = """
    arr = np.ones(1000)  # 8000 bytes copied at each call
    seen = {}

    def worker(fn, *args, st=0, errors=None):
        def run():
            threading.current_thread().st = st
            try:
                fn(*args)
            except RuntimeError as e:
                if errors is None:
                    raise
                errors.append(str(e))
        t = threading.Thread(target=run, daemon=True)
        t.start()
        t.join(30)

    def settle():
        end = time.monotonic() + 30
        while core.pending() and time.monotonic() < end:
            pump(20)
        pump(20)

    def road(name):
        # after the road: nothing counted, and a worker that may not wait is
        # refused only at a full bound
        settle()
        left = core.tally(TK)
        refused = []
        worker(Sink(widget()).add, arr, st=1, errors=refused)
        settle()
        seen[name] = [list(left), refused, list(core.tally(TK))]

    s = Sink(widget())
    for k in range(5):
        worker(s.add, arr)
    road("round")

    for k in range(5):
        worker(s.add, arr, st=1)  # no wait: queued while no loop runs
    s.add("gui")
    road("gui call")

    # a call of a round runs a GUI-thread call of another control whose calls
    # the same round took
    a, b = Sink(widget()), Sink(widget())
    class CallsB(list):
        def append(self, v):
            super().append(v)
            if v[0] == "first":
                b.add("gui")
    a.got = CallsB()
    worker(a.add, "first")
    worker(b.add, arr)
    worker(b.add, arr, st=1)
    road("gui call in a round")

    for k in range(5):
        worker(s.show, arr, st=1)  # each takes the place of the one before
    road("replaced")

    refused = []
    worker(s.add, object(), errors=refused)  # waits for its run; no loop runs it
    assert refused, "no refusal"
    road("withdrawn")

    w = widget()
    gone = Sink(w)
    for k in range(3):
        worker(gone.add, arr, st=1)
    if TK == "tk":
        w.destroy()
    else:
        import PyQt5.sip as sip
        sip.delete(w)
    road("widget destroyed")

    class Stop(list):
        def append(self, v):
            super().append(v)
            raise KeyboardInterrupt
    stopped = Sink(widget())
    stopped.got = Stop()
    for k in range(3):
        worker(stopped.add, arr, st=1)
    try:
        stopped.add("gui")
    except KeyboardInterrupt:
        pass
    road("interrupt")

    for k in range(3):
        worker(s.add, arr, st=1)
    queued = list(core.tally(TK))
    r, w = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(r)
        os.write(w, json.dumps(list(core.tally(TK))).encode())
        os._exit(0)
    os.close(w)
    forked = json.loads(os.read(r, 100).decode())
    os.waitpid(pid, 0)
    seen["fork: queued, child"] = [queued, forked]
    road("fork")
    print(json.dumps(seen))
"""


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_every_road_a_call_leaves_by_uncounts_it_once(snippet, toolkit):
    code = ("import json, os, threading, time\nimport numpy as np\nTK = %r\n" % toolkit
            + textwrap.dedent(SETUP[toolkit]) + WIDGET[toolkit] + textwrap.dedent(ROADS))
    rc, out, err = snippet(code, timeout=120)
    assert rc == 0, err
    seen = json.loads(out.strip().splitlines()[-1])
    queued, forked = seen.pop("fork: queued, child")
    assert queued == [3, 3 * 8000] and forked == [0, 0]
    for name, (left, refused, after) in seen.items():
        assert (name, left, refused, after) == (name, [0, 0], [], [0, 0])


QT_KNOB = """
    import sys, threading, time
    import numpy as np
    from PyQt5.QtCore import QTimer
    from PyQt5.QtWidgets import QApplication, QWidget
    app = QApplication(sys.argv)
    import vexa.vexaQTControlls as qv

    def watchdog():
        time.sleep(60)
        print("hung", flush=True)
        import os
        os._exit(3)
    threading.Thread(target=watchdog, daemon=True).start()

    win = QWidget()
    win.resize(840, 330)
    knob = qv.QvKnob(win, 10, 10, 200, 200)
    chart = qv.QvPlotFast(win, 220, 10, 600, 300)
    t = np.linspace(0, 1, 20000)
    knob.addCallBackSingle(lambda v: chart.setValue2D(t, np.sin(2 * np.pi * (1 + v / 10) * t)))

    class Poll(threading.Thread):
        st = 0
        def run(self):
            k = 0
            while self.st == 0:
                k = (k + 1) % 100
                knob.setValueSingle(k)
                time.sleep(0.005)

    errors = []
    class Generator(threading.Thread):
        st = 0
        def run(self):
            k = 0
            try:
                while self.st == 0:
                    k += 1
                    chart.setValue2D(t, np.sin(2 * np.pi * (k % 7 + 1) * t))
                    time.sleep(0.002)
            except RuntimeError as e:
                errors.append(str(e))

    poll, gen = Poll(daemon=True), Generator(daemon=True)
    def stop():  # the examples' Stop button
        gen.st = 1
        gen.join()
    win.show()
    poll.start()
    gen.start()
    QTimer.singleShot(2500, stop)
    QTimer.singleShot(3000, app.quit)
    app.exec_()
    poll.st = 1
    poll.join(10)
    print("errors", errors, flush=True)
"""


def test_knob_callback_redrawing_a_chart_fed_by_a_worker_keeps_the_bound(snippet):
    for run in range(3):
        rc, out, err = snippet(QT_KNOB, timeout=120)
        assert rc == 0 and "errors []" in out, (out, err)
