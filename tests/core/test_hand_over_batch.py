"""A backlog costs its data, not its draws: the calls of a chart run together
(the backlog a GUI-thread call runs first, with that call, or a round's calls
of it) apply their data in order and draw once, at the end.  The picture
after them is the one the same calls give run one by one on the GUI thread,
a refused call among them included; a call made alone draws at once."""
import threading

import numpy as np
import pytest

from tests.core import _vxcoretest as core
from tests.helpers import qpump, settle, wait_until

T = np.linspace(0, 1, 200)


def wave(k, n=200):
    return np.sin(2 * np.pi * (k % 7 + 1) * np.linspace(0, 1, n)) * (1 + k % 3)


BAD = np.ones(5)  # a length the chart refuses (ValueError)

# (control, calls): each call (method, args); the same for both toolkits.
CASES = {
    "QvPlot": ((10, 10, 400, 300), [("setValue2D", (T, wave(0)))] + [("addValue2D", (T, wave(k))) for k in range(1, 6)]
               + [("addValue2D", (T, BAD)), ("addValue2D", (T, wave(9)))]),
    "QvPlot zoom": ((10, 10, 400, 300), [("setValue2D", (T, wave(0))), ("setXlim", (0.1, 0.8)),
                                         ("addValue2D", (T, wave(2))), ("setYlim", (-2, 2)),
                                         ("addValue2D", (T, wave(4)))]),
    "QvMonitor": ((10, 10, 400, 300), [("setValue2DM", (k % 4, T, wave(k))) for k in range(8)]),
}


def draws(ctrl):
    """Counts the showings of the chart's canvas: whole drawings (with the
    blit that may complete one: the traces drawn over the background it
    kept) and blits alone (traces only moved, over the kept background)."""
    n, depth, after_draw = [0], [0], [False]
    canvas = ctrl.chart
    draw, blit = canvas.draw, canvas.blit

    def drawn(*a, **k):
        n[0] += not depth[0]
        depth[0] += 1
        try:
            return draw(*a, **k)
        finally:
            depth[0] -= 1
            after_draw[0] = True

    def blitted(*a, **k):  # TkAgg's draw blits the figure itself
        n[0] += not (depth[0] or after_draw[0])
        after_draw[0] = False
        return blit(*a, **k)

    canvas.draw, canvas.blit = drawn, blitted
    return n


def picture(ctrl):
    return np.asarray(ctrl.chart.buffer_rgba()).copy()


def apply(ctrl, calls):
    for name, args in calls:
        try:
            getattr(ctrl, name)(*args)
        except ValueError:
            pass


def queue(ctrl, calls):
    """A worker whose stop flag is set queues the calls: no wait, no loop."""

    class Feeder(threading.Thread):
        st = 1

        def run(self):
            apply(ctrl, calls)

    f = Feeder(daemon=True)
    f.start()
    f.join(30)
    # a call its check refuses raises on the worker and is never queued
    assert core.pending(ctrl) == len([c for c in calls if not any(a is BAD for a in c[1])])


def check(make, pump, case, capsys):
    geom, calls = CASES[case]
    plain, batch, rounds = make(geom), make(geom), make(geom)
    counts = [draws(c) for c in (plain, batch, rounds)]
    settle(pump, counts)
    for c in counts:
        c[0] = 0
    for call in calls:
        apply(plain, [call])
        settle(pump, counts[:1])  # its showing on the loop's next turns, however late they come
    assert counts[0][0] >= len(calls) - 1  # one by one, each shown: a draw each
    queue(batch, calls[:-1])
    getattr(batch, calls[-1][0])(*calls[-1][1])  # runs the backlog first
    assert core.pending(batch) == 0 and counts[1][0] == 0  # shown on the next turn of the loop
    settle(pump, counts[1:2])  # that turn, however late a busy machine serves it
    assert counts[1][0] == 1
    queue(rounds, calls)
    assert wait_until(lambda: core.pending(rounds) == 0, lambda: pump(10))
    pump(50)
    assert 1 <= counts[2][0] < len(calls)
    # the worker got its refusal itself: the GUI thread printed none
    assert "t and x must be of equal length" not in capsys.readouterr().err
    want = picture(plain)
    for got in (batch, rounds):
        assert np.array_equal(picture(got), want)
        assert len(got.ax.lines) == len(plain.ax.lines)
    return plain


@pytest.mark.parametrize("case", CASES)
def test_tk_batch_draws_once_and_shows_what_calls_one_by_one_show(win, tkpump, case, capsys):
    import vexa.vexaControlls as qv

    cls = getattr(qv, case.split()[0])
    check(lambda g: cls(win, *g), tkpump, case, capsys)


@pytest.mark.parametrize("case", CASES)
def test_qt_batch_draws_once_and_shows_what_calls_one_by_one_show(qapp, case, capsys):
    from PyQt5.QtWidgets import QWidget

    import vexa.vexaQTControlls as qv

    w = QWidget()
    w.resize(500, 400)
    w.show()
    cls = getattr(qv, case.split()[0])
    check(lambda g: cls(w, *g), lambda ms: qpump(qapp, ms), case, capsys)
    w.close()
    w.deleteLater()


def test_a_call_alone_draws_on_the_next_turn_and_a_callback_in_a_round_sets_its_own_chart_at_once(qapp):
    """A GUI-thread call with nothing pending is shown on the next turn of the
    loop; a round's call whose callback sets another chart sets that chart
    before the callback goes on (its data and view read there), both shown
    once after the round."""
    from PyQt5.QtWidgets import QWidget

    import vexa.vexaQTControlls as qv

    w = QWidget()
    w.resize(900, 400)
    w.show()
    a, b = qv.QvPlot(w, 10, 10, 400, 300), qv.QvPlot(w, 450, 10, 400, 300)
    na, nb = draws(a), draws(b)
    a.addValue2D(T, wave(1))
    assert na[0] == 0
    qpump(qapp, 10)
    assert na[0] == 1
    seen = []

    class Tracks(list):
        def append(self, v):
            super().append(v)
            b.addValue2D(T, wave(len(self)))
            seen.append(len(b.ax.lines))  # b set before its call returned

    a.tt = Tracks()
    queue(a, [("addValue2D", (T, wave(k))) for k in range(3)])
    assert wait_until(lambda: core.pending(a) == 0, lambda: qpump(qapp, 10))
    qpump(qapp, 10)
    assert seen == [1, 2, 3] and na[0] == 2 and nb[0] == 1
    w.close()
    w.deleteLater()


def test_tk_a_round_draws_no_chart_each_is_shown_once_on_the_next_turn(win, tkpump):
    """Two charts' calls in one round: the round draws neither; each chart is
    shown once on a later turn of the loop (an event queued during the first
    drawing runs after that turn)."""
    import time

    import vexa.vexaControlls as qv

    a, b = qv.QvPlot(win, 10, 10, 300, 200), qv.QvPlot(win, 10, 220, 300, 200)
    tkpump(50)
    order = []

    def slow_showing(name, canvas):
        draw = canvas.draw

        def drawn(*args, **kw):
            order.append(name)
            if name == "a":
                time.sleep(0.06)  # a slow draw: longer than a round's time
                win.after(0, lambda: order.append("event"))
            return draw(*args, **kw)

        canvas.draw = drawn

    slow_showing("a", a.chart)
    slow_showing("b", b.chart)

    class Feeder(threading.Thread):
        st = 1  # queues without waiting

        def run(self):
            a.setValue2D(T, wave(1))
            b.setValue2D(T, wave(2))

    f = Feeder(daemon=True)
    f.start()
    f.join(30)
    assert wait_until(lambda: len(order) >= 3, lambda: tkpump(10))
    tkpump(50)
    # each drawn once, after its round; the event queued during a's drawing
    # runs after that turn (before b's drawing only where a busy machine
    # left b's call to a later round)
    assert sorted(order) == ["a", "b", "event"] and order.index("a") < order.index("event")
