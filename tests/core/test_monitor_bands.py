"""A monitor's trace setters check the trace's band on the calling thread: a
worker calling for a trace the screen has no band for (M >= wn) gets the
ValueError itself, and nothing is printed later from the GUI thread.  A
clearFig still pending decides: a call behind it is checked against the
bands it leaves.  Each case runs in a child process, Tk and Qt; the
worker's `st` is set, so its calls queue without waiting while no loop runs,
and the GUI thread's loop runs until none of them is left."""
import textwrap

import pytest

from tests.core.test_readout_refusals import SETUP

SCRIPT = """
    import threading, time
    import numpy as np
    from tests.core import _vxcoretest as core
    c = qv.QvMonitor(win, 0, 0, 500, 350, wn=%d)
    loop(100)
    got = []
    def feed():
        threading.current_thread().st = 1  # queue without waiting for the GUI thread
        t = np.arange(50) * 0.01; y = np.sin(t * 20)
        for call in %r:
            try:
                got.append(repr(eval(call)))
            except Exception as e:
                got.append(type(e).__name__ + ("" if "no band" in str(e) else ": " + str(e)))
    th = threading.Thread(target=feed, daemon=True)
    th.start()
    th.join(60)
    end = time.monotonic() + 60
    while core.pending() and time.monotonic() < end:
        loop(20)
    loop(20)
    print("got", got, "shown", (c.wn, [i for i in range(10) if c.ccc[i] is not None]), "left", core.pending())
"""


def run(snippet, toolkit, wn, calls):
    code = textwrap.dedent(SETUP[toolkit]) + textwrap.dedent(SCRIPT % (wn, calls))
    rc, out, err = snippet(code, timeout=120)
    assert rc == 0, err
    return out + err


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
@pytest.mark.parametrize("wn, bad", [
    (4, "c.setValue2DM(5, t, y)"),
    (4, "c.setValue2DM(4, t, y, cl=1)"),
    (4, "c.setValue2DXM(4, 0.01, y)"),
    (2, "c.setValue2D3(t, y)"),
    (2, "c.setValue2DX4(0.01, y)"),
])
def test_a_worker_gets_the_refusal_of_a_trace_without_a_band(snippet, toolkit, wn, bad):
    out = run(snippet, toolkit, wn, ["c.setValue2DM(1, t, y)", bad])
    assert "got ['None', 'ValueError'] shown (%d, [1]) left 0\n" % wn in out, out
    assert "Traceback" not in out and "Exception" not in out, out


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_a_trace_of_the_bands_a_pending_clear_makes_is_taken(snippet, toolkit):
    out = run(snippet, toolkit, 4, ["c.clearFig(8)", "c.setValue2DM(5, t, y)", "c.setValue2D4(t, y)"])
    assert "got ['None', 'None', 'None'] shown (8, [3, 5]) left 0\n" in out, out
    assert "Traceback" not in out, out


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_a_trace_without_a_band_behind_a_pending_clear_is_refused_on_the_worker(snippet, toolkit):
    # clearFig(4) still to run: trace 5 has no band then, trace 3 has; a clearFig()
    # keeps the four bands for the calls behind it
    out = run(snippet, toolkit, 8, ["c.clearFig(4)", "c.setValue2DM(5, t, y)", "c.setValue2DM(3, t, y)",
                                    "c.clearFig()", "c.setValue2DXM(4, 0.01, y)", "c.setValue2D4(t, y)"])
    assert "got ['None', 'ValueError', 'None', 'None', 'ValueError', 'None'] shown (4, [3]) left 0\n" in out, out
    assert "Traceback" not in out and "Exception" not in out, out
