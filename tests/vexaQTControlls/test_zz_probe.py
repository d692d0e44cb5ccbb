import os
from tests.value_sweep import Tally, classes, qt_picture, sweep_control
from tests.vexaQTControlls.test_refusal_sweep import FIXED, SKIP


def test_probe(qv, qwin, qapp, monkeypatch):
    monkeypatch.chdir(qv.__file__.rsplit("/", 1)[0])
    t = Tally()
    for name in os.environ["PROBE"].split(","):
        sweep_control(getattr(qv, name), qwin, qwin.children, lambda w: w.deleteLater(), qt_picture,
                      qapp.processEvents, t, FIXED.get(name), SKIP.get(name, ()))
    for f in t.faults:
        print("FAULT", f)
