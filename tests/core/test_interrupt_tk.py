"""Ctrl-C on Tk while workers feed controls: the script's own update() loop
and mainloop end by the KeyboardInterrupt wherever plain tkinter's would,
also when it strikes in the package's own round or drawing; and the
hand-over runs nothing while no call is pending."""
import threading
import time

import pytest

from tests.core.test_interrupt_loops import interrupted
from tests.helpers import wait_until

import vexa.vexaControlls as qv

HEAD = """
import threading, time, tkinter as tk
import numpy as np
import vexa.vexaControlls as qv
root = tk.Tk(); root.geometry("520x360")
%s
def feed():
    k = 0
    while True:
        k += 1
        set(k)
        time.sleep(0.001)
threading.Thread(target=feed, daemon=True).start()
print("running", flush=True)
"""

CONTROLS = {
    "progress": "pb = qv.QvProgress(root, 10, 10, 200, 20)\nset = lambda k: pb.setVSPosition(k % 100)",
    "chart": "p = qv.QvPlot(root, 10, 10, 500, 340, xlow=0, xhigh=1, ylow=-1, yhigh=1)\n"
             "t = np.linspace(0, 1, 500)\nset = lambda k: p.setValue2D(t, np.sin(2 * np.pi * t + k / 10))",
}

CONTROLS["chart and label"] = (CONTROLS["chart"] + "\nlab = qv.QvLabel(root, 10, 10, 100, 20)\n"
                               "chart = set\nset = lambda k: (chart(k), lab.setValueSingle(k))")

LOOPS = {
    "update loop": "t0 = time.time()\nwhile time.time() - t0 < 9:\n    root.update()\nprint('the loop ran out', flush=True)\n",
    "mainloop": "root.after(9000, root.destroy)\nroot.mainloop()\nprint('the loop ran out', flush=True)\n",
}


@pytest.mark.parametrize("after", [1.5, 1.8])
@pytest.mark.parametrize("loop", list(LOOPS))
@pytest.mark.parametrize("control", list(CONTROLS))
def test_ctrl_c_ends_a_tk_loop_while_workers_feed(tmp_path, control, loop, after):
    rc, out, err = interrupted(tmp_path, HEAD % CONTROLS[control] + LOOPS[loop], after=after, group=True)
    assert "the loop ran out" not in out, err
    assert rc in (-2, 130), err
    assert "KeyboardInterrupt" in err and "Exception in Tkinter callback" not in err, err


# A Tk callback whose Python is all libraries' (numpy's dispatch among them)
# gets the Ctrl-C: it strikes as the callback returns, never inside it,
# where tkinter would report and drop it.
LIBRARY_CALLBACK = """
import functools, signal, time, tkinter as tk
import numpy as np
import vexa.vexaControlls as qv
root = tk.Tk()
lab = qv.QvLabel(root, 10, 10, 200, 30)
ctrl_c = np.vectorize(signal.raise_signal, otypes=[object])
root.after(300, functools.partial(np.apply_along_axis, ctrl_c, 0, np.array([[signal.SIGINT]])))
print("running", flush=True)
"""


@pytest.mark.parametrize("loop", list(LOOPS))
def test_ctrl_c_in_a_library_only_tk_callback_ends_the_loop(tmp_path, loop):
    rc, out, err = interrupted(tmp_path, LIBRARY_CALLBACK + LOOPS[loop], after=None)
    assert "the loop ran out" not in out, err
    assert rc in (-2, 130), err
    assert "KeyboardInterrupt" in err and "Exception in Tkinter callback" not in err, err


def test_the_hand_over_runs_nothing_while_no_call_is_pending(tk_root, win):
    from tests.core import _vxcoretest as core

    label = qv.QvLabel(win, 10, 20, 200, 30)

    def fed(values):
        worker = threading.Thread(target=lambda: [label.setValueSingle(v) for v in values], daemon=True)
        worker.start()
        assert wait_until(lambda: not worker.is_alive() and core.pending(None) == 0, tk_root.update, timeout=5), (worker.is_alive(), core.pending(None), tk_root.tk.call("after", "info"))

    fed(range(1, 40))
    tk_root.update()

    def timers():
        return set(tk_root.tk.splitlist(tk_root.tk.call("after", "info")))

    # once the calls are shown, no timer of a poll is armed again: an idle window runs nothing
    standing = timers()
    for _ in range(10):
        time.sleep(0.02)
        tk_root.update()
    assert timers() <= standing
    # a worker's call still reaches the idle loop
    fed([77])
    assert label.getValueSingle() == 77
