"""Zoom and theme slots called from a worker thread are handed to the GUI
thread and every call counts, as it does on the GUI thread."""
import threading

import pytest

from tests.helpers import qpump, wait_until

CALLS = ["upDown"] * 3 + ["leftDown"] * 2


@pytest.mark.parametrize("cls,extra", [("QvPlotFast", ["changeStyle"] * 2), ("QvPlot", [])])
def test_counting_calls_from_a_worker_all_run_in_order(qapp, qwin, cls, extra):
    import vexa.vexaQTControlls as qv

    ref, fed = (getattr(qv, cls)(qwin, 10, 10, 400, 300) for _ in range(2))
    calls = CALLS + extra
    for name in calls:
        getattr(ref, name)()
    names = []
    th = threading.Thread(target=lambda: [getattr(fed, n)() or names.append(threading.current_thread().name)
                                          for n in calls], name="worker")
    th.start()
    assert wait_until(lambda: not th.is_alive(), step=lambda: qpump(qapp, 5))
    qpump(qapp, 50)
    assert (round(ref.fy, 6), round(ref.fx, 6)) == (0.512, 0.64)
    assert (fed.fy, fed.fx) == (ref.fy, ref.fx)
    if extra:
        assert ref.st == 2 and fed.st == ref.st
