"""A worker never waits for the display.  A call of a setter that replaces
what is shown takes the place of the same setter's pending call of that
control (per panel or trace where the setter names one) and returns at once;
every adding call is queued and runs, in order; a worker waits only for room
under the bounds.  The GUI thread's side of a case is held inside a
handed-over call (an instance attribute in front of the method runs on the
GUI thread when the round calls it) until the worker has made all its calls,
with a deadline well below the time the worker would need if each of its
calls waited for the GUI thread (a second each).  Tk and Qt, each case in a
child process."""
import pytest

COMMON = """
    import threading, time
    import numpy as np
    from tests.core import _vxcoretest as core
    TOOLKIT = %(toolkit)r
    if TOOLKIT == "tk":
        import tkinter as tk
        import vexa.vexaControlls as qv
        win = tk.Tk()
        win.geometry("900x700+0+0")
        Sink = lambda: core.TkSink(tk.Label(win))
        def pump(ms=20):
            win.after(ms, win.quit)
            win.mainloop()
    else:
        from PyQt5.QtCore import QEventLoop, QTimer
        from PyQt5.QtWidgets import QApplication, QLabel, QWidget
        import vexa.vexaQTControlls as qv
        app = QApplication([])
        win = QWidget()
        win.resize(900, 700)
        win.show()
        Sink = lambda: core.QtSink(QLabel(win))
        def pump(ms=20):
            loop = QEventLoop()
            QTimer.singleShot(ms, loop.quit)
            loop.exec_()
    def loop_until(cond, seconds=60):
        end = time.monotonic() + seconds
        while not cond() and time.monotonic() < end:
            pump()
        return cond()
    main = threading.main_thread()
    def on_gui(c, method, before):
        # c.<method> as a round runs it: before() first, on the GUI thread
        real = getattr(type(c), method)
        def call(*a, **k):
            if threading.current_thread() is main:
                before()
            return real(c, *a, **k)
        setattr(c, method, call)
    # The GUI thread held in a round until the worker's calls all returned
    # (HOLD s at most: a worker that waited a second a call would need far
    # more), then the calls run.
    HOLD = 8
    busy, done, held = threading.Event(), threading.Event(), []
    def hold():
        if held:
            return
        busy.set()
        held.append(done.wait(HOLD))
    def feed(first, rest):
        def worker():
            first()
            busy.wait(60)
            rest()
            done.set()
        threading.Thread(target=worker, daemon=True).start()
        assert loop_until(lambda: done.is_set() and core.pending() == 0), core.pending()
"""


def run(snippet, toolkit, body):
    rc, out, err = snippet(COMMON % {"toolkit": toolkit} + body, timeout=600)
    assert rc == 0, out[-2000:] + err[-3000:]
    return out


# A worker's blocks of four panel calls (QvSubPlot) or four trace calls
# (QvMonitor) all return while the GUI thread takes no call; once it runs,
# each panel or trace shows the worker's last block, as a twin given that
# block on the GUI thread shows it.
CHARTS = {
    "subplot": ("QvSubPlot(win, 0, 0, 600, 400, N=2, M=2)", "setValue2D%d", "(T, data(k, j))",
                "[c.curve[j][0].get_ydata() for j in range(4)]"),
    "monitor": ("QvMonitor(win, 0, 0, 600, 400)", "setValue2DX%d", "(1e-4, data(k, j), '#ffff00', 0, -2, 2)",
                "[c.ccc[j].get_ydata() for j in range(4)]"),
}


# Blocks k of the four panel or trace calls, into c and into a twin.
BLOCKS = """
    T = np.linspace(0, 1, 256)
    def data(k, j):
        return np.sin(T * 7 * (j + 1) + k) + k
    def block(c, k):
        for j in range(4):
            getattr(c, %(setter)r %% (j + 1))%(args)s
    c, twin = qv.%(make)s, qv.%(make)s
"""


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
@pytest.mark.parametrize("chart", sorted(CHARTS))
def test_a_worker_block_of_panel_or_trace_calls_returns_without_waiting(snippet, toolkit, chart):
    make, setter, args, shown = CHARTS[chart]
    out = run(snippet, toolkit, (BLOCKS + """
    loop_until(lambda: False, 0.3)
    on_gui(c, %(setter)r %% 1, hold)
    feed(lambda: block(c, 0), lambda: [block(c, k) for k in range(1, 6)])
    block(twin, 5)
    mine = (lambda c: %(shown)s)(c)
    theirs = (lambda c: %(shown)s)(twin)
    print("held", held, "same", [np.array_equal(a, b) for a, b in zip(mine, theirs)])
    """) % {"make": make, "setter": setter, "args": args, "shown": shown})
    assert "held [True] same [True, True, True, True]" in out, out


# A replacing call takes the place of its own setter's pending call (per
# panel where the setter names one), after every call made before it: the
# picture is the one the same calls give one by one on the GUI thread.
@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_a_panel_call_replaces_only_its_own_setter_and_panel(snippet, toolkit):
    out = run(snippet, toolkit, """
    T = np.linspace(0.5, 4, 64)
    calls = [("setXlim", 1, 0, 10), ("setValue2D1", T, np.cos(T)), ("setXlim", 2, 0, 3), ("setXlim", 1, 0, 5),
             ("setYlim", 1, -2, 2), ("setValue2D2", T, T * 2), ("plot", 3, T, -T), ("setValue2D1", T, np.sin(T)),
             ("setYlim", 2, 0, 9), ("plot", np.int64(3), T, T + 1)]
    c, twin = qv.QvSubPlot(win, 0, 0, 600, 400, N=2, M=2), qv.QvSubPlot(win, 0, 0, 600, 400, N=2, M=2)
    loop_until(lambda: False, 0.3)
    pending = []
    def worker():
        for name, *a in calls:
            getattr(c, name)(*a)
        pending.append(core.pending(c))
    th = threading.Thread(target=worker, daemon=True)
    th.start()
    th.join(60)  # the GUI thread runs no loop meanwhile
    for name, *a in calls:
        getattr(twin, name)(*a)
    loop_until(lambda: core.pending() == 0)
    def state(p):
        return [(p.axes[i].get_xlim(), p.axes[i].get_ylim(), [tuple(l.get_ydata()) for l in p.axes[i].lines])
                for i in range(4)]
    print("pending", pending, "same", state(c) == state(twin))
    """)
    # setXlim 1 and setValue2D1 replaced their own earlier call once the
    # block of their newer call was finished (plot 3 repeated); the last
    # plot 3 (a numpy 3) begins a block not finished, so the one it replaces
    # waits beside it; the other limits set other panels
    assert "pending [8] same True" in out, out


# Adding calls (and replacing calls with a panel number they cannot be told
# apart by) all run, in order; the worker waits for none of them.
@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_adding_calls_all_run_in_order_without_a_wait(snippet, toolkit):
    out = run(snippet, toolkit, """
    blocker, s = Sink(), Sink()
    on_gui(blocker, "show", hold)
    def rest():
        for i in range(100):
            s.add(i)
            s.show(("s", i))
            s.showAt(1 + i % 2, i)
        s.showAt("k", "a")
        s.showAt("k", "b")
        s.showAt(np.int64(1), "last")
    feed(lambda: blocker.show(0), rest)
    got = [v for v, _ in s.got]
    print("held", held, "adds", [v for v in got if isinstance(v, int)] == list(range(100)))
    print("rest", [tuple(int(x) if isinstance(x, np.integer) else x for x in v) for v in got
                   if not isinstance(v, int)])
    """)
    assert "held [True] adds True" in out, out
    assert "rest [('s', 99), (2, 99), ('k', 'a'), ('k', 'b'), (1, 'last')]" in out, out
