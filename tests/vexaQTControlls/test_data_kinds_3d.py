"""matplotlib's data kinds on the Qt 3-D, surface, contour, colour-mesh, scatter, monitor
and waterfall charts (the table in tests/data_kinds_3d.py), and the colour
map of QvMeshFast: NaN a gap, infinities at the map's ends."""
import numpy as np
import pytest

from tests import data_kinds_3d as dk
from tests.helpers import drained, qpump


@pytest.fixture
def settle(qapp):
    return lambda ms=10: qpump(qapp, ms)


@pytest.mark.parametrize("setter, kind", dk.kind_cases())
def test_chart_draws_the_data_kind_as_matplotlib(qv, qwin, settle, setter, kind):
    dk.check_kind(qv, qwin, settle, setter, kind)


@pytest.mark.parametrize("setter, kind", dk.refused_cases())
def test_chart_refuses_the_data_kind_with_what_to_pass(qv, qwin, settle, setter, kind):
    dk.check_refused(qv, qwin, settle, setter, kind)


@pytest.mark.parametrize("setter", dk.worker_cases())
def test_worker_refusal_never_costs_the_good_call_pending(qv, qwin, settle, setter):
    dk.check_worker(qv, qwin, settle, lambda c: drained(settle, c), setter)


def test_monitor_draws_empty_traces(qv, qwin, settle):
    dk.check_monitor_empty(qv, qwin, settle)


def _shown(c, qapp):
    """The picture; for the waterfall's series also the points it holds
    (Qt Charts may paint a NaN point as the value it replaced)."""
    qpump(qapp, 10)
    picture = getattr(c, type(c).__widgets__[0]).grab().toImage()
    if not hasattr(c, "arrayLine"):
        return picture
    points = [(p.x(), p.y()) for p in c.arrayLine[0].pointsVector()]
    return picture, str(points)  # NaN shown alike


FAST = {"QvArrayX": (np.linspace(0, 10000, 64), np.sin(np.arange(64.0)) * 0.4 + 0.5),
        "QvWaterFallFast": (np.arange(64.0), np.sin(np.arange(64.0)) + 1.5),
        "QvMeshFast": (np.linspace(0, 5000, 64), np.linspace(0, 1, 64))}


# (chart, setter, kind); the waterfall's stepped setter draws at 0, 1, 2 ...
# as its t, and refuses None in a list, as the fast chart whose reading it
# shares.
CASES = [(name, "setValue2D", kind) for name in sorted(FAST) for kind in ("masked", "None", "float32 big-endian")]
CASES += [("QvWaterFallFast", "setValue2DX", kind) for kind in ("masked", "float32 big-endian")]


@pytest.mark.parametrize("name,setter,kind", CASES)
def test_fast_chart_draws_a_gap_as_nan(qv, qwin, qapp, name, setter, kind):
    """A masked value or None is drawn as the chart draws a NaN given; other
    number kinds as the float64 array."""
    t, x = FAST[name]
    if kind == "masked":
        given, plain = np.ma.masked_array(x, mask=np.arange(64) % 7 == 3), np.where(np.arange(64) % 7 == 3, np.nan, x)
    elif kind == "None":
        given, plain = [None if i % 7 == 3 else v for i, v in enumerate(x)], np.where(np.arange(64) % 7 == 3, np.nan, x)
    else:
        given, plain = x.astype(">f4"), x.astype(">f4").astype(float)
    fed, ref = (getattr(qv, name)(qwin, 0, 0, 300, 200) for _ in range(2))
    step = t if setter == "setValue2D" else 1.0  # FAST's t is 0, 1, 2 ... where it has a step
    getattr(fed, setter)(step, given)
    getattr(ref, setter)(step, plain)
    assert _shown(fed, qapp) == _shown(ref, qapp)
    assert _shown(fed, qapp) != _shown(getattr(qv, name)(qwin, 0, 0, 300, 200), qapp)  # something was drawn


@pytest.mark.parametrize("name", sorted(FAST))
def test_fast_chart_refuses_in_the_worker(qv, qwin, qapp, name):
    """A worker's call refused on its data raises in the worker and queues
    nothing: the chart shows the worker's good call, as one by one."""
    import threading

    t, x = FAST[name]
    fed, ref = (getattr(qv, name)(qwin, 0, 0, 300, 200) for _ in range(2))
    got = []

    def work():
        fed.setValue2D(t, x)
        try:
            fed.setValue2D(t, x + 1j)
        except TypeError as e:
            got.append(e)

    th = threading.Thread(target=work, daemon=True)
    th.start()
    th.join(60)
    assert drained(lambda ms=10: qpump(qapp, ms), fed)
    ref.setValue2D(t, x)
    assert got and "abs(x)" in str(got[0])
    assert _shown(fed, qapp) == _shown(ref, qapp)
