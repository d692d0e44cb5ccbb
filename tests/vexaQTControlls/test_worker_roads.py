"""A worker's calls of Qt charts take the GUI thread's road: a log chart's
or a log panel's data call is checked against the limit pair the worker's
own earlier call set, still pending (refused on the worker's thread,
nothing changed), never against a pair it sets after the data; and the
buttons' operations run, in order, after its pending calls."""
import numpy as np
import pytest

from tests.helpers import drained, from_worker, qpump

T = np.arange(1.0, 10.0)
X = np.linspace(1.0, 50.0, 9)


def shown(p, qapp):
    p.chart.draw()
    qapp.processEvents()
    return ([(ln.get_xdata().tolist(), ln.get_ydata().tolist()) for ln in p.ax.lines], p.ax.get_xlim(),
            p.ax.get_ylim(), (p.t1, p.t2, p.x1, p.x2))


def as_one_by_one(qapp, capfd, calls, twin, mine, look):
    """calls(twin) run on the GUI thread, calls(mine) from a worker: the
    worker's are all taken, nothing fails on the GUI thread, both look alike."""
    calls(twin)()
    capfd.readouterr()
    assert from_worker(calls(mine)) is None
    assert drained(lambda ms: qpump(qapp, ms), mine)
    qpump(qapp, 20)
    assert "Error" not in capfd.readouterr().err
    assert look(mine) == look(twin)


@pytest.mark.filterwarnings("ignore:Data has no positive values")
@pytest.mark.parametrize("cls, setter, data", [
    ("QvSemilogY", "setYlim", (T, -X)),
    ("QvLoglog", "setYlim", (T, -X)),
    ("QvLoglog", "setXlim", (-T, X)),
    ("QvSemilogX", "setXlim", (-T, X)),
])
@pytest.mark.parametrize("road", ["setValue2D", "setValue2DFast"])
def test_a_workers_data_is_checked_against_its_own_pending_pair(qv, qwin, qapp, capfd, cls, setter, data, road):
    """The pair puts 0 at one end (that end follows the data); data with no
    point above 0 there is refused: one by one on the GUI thread, and from
    a worker whose pair still waits, in the worker."""
    one_by_one = getattr(qv, cls)(qwin, 0, 0, 400, 300)
    one_by_one.setValue2D(T, X)
    getattr(one_by_one, setter)(0, 100)
    with pytest.raises(ValueError, match=r"^%s\.%s: " % (cls, road)):
        getattr(one_by_one, road)(*data)

    p = getattr(qv, cls)(qwin, 0, 0, 400, 300)
    p.setValue2D(T, X)
    before = shown(p, qapp)
    capfd.readouterr()
    got = from_worker(lambda: (getattr(p, setter)(0, 100), getattr(p, road)(*data)))
    assert isinstance(got, ValueError) and str(got).startswith("%s.%s: " % (cls, road))
    assert drained(lambda ms: qpump(qapp, ms), p)
    qpump(qapp, 20)
    assert "Error" not in capfd.readouterr().err  # nothing failed on the GUI thread
    assert shown(p, qapp) == shown(one_by_one, qapp) != before  # the pair taken, the curve kept
    assert np.array_equal(p.ax.lines[0].get_ydata(), X)

    # the worker's pair after its data does not judge that data
    def calls(q):
        return lambda: (getattr(q, road)(*data), getattr(q, setter)(0, 100))

    as_one_by_one(qapp, capfd, calls, *(getattr(qv, cls)(qwin, 0, 0, 400, 300) for _ in range(2)),
                  lambda c: shown(c, qapp))


def test_a_fast_waterfalls_buttons_from_a_worker_run_after_its_pending_calls(qv, qwin, qapp):
    f = np.linspace(0, 100, 50)
    seen = []
    for op in ("upDown", "downDown", "reSet"):
        ref, p = (qv.QvWaterFallFast(qwin, 0, 0, 300, 200, M=4, xhigh=100, yhigh=1) for _ in range(2))
        for w in (ref, p):
            w.upDown()  # a gain other than 1 for reSet to undo
        ref.setValue2D(f, np.abs(np.sin(f)))
        getattr(ref, op)()
        ref.setValue2D(f, np.abs(np.cos(f)))
        before = (p.fy, p.kkk)
        assert from_worker(lambda: (p.setValue2D(f, np.abs(np.sin(f))), getattr(p, op)(),
                                    p.setValue2D(f, np.abs(np.cos(f))), seen.append((p.fy, p.kkk)))) is None
        assert seen.pop() == before, op  # nothing ran on the worker
        assert drained(lambda ms: qpump(qapp, ms), p)
        assert (p.fy, p.kkk) == (ref.fy, ref.kkk), op
        for k in range(5):
            assert [(q.x(), q.y()) for q in p.arrayLine[k].pointsVector()] == \
                [(q.x(), q.y()) for q in ref.arrayLine[k].pointsVector()], op


def panel_shown(p, qapp, k):
    ax = p.axes[k - 1]
    p.chart.draw()
    qapp.processEvents()
    return ([(ln.get_xdata().tolist(), ln.get_ydata().tolist()) for ln in ax.lines], ax.get_xlim(), ax.get_ylim(),
            (p.t1[k - 1], p.t2[k - 1], p.x1[k - 1], p.x2[k - 1]))


@pytest.mark.filterwarnings("ignore:Data has no positive values")
@pytest.mark.parametrize("style, setter, data, road", [
    (3, "setYlim", (T, -X), "setValue2D2"),
    (4, "setYlim", (T, -X), "setValue2DX"),
    (4, "setXlim", (-T, X), "loglog"),
    (2, "setXlim", (-T, X), "semilogx"),
    (0, "setYlim", (T, -X), "semilogy"),  # the drawing call makes the panel log
])
def test_a_workers_panel_data_is_checked_against_its_own_pending_pair(qv, qwin, qapp, capfd, style, setter, data,
                                                                      road):
    """A log panel's pair puts 0 at one end; data with no point above 0 there
    is refused, one by one on the GUI thread and from a worker whose panel
    pair still waits; another panel's pending pair does not count."""
    def call(p, *a):
        return getattr(p, road)(*((2,) if road != "setValue2D2" else ()), *a)

    def made():
        p = qv.QvSubPlot(qwin, 0, 0, 400, 300, style=[4, style])
        p.setValue2D1(T, X)
        p.setValue2D2(T, X)
        return p

    one_by_one = made()
    getattr(one_by_one, setter)(2, 0, 100)
    with pytest.raises(ValueError, match=r"^QvSubPlot\.%s: " % road):
        call(one_by_one, *data)

    p = made()
    before = panel_shown(p, qapp, 2)
    capfd.readouterr()
    got = from_worker(lambda: (getattr(p, setter)(2, 0, 100), call(p, *data)))
    assert isinstance(got, ValueError) and str(got).startswith("QvSubPlot.%s: " % road)
    assert drained(lambda ms: qpump(qapp, ms), p)
    qpump(qapp, 20)
    assert "Error" not in capfd.readouterr().err  # nothing failed on the GUI thread
    assert panel_shown(p, qapp, 2) == panel_shown(one_by_one, qapp, 2) != before  # the pair taken, the curve kept
    assert np.array_equal(p.axes[1].lines[0].get_ydata(), X)

    # another panel's pending pair does not count, nor does the worker's pair
    # that comes after the data (the data is taken, then the pair)
    def calls(q):
        return lambda: (getattr(q, setter)(1, 0, 100), call(q, *data), getattr(q, setter)(2, 0, 100))

    q = made()
    as_one_by_one(qapp, capfd, calls, made(), q, lambda c: panel_shown(c, qapp, 2))
    assert np.array_equal(q.axes[1].lines[0].get_ydata(), data[1])
