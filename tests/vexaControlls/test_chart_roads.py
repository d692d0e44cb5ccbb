"""The axis rules of the Tk line charts on every road into them: the first
data call of any kind, every curve shown, a pair after a turned-over one and
an added curve a log axis cannot label, each against the same calls on a
fresh chart with setValue2D first (or plain matplotlib's range)."""
import threading

import numpy as np
import pytest
from matplotlib.figure import Figure

from tests.helpers import drained, pump
from tests.plotlive import picture

import vexa.vexaControlls as qv


@pytest.fixture
def make(win, tk_root):
    made = []

    def build(cls, **kw):
        p = getattr(qv, cls)(win, 10, 20, 400, 300, **kw)
        made.append(p)
        return p
    yield build
    for p in made:
        p.chart.get_tk_widget().destroy()


def shown(p, root):
    root.update()
    p.chart.draw()
    return p.ax.get_xscale(), p.ax.get_yscale(), p.ax.get_xlim(), p.ax.get_ylim(), picture(p)


def same(a, b):
    assert a[:4] == b[:4]
    assert np.array_equal(a[4], b[4])


T, X = np.linspace(1, 100, 60), np.linspace(1, 50, 60)
FIRST = [("QvPlot", {"xtype": 1}), ("QvPlot", {"ytype": 1}), ("QvPlot", {}), ("QvPlot", {"xlow": 2, "xhigh": 50}),
         ("QvStem", {"xscale": 1}), ("QvStem", {"yscale": 1, "ylow": 0, "yhigh": 80}), ("QvSemilogX", {}),
         ("QvLoglog", {"xlow": 0, "xhigh": 300})]


# addValue2D1 is QvPlot's own road.
ROADS = [(road, c, k) for road in ("addValue2D", "addValue2DX", "addValue2D1") for c, k in FIRST
         if road != "addValue2D1" or c == "QvPlot"]


@pytest.mark.parametrize("road, cls, kw", ROADS, ids=["%s-%s-%s" % (r, c, "-".join(k)) for r, c, k in ROADS])
def test_a_first_added_curve_makes_the_axes_as_setValue2D(make, tk_root, cls, kw, road):
    a, b = make(cls, **kw), make(cls, **kw)
    if road == "addValue2DX":
        a.addValue2DX(0.5, X)
        b.setValue2DX(0.5, X)
    else:
        getattr(a, road)(T, X, *((b.cf3,) if road == "addValue2D1" else ()))
        b.setValue2D(T, X)
    same(shown(a, tk_root), shown(b, tk_root))
    a.addValue2D(T, 2 * X)  # the next curve widens what the first fixed, as after setValue2D
    b.addValue2D(T, 2 * X)
    same(shown(a, tk_root), shown(b, tk_root))


def plain_limits(xlog, ylog, curves, xpair, ypair):
    """The limits plain matplotlib shows for the curves on log axes given
    the pairs (None: an end that follows the data)."""
    ax = Figure().add_subplot()
    ax.set_xscale("log" if xlog else "linear")
    ax.set_yscale("log" if ylog else "linear")
    for t, x in curves:
        ax.plot(t, x)
    if xpair:
        ax.set_xlim(*xpair)
    if ypair:
        ax.set_ylim(*ypair)
    return ax.get_xlim(), ax.get_ylim()


FOLLOW = [("QvSemilogX", {"xlow": 0, "xhigh": 100}, (None, 100), None),
          ("QvLoglog", {"xlow": 1, "xhigh": 100, "ylow": 0, "yhigh": 200}, (1, 100), (None, 200)),
          ("QvPlot", {"ytype": 1, "xlow": 1, "xhigh": 100, "ylow": 1, "yhigh": 0}, (1, 100), (1, None)),
          ("QvStem", {"xscale": 1, "xlow": 0, "xhigh": 100}, (None, 100), None)]


@pytest.mark.parametrize("cls, kw, xpair, ypair", FOLLOW, ids=[f[0] for f in FOLLOW])
def test_an_end_that_follows_the_data_follows_every_curve(make, tk_root, cls, kw, xpair, ypair):
    p = make(cls, **kw)
    first, added = (np.linspace(10, 100, 30), np.linspace(2, 11, 30)), (np.linspace(1, 100, 30), np.linspace(1, 50, 30))
    p.setValue2D(*first)
    p.addValue2D(*added)
    tk_root.update()
    xlog, ylog = p.ax.get_xscale() == "log", p.ax.get_yscale() == "log"
    xl, yl = plain_limits(xlog, ylog, [first, added], xpair, ypair)
    assert np.allclose(p.ax.get_xlim(), xl) and (ypair is None or np.allclose(p.ax.get_ylim(), yl))


TURNED = [("QvPlot", {"ytype": 1}), ("QvSemilogY", {}), ("QvLoglog", {}), ("QvStem", {"yscale": 1})]


@pytest.mark.parametrize("cls, kw", TURNED, ids=[c for c, _ in TURNED])
def test_a_pair_after_a_turned_over_one_shows_as_on_a_fresh_chart(make, tk_root, cls, kw):
    a, b = make(cls, **kw), make(cls, **kw)
    a.setValue2D(T, X)
    a.setYlim(10, 2)
    a.setYlim(-1, 8.6)
    b.setYlim(-1, 8.6)
    b.setValue2D(T, X)
    sa = shown(a, tk_root)
    assert sa[3][0] < 1 < 8.6 == sa[3][1]  # rising, from below the data
    same(sa, shown(b, tk_root))


@pytest.mark.parametrize("cls, kw", [("QvPlot", {"ytype": 1}), ("QvLoglog", {}), ("QvStem", {"yscale": 1})],
                         ids=["QvPlot", "QvLoglog", "QvStem"])
def test_an_added_curve_a_log_axis_cannot_label_with_the_others_is_refused(make, tk_root, cls, kw):
    p = make(cls, **kw)
    p.setValue2D(T, X)
    before = shown(p, tk_root)
    lines = list(p.ax.lines)
    for call in (lambda: p.addValue2D(T, X * 1e306), lambda: p.addValue2DX(1.0, X * 1e306)):
        with pytest.raises(ValueError, match=r"^%s\.addValue2DX?: x must be" % cls):
            call()
    assert list(p.ax.lines) == lines and p.tt == [] and p.xx == []
    same(shown(p, tk_root), before)
    p.addValue2D(T, 2 * X)  # a good call then works
    assert len(p.tt) == 1


def fed(worker, st):
    """Runs worker on a thread (st: the flag that makes it wait for nothing),
    to its end; returns what it raised or None."""
    out = []

    def run():
        try:
            worker()
            out.append(None)
        except Exception as e:  # noqa: BLE001 - handed back to the test
            out.append(e)
    th = threading.Thread(target=run, daemon=True)
    th.st = st
    th.start()
    return th, out


@pytest.mark.parametrize("cls", ["QvSemilogX", "QvLoglog"])
def test_a_workers_equal_pair_leaves_its_pending_pair_in_place(make, tk_root, cls):
    p = make(cls)
    p.setValue2D(T, X)
    th, out = fed(lambda: (p.setXlim(2, 20), p.setXlim(3, 3)), 1)  # the first is still pending at the second
    th.join(10)
    assert out == [None]
    assert drained(lambda ms: pump(tk_root, ms), p)
    assert (p.t1, p.t2) == (2, 20) and p.ax.get_xlim() == (2, 20)


@pytest.mark.parametrize("cls, kw", [("QvSemilogX", {}), ("QvPlot", {"xtype": 1}), ("QvStem", {"xscale": 1})],
                         ids=["QvSemilogX", "QvPlot", "QvStem"])
@pytest.mark.parametrize("road", ["setValue2D", "addValue2D"])
def test_a_workers_data_call_is_judged_against_the_pair_it_set_before(make, tk_root, cls, kw, road):
    p = make(cls, **kw)
    if road == "setValue2D":
        p.setValue2D(T, X)
    tk_root.update()
    lines = list(p.ax.lines)
    th, out = fed(lambda: (p.setXlim(0, 20), getattr(p, road)(-T, X)), 1)  # no point above 0 for a data end
    th.join(10)
    assert len(out) == 1 and isinstance(out[0], ValueError) and "%s.%s" % (cls, road) in str(out[0])
    assert drained(lambda ms: pump(tk_root, ms), p)
    assert p.t2 == 20 and list(p.ax.lines) == lines and p.tt == []
    p.setValue2D(T, X)  # then as a fresh chart given the same calls
    ref = make(cls, **kw)
    ref.setXlim(0, 20)
    ref.setValue2D(T, X)
    same(shown(p, tk_root), shown(ref, tk_root))
