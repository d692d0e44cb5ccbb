"""After a refused call, the next good call works as on a fresh control: the
sweep of tests/value_sweep.py over every public setter and constructor of the
Qt controls (state by value, picture by widget.grab())."""
import numpy as np
import pytest

import vexa.vexaQTControlls as QT
from tests.value_sweep import Tally, classes, findings, qt_picture, sweep_control, verdict

TALLY = Tally()

# Findings left as they are, each with its reason: expected to fail, so the
# test passes either way; an entry that no longer fails fails the test.
KNOWN = {}

# Setters the sweep leaves out: they start a timer, a device or a process.
SKIP = {"QvTimer": {"setValueSingle", "setVSOnOff"}, "QvAudioIn": {"setValueSingle", "setVSOnOff"},
        "QvPlay": {"setValueSingle", "setVSOnOff", "setSelectfile", "setValueString"},
        "QvRecorder": {"setValueSingle", "setVSOnOff"}, "QvQProcess": {"start_process"}}
RGB = np.zeros((8, 8, 3), np.uint8)
Z2 = np.outer(np.arange(1.0, 17.0), np.ones(16))
FIXED = {
    "QvImage": {"setValueString": {"v": "imgs/a1.png"}, "setValueImgArray": {"data": RGB}},
    "QvPlotContour": {"setValue3D": {"z": Z2}},
    "QvPlotSurface": {"setValue3D": {"z": Z2}},
    "QvScatter": {"setValue3DC": {"Z": np.arange(16.0)}, "addValue3DC": {"Z": np.arange(16.0)}},
    "QvSubImages": {"setValueImgArrayK": {"data": RGB}},
    "QvWaterFallFast": {"setchartColor": {"c1": "#102030", "c2": "#203040", "c3": "#304050"}},
}


# The session's tally (the cases of a class spread over the workers of a parallel run).
@pytest.fixture(scope="session", autouse=True)
def counts():
    yield
    print("\nrefusal sweep qt: %s" % TALLY)
    for line in TALLY.no_good:
        print("  no good call: %s" % line)


@pytest.mark.parametrize("name", sorted(classes(QT)))
def test_qt_after_a_refusal_the_good_call_works_as_on_a_fresh_control(qwin, qapp, monkeypatch, name):
    monkeypatch.chdir(QT.__file__.rsplit("/", 1)[0])  # picture defaults are relative to the package
    start = len(TALLY.faults)
    sweep_control(getattr(QT, name), qwin, qwin.children, lambda w: w.deleteLater(), qt_picture, qapp.processEvents,
                  TALLY, FIXED.get(name), SKIP.get(name, ()), workers=True)
    verdict(*findings(TALLY, KNOWN, start, {name}))


@pytest.mark.parametrize("name", ["QvButton", "QvGauge", "QvCheckButton"])
def test_qt_a_refused_constructor_leaves_no_widget(qv, qwin, name):
    from tests.value_sweep import ctor_args

    args = ctor_args(getattr(qv, name), qwin)
    args[1] = 1e308  # x0: no int
    before = qwin.children()
    with pytest.raises(Exception):
        getattr(qv, name)(*args)
    assert qwin.children() == before
