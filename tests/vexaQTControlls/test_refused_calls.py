"""A refused call changes nothing: the monitor's traces, the knobs and the
fast chart stay as they were, and the next good call works as on a fresh
control."""
import numpy as np
import pytest

from tests.refusal_cases import check_interrupts, check_kinds, check_refusals


@pytest.fixture
def monitor(qv, qwin):
    return lambda: qv.QvMonitor(qwin, 0, 0, 500, 350)


def test_monitor_refusals_leave_every_trace_usable(monitor):
    check_refusals(monitor, lambda mo: mo.txt2.text())


def test_monitor_interrupted_update_leaves_every_trace_usable(monitor):
    check_interrupts(monitor)


def test_monitor_takes_every_kind_of_array_alike(monitor):
    check_kinds(monitor)


@pytest.mark.parametrize("v", [1e308, -1e308, 2.0**31, np.float64(-1e12)])
def test_knob_value_beyond_qt_integers_is_refused(qv, qwin, v):
    k = qv.QvKnob(qwin, 0, 0, 120, 120)
    k.setValueSingle(30)
    seen = []
    k.addCallBackSingle(seen.append)
    with pytest.raises(OverflowError, match=r"^QvKnob\.setValueSingle: v .* beyond the whole numbers"):
        k.setValueSingle(v)
    assert k.getValueSingle() == 30 and seen == []
    k.setValueSingle(50)
    assert k.getValueSingle() == 50 and seen == [50]
    k.setValueSingle(2.0**31 - 1)  # within Qt's integers: Qt's own end stop
    assert k.getValueSingle() == 100


@pytest.mark.parametrize("name", ["QvHSlider", "QvVSlider", "QvHScale", "QvSpinBox"])
def test_integer_widgets_refuse_values_beyond_qt_integers_alike(qv, qwin, name):
    w = getattr(qv, name)(qwin, 0, 0, 200, 40)
    w.setValueSingle(3)
    with pytest.raises(OverflowError, match=rf"^{name}\.setValueSingle: v 1e\+308 is beyond the whole numbers"):
        w.setValueSingle(1e308)
    assert w.ax.value() == 3
    w.setValueSingle(4)
    assert w.ax.value() == 4


@pytest.mark.parametrize("v", [1e308, -1e308])
def test_painted_knob_value_beyond_any_angle_is_refused(qv, qwin, v):
    k = qv.QvGKnob(qwin, 0, 0, 120, 120)
    k.setValueSingle(30)
    before = k.grab().toImage()
    with pytest.raises(ValueError, match=r"^QvGKnob\.setValueSingle: v .* gives no pointer angle on the scale 0 \.\. 100"):
        k.setValueSingle(v)
    assert k.v == 30 and k.grab().toImage() == before
    k.setValueSingle(50)
    fresh = qv.QvGKnob(qwin, 0, 0, 120, 120, val=50)
    assert k.v == 50 and k.grab().toImage() == fresh.grab().toImage()


@pytest.mark.parametrize("call", [lambda pf: pf.setValue2D(np.arange(10.0), 2.5),
                                  lambda pf: pf.setValue2DX(0.01, 2.5)])
def test_plotfast_number_for_samples_is_a_type_error(qv, qwin, call):
    pf = qv.QvPlotFast(qwin, 0, 0, 400, 300)
    with pytest.raises(TypeError, match=r"^QvPlotFast\.setValue2DX?: x must be an array of numbers .*float \(2\.5\)"):
        call(pf)
