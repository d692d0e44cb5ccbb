"""QvPlotFast takes data shapes by one rule on both toolkits: every shape of
(t, x) gives the same outcome on the Tk and the Qt chart, drawn as the plain
1-D pair it stands for or refused with the same exception before anything
changes; where only matplotlib's plot(t, x) settles a shape, its outcome."""
import threading

import numpy as np
import pytest
from matplotlib.figure import Figure

from tests.helpers import drained, pump, qpump, wait_until

N = 6
T = np.linspace(0.05, 0.95, N)
X = np.array([0.5, -0.25, 0.75, -0.5, 0.125, 0.0])
NONE = (np.zeros(0), np.zeros(0))

# (name, t, x, the plain (t, x) drawn or the exception, whether matplotlib's
# plot(t, x) gives the same: where the chart has no reading of its own)
SHAPES = [
    ("1-D", T, X, (T, X), True),
    ("t column", T[:, None], X, (T, X), True),
    ("lists", list(T), list(X), (T, X), True),
    ("t longer", np.r_[T, 2.0], X, (T, X), False),  # values beyond x's are left out
    ("x column", T, X[:, None], (T, X), True),
    ("x two columns", T, np.c_[X, -X], (T, X), False),  # the first column
    ("x one row", T, X[None, :], ValueError, True),  # a row where a vector goes: no curve
    ("x one row, t too", T[None, :], X[None, :], ValueError, False),  # plot draws six one-point lines: blank
    ("one by one", [[0.5]], [0.25], ([0.5], [0.25]), True),
    ("empty", np.zeros(0), np.zeros(0), NONE, True),
    ("empty columns", np.zeros((0, 1)), np.zeros((0, 1)), NONE, True),
    ("empty x", T, np.zeros(0), NONE, False),
    ("t one row", T[None, :], X, ValueError, True),
    ("t two rows", np.vstack([T, T]), X, ValueError, True),
    ("t two columns", np.c_[T, T], X, ValueError, False),  # two curves in matplotlib
    ("t 3-D", T[:, None, None], X, ValueError, True),
    ("x 3-D", T, X[:, None, None], ValueError, True),
    ("x without columns", T, np.zeros((N, 0)), IndexError, False),
    ("t shorter", T[:3], X, IndexError, False),
    ("x a float", T[:1], 0.25, TypeError, False),
    ("x a numpy number", T[:1], np.float64(0.25), TypeError, False),
    ("t a float", 0.5, X[:1], TypeError, False),
    ("t None", None, X, TypeError, False),
]
# setValue2DX(0.1, x): (name, x, the plain x drawn or the exception)
STEPPED = [
    ("1-D", X, X),
    ("list", list(X), X),
    ("column", X[:, None], X),
    ("two columns", np.c_[X, -X], X),
    ("one row", X[None, :], ValueError),
    ("one by one", [[0.25]], [0.25]),
    ("empty", np.zeros(0), np.zeros(0)),
    ("empty column", np.zeros((0, 1)), np.zeros(0)),
    ("3-D", X[:, None, None], ValueError),
    ("no columns", np.zeros((N, 0)), IndexError),
    ("a float", 0.25, TypeError),
    ("a numpy number", np.float64(0.25), TypeError),
]
PREVIOUS = (np.linspace(0.1, 0.9, 8), np.linspace(-0.8, 0.8, 8))


@pytest.fixture(params=["tk", "qt"])
def kit(request):
    """make(**kw): a chart of one toolkit; picture(chart): what it shows;
    pump(ms)."""
    if request.param == "tk":
        import vexa.vexaControlls as mod

        root, win = request.getfixturevalue("tk_root"), request.getfixturevalue("win")

        def make(**kw):
            return mod.QvPlotFast(win, 0, 0, 400, 300, **{"xlow": 0, "xhigh": 1, **kw})

        def picture(p):
            root.update_idletasks()
            lines = [i for i in p.ax.find_all() if p.ax.type(i) == "line" and i == p.L]
            return [p.ax.coords(i) for i in lines], getattr(p, "N", None)

        return make, picture, lambda ms=50: pump(root, ms)
    import vexa.vexaQTControlls as mod
    from PyQt5.QtWidgets import QWidget

    app = request.getfixturevalue("qapp")
    parent = QWidget()
    parent.resize(800, 600)
    parent.show()
    request.addfinalizer(parent.deleteLater)

    def make(**kw):
        if "dx" in kw:  # the Qt chart's initial curve has positions, not a step
            y = kw.pop("yarray")
            kw["xarray"] = np.arange(len(y)) * kw.pop("dx") if np.ndim(y) else 0
            kw["yarray"] = y
        return mod.QvPlotFast(parent, 0, 0, 400, 300, **kw)

    def picture(p):
        pts = [(q.x(), q.y()) for q in p.dataLine.pointsVector()]
        return pts, (p.X.min(), p.X.max()), (p.Y.min(), p.Y.max())

    return make, picture, lambda ms=50: qpump(app, ms)


def outcome(call):
    """None when call() ran, else the type of what it raised."""
    try:
        call()
    except Exception as e:  # noqa: BLE001 - the outcome compared
        return type(e)
    return None


def plain_plot(t, x):
    """matplotlib's plot(t, x): its one line's points, or what it raised."""
    ax = Figure().add_subplot()
    try:
        lines = ax.plot(t, x)
    except Exception as e:  # noqa: BLE001 - the outcome compared
        return type(e)
    return [ln.get_xydata() for ln in lines]


@pytest.mark.parametrize("case", SHAPES, ids=[c[0] for c in SHAPES])
def test_setValue2D_takes_a_shape_as_its_plain_pair_or_refuses_it_changing_nothing(kit, case):
    make, picture, _ = kit
    _, t, x, want, like_plot = case
    p = make()
    p.setValue2D(*PREVIOUS)
    before = picture(p)
    got = outcome(lambda: p.setValue2D(t, x))
    if isinstance(want, type):
        assert got is want
        assert picture(p) == before
    else:
        assert got is None
        ref = make()
        ref.setValue2D(*PREVIOUS)
        ref.setValue2D(np.asarray(want[0], float), np.asarray(want[1], float))
        assert picture(p) == picture(ref)
        p.setValue2D(*PREVIOUS)  # the next good call works as on a fresh chart
        assert picture(p) == before
    if like_plot:
        drawn = plain_plot(t, x)
        if isinstance(want, type):
            assert drawn is want
        else:
            assert len(drawn) == 1 and np.array_equal(drawn[0], np.c_[want[0], want[1]].reshape(-1, 2))


@pytest.mark.parametrize("case", STEPPED, ids=[c[0] for c in STEPPED])
def test_setValue2DX_and_the_initial_curve_take_a_shape_as_setValue2D_does(kit, case):
    make, picture, _ = kit
    _, x, want = case
    p = make()
    p.setValue2DX(0.1, PREVIOUS[1])
    before = picture(p)
    got = outcome(lambda: p.setValue2DX(0.1, x))
    made = outcome(lambda: make(dx=0.1, yarray=x))
    if isinstance(want, type):
        assert got is want and made is want
        assert picture(p) == before
        return
    assert got is None and made is None
    ref = make()
    ref.setValue2DX(0.1, PREVIOUS[1])
    ref.setValue2DX(0.1, np.asarray(want, float))
    assert picture(p) == picture(ref)
    assert picture(make(dx=0.1, yarray=x)) == picture(make(dx=0.1, yarray=np.asarray(want, float)))


@pytest.mark.parametrize("case", SHAPES, ids=[c[0] for c in SHAPES])
def test_qt_initial_curve_and_autoLimCheck_take_a_shape_as_setValue2D_does(qapp, case):
    import vexa.vexaQTControlls as qv
    from PyQt5.QtWidgets import QWidget

    _, t, x, want, _ = case
    parent = QWidget()
    try:
        refused = want if isinstance(want, type) else None
        assert outcome(lambda: qv.QvPlotFast(parent, 0, 0, 400, 300, xarray=t, yarray=x)) is refused
        p = qv.QvPlotFast(parent, 0, 0, 400, 300)
        assert outcome(lambda: p.autoLimCheck(t, x)) is refused
    finally:
        parent.deleteLater()


def _readonly(a):
    a = a.copy()
    a.setflags(write=False)
    return a


# array kinds and memory layouts a shape comes in
KINDS = {
    "float64": lambda a: a,
    "float32": lambda a: a.astype(np.float32),
    "big-endian": lambda a: a.astype(">f8"),
    "int16": lambda a: (a * 1000).astype(np.int16),
    "strided": lambda a: np.repeat(a, 3)[::3],
    "read-only": _readonly,
}


@pytest.mark.parametrize("kind", sorted(KINDS))
def test_every_kind_and_layout_of_a_shape_is_drawn_as_its_plain_pair(kit, kind):
    make, picture, _ = kit
    rng = np.random.default_rng(sorted(KINDS).index(kind))
    conv = KINDS[kind]
    t, x = conv(np.sort(rng.uniform(0.02, 0.98, 40))), conv(rng.uniform(-0.9, 0.9, 40))
    ref = make(xhigh=1000, ylow=-1000, yhigh=1000) if kind == "int16" else make()
    ref.setValue2D(np.asarray(t, float), np.asarray(x, float))
    for shaped in [(t, x), (t[:, None], x), (t, np.asfortranarray(np.c_[x, -x])), (t[::-1][::-1, None], x[:, None])]:
        p = make(xhigh=1000, ylow=-1000, yhigh=1000) if kind == "int16" else make()
        p.setValue2D(*shaped)
        assert picture(p) == picture(ref)


def test_a_worker_gets_its_own_shape_refusal_and_the_good_curve_stays(kit):
    make, picture, pump_ = kit
    p = make()
    pump_(30)
    raised = []

    def worker():
        for args in [PREVIOUS, (T[None, :], X), (T, X[:, None, None])]:
            try:
                p.setValue2D(*args)
            except Exception as e:  # noqa: BLE001 - the worker's own refusal
                raised.append(type(e))

    th = threading.Thread(target=worker, daemon=True)
    th.start()
    assert wait_until(lambda: not th.is_alive(), timeout=30)
    assert drained(pump_, p)
    pump_(30)
    assert raised == [ValueError, ValueError]
    ref = make()
    ref.setValue2D(*PREVIOUS)
    assert picture(p) == picture(ref)


def test_a_masked_value_is_a_gap_on_every_road_of_the_data(kit):
    """setValue2D, setValue2DX (called here and from a worker, whose copy of
    the data keeps the mask) and the constructor's curve draw a masked value
    as they draw a NaN."""
    make, picture, pump_ = kit
    t, x = np.linspace(0.01, 0.99, 40), np.sin(np.linspace(0, 6, 40)) * 0.8
    hidden = np.arange(40) % 9 == 4
    masked, nan = np.ma.masked_array(np.where(hidden, 50.0, x), mask=hidden), np.where(hidden, np.nan, x)

    def from_worker(p, call):
        th = threading.Thread(target=call, daemon=True)
        th.start()
        assert wait_until(lambda: not th.is_alive(), timeout=30)
        assert drained(pump_, p)

    for road in (lambda p, v: p.setValue2D(t, v), lambda p, v: p.setValue2DX(0.02, v),
                 lambda p, v: from_worker(p, lambda: p.setValue2D(t, v)),
                 lambda p, v: from_worker(p, lambda: p.setValue2DX(0.02, v))):
        a, b = make(), make()
        road(a, masked)
        road(b, nan)
        assert str(picture(a)) == str(picture(b))  # NaN shown alike
    assert str(picture(make(dx=0.02, yarray=masked))) == str(picture(make(dx=0.02, yarray=nan)))


def test_a_masked_position_is_a_gap_as_a_masked_value_is(kit):
    """A masked t[i] hides point i, as a masked x[i] does (also from a
    worker), never drawn at the position the mask hides."""
    make, picture, pump_ = kit
    t, x = np.linspace(0.01, 0.99, 40), np.sin(np.linspace(0, 6, 40)) * 0.8
    hidden = np.arange(40) % 9 == 5  # none of them an extreme of x: the ranges stay alike
    mt = np.ma.masked_array(np.where(hidden, 0.5, t), mask=hidden)
    mx = np.ma.masked_array(x, mask=hidden)

    def from_worker(p, tv, xv):
        th = threading.Thread(target=lambda: p.setValue2D(tv, xv), daemon=True)
        th.start()
        assert wait_until(lambda: not th.is_alive(), timeout=30)
        assert drained(pump_, p)

    for road in (lambda p, tv, xv: p.setValue2D(tv, xv), from_worker):
        a, b, shown = make(), make(), make()
        road(a, mt, x)
        road(b, t, mx)
        road(shown, mt.data, x)
        assert alike(picture(a)) == alike(picture(b)) != alike(picture(shown))


def alike(pic):
    """A picture with every point that has no finite coordinate as one gap
    (the Qt series keeps (NaN, x) and (t, NaN) apart; neither is drawn)."""
    pts = pic[0]
    if pts and isinstance(pts[0], tuple):
        pts = [q if np.all(np.isfinite(q)) else "gap" for q in pts]
    return str((pts,) + tuple(pic[1:]))
