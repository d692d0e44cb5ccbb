"""matplotlib's data kinds on the Tk 3-D, surface, contour, colour-mesh,
scatter, monitor and waterfall charts (the table in tests/data_kinds_3d.py)."""
import pytest

import vexa.vexaControlls as qv
from tests import data_kinds_3d as dk
from tests.helpers import drained


@pytest.mark.parametrize("setter, kind", dk.kind_cases())
def test_chart_draws_the_data_kind_as_matplotlib(win, tkpump, setter, kind):
    dk.check_kind(qv, win, tkpump, setter, kind)


@pytest.mark.parametrize("setter, kind", dk.refused_cases())
def test_chart_refuses_the_data_kind_with_what_to_pass(win, tkpump, setter, kind):
    dk.check_refused(qv, win, tkpump, setter, kind)


@pytest.mark.parametrize("setter", dk.worker_cases())
def test_worker_refusal_never_costs_the_good_call_pending(win, tkpump, setter):
    dk.check_worker(qv, win, tkpump, lambda c: drained(tkpump, c), setter)


def test_monitor_draws_empty_traces(win, tkpump):
    dk.check_monitor_empty(qv, win, tkpump)
