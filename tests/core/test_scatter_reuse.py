"""QvScatter's replacing calls put new points into the drawn collection while
the axes hold only the set the chart last drew: a reused chart shows, pixel
for pixel, what a fresh one given the last call shows, after colour, kind,
count, limit, style and scale changes.  Tk and Qt."""
import numpy as np
import pytest

from tests.helpers import drawn_picture as picture, toolkit_parent

N = 300


def data(k, n=N):
    rng = np.random.default_rng(k)
    t = np.sort(rng.uniform(-1 - k, 3 + 2 * k, n))
    return t, np.cos(t * (k + 1)) * (k + 1), rng.normal(k, 1 + k, n)


def plain(p, k, **kw):
    t, x, _ = data(k, kw.pop("n", N))
    p.setValue2D(t, x, **kw)


def mapped(p, k, n=N):
    t, x, z = data(k, n)
    p.setValue3DC(t, x, z)


def restyle(p):
    p.ax.collections[0].set_sizes([60])


def titled(p):
    p.ax.set_title("mine")


def log_x(p):
    p.ax.set_xscale("symlog")


def with_nan(p, k):
    t, x, _ = data(k)
    x[5] = np.nan
    p.setValue2D(t, x)


# (calls on the reused chart, last call (the fresh chart's only one), kept
# collection expected, constructor keywords)
CASES = {
    "plain, automatic range": ([lambda p: plain(p, 0)], lambda p: plain(p, 1), True, {}),
    "plain, one colour kept": ([lambda p: plain(p, 0, c="red")], lambda p: plain(p, 2, c="red"), True, {}),
    "plain, colour changed": ([lambda p: plain(p, 0, c="red")], lambda p: plain(p, 2, c="#00aa00"), False, {}),
    "plain, colour per point": ([lambda p: plain(p, 0, c=["red", "blue"] * (N // 2))],
                                lambda p: plain(p, 1, c=["red", "blue"] * (N // 2)), True, {}),
    "plain, fixed limits": ([lambda p: plain(p, 0)], lambda p: plain(p, 3), True,
                            dict(xlow=-2, xhigh=8, ylow=3, yhigh=-3)),
    "mapped, automatic colour range": ([lambda p: mapped(p, 0)], lambda p: mapped(p, 2), True, {}),
    "mapped, fixed ranges": ([lambda p: mapped(p, 0)], lambda p: mapped(p, 1), True,
                             dict(zlow=-1, zhigh=2, xlow=0, xhigh=4, cmap="jet", dot=20)),
    "no point above 0": ([lambda p: p.setValue2D(-np.arange(1.0, 9), -np.arange(8.0))],
                         lambda p: p.setValue2D(-np.arange(2.0, 10), -np.arange(8.0) ** 2), True, {}),
    "count changed": ([lambda p: plain(p, 0)], lambda p: plain(p, 1, n=N // 2), False, {}),
    "gap in the new points": ([lambda p: plain(p, 0)], lambda p: with_nan(p, 1), False, {}),
    "kind changed": ([lambda p: plain(p, 0)], lambda p: mapped(p, 1), False, {}),
    "after an added set": ([lambda p: plain(p, 0), lambda p: p.addValue2D(*data(4)[:2])],
                           lambda p: plain(p, 1), False, {}),
    "set restyled by a script": ([lambda p: mapped(p, 0), restyle], lambda p: mapped(p, 1), False, {}),
    "title set by a script": ([lambda p: plain(p, 0), titled], lambda p: plain(p, 1), False, {}),
    "scale set by a script": ([lambda p: plain(p, 0), log_x], lambda p: plain(p, 1), False, {}),
    "cmap changed": ([lambda p: mapped(p, 0), lambda p: setattr(p, "cmap", "viridis")],
                     lambda p: (setattr(p, "cmap", "viridis"), mapped(p, 1)), True, {}),
}


@pytest.fixture(params=["tk", "qt"])
def make(request, win, qapp):
    with toolkit_parent(request.param, win) as (qv, parent):
        yield lambda **kw: qv.QvScatter(parent, 0, 0, 400, 300, **kw)


@pytest.mark.parametrize("case", CASES)
def test_reused_scatter_shows_what_a_fresh_one_shows(make, case):
    before, last, kept, kw = CASES[case]
    a, b = make(**kw), make(**kw)
    for call in before:
        call(a)
    picture(a)  # the set drawn once, as on screen
    col = a.ax.collections[0]
    last(a)
    last(b)
    assert (a.ax.collections[0] is col) == kept
    assert len(a.ax.collections) == len(b.ax.collections) == 1
    assert np.array_equal(picture(a), picture(b))
    assert a.ax.get_xlim() == b.ax.get_xlim() and a.ax.get_ylim() == b.ax.get_ylim()
    assert np.array_equal(a.ax.dataLim.get_points(), b.ax.dataLim.get_points())
    assert np.array_equal(a.ax.dataLim.minpos, b.ax.dataLim.minpos)
    if kept:  # the kept sets and counts as the plain road leaves them
        assert (a.add, a.add1, len(a.t), len(a.tt)) == (b.add, b.add1, len(b.t), len(b.tt))


def test_many_updates_keep_the_picture(make):
    """Ranges that grow, shrink and turn over, fed in a row, end as a fresh chart."""
    a, b = make(), make()
    mapped(a, 0)
    col = a.ax.collections[0]
    for k in (3, 0, 5, 1):
        mapped(a, k)
        picture(a)
    mapped(b, 1)
    assert a.ax.collections[0] is col
    assert np.array_equal(picture(a), picture(b))
    assert a.ax.collections[0].get_clim() == b.ax.collections[0].get_clim()
