"""matplotlib's data kinds on the Qt 3-D, surface, contour, scatter, monitor
and waterfall charts (the table in tests/data_kinds_3d.py), and the colour
map of QvMeshFast: NaN a gap, infinities at the map's ends."""
import numpy as np
import pytest

from tests import data_kinds_3d as dk
from tests.helpers import drained, qpump


@pytest.fixture
def settle(qapp):
    return lambda ms=10: qpump(qapp, ms)


@pytest.mark.parametrize("setter, kind", dk.kind_cases(tk=False))
def test_chart_draws_the_data_kind_as_matplotlib(qv, qwin, settle, setter, kind):
    dk.check_kind(qv, qwin, settle, setter, kind, tk=False)


@pytest.mark.parametrize("setter, kind", dk.refused_cases(tk=False))
def test_chart_refuses_the_data_kind_with_what_to_pass(qv, qwin, settle, setter, kind):
    dk.check_refused(qv, qwin, settle, setter, kind, tk=False)


@pytest.mark.parametrize("setter", dk.worker_cases(tk=False))
def test_worker_refusal_never_costs_the_good_call_pending(qv, qwin, settle, setter):
    dk.check_worker(qv, qwin, settle, lambda c: drained(settle, c), setter, tk=False)
