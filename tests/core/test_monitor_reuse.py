"""QvMonitor updates a trace's drawn line in place and shows a worker's block
of traces once, over the screen's kept background while only the points
changed: a reused monitor shows, pixel for pixel, what a fresh one given the
last calls shows (traces overlapping other bands, so the drawing order shows;
a kept line, a colour change, a line a script restyled), what it shows after
a blit is what a whole drawing of it gives, also after a script changed the
screen between two updates, a worker's two traces of a block, or two calls on the GUI thread, cost
one showing (on the next turn of the loop), and a worker's trace change
held for the next call is shown before that trace changes again.  Tk and
Qt."""
import io
import threading

import numpy as np
import pytest

from bench.bench_monitor_live import DT, HIGH, LOW, block, shown_block, watch
from tests.core import _vxcoretest as core
from tests.helpers import qpump, wait_until

T = np.linspace(0, 0.02, 400)
COLOURS = ["#ffff00", "#ff00ff", "#00ff00", "#ff8000"]


def wave(r, M):
    """Trace M of round r: swings over about three bands (ylow, yhigh = -2, 2)."""
    return 5 * np.sin(2 * np.pi * (50 + 30 * M + 7 * r) * T + r)


def trace(p, r, M, colour=None, **kw):
    p.setValue2DM(M, T, wave(r, M), colour or COLOURS[M], ylow=-2, yhigh=2, **kw)


def picture(p):
    p.chart.draw()
    return np.asarray(p.chart.buffer_rgba()).copy()


def shown(p):
    """The pixels the canvas holds now, as last shown."""
    return np.asarray(p.chart.buffer_rgba()).copy()


def spy_frames(p):
    """{"frames": showings (whole drawings, and blits outside them), "whole": whole drawings}"""
    n = {"frames": 0, "whole": 0}

    def frame(whole):
        n["frames"] += 1
        n["whole"] += whole

    watch(p.chart, frame)
    return n


def settle(p, pump, again):
    """Pumps until a pump shows nothing more of p (its window's first
    configure events may ask matplotlib for drawings of its own, which
    drop the kept background), then again() shown: the background kept."""
    n = spy_frames(p)
    quiet = 0
    for _ in range(100):
        before = dict(n)
        pump(50)
        quiet = quiet + 1 if n == before else 0
        if quiet == 3:
            break
    else:
        raise AssertionError("the canvas keeps drawing")
    was = n["frames"]
    again()
    assert wait_until(lambda: n["frames"] > was, lambda: pump(10))


def check_reuse(make, pump):
    a, b = make(), make()
    for p in (a, b):
        p.clearFig(4)
    trace(a, 0, 0)
    trace(a, 1, 0, cl=1)  # the first line of trace 0 stays
    for r in range(2, 6):
        for M in range(4):
            trace(a, r, M, colour="#ffffff" if (r, M) == (4, 2) else None)
    kept = a.ccc[3]
    for M in (3, 0, 2):  # a new order: 1 is drawn under the others now
        trace(a, 6, M)
    assert a.ccc[3] is kept  # the drawn line took the new points
    a.ccc[1].set_linewidth(4)  # a script restyles a trace's line
    trace(a, 7, 1)  # the next update draws it as a new line is drawn
    settle(a, pump, lambda: trace(a, 7, 1))
    frames = spy_frames(a)
    trace(a, 8, 2)
    trace(a, 8, 0)
    assert frames == {"frames": 0, "whole": 0}  # shown on the next turn of the loop
    assert wait_until(lambda: frames["frames"] > 0, lambda: pump(10))
    pump(50)
    assert frames == {"frames": 1, "whole": 0}  # once, points only: over the kept background
    blitted = shown(a)
    # the fresh monitor gets the call of each line shown, in the order the
    # lines were last drawn: the kept line, then 3, 1, 2, 0 (beside the kept one)
    trace(b, 0, 0)
    trace(b, 6, 3)
    trace(b, 7, 1)
    trace(b, 8, 2)
    trace(b, 8, 0, cl=1)
    assert len(a.ax.lines) == len(b.ax.lines)
    got, want = picture(a), picture(b)
    assert got.shape == want.shape and np.array_equal(got, want)
    assert np.array_equal(blitted, want)
    assert a.ccc[1].get_linewidth() == b.ccc[1].get_linewidth()


def feed(rounds, give, pump, tk):
    """A worker calls give(k) for k in range(rounds): two calls of different
    setters made back to back, both queued before the GUI thread runs a
    round."""
    go, made = threading.Event(), threading.Event()

    def worker():
        for k in range(rounds):
            go.wait(60)
            go.clear()
            give(k)
            made.set()

    th = threading.Thread(target=worker, daemon=True)
    th.start()
    for _ in range(rounds):
        made.clear()
        go.set()
        # both calls queued before any round runs
        assert wait_until(lambda: core.tally(tk)[0] == 2)
        assert wait_until(lambda: made.is_set() and core.tally(tk)[0] == 0, lambda: pump(10))
    th.join(60)
    pump(50)


def feed_blocks(make, pump, tk):
    """A worker's block: setValue2DX1 and setValue2DX2."""
    m, fresh = make(), make()
    pump(50)
    frames = spy_frames(m)
    blocks = 4

    def give(k):
        m.setValue2DX1(T[1], wave(k, 0), "#ffff00", 0, -2, 2)
        m.setValue2DX2(T[1], wave(k, 1), "#ff00ff", 0, -2, 2)

    feed(blocks, give, pump, tk)
    # one showing a block (a stalled machine may let the first trace's wait
    # end: one more); whole drawings for the new lines and the background only
    assert blocks <= frames["frames"] <= blocks + 1, frames
    assert frames["whole"] <= 3, frames
    last = shown(m)
    fresh.setValue2DX1(T[1], wave(blocks - 1, 0), "#ffff00", 0, -2, 2)
    fresh.setValue2DX2(T[1], wave(blocks - 1, 1), "#ff00ff", 0, -2, 2)
    want = picture(fresh)
    assert np.array_equal(last, want)
    assert np.array_equal(picture(m), want)


def test_tk_reused_monitor_shows_what_a_fresh_one_shows(win, tkpump):
    import vexa.vexaControlls as qv

    check_reuse(lambda: qv.QvMonitor(win, 0, 0, 500, 350), tkpump)


def test_qt_reused_monitor_shows_what_a_fresh_one_shows(qapp):
    from PyQt5.QtWidgets import QWidget

    import vexa.vexaQTControlls as qv

    w = QWidget()
    w.resize(600, 400)
    w.show()
    check_reuse(lambda: qv.QvMonitor(w, 0, 0, 500, 350), lambda ms: qpump(qapp, ms))
    w.close()
    w.deleteLater()


def test_tk_worker_block_of_traces_draws_once(win, tkpump):
    import vexa.vexaControlls as qv

    feed_blocks(lambda: qv.QvMonitor(win, 0, 0, 500, 350), tkpump, "tk")


def test_qt_worker_block_of_traces_draws_once(qapp):
    from PyQt5.QtWidgets import QWidget

    import vexa.vexaQTControlls as qv

    w = QWidget()
    w.resize(600, 400)
    w.show()
    feed_blocks(lambda: qv.QvMonitor(w, 0, 0, 500, 350), lambda ms: qpump(qapp, ms), "qt")
    w.close()
    w.deleteLater()


def monitor_on(toolkit, win, qapp, **kw):
    """A QvMonitor of the toolkit, shown, and a pump of its event loop: (m, run(ms))."""
    if toolkit == "tk":
        import vexa.vexaControlls as qv
        from tests.helpers import pump
        parent, run = win, lambda ms: pump(win.winfo_toplevel(), ms)
    else:
        from PyQt5.QtWidgets import QWidget

        import vexa.vexaQTControlls as qv
        parent = QWidget()
        parent.resize(600, 400)
        parent.show()
        run = lambda ms: qpump(qapp, ms)  # noqa: E731
    m = qv.QvMonitor(parent, 0, 0, 500, 350, **kw)
    m._test_parent = parent  # kept alive with the monitor
    run(50)
    return m, run


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_a_change_left_to_the_next_call_is_drawn_by_a_call_that_draws_nothing(toolkit, win, qapp):
    """A trace's draw left to the monitor's pending call: that call (here
    setXWidth, which draws nothing itself) draws the screen as its batch ends."""
    m, run = monitor_on(toolkit, win, qapp, T=0.02)
    frames = spy_frames(m)
    done = threading.Event()

    def worker():
        m.setValue2D1(T, wave(0, 0))
        m.setXWidth(0.02)
        done.set()

    th = threading.Thread(target=worker, daemon=True)
    th.start()
    assert wait_until(lambda: core.tally(toolkit)[0] == 2)
    assert wait_until(lambda: done.is_set() and core.tally(toolkit)[0] == 0, lambda: run(10))
    run(50)  # the round's showing, on the next turn of the loop
    assert frames["frames"] in (1, 2)  # 2: a stalled machine let the trace's wait end
    assert np.array_equal(shown(m), picture(m))  # what the screen holds is drawn


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_a_held_trace_change_is_shown_before_the_same_trace_changes_again(toolkit, win, qapp):
    """A worker changes trace 0 again while the GUI thread runs its previous
    change: that change, held for the monitor's next call, is shown before
    the next one is drawn, whole on a fresh screen (a new line) and over the
    kept background later: every block is shown, in order, and the screen
    ends as a whole drawing of it."""
    m, run = monitor_on(toolkit, win, qapp)
    seen = []
    # a drawing before the trace's first line exists shows no block
    watch(m.chart, lambda whole: m.ccc[0] is not None and seen.append(shown_block(m.ccc[0].get_ydata(), 0)))
    pairs = 3
    inside, second, done = threading.Event(), threading.Event(), threading.Event()
    real = type(m).setValue2DX1

    def setter(*a):  # as a round runs it: the worker's next call is made meanwhile
        if threading.current_thread() is threading.main_thread():
            inside.set()
            second.wait(60)
        return real(m, *a)

    m.setValue2DX1 = setter

    def worker():
        for k in range(pairs):
            inside.clear()
            second.clear()
            m.setValue2DX1(DT, block(2 * k)[0], "#ffff00", 0, LOW, HIGH)
            inside.wait(60)
            m.setValue2DX1(DT, block(2 * k + 1)[0], "#ffff00", 0, LOW, HIGH)
            second.set()
            wait_until(lambda: core.tally(toolkit)[0] == 0)  # both ran
        done.set()

    threading.Thread(target=worker, daemon=True).start()
    assert wait_until(lambda: done.is_set() and core.tally(toolkit)[0] == 0, lambda: run(10))
    # the last call's showing comes on a later turn of the loop
    wait_until(lambda: seen and seen[-1] == 2 * pairs - 1, lambda: run(10))
    assert [k for i, k in enumerate(seen) if i == 0 or seen[i - 1] != k] == list(range(2 * pairs)), seen
    assert np.array_equal(shown(m), picture(m))


SCREEN_CHANGES = {
    "grid line restyled": lambda p: p.ax.lines[3].set_color("#ff0000"),
    "axes face": lambda p: p.ax.set_facecolor("#332211"),
    "text over the traces": lambda p: p.ax.text(2, 5, "probe", color="w", fontsize=30),
    "limits": lambda p: p.ax.set_xlim(0, 5),
    "saved at another dpi": lambda p: p.fig.savefig(io.BytesIO(), format="png", dpi=50),
    "changed and drawn by the script": lambda p: (p.ax.set_facecolor("#332211"), p.chart.draw()),
}


@pytest.mark.parametrize("change", list(SCREEN_CHANGES))
@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_a_screen_changed_between_updates_shows_as_a_whole_drawing(toolkit, change, win, qapp):
    """Updates shown over the kept background, then a script changes the screen
    (or draws it elsewhere): every later update shows what a whole drawing
    of the monitor gives."""
    if toolkit == "tk":
        import vexa.vexaControlls as qv
        from tests.helpers import pump
        parent, run = win, lambda ms: pump(win.winfo_toplevel(), ms)
    else:
        from PyQt5.QtWidgets import QWidget

        import vexa.vexaQTControlls as qv
        parent = QWidget()
        parent.resize(600, 400)
        parent.show()
        run = lambda ms: qpump(qapp, ms)  # noqa: E731
    m = qv.QvMonitor(parent, 0, 0, 500, 350)
    for r in range(3):
        for M in (0, 1):
            trace(m, r, M)
    settle(m, run, lambda: trace(m, 2, 1))
    frames = spy_frames(m)
    trace(m, 3, 0)
    assert wait_until(lambda: frames["frames"] > 0, lambda: run(10))
    assert frames == {"frames": 1, "whole": 0}  # the road under test is taken
    SCREEN_CHANGES[change](m)
    for r, M in ((4, 0), (4, 1), (5, 0)):
        was = frames["frames"]
        trace(m, r, M)
        assert wait_until(lambda: frames["frames"] > was, lambda: run(10))
        assert np.array_equal(shown(m), picture(m)), (r, M)


def gapped(r, M):
    y = wave(r, M)
    y[-10:] = np.nan  # the latest times with them
    return y


def infinite(r, M):
    y = wave(r, M)
    y[[0, -1]] = np.inf, -np.inf  # the first and last times with them
    return y


# step: (trace, its times, its samples(r, M)); each made for rounds 0 .. 2
LIMIT_STEPS = {
    "finite": (3, T, wave),
    "with gaps": (3, T, gapped),  # the pairs with a NaN passed over
    "with infinities": (2, T, infinite),
    "times around 0": (3, T - 0.01, wave),  # x below, at and above 0: the least positive
    "none": (1, T[:0], lambda r, M: wave(r, M)[:0]),  # an empty line leaves the limits
}


@pytest.mark.parametrize("step", list(LIMIT_STEPS))
@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_a_reused_line_leaves_the_data_limits_a_new_line_leaves(toolkit, step, win, qapp):
    """A trace's line taking new points leaves the axes' data limits (bounds,
    least positive values, the ignore flag) as matplotlib's own adding of a
    line with those points does, also after the limits were set to be
    ignored (as a relim leaves them)."""
    from matplotlib.figure import Figure

    m, run = monitor_on(toolkit, win, qapp)
    ref = Figure().add_subplot()
    for line in m.ax.lines:  # the screen's grid
        ref.plot(*line.get_data())
    M, t, samples = LIMIT_STEPS[step]
    lines = []
    for r in range(3):
        if r == 2:
            for ax in (m.ax, ref):
                ax.ignore_existing_data_limits = True
        m.setValue2DM(M, t, samples(r, M), COLOURS[M], ylow=-2, yhigh=2)
        lines.append(m.ccc[M])
        ref.plot(*m.ccc[M].get_data())
        got, want = m.ax.dataLim, ref.dataLim
        assert np.array_equal(got.get_points(), want.get_points()), (r, got, want)
        assert np.array_equal(got.minpos, want.minpos), (r, got.minpos, want.minpos)
        assert m.ax.ignore_existing_data_limits == ref.ignore_existing_data_limits
    assert lines[1] is lines[0] and lines[2] is lines[0]  # the road under test is taken
    run(50)


# setValue2DXM's calls in a row, (dt, samples, x0, width T; 0: automatic):
# the times and screen x a call finds kept from the one before serve only
# where they are those it would make
X_CALLS = [(5e-5, 400, 0, 0), (5e-5, 400, 0, 0), (5e-5, 400, 0.002, 0), (1e-4, 400, 0.002, 0),
           (1e-4, 300, 0.002, 0), (1e-4, 300, 0.002, 0.01), (1e-4, 300, 0, 0.01), (np.float64(1e-4), 300, 0, 0.01),
           (1, 300, 0, 0.01), (1.0, 300, 0, 0.01), (1.0, 300, 0, 400)]


def width_text(m):
    return m.ax2.cget("text") if hasattr(m, "ax2") else m.txt2.text()


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_traces_of_a_step_draw_what_a_fresh_monitor_draws(toolkit, win, qapp):
    m, run = monitor_on(toolkit, win, qapp)
    for k, (dt, n, x0, width) in enumerate(X_CALLS):
        fresh, _ = monitor_on(toolkit, win, qapp)
        for p in (m, fresh):
            p.setXWidth(width)
            p.setValue2DXM(1, dt, wave(k, 1)[:n], COLOURS[1], x0, -2, 2)
            p.setValue2DX3(dt, wave(k, 2)[:n], COLOURS[2], x0, -2, 2)  # trace 2
        for M in (1, 2):
            got, want = m.ccc[M], fresh.ccc[M]
            assert np.array_equal(got.get_xdata(), want.get_xdata()), (k, M)
            assert np.array_equal(got.get_ydata(), want.get_ydata()), (k, M)
        assert width_text(m) == width_text(fresh), k
        run(20)
        assert np.array_equal(picture(m), picture(fresh)), k
