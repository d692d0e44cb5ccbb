"""matplotlib's data kinds on the 3-D, surface, contour, colour-mesh,
scatter, monitor and waterfall charts of both toolkits.  Each setter takes
what matplotlib draws, as plain matplotlib draws it (a mask or None a gap),
compared artist by artist with the same call on a plain figure; complex
numbers, text and datetime64 are refused with what to pass, changing
nothing; and a refused call from a worker never costs the good call pending
before it.  The toolkit folders run these with their own parent and pump."""
import threading

import matplotlib
import numpy as np
import pytest
from matplotlib.collections import Collection, PathCollection, QuadMesh
from matplotlib.figure import Figure
from matplotlib.lines import Line2D
from mpl_toolkits.mplot3d.art3d import Line3D, Line3DCollection, Path3DCollection, Poly3DCollection

from tests.helpers import DEADLINE, wait_until

G = np.arange(1.0, 6.0)
X2, Y2 = np.meshgrid(np.arange(4.0), np.arange(3.0))
Z2 = X2 * 2 + Y2 + 1


def _none1():
    return [1.0, None, 3.0, 4.0, 5.0]


def _none2():
    z = Z2.tolist()
    z[1][2] = None
    return z


# kind: (one-dimensional value, two-dimensional value or None)
KINDS = {
    "masked": (lambda: np.ma.masked_array(G, mask=[0, 1, 0, 0, 0]),
               lambda: np.ma.masked_array(Z2, mask=np.eye(3, 4))),
    "None": (_none1, _none2),
    "bool": (lambda: np.array([True, False, True, True, False]), lambda: Z2 > 5),
    "column": (lambda: G[:, None], None),
    "float32 big-endian": (lambda: G.astype(">f4"), lambda: Z2.astype(">f4")),
}


def gaps(v):
    """v as floats with NaN for a masked value or None."""
    a = np.array(v, dtype=float) if isinstance(v, list) else v
    return np.ma.filled(np.ma.asarray(a).astype(float), np.nan)


# ---------------------------------------------------------------- the setters

def _plot3d(m, p):
    return m.QvPlot3D(p, 0, 0, 300, 300)


def _surface(m, p):
    return m.QvPlotSurface(p, 0, 0, 300, 300)


def _contour(m, p):
    return m.QvPlotContour(p, 0, 0, 300, 300)


def _scatter(m, p):
    return m.QvScatter(p, 0, 0, 300, 300)


def _monitor(m, p):
    return m.QvMonitor(p, 0, 0, 400, 300)


def _colormesh(m, p):
    return m.QvColormesh(p, 0, 0, 300, 300)


def _ax3d():
    return Figure().add_subplot(projection="3d")


def _ax():
    return Figure().add_subplot()


# name: (make(module, parent), dimensions of the data kind, chart call(c, v),
#        the chart's axes, plain matplotlib's axes and drawing (axes, v, chart) or None)
# The 3-D axes lose a mask where they broadcast: there a masked value is
# drawn as NaN, a gap, as matplotlib draws NaN.
SETTERS = {
    "QvPlot3D.setValue3D line": (
        _plot3d, 1, lambda c, v: c.setValue3D(G, G, v, c="r", s=0), lambda c: c.ax,
        lambda: (_ax3d(), lambda ax, v, c: ax.plot3D(G, G, gaps(v), color="r"))),
    "QvPlot3D.setValue3D stems": (
        _plot3d, 1, lambda c, v: c.setValue3D(v, G, G, c="r-", s=1), lambda c: c.ax,
        lambda: (_ax3d(), lambda ax, v, c: ax.stem(gaps(v).ravel(), G, G, markerfmt=" ", linefmt="r-"))),
    "QvPlot3D.addValue3D markers": (
        _plot3d, 1, lambda c, v: c.addValue3D(G, v, G, s=2), lambda c: c.ax,
        lambda: (_ax3d(), lambda ax, v, c: ax.scatter(G, gaps(v), G))),
    "QvPlotSurface.setValue3D": (
        _surface, 2, lambda c, v: c.setValue3D(X2, Y2, v), lambda c: c.ax,
        lambda: (_ax3d(), lambda ax, v, c: ax.plot_surface(X2, Y2, gaps(v), cmap=matplotlib.cm.coolwarm))),
    "QvPlotContour.setValue3D": (
        _contour, 2, lambda c, v: c.setValue3D(X2, Y2, v), lambda c: c.fig.axes[0],
        lambda: (_ax(), lambda ax, v, c: ax.contourf(X2, Y2, v if not isinstance(v, list) else gaps(v), 64,
                                                  cmap="cool"))),
    "QvScatter.setValue2D": (
        _scatter, 1, lambda c, v: c.setValue2D(G, v), lambda c: c.ax,
        lambda: (_ax(), lambda ax, v, c: ax.scatter(G, v, s=c.dot))),
    "QvScatter.setValue3DC": (
        _scatter, 1, lambda c, v: c.setValue3DC(G, G, v), lambda c: c.ax,
        lambda: (_ax(), lambda ax, v, c: ax.scatter(G, G, c=v, s=c.dot, cmap=c.cmap))),
    # the monitor scales a trace into its band: the same chart given the
    # plain floats (NaN for a gap) is the reference
    "QvMonitor.setValue2D1": (_monitor, 1, lambda c, v: c.setValue2D1(G, v), lambda c: c.ax, None),
    "QvColormesh.setValue3D": (
        _colormesh, 2, lambda c, v: c.setValue3D(np.arange(4.0), np.arange(3.0), v), lambda c: c.ax,
        lambda: (_ax(), lambda ax, v, c: ax.pcolormesh(np.arange(4.0), np.arange(3.0), gaps(v), cmap=c.cmap))),
}


# matplotlib refuses these itself (a z column beside a flat x)
NOT_DRAWN = {("QvPlot3D.setValue3D line", "column")}


def kind_cases():
    """(setter, kind) for every setter and every kind of its dimensions."""
    return [(s, k) for s, spec in SETTERS.items() for k, made in KINDS.items()
            if made[spec[1] - 1] and (s, k) not in NOT_DRAWN]


def value(kind, dims):
    return KINDS[kind][dims - 1]()


# ---------------------------------------------------------------- pictures

def drawn(ax):
    """The data artists of ax, each as its type and data (masked values as NaN)."""
    out = []
    for a in ax.get_children():
        if isinstance(a, Line3D):
            out.append(("line3d", a.get_data_3d()))
        elif isinstance(a, Line2D):
            out.append(("line", a.get_xydata()))
        elif isinstance(a, Line3DCollection):
            out.append(("segments3d", a._segments3d))
        elif isinstance(a, Poly3DCollection):
            out.append(("polys3d", a._vec, a.get_facecolor()))
        elif isinstance(a, Path3DCollection):
            out.append(("points3d", a._offsets3d))
        elif isinstance(a, QuadMesh):
            out.append(("mesh", a.get_array()))
        elif isinstance(a, PathCollection):
            out.append(("points", a.get_offsets(), a.get_array()))
        elif isinstance(a, Collection):
            out.append(("paths", [p.vertices for p in a.get_paths()]))
    return out


def _plain(x):
    if isinstance(x, (list, tuple)):
        return [_plain(e) for e in x]
    if x is None or isinstance(x, str):
        return x
    return np.ma.filled(np.ma.asarray(x, dtype=float), np.nan)


def same_drawing(a, b):
    """Both drawings hold the same artists with the same data (NaN equal to NaN)."""
    assert [d[0] for d in a] == [d[0] for d in b]
    for da, db in zip(a, b):
        np.testing.assert_equal(_plain(list(da[1:])), _plain(list(db[1:])), err_msg=da[0])


# ---------------------------------------------------------------- checks

def check_kind(mod, parent, settle, setter, kind):
    """The chart draws the kind as plain matplotlib draws it."""
    make, dims, call, axes, plain = SETTERS[setter]
    c = make(mod, parent)
    v = value(kind, dims)
    call(c, v)
    settle()
    got = drawn(axes(c))
    if plain is None:  # the monitor: the same chart given plain floats
        ref = make(mod, parent)
        call(ref, gaps(v).ravel())
        settle()
        want = drawn(axes(ref))
    else:
        ax, draw = plain()
        draw(ax, v, c)
        want = drawn(ax)
    same_drawing(got, want)
    if kind in ("masked", "None") and setter.startswith(("QvPlot3D.setValue3D line", "QvMonitor")):
        assert any(np.isnan(_plain(d[1])).any() for d in got), "the masked value or None is a gap"


# kind: (value of one dimension, value of two, what the message says to pass)
REFUSED = {
    "complex": (lambda: G + 1j, lambda: Z2 + 1j, r"abs\(\w+\)|\.real"),
    "text": (lambda: [str(v) for v in G], lambda: Z2.astype(str), r"numbers"),
    "datetime64": (lambda: G.astype("datetime64[s]"), lambda: Z2.astype("datetime64[s]"), r"timedelta64"),
}


# A scatter's colours may be colour names: text there is refused as colours
REFUSED_AS = {("QvScatter.setValue3DC", "text"): (ValueError, r"a colour or one for each point")}


def refused_cases():
    return [(s, k) for s in SETTERS for k in REFUSED]


def check_refused(mod, parent, settle, setter, kind):
    """Refused with TypeError naming the call and saying what to pass; the
    chart shows what it showed, and the next good call draws as on a fresh one."""
    make, dims, call, axes, _ = SETTERS[setter]
    c, twin = make(mod, parent), make(mod, parent)
    good = value("masked", dims)
    call(c, good)
    call(twin, good)
    settle()
    before = drawn(axes(c))
    one, two, hint = REFUSED[kind]
    error, hint = REFUSED_AS.get((setter, kind), (TypeError, hint))
    name = setter.split()[0].replace(".", r"\.")
    with pytest.raises(error, match=rf"^{name}: \w+ must be .*({hint})"):
        call(c, (one if dims == 1 else two)())
    settle()
    same_drawing(drawn(axes(c)), before)
    call(c, value("None", dims))
    call(twin, value("None", dims))
    settle()
    same_drawing(drawn(axes(c)), drawn(axes(twin)))


# A replacing setter: (make, good call, a call refused on its data, the refusal)
WORKER = {
    "QvPlot3D.setValue3D": (_plot3d, lambda c: c.setValue3D(G, G, G), lambda c: c.setValue3D(G, G[:3], G),
                            ValueError),
    "QvPlotSurface.setValue3D": (_surface, lambda c: c.setValue3D(X2, Y2, Z2),
                                 lambda c: c.setValue3D(X2, Y2[:2], Z2), ValueError),
    "QvPlotContour.setValue3D": (_contour, lambda c: c.setValue3D(X2, Y2, Z2),
                                 lambda c: c.setValue3D(X2, Y2[:2], Z2), TypeError),
    "QvScatter.setValue2D": (_scatter, lambda c: c.setValue2D(G, G), lambda c: c.setValue2D(G, G[:3]), ValueError),
    "QvScatter.setValue3DC": (_scatter, lambda c: c.setValue3DC(G, G, G), lambda c: c.setValue3DC(G, G, G[:3]),
                              ValueError),
    "QvMonitor.setValue2D1": (_monitor, lambda c: c.setValue2D1(G, G), lambda c: c.setValue2D1(G, G[:3]),
                              ValueError),
    "QvMonitor.setValue2DX2": (_monitor, lambda c: c.setValue2DX2(0.1, G), lambda c: c.setValue2DX2(0.1, G, c="nope"),
                               ValueError),
    "QvwaterFall.setValue3D": (lambda m, p: m.QvwaterFall(p, 0, 0, 400, 300),
                               lambda c: c.setValue3D(np.arange(4.0), np.arange(3.0), Z2),
                               lambda c: c.setValue3D(np.arange(4.0), np.arange(5.0), Z2), ValueError),
    "QvColormesh.setValue3D": (_colormesh, lambda c: c.setValue3D(np.arange(4.0), np.arange(3.0), Z2),
                               lambda c: c.setValue3D(np.arange(7.0), np.arange(3.0), Z2), TypeError),
    "QvColormesh.setCmap": (_colormesh, lambda c: c.setCmap("cool"), lambda c: c.setCmap("no such map"),
                            ValueError),
}


def worker_cases():
    return sorted(WORKER)


def axes_of(c):
    return c.fig.axes[0] if type(c).__name__ == "QvPlotContour" else c.ax


def check_worker(mod, parent, settle, drain, setter):
    """A worker's good call, then its call refused on the data, while the GUI
    thread runs no loop: the worker gets the refusal itself and the chart
    ends showing the good call, as the same calls made one by one."""
    make, good, bad, error = WORKER[setter]
    if setter == "QvColormesh.setCmap":  # a map to recolour
        prep = lambda c: c.setValue3D(np.arange(4.0), np.arange(3.0), Z2)  # noqa: E731
    else:
        prep = lambda c: None  # noqa: E731
    fed, ref = make(mod, parent), make(mod, parent)
    for c in (fed, ref):
        prep(c)
    settle()
    got = []

    def work():
        good(fed)
        try:
            bad(fed)
            got.append(None)
        except Exception as e:  # noqa: BLE001 - the refusal is the result
            got.append(e)

    t = threading.Thread(target=work, daemon=True)
    t.start()
    t.join(DEADLINE)  # the GUI thread is busy: it runs no loop meanwhile
    assert not t.is_alive()
    assert drain(fed)
    good(ref)
    with pytest.raises(error):
        bad(ref)
    settle()
    assert isinstance(got[0], error), got
    same_drawing(drawn(axes_of(fed)), drawn(axes_of(ref)))
    assert drawn(axes_of(ref))  # the good call drew


def check_monitor_empty(mod, parent, settle):
    """Empty arrays, and a trace of gaps only, draw an empty line in the
    trace's slot (as plot draws them), however the range is chosen."""
    mo = _monitor(mod, parent)
    for ylow, yhigh in ((0, 0), (-1, 1)):
        mo.setValue2D1(G, G)
        mo.setValue2D1(np.array([]), np.array([]), ylow=ylow, yhigh=yhigh)
        settle()
        assert len(mo.ccc[0].get_xdata()) == 0 and mo.ccc[0] in mo.ax.lines
        mo.setValue2D2(G, [None] * 5, ylow=ylow, yhigh=yhigh)
        settle()
        assert np.isnan(mo.ccc[1].get_ydata()).all()
