"""A refused call changes nothing: the monitor's traces and the knobs stay as
they were, and the next good call works as on a fresh control."""
import numpy as np
import pytest

import vexa.vexaControlls as qv
from tests.refusal_cases import check_interrupts, check_kinds, check_refusals


@pytest.fixture
def monitor(win):
    return lambda: qv.QvMonitor(win, 0, 0, 500, 350)


def test_monitor_refusals_leave_every_trace_usable(monitor):
    check_refusals(monitor, lambda mo: mo.ax2["text"])


def test_monitor_interrupted_update_leaves_every_trace_usable(monitor):
    check_interrupts(monitor)


def test_monitor_takes_every_kind_of_array_alike(monitor):
    check_kinds(monitor)


def knob_state(k):
    return k.v, k.ax.coords(k.L)


@pytest.mark.parametrize("cls", [qv.QvKnob, qv.QvGKnob])
@pytest.mark.filterwarnings("ignore:overflow encountered")  # numpy says so for its own scalar
@pytest.mark.parametrize("v", [1e308, -1e308, np.float64(1e308)])
def test_knob_value_beyond_any_angle_is_refused(win, cls, v):
    k = cls(win, 0, 0, 120, 120)
    k.setValueSingle(30)
    before = knob_state(k)
    with pytest.raises(ValueError, match=rf"^{cls.__name__}\.setValueSingle: v .* gives no pointer angle"):
        k.setValueSingle(v)
    assert knob_state(k) == before
    k.setValueSingle(50)
    fresh = cls(win, 0, 0, 120, 120, val=50)
    assert knob_state(k) == knob_state(fresh) and k.getValueSingle() == 50


@pytest.mark.parametrize("cls", [qv.QvKnob, qv.QvGKnob])
def test_knob_made_with_such_a_value_is_refused_before_anything_is_made(win, cls):
    children = win.winfo_children()
    with pytest.raises(ValueError, match=rf"^{cls.__name__}: val .* gives no pointer angle"):
        cls(win, 0, 0, 120, 120, val=1e308)
    assert win.winfo_children() == children
