"""QvPlotFast at the edges: axes a script swaps in, Reset and zoom on
automatic axes, automatic limits over non-finite and flat data, and the
arguments it refuses.  Pictures against a plain QChartView given the same
calls."""
import array
import math

import numpy as np
import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st
from hypothesis.extra.numpy import arrays
from PyQt5.QtChart import QLogValueAxis, QValueAxis
from PyQt5.QtCore import QPointF, Qt
from PyQt5.QtWidgets import QApplication

from ..helpers import assert_same_picture, chart, pixels, reference, wave
from .conftest import click

TOLERANCE = 1 / 2000


def xr(pf):
    return (pf.X.min(), pf.X.max())


def yr(pf):
    return (pf.Y.min(), pf.Y.max())


def curve_pixels(view):
    """Pixels of theme 0's pen (#00ff00; the picture is BGR)."""
    return int(np.count_nonzero(np.all(pixels(view) == (0, 255, 0), axis=2)))


def same(a, b):
    x, y = pixels(a), pixels(b)
    assert x.shape == y.shape
    differ = np.count_nonzero(np.any(x != y, axis=2))
    assert differ <= TOLERANCE * x.shape[0] * x.shape[1], differ


def swapped(kind, side, lo, hi):
    """A script's swap: the axis on side removed, one of kind attached in its place at lo ... hi."""
    def swap(ct, s, X, Y):
        ct.removeAxis(X if side == Qt.AlignBottom else Y)
        a = kind()
        ct.addAxis(a, side)
        s.attachAxis(a)
        a.setRange(lo, hi)
        return a
    return swap


SWAPS = {
    "log y": (swapped(QLogValueAxis, Qt.AlignLeft, 0.5, 2000), None),
    "value y": (swapped(QValueAxis, Qt.AlignLeft, -200, 2500), None),
    "log x": (swapped(QLogValueAxis, Qt.AlignBottom, 0.002, 1), None),
    "log y kept as Y": (swapped(QLogValueAxis, Qt.AlignLeft, 0.5, 2000), "Y"),
}


@pytest.mark.parametrize("name", sorted(SWAPS))
def test_axes_a_script_swaps_in_are_followed(qv, qwin, name):
    swap, keep = SWAPS[name]
    pf = chart(qv, qwin, 400)
    t = np.linspace(1 / 300, 1, 300)
    pf.setValue2D(t, 10 ** (3 * t))
    QApplication.processEvents()
    ref = reference(pf, qwin)
    rct = ref.chart()
    rs = rct.series()[0]
    new = swap(pf.ct, pf.dataLine, pf.X, pf.Y)
    swap(rct, rs, rct.axes(Qt.Horizontal)[0], rct.axes(Qt.Vertical)[0])
    if keep:
        setattr(pf, keep, new)
    QApplication.processEvents()
    same(pf.cv, ref)  # a still chart
    pf.setValue2D(t, 10 ** (3 * t[::-1]))  # and its next update
    rs.replace(pf.dataLine.pointsVector())
    for a in pf.dataLine.attachedAxes():  # as the update set them
        [b] = [b for b in rs.attachedAxes() if b.orientation() == a.orientation()]
        b.setRange(a.min(), a.max())
    QApplication.processEvents()
    same(pf.cv, ref)
    ref.deleteLater()


def test_reset_and_zoom_on_automatic_axes_scale_the_range_shown(qv, qwin):
    pf = chart(qv, qwin, 400)
    t, x = wave(20_000)
    t, x = 2 + 3 * t, 100 + 50 * x
    pf.setValue2D(t, x)
    shown = (xr(pf), yr(pf))
    assert shown == ((t[0], t[-1]), (x.min(), x.max()))
    lit = curve_pixels(pf.cv)
    click(pf.but1)  # y in
    assert yr(pf) == pytest.approx((x.min() * 0.8, x.max() * 0.8)) and pf.fy == 0.8
    click(pf.but4)  # x out
    assert xr(pf) == pytest.approx((t[0] * 1.25, t[-1] * 1.25)) and pf.fx == 1.25
    assert_same_picture(pf)
    click(pf.but5)
    assert (xr(pf), yr(pf)) == shown and (pf.fx, pf.fy) == (1, 1)
    assert curve_pixels(pf.cv) == lit
    assert_same_picture(pf)
    pf.dataLine.replace([QPointF(0, -5), QPointF(1, 5)])  # points a script set: their range
    click(pf.but5)
    assert (xr(pf), yr(pf)) == ((0, 1), (-5, 5))
    assert_same_picture(pf)
    pf.setValue2D(t, x)
    pf.setYlim(-300, 300)  # a fixed pair beside an automatic one
    click(pf.but2)
    click(pf.but5)
    assert (xr(pf), yr(pf)) == (shown[0], (-300, 300))


PREVIOUS = wave(500)  # a curve on about -1 ... 1 first, so a stale axis shows


def finite(v):
    v = np.asarray(v, float)
    v = v[np.isfinite(v)]
    return (v.min(), v.max())


def nan_first():
    t, x = np.linspace(0, 1, 300), 100 + 50 * np.sin(np.linspace(0, 6, 300))
    x[0] = np.nan
    return t, x


def one_inf(sign):
    t, x = np.linspace(0, 1, 300), 100 + 50 * np.sin(np.linspace(0, 6, 300))
    x[120] = sign * np.inf
    return t, x


def t_nan_first():
    t, x = np.linspace(0, 1, 300), np.cos(np.linspace(0, 6, 300))
    t[0] = np.nan
    return t, x


def gaps_at_the_ends():
    """Values not drawn at both ends: NaN, +-inf and masked."""
    t, x = np.linspace(0, 1, 300), np.sin(np.linspace(0, 6, 300))
    x[:5], x[5], x[-3:] = np.nan, -np.inf, np.inf
    mask = np.zeros(300, bool)
    mask[6:9] = mask[-6:-3] = True
    return t, np.ma.masked_array(x, mask)


def drawn_times(t, x):
    """The times of the points drawn: time and value finite, value not masked."""
    x = np.ma.filled(np.ma.masked_array(x, dtype=float), np.nan)
    return finite(np.asarray(t, float)[np.isfinite(x)])


CASES = {
    # data, expected x range, expected y range (None: as computed from the finite values)
    "nan first": (nan_first(), None, None),
    "one inf": (one_inf(1), None, None),
    "one -inf": (one_inf(-1), None, None),
    "constant": ((np.linspace(0, 1, 50), np.full(50, 3.0)), None, (2.7, 3.3)),
    "constant zero": ((np.linspace(0, 1, 50), np.zeros(50)), None, (-0.05, 0.05)),
    "negative constant": ((np.linspace(0, 1, 50), np.full(50, -20.0)), None, (-22.0, -18.0)),
    "single point": ((np.array([4.0]), np.array([2.0])), (3.6, 4.4), (1.8, 2.2)),
    "x all one value": ((np.full(3, 2.0), np.array([1.0, 2.0, 3.0])), (1.8, 2.2), None),
    "t nan first": (t_nan_first(), None, None),
    "t descending": ((np.linspace(5, 1, 40), np.linspace(0, 1, 40) ** 2), (1, 5), None),
    "gaps at the ends": (gaps_at_the_ends(), (9 / 299, 293 / 299), None),
}


@pytest.mark.parametrize("name", sorted(CASES))
def test_automatic_limits_over_non_finite_and_flat_data(qv, qwin, name):
    (t, x), want_x, want_y = CASES[name]
    pf = chart(qv, qwin, 400)
    pf.setValue2D(*PREVIOUS)
    pf.setValue2D(t, x)
    QApplication.processEvents()
    # only the points drawn count: a point whose time or value is no finite number is none
    assert xr(pf) == pytest.approx(want_x or drawn_times(t, x))
    assert yr(pf) == pytest.approx(want_y or finite(np.ma.filled(x, np.nan)[np.isfinite(t)]))
    assert pf.X.min() < pf.X.max() and pf.Y.min() < pf.Y.max()
    assert (curve_pixels(pf.cv) > 0) == (len(x) > 1)  # a line through one point draws nothing, as in Qt Charts
    assert_same_picture(pf)
    other = qv.QvPlotFast(qwin, 0, 0, 400, 300, xarray=t, yarray=x)  # the same from the constructor

    assert (xr(other), yr(other)) == (xr(pf), yr(pf))
    other.setValue2D(*PREVIOUS)
    other.autoLimCheck(t, x)  # and from autoLimCheck
    assert (xr(other), yr(other)) == (xr(pf), yr(pf))


@pytest.mark.parametrize("dx", [0.5, np.float32(0.5)], ids=["float step", "numpy step"])
def test_automatic_x_range_counts_the_points_drawn_on_every_road(qv, qwin, dx):
    _, x = gaps_at_the_ends()
    want = (9 * 0.5, 293 * 0.5)
    pf = chart(qv, qwin, 400)
    pf.setValue2D(*PREVIOUS)
    pf.setValue2DX(dx, x)  # a float step builds no times; a numpy one goes through setValue2D
    assert xr(pf) == pytest.approx(want)
    assert_same_picture(pf)
    click(pf.but3)
    click(pf.but5)  # Reset: the automatic axes from the points dataLine holds
    assert xr(pf) == pytest.approx(want)
    assert_same_picture(pf)


def test_no_finite_sample_keeps_a_valid_range(qv, qwin):
    pf = chart(qv, qwin, 400)
    pf.setValue2D(*PREVIOUS)
    before = yr(pf)
    was = xr(pf)
    pf.setValue2DX(0.5, np.full(10, np.nan))
    assert yr(pf) == before and xr(pf) == was and pf.dataLine.count() == 10
    pf.setValue2D(np.full(3, np.inf), np.array([1.0, 2.0, 3.0]))  # no point drawn
    assert xr(pf) == was and yr(pf) == before
    assert_same_picture(pf)


samples = arrays(np.float64, st.integers(1, 30),
                 elements=st.floats(width=64) | st.sampled_from([np.nan, np.inf, -np.inf]))


@settings(max_examples=80, deadline=None, database=None,
          suppress_health_check=[HealthCheck.function_scoped_fixture])
@given(t=samples, x=samples)
def test_automatic_ranges_are_valid_and_hold_every_finite_value(qv, qwin, t, x):
    n = min(len(t), len(x))
    t, x = t[:n], x[:n]
    pf = qv.QvPlotFast(qwin, 0, 0, 300, 200)
    before = (xr(pf), yr(pf))
    pf.setValue2D(t, x)
    # the times and the values of the points drawn (time and value finite),
    # the times in whatever order they come
    drawn = np.isfinite(t) & np.isfinite(x)
    for got, v, was in ((xr(pf), t[drawn], before[0]), (yr(pf), x[drawn], before[1])):
        v = v[np.isfinite(v)]
        if not v.size:
            assert got == was
            continue
        lo, hi = got
        assert np.isfinite(lo) and np.isfinite(hi) and lo < hi and lo <= v.min() and v.max() <= hi
        if v.min() < v.max():
            assert got == (v.min(), v.max())


def state(pf):
    keys = ("t1", "t2", "x1", "x2", "st", "fx", "fy")
    return ({k: getattr(pf, k) for k in keys}, [(p.x(), p.y()) for p in pf.dataLine.pointsVector()], xr(pf), yr(pf))


REFUSED = [
    # call, exception, the call and argument its message names
    (lambda pf: pf.setXlim("0", "1"), TypeError, "QvPlotFast.setXlim: t1"),
    (lambda pf: pf.setYlim(0, float("nan")), ValueError, "QvPlotFast.setYlim: x2"),
    (lambda pf: pf.setYlim(None, 1), TypeError, "QvPlotFast.setYlim: x1"),
    (lambda pf: pf.setValue2D(np.zeros((1, 2)), np.array([1.0, 2.0])), ValueError, "QvPlotFast.setValue2D: t"),
    (lambda pf: pf.setValue2D([0, 1], ["1", "2"]), TypeError, "QvPlotFast.setValue2D: x"),
    (lambda pf: pf.setValue2D([0, 1], [1, None]), TypeError, "QvPlotFast.setValue2D: x"),
    (lambda pf: pf.setValue2D([0, 1], [1j, 2]), TypeError, "QvPlotFast.setValue2D: x"),
    (lambda pf: pf.setValue2D([0, 1], 5), TypeError, "QvPlotFast.setValue2D: x"),
    (lambda pf: pf.setValue2D(["a", "b"], [1, 2]), TypeError, "QvPlotFast.setValue2D: t"),
    (lambda pf: pf.setValue2D([0.0], [1, 2]), IndexError, "QvPlotFast.setValue2D: t"),
    (lambda pf: pf.setValue2DX("0.01", [1, 2]), TypeError, "QvPlotFast.setValue2DX: dx"),
    (lambda pf: pf.setValue2DX(0.01, np.zeros((2, 2, 2))), ValueError, "QvPlotFast.setValue2DX: x"),
    (lambda pf: pf.autoLimCheck([0, 1], "ab"), TypeError, "QvPlotFast.autoLimCheck: x"),
]


@pytest.mark.parametrize("k", range(len(REFUSED)))
def test_refusals_name_the_call_and_change_nothing(qv, qwin, k):
    call, exc, named = REFUSED[k]
    pf = chart(qv, qwin, 400)
    pf.setValue2D(*wave(300))
    QApplication.processEvents()
    before, picture = state(pf), pixels(pf.cv)
    with pytest.raises(exc) as e:
        call(pf)
    assert named in str(e.value)
    QApplication.processEvents()
    assert state(pf) == before
    assert np.array_equal(pixels(pf.cv), picture)


@pytest.mark.parametrize("kw, exc, named", [
    ({"st": "dark"}, TypeError, "QvPlotFast: st"),
    ({"xlow": "0"}, TypeError, "QvPlotFast: xlow"),
    ({"yhigh": math.inf, "ylow": 0}, ValueError, "QvPlotFast: yhigh"),
    ({"xarray": [0, 1], "yarray": ["a", "b"]}, TypeError, "QvPlotFast: yarray"),
    ({"xarray": [[0, 1]], "yarray": np.array([1.0, 2.0])}, ValueError, "QvPlotFast: xarray"),
])
def test_constructor_refusals_come_before_anything_is_made(qv, qwin, kw, exc, named):
    before = len(qwin.children())
    with pytest.raises(exc) as e:
        qv.QvPlotFast(qwin, 0, 0, 300, 200, **kw)
    assert named in str(e.value)
    assert len(qwin.children()) == before


def test_arrays_take_what_numpy_asarray_takes(qv, qwin):
    t, x = wave(2_000)
    arrays = chart(qv, qwin, 400)
    arrays.setValue2D(t, x)
    column = np.column_stack([x, -x]).tolist()
    for data in [(list(t), list(x)), (tuple(t), array.array("d", x)), (t.reshape(-1, 1), column)]:
        pf = chart(qv, qwin, 400)
        pf.setValue2D(*data)
        assert state(pf) == state(arrays)
        assert np.array_equal(pixels(pf.cv), pixels(arrays.cv))
    pf = qv.QvPlotFast(qwin, 0, 0, 400, 300, xarray=list(t), yarray=list(x))
    stepped = chart(qv, qwin, 400)
    stepped.setValue2DX(0.5, [1, True, 3.5, np.float32(2)])
    assert [(p.x(), p.y()) for p in stepped.dataLine.pointsVector()] == [(0, 1), (0.5, 1), (1, 3.5), (1.5, 2)]
    assert state(pf)[1:] == state(arrays)[1:]


@pytest.mark.parametrize("limits", [dict(xlow=0, xhigh=1, ylow=-1, yhigh=1), {}], ids=["fixed", "automatic"])
def test_empty_data_empties_the_curve_and_keeps_the_ranges(qv, qwin, limits):
    pf = chart(qv, qwin, 400, **limits)
    pf.setValue2D(*wave(300))
    ranges = (xr(pf), yr(pf))
    pf.setValue2D([], [])
    assert pf.dataLine.count() == 0 and (xr(pf), yr(pf)) == ranges
    assert curve_pixels(pf.cv) == 0
    assert_same_picture(pf)


def test_without_a_qapplication_the_message_says_to_make_one(snippet):
    rc, out, err = snippet("""
        import vexa.vexaQTControlls as qv
        try:
            qv.QvPlotFast(None, 0, 0, 300, 200)
        except RuntimeError as e:
            print("refused:", e)
    """)
    assert rc == 0, err
    assert "refused: QvPlotFast: a QApplication must exist" in out and "worker" not in out
