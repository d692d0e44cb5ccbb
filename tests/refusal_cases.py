"""Refused and interrupted calls on the oscilloscope monitor, the same for the
Tk and the Qt control (each test module passes its own maker): a refusal or
a call cut short changes nothing, and the next good call gives what it gives
on a fresh monitor."""
import array

import numpy as np
import pytest
from matplotlib.lines import Line2D

T = np.arange(200) * 0.01
X = np.sin(2 * np.pi * T)

# (call, bad arguments, error, words the message holds)
BAD_TRACES = [
    ("setValue2D1", (T[:50], X), ValueError, ["setValue2D1", "t and y", "50 and 200"]),
    ("setValue2D1", (T, 5), TypeError, ["setValue2D1", "y must be an array", "int (5)"]),
    ("setValue2D1", (T, "x"), TypeError, ["setValue2D1", "y must be"]),
    ("setValue2D1", (5.0, X), TypeError, ["setValue2D1", "t must be an array"]),
    ("setValue2D1", (T, np.zeros((200, 2))), TypeError, ["setValue2D1", "y must be a one-dimensional"]),
    ("setValue2D1", (T, X, "no colour"), ValueError, ["no colour"]),
    ("setValue2DX1", (0.01, 5), TypeError, ["setValue2DX1", "y must be an array"]),
    ("setValue2DM", (0, T, X[:10]), ValueError, ["setValue2DM", "t and y", "200 and 10"]),
    ("setValue2DM", (0, T, None), TypeError, ["setValue2DM", "y must be"]),
    # a sample step makes the time axis: 0, below 0 or beyond the floats makes none
    ("setValue2DX1", (0, X), ZeroDivisionError, ["setValue2DX1", "dt must be the sample step", "int (0)"]),
    ("setValue2DX2", (-0.01, X), ValueError, ["setValue2DX2", "dt must be the sample step", "float (-0.01)"]),
    ("setValue2DX4", (float("inf"), X), ValueError, ["setValue2DX4", "dt must be the sample step"]),
    ("setValue2DXM", (1, 0.0, X), ZeroDivisionError, ["setValue2DXM", "dt must be the sample step"]),
]


def picture(mo):
    """What the screen shows: every line's data, colour and style, in order."""
    return [(tuple(ln.get_xdata()), tuple(np.ravel(ln.get_ydata())), ln.get_color(), ln.get_linestyle())
            for ln in mo.ax.lines]


def check_refusals(make, width):
    """make() gives a fresh monitor, width(mo) its width label's text."""
    fresh = make()
    fresh.setValue2D1(T, X)
    fresh.setValue2D2(T, 2 * X)
    want = picture(fresh)
    for name, args, error, words in BAD_TRACES:
        mo = make()
        mo.setValue2D1(T, X)
        mo.setValue2D2(T, 2 * X)
        before, slot, label = picture(mo), mo.ccc[0], width(mo)
        with pytest.raises(error) as e:
            getattr(mo, name)(*args)
        assert all(w in str(e.value) for w in words), (name, str(e.value))
        assert picture(mo) == before and mo.ccc[0] is slot and width(mo) == label, name
        mo.setValue2D1(T, X)  # the next good call works as on a fresh monitor
        mo.setValue2D2(T, 2 * X)
        assert picture(mo) == want, name
        mo.clearFig()
        mo.setValue2D1(T, X)
        mo.setValue2D2(T, 2 * X)
        assert picture(mo) == want, name


GOOD_KINDS = [lambda a: list(a), lambda a: tuple(a), lambda a: array.array("d", a), lambda a: a.astype(">f8"),
              lambda a: a.reshape(-1, 1), lambda a: [np.float64(v) for v in a]]


def check_kinds(make, seed=5):
    """Every kind an array of numbers comes in draws the picture the float64
    arrays draw; a refused kind in between changes nothing."""
    rng = np.random.default_rng(seed)
    for _ in range(6):
        n = int(rng.integers(2, 300))
        t, y = np.sort(rng.random(n)) + 0.01, rng.standard_normal(n)
        ref = make()
        ref.setValue2D3(t, y)
        want = picture(ref)
        kt, ky = rng.choice(len(GOOD_KINDS), 2)
        mo = make()
        mo.setValue2D3(GOOD_KINDS[kt](t), GOOD_KINDS[ky](y))
        assert picture(mo) == want, (kt, ky)
        bad = [y[0], str(y[0]), None, {"y": 1}, np.stack([y, y], 1), y[:-1]][int(rng.integers(6))]
        with pytest.raises((TypeError, ValueError)):
            mo.setValue2D3(t, bad)
        assert picture(mo) == want


def interrupt(obj, name, after=False):
    """Patches obj.name to raise KeyboardInterrupt once, before (or after)
    doing its work, as a Ctrl-C in the middle of a call would."""
    real = getattr(obj, name)

    def cut(*a, **k):
        del obj.__dict__[name]
        if after:
            real(*a, **k)
        raise KeyboardInterrupt

    obj.__dict__[name] = cut


def check_interrupts(make):
    fresh = make()
    fresh.setValue2D1(T, X)
    want = picture(fresh)
    new = "#ff0000"  # another colour: a new line; the same one: the line drawn takes the points
    cuts = [(lambda mo: interrupt(mo.ax, "plot"), new),  # before the new line
            (lambda mo: interrupt(mo.ax, "plot", after=True), new),  # a line made, not kept
            (lambda mo: interrupt(mo.ccc[0], "remove", after=True), new),  # old line taken, call cut
            (lambda mo: interrupt(mo.ccc[0], "remove"), new),
            (lambda mo: interrupt(mo.ccc[0], "set_data"), "#ffff00"),  # before the new points
            (lambda mo: interrupt(mo.ax.dataLim, "update_from_data_xy"), "#ffff00"),  # moved on top, limits not taken
            (lambda mo: interrupt(mo.ax.dataLim, "update_from_data_xy", after=True), "#ffff00"),
            (lambda mo: interrupt(mo.chart, "draw"), "#ffff00")]
    for k, (cut, colour) in enumerate(cuts):
        mo = make()
        mo.setValue2D1(T, 3 * X)
        cut(mo)
        if k == len(cuts) - 1:  # the drawing waits for the loop: there the Ctrl-C comes
            mo.setValue2D1(T, 2 * X, colour)
            try:
                mo.chart.flush_events()
            except KeyboardInterrupt:
                pass
        else:
            with pytest.raises(KeyboardInterrupt):
                mo.setValue2D1(T, 2 * X, colour)
        assert isinstance(mo.ccc[0], Line2D) and mo.ccc[0] in mo.ax.lines, k  # never a removed line
        mo.setValue2D1(T, X)
        mo.setValue2D1(T, X)
        if k in (1, 3):  # a line the cut call made, or one it could not take, stays until a clear
            mo.clearFig()
            mo.setValue2D1(T, X)
        assert picture(mo) == want, k
