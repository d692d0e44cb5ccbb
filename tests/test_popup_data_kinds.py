"""A chart's pop-up window (a double click on its canvas) draws the stored
data as the chart drew it: over a table of data kinds x the charts that
have a pop-up, both toolkits, the pop-up's artists and axis limits equal
those of the same chart's pop-up given the plain floats pyplot draws
(NaN for a masked value or None, one column as one row)."""
from types import SimpleNamespace

import matplotlib.pyplot as plt
import numpy as np
import pytest
from matplotlib.backend_bases import MouseEvent

from tests import data_kinds_3d as dk
from tests.helpers import not_here, pump, qpump, wait_until
from tests.value_sweep import ctor_args

G = np.arange(1.0, 6.0)
X2, Y2 = np.meshgrid(np.arange(4.0), np.arange(3.0))
Z2 = X2 * 2 + Y2 + 1
HIDDEN = 99.0  # the value under a mask: it must never reach a pop-up's limits
EYE = np.eye(3, 4, dtype=bool)


def _none2():
    z = Z2.tolist()
    z[1][2] = None
    return z


# kind: (one-dimensional value, two-dimensional value)
KINDS = {
    "masked": (lambda: np.ma.masked_array([1.0, 2.0, HIDDEN, 4.0, 5.0], mask=[0, 0, 1, 0, 0]),
               lambda: np.ma.masked_array(np.where(EYE, HIDDEN, Z2), mask=EYE)),
    "None": (lambda: [1.0, 2.0, None, 4.0, 5.0], _none2),
    "column": (lambda: G[:, None], None),
    "int": (lambda: [1, 2, 3, 4, 5], lambda: Z2.astype(int).tolist()),
    "bool": (lambda: np.array([True, False, True, True, False]), lambda: Z2 > 5),
    "NaN": (lambda: np.array([1.0, np.nan, 3.0, 4.0, 5.0]), lambda: np.where(EYE, np.nan, Z2)),
    "inf": (lambda: np.array([1.0, 2.0, np.inf, 4.0, 5.0]), None),
}

# (class, what is set, dimensions of the value, call(chart, value), kinds the setter refuses)
CHARTS = [
    ("QvPlot", "setValue2D", 1, lambda c, v: c.setValue2D(G, v), ()),
    ("QvPlot", "addValue2D", 1, lambda c, v: (c.setValue2D(G, G), c.addValue2D(G, v)), ()),
    ("QvStem", "setValue2D", 1, lambda c, v: c.setValue2D(G, v), ()),
    ("QvSemilogY", "setValue2D", 1, lambda c, v: c.setValue2D(G, v), ()),
    ("QvPlotBar", "setValue2D", 1, lambda c, v: c.setValue2D(G, v), ("None", "column")),
    ("QvPlotPolar", "addValue2D", 1, lambda c, v: (c.setValue2D(G, v), c.addValue2D(G, v)), ()),
    ("QvPlot3D", "line", 1, lambda c, v: c.setValue3D(G, G, v, c="r", s=0), ("column",)),
    ("QvPlot3D", "stems", 1, lambda c, v: c.setValue3D(v, G, G, c="r-", s=1), ()),
    ("QvPlot3D", "added markers", 1, lambda c, v: (c.setValue3D(G, G, G), c.addValue3D(G, v, G, s=2)), ()),
    ("QvPlotSurface", "setValue3D", 2, lambda c, v: c.setValue3D(X2, Y2, v), ()),
    ("QvPlotContour", "setValue3D", 2, lambda c, v: c.setValue3D(X2, Y2, v), ()),
    ("QvScatter", "setValue2D", 1, lambda c, v: c.setValue2D(G, v), ()),
    ("QvScatter", "setValue3DC", 1, lambda c, v: c.setValue3DC(G, G, v), ()),
    ("QvColormesh", "setValue3D", 2, lambda c, v: c.setValue3D(np.arange(4.0), np.arange(3.0), v), ()),
    ("QvwaterFall", "setValue3D", 2, lambda c, v: c.setValue3D(np.arange(4.0), np.arange(3.0), v), ()),
    # the canvas chart of Tk: its pop-up draws the clamped samples it keeps
    ("QvPlotFast", "setValue2D", 1, lambda c, v: c.setValue2D(G, v), ("None",)),
    ("QvPlotFast", "setValue2DX", 1, lambda c, v: c.setValue2DX(0.01, v), ("None",)),
]
CLOCK = [0]


@pytest.fixture(params=["tk", "qt"])
def kit(request):
    """(module, parent, settle) of one toolkit."""
    if request.param == "tk":
        import vexa.vexaControlls as mod

        root = request.getfixturevalue("tk_root")
        return mod, request.getfixturevalue("win"), lambda: pump(root, 20)
    import vexa.vexaQTControlls as mod
    from PyQt5.QtWidgets import QWidget

    app = request.getfixturevalue("qapp")
    parent = QWidget()
    parent.resize(1000, 700)
    parent.show()
    request.addfinalizer(parent.deleteLater)
    return mod, parent, lambda: qpump(app, 20)


def plain(v, dims):
    """v as the floats pyplot draws: NaN for a gap, one column as one row."""
    a = dk.gaps(v)
    return a.ravel() if dims == 1 else a


def gaps_whole(drawing):
    """A scatter point with a gap in either coordinate is not drawn, however
    the gap was given (pyplot keeps the other coordinate of a masked one)."""
    out = []
    for d in drawing:
        if d[0] == "points":
            xy = np.array(dk.gaps(d[1]), float)
            xy[np.isnan(xy).any(axis=1)] = np.nan
            d = (d[0], xy) + tuple(d[2:])
        out.append(d)
    return out


def pop_up(chart, settle):
    """The pop-up of a double click on the chart's canvas: each of its axes
    as (drawing, limits)."""
    plt.close("all")
    if hasattr(chart, "fig"):
        canvas = chart.fig.canvas
        event = MouseEvent("button_press_event", canvas, 50, 50, 1, dblclick=True)
        canvas.callbacks.process("button_press_event", event)
    else:  # a Tk canvas: two presses 50 ms apart (Tk tells a double click by the event times)
        assert wait_until(chart.ax.winfo_viewable, settle)
        CLOCK[0] += 10000
        for t in (CLOCK[0], CLOCK[0] + 50):
            chart.ax.event_generate("<ButtonPress-1>", x=50, y=50, time=t)
            chart.ax.event_generate("<ButtonRelease-1>", x=50, y=50, time=t + 10)
    settle()
    shown = []
    for n in plt.get_fignums():
        for ax in plt.figure(n).axes:
            lims = [ax.get_xlim(), ax.get_ylim()] + ([ax.get_zlim()] if hasattr(ax, "get_zlim") else [])
            shown.append((gaps_whole(dk.drawn(ax)), np.array(lims, float)))
    plt.close("all")
    return shown


@pytest.mark.parametrize("chart", CHARTS, ids=lambda c: "%s %s" % c[:2])
def test_pop_up_draws_each_data_kind_as_the_chart_drew_it(kit, chart):
    mod, parent, settle = kit
    name, _, dims, call, refused = chart
    cls = getattr(mod, name)
    if not hasattr(cls, "setInner"):
        not_here("no pop-up in this toolkit")
    for kind, made in KINDS.items():
        if made[dims - 1] is None or kind in refused:
            continue
        v = made[dims - 1]()
        fed, ref = cls(*ctor_args(cls, parent)), cls(*ctor_args(cls, parent))
        call(fed, v)
        call(ref, plain(v, dims))
        settle()
        got, want = pop_up(fed, settle), pop_up(ref, settle)
        assert want and len(got) == len(want), kind
        for (drawing, lims), (drawing0, lims0) in zip(got, want):
            dk.same_drawing(drawing, drawing0)
            np.testing.assert_allclose(lims, lims0, err_msg=kind)
            assert kind != "masked" or lims.max() < HIDDEN, kind


def test_tk_waterfall_one_spectrum_is_drawn_as_the_chart_drew_it(win, tk_root, monkeypatch):
    import vexa.vexaControlls as qv

    monkeypatch.setattr(qv, "simpledialog", SimpleNamespace(askstring=lambda *a, **k: "2"))
    for kind in ("masked", "None"):  # column 2 holds the gap
        v = KINDS[kind][1]()
        p = qv.QvwaterFall(win, 0, 0, 400, 300)
        p.setValue3D(np.arange(4.0), np.arange(3.0), v)
        plt.close("all")
        assert wait_until(p.ax5.winfo_viewable, lambda: pump(tk_root, 10))
        p.ax5.event_generate("<ButtonPress-1>", x=5, y=5)
        assert wait_until(plt.get_fignums, lambda: pump(tk_root, 10)), kind
        ax = plt.gcf().axes[0]
        np.testing.assert_array_equal(dk.gaps(ax.lines[0].get_ydata()), plain(v, 2)[:, 2], err_msg=kind)
        assert ax.get_ylim()[1] < HIDDEN, kind
        plt.close("all")
