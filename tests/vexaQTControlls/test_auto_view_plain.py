"""A Qt line chart's automatic axes after any earlier view show what a
fresh chart fed the same data shows: an inverted pair set before, a zoom,
or the same arrays filled anew between calls leave nothing behind."""
import numpy as np
import pytest

KINDS = ["QvPlot", "QvStem", "QvSemilogX", "QvSemilogY", "QvLoglog"]
T = np.linspace(1.0, 24000.0, 257)
A = 1e-3 + np.abs(np.sinc((T - 3000) / 500))
B = 2 * A + 0.5


def view(p, qapp):
    qapp.processEvents()
    p.chart.draw()
    return p.ax.get_xlim(), p.ax.get_ylim(), p.ax.get_xscale(), p.ax.get_yscale(), \
        [(np.asarray(ln.get_xdata()).tolist(), np.asarray(ln.get_ydata()).tolist()) for ln in p.ax.lines]


def back_to_auto(p):
    p.setXlim(0, 0)
    p.setYlim(0, 0)


@pytest.mark.parametrize("kind", KINDS)
@pytest.mark.parametrize("before", [
    lambda p: (p.setXlim(20000, 10), p.setYlim(3, 0.01), p.setValue2D(T, A), back_to_auto(p)),  # inverted
    lambda p: (p.setValue2D(T, A), p.upDown(), p.leftDown(), p.reSet()),  # zoomed and reset
    lambda p: (p.setValue2D(T, A), p.setValue2D(T[:3], A[:3])),  # a narrower view first
])
def test_automatic_axes_show_a_fresh_charts_view(qv, qwin, qapp, kind, before):
    p, fresh = (getattr(qv, kind)(qwin, 0, 0, 400, 300) for _ in range(2))
    before(p)
    qapp.processEvents()
    p.setValue2D(T, B)
    fresh.setValue2D(T, B)
    assert view(p, qapp) == view(fresh, qapp)


@pytest.mark.parametrize("kind", KINDS)
def test_the_same_arrays_filled_anew_show_their_new_values(qv, qwin, qapp, kind):
    p, fresh = (getattr(qv, kind)(qwin, 0, 0, 400, 300) for _ in range(2))
    t, x = T.copy(), A.copy()
    p.setValue2D(t, x)
    x[:] = B  # the next call passes the same objects
    p.setValue2D(t, x)
    fresh.setValue2D(T, B)
    assert view(p, qapp) == view(fresh, qapp)


@pytest.mark.parametrize("kind", KINDS)
def test_a_batch_back_to_automatic_axes_leaves_no_inverted_view(qv, qwin, qapp, kind):
    """A worker's block (one batch, its view made once at its end) takes the
    pairs back to automatic from an inverted view: ascending, as fresh."""
    from tests.helpers import drained, from_worker, qpump

    p, fresh = (getattr(qv, kind)(qwin, 0, 0, 400, 300) for _ in range(2))
    p.setXlim(20000, 10)
    p.setYlim(3, 0.01)
    p.setValue2D(T, A)
    qapp.processEvents()
    assert p.ax.xaxis_inverted() and p.ax.yaxis_inverted()
    assert from_worker(lambda: (p.setXlim(0, 0), p.setYlim(0, 0), p.setValue2D(T, B))) is None
    assert drained(lambda ms: qpump(qapp, ms), p)
    fresh.setValue2D(T, B)
    assert view(p, qapp) == view(fresh, qapp)
