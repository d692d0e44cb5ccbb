"""A worker's data call on a Tk log chart or log panel is judged by the pairs
its own earlier calls set, never by a pair its later limit call sets: the
data is taken, then the pair, as the same calls one by one on the GUI thread
give them, with nothing failing on the GUI thread."""
import numpy as np
import pytest

from tests.helpers import drained, from_worker, pump

import vexa.vexaControlls as tv

T = np.arange(1.0, 10.0)
X = np.linspace(1.0, 50.0, 9)


def look(ax):
    return [(ln.get_xdata().tolist(), ln.get_ydata().tolist()) for ln in ax.lines], ax.get_xlim(), ax.get_ylim()


@pytest.mark.filterwarnings("ignore:Data has no positive values")
@pytest.mark.parametrize("make, calls, axes", [
    (lambda w: tv.QvSemilogY(w, 0, 0, 400, 300), lambda p: (p.setValue2D(T, -X), p.setYlim(0, 100)),
     lambda p: p.ax),
    (lambda w: tv.QvLoglog(w, 0, 0, 400, 300), lambda p: (p.setValue2D(-T, X), p.setXlim(0, 100)),
     lambda p: p.ax),
    (lambda w: tv.QvSubPlot(w, 0, 0, 400, 300, style=[4, 3]),
     lambda p: (p.setValue2D2(T, -X), p.setYlim(2, 0, 100)), lambda p: p.axes[1]),
])
def test_a_workers_data_is_not_judged_by_its_later_pair(win, tk_root, capfd, make, calls, axes):
    twin, p = make(win), make(win)
    calls(twin)
    pump(tk_root, 20)
    capfd.readouterr()
    assert from_worker(lambda: calls(p)) is None
    assert drained(lambda ms: pump(tk_root, ms), p)
    pump(tk_root, 20)
    assert "Error" not in capfd.readouterr().err
    twin.chart.draw()
    p.chart.draw()
    assert look(axes(p)) == look(axes(twin))
