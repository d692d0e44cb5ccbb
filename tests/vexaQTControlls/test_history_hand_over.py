"""The history charts add a column or curve with each call: calls a worker
makes while the GUI thread is busy give the picture the same calls give one
by one (each of them kept, none taking another's place)."""
import threading

import numpy as np
import pytest
from PyQt5.QtWidgets import QWidget

from tests.helpers import DEADLINE, drained, pixels, qpump

CALLS = 10


def feed(c, method, calls):
    for a in calls:
        getattr(c, method)(*a)


@pytest.mark.parametrize("cls, method", [("QvMeshFast", "setValue2D"), ("QvArrayX", "setValue2D"),
                                         ("QvWaterFallFast", "setValue2D"), ("QvWaterFallFast", "setValue2DX")])
def test_calls_from_a_busy_worker_keep_every_column(qv, qapp, cls, method):
    rng = np.random.default_rng(7)
    t = np.linspace(0.0, 4000.0, 64)
    if method == "setValue2DX":
        calls = [(62.5, rng.random(64) * 0.8) for _ in range(CALLS)]
    else:
        calls = [(t, rng.random(64) * 0.8) for _ in range(CALLS)]
    wins, charts = [], []
    for _ in range(2):
        w = QWidget()
        w.resize(420, 320)
        w.show()
        wins.append(w)
        charts.append(getattr(qv, cls)(w, 0, 0, 400, 300))
    qapp.processEvents()
    try:
        feed(charts[0], method, calls)  # one by one, on the GUI thread
        worker = threading.Thread(target=feed, args=(charts[1], method, calls))
        worker.start()
        worker.join(DEADLINE)  # the GUI thread runs no loop meanwhile
        assert not worker.is_alive()
        assert drained(lambda ms: qpump(qapp, ms), charts[1])
        qpump(qapp, 50)
        one_by_one, handed_over = (pixels(getattr(c, type(c).__widgets__[0])) for c in charts)
        differ = np.any(one_by_one != handed_over, axis=2).sum()
        assert differ == 0, "%d of %d pixels differ" % (differ, one_by_one.shape[0] * one_by_one.shape[1])
    finally:
        for w in wins:
            w.deleteLater()
        qapp.processEvents()
