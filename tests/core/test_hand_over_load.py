"""Workers feeding a chart that draws slower than the hand-over's poll never
starve the GUI thread (Tk and Qt, each in a child process): update() runs
one round of handed-over calls and returns (more only while its own work
outlasts the gap between rounds), and a click made during a round is
handled before the next round."""
import subprocess

import pytest

# Three workers feed cls.setValue2D as fast as they can.  Each round redraws
# the chart lazily as well (draw_idle: a whole redraw after the round, far
# longer than the poll interval).  The script's update() handles every
# pending event (Tk: update(); Qt: processEvents until none is pending); it
# prints the rounds of each update() that ran any and the order of rounds
# ("r") and of the clicks ("c") each round posts to a button.
SCRIPT = """
import threading, time
import numpy as np
QT = {qt}
if QT:
    from PyQt5.QtCore import QAbstractEventDispatcher, QEvent, QPoint, Qt
    from PyQt5.QtGui import QMouseEvent
    from PyQt5.QtWidgets import QApplication, QPushButton, QWidget
    app = QApplication([])
    import vexa.vexaQTControlls as qv
    win = QWidget(); win.resize(1000, 760); win.show()
    button = QPushButton("b", win); button.setGeometry(920, 10, 60, 30); button.show()
    events = QAbstractEventDispatcher.instance()
    def update():
        app.processEvents()
        while events.hasPendingEvents():
            app.processEvents()
    def click():
        press = QMouseEvent(QEvent.MouseButtonPress, QPoint(5, 5), Qt.LeftButton, Qt.LeftButton, Qt.NoModifier)
        app.postEvent(button, press)
    button.pressed.connect(lambda: seq.append("c"))
else:
    import tkinter as tk
    import vexa.vexaControlls as qv
    win = tk.Tk(); win.geometry("1000x760")
    button = tk.Button(win, text="b"); button.place(x=920, y=10, width=60, height=30)
    button.bind("<Button-1>", lambda e: seq.append("c"))
    update = win.update
    def click():
        button.event_generate("<Button-1>", x=5, y=5, when="tail")
c = qv.{cls}(win, 10, 10, 900, 700)
update()
real = type(c).setValue2D
seq = []
current = [0]
rounds = []
def lazy(*a):  # the hand-over looks the method up on the control
    seq.append("r")
    rounds.append(current[0])
    real(c, *a)
    c.chart.draw_idle()
    click()
c.setValue2D = lazy
stop = False
def feed():
    x = np.arange(200.0)
    while not stop:
        real(c, x, np.random.rand(200))
ths = [threading.Thread(target=feed, daemon=True) for _ in range(3)]
for t in ths:
    t.start()
took = dict()
while len(rounds) < 12:
    current[0] += 1
    t0 = time.monotonic()
    update()
    took[current[0]] = time.monotonic() - t0
stop = True
for t in ths:
    t.join(10)
print("per-update", *["%d:%.1f" % (rounds.count(u), took[u] * 1000) for u in sorted(set(rounds))])
print("sequence", "".join(seq))
"""


@pytest.mark.parametrize("qt", [False, True], ids=["tk", "qt"])
@pytest.mark.parametrize("cls", ["QvPlotBar", "QvStem"])
def test_fed_chart_leaves_the_gui_thread_its_time(snippet, qt, cls):
    try:
        rc, out, err = snippet(SCRIPT.format(qt=qt, cls=cls), timeout=90)
    except subprocess.TimeoutExpired:
        pytest.fail("update() never returned")
    assert rc == 0, err
    seq = out.split("sequence ")[1].split()[0]
    # Counted in events, not in time: a click handled between any two rounds,
    # and update() returning (else the twelve rounds never end the feeding).
    # How many rounds one update() runs depends on the core's load (on a
    # shared core a worker may queue its next call only after a round, which
    # then asks for one at once), so it is printed, not bounded.
    assert seq.startswith("r") and "rr" not in seq, out


# Three workers call the chart's setter in a loop (QvMonitor: setValue2DM,
# one trace each, an adding setter) while the GUI thread runs its loop in
# passes for 3 s.  Each worker waits while the chart has a pending call, so
# no pass of the GUI thread is held up: a pass blocked for DEADLINE s (a pass
# the workers hold never ends) ends the child.
@pytest.mark.parametrize("toolkit", ["tk", "qt"])
@pytest.mark.parametrize("cls", ["QvPlotBar", "QvMonitor", "QvStem", "QvPlot"])
def test_workers_feeding_in_a_loop_never_block_the_gui_thread(snippet, toolkit, cls):
    import json

    from tests.helpers import DEADLINE

    code = "import runpy, sys; sys.argv = ['feeders', %r, %r, '3', '%d', '500'];" \
           " runpy.run_path('tests/core/feeders.py', run_name='__main__')" % (toolkit, cls, DEADLINE)
    rc, out, err = snippet(code, timeout=120)
    assert rc != 3, "a pass of the GUI thread was blocked for %d s" % DEADLINE
    assert rc == 0, err
    got = json.loads(out.strip().splitlines()[-1])
    assert got["made"] > 0 and got["ended"], got


# A worker whose stop flag is set waits for nothing: its calls to an adding
# setter queue up (here 60 of 20 ms each on the GUI thread) while no round
# runs, then one call to another control.  The GUI thread's own timer still
# runs between rounds, and the other control's call is not held until the
# whole backlog has run.
@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_a_backlog_of_slow_calls_runs_in_rounds_with_the_gui_between(toolkit, request):
    import threading
    import time

    from tests.core import _vxcoretest as core
    from tests.helpers import pump, qpump

    seq = []
    if toolkit == "qt":
        from PyQt5.QtCore import QTimer
        from PyQt5.QtWidgets import QWidget

        app = request.getfixturevalue("qapp")
        w1, w2 = QWidget(), QWidget()
        slow, other = core.QtSink(w1), core.QtSink(w2)
        timer = QTimer()
        timer.timeout.connect(lambda: seq.append("t"))
        timer.start(1)
        stop_ticks = timer.stop
        run = lambda ms: qpump(app, ms)
    else:
        import tkinter as tk

        root = request.getfixturevalue("tk_root")
        w1, w2 = tk.Label(root), tk.Label(root)
        slow, other = core.TkSink(w1), core.TkSink(w2)
        ticking = [True]

        def tick():
            if ticking[0]:
                seq.append("t")
                root.after(1, tick)

        root.after(1, tick)
        stop_ticks = lambda: ticking.__setitem__(0, False)
        run = lambda ms: pump(root, ms)

    def slow_add(v):  # the hand-over looks the method up on the object
        time.sleep(0.02)
        seq.append("a")
        type(slow).add(slow, v)

    slow.add = slow_add
    other.add = lambda v: (seq.append("b"), type(other).add(other, v))

    def feed():
        threading.current_thread().st = 1
        for k in range(60):
            type(slow).add(slow, k)
        type(other).add(other, "last")

    worker = threading.Thread(target=feed)
    worker.start()
    worker.join(10)
    assert not worker.is_alive() and core.pending() == 61
    end = time.monotonic() + 30
    while core.pending() and time.monotonic() < end:
        run(50)
    stop_ticks()
    assert core.pending() == 0
    assert [v for v, _ in slow.got] == list(range(60)) and [v for v, _ in other.got] == ["last"]
    longest = max(len(r) for r in "".join(seq).replace("b", "").split("t"))
    assert longest <= 10, "%d slow calls ran with no timer between" % longest
    assert seq.index("b") < [i for i, c in enumerate(seq) if c == "a"][20], "".join(seq)
    for w in (w1, w2):
        w.destroy() if toolkit == "tk" else w.deleteLater()
