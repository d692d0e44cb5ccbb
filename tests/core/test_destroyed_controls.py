"""A setter called on the GUI thread of a control whose widget is destroyed
(its window closed for good, its application gone) is refused with
RuntimeError before anything of it runs: the control's attributes stay as
they were.  Each toolkit in a child process."""
import textwrap

import pytest

from tests.helpers import run_snippet

CASES = {
    "tk": """
        import tkinter as tk
        import vexa.vexaControlls as qv
        root = tk.Tk()
        top = tk.Toplevel(root)
        gauge = qv.QvGauge(top, 0, 0, 100, 100)
        plot = qv.QvPlot(top, 0, 100, 300, 200)
        top.destroy()
    """,
    "qt": """
        from PyQt5 import sip
        from PyQt5.QtWidgets import QApplication, QWidget
        import vexa.vexaQTControlls as qv
        app = QApplication([])
        top = QWidget()
        gauge = qv.QvGauge(top, 0, 0, 100, 100)
        plot = qv.QvPlot(top, 0, 100, 300, 200)
        sip.delete(top)
    """,
}

CHECK = """
    import numpy as np
    v = gauge.v
    lines = [l.get_ydata().tolist() for l in plot.ax.lines]
    for name, call in [("gauge", lambda: gauge.setValueSingle(7)),
                       ("plot", lambda: plot.setValue2D(np.arange(3.0), np.ones(3)))]:
        try:
            call()
            print(name, "ran")
        except RuntimeError as e:
            print(name, "refused:", e)
    print("unchanged:", gauge.v == v, lines == [l.get_ydata().tolist() for l in plot.ax.lines])
"""


@pytest.mark.parametrize("toolkit", sorted(CASES))
def test_a_destroyed_control_refuses_a_call_before_it_runs(toolkit):
    rc, out, err = run_snippet(textwrap.dedent(CASES[toolkit]) + textwrap.dedent(CHECK), env={"MPLBACKEND": None})
    assert rc == 0, out + err
    assert "gauge refused: QvGauge.setValueSingle()" in out and "plot refused: QvPlot.setValue2D()" in out, out + err
    assert "has been destroyed" in out and "unchanged: True True" in out, out + err


# The Tk recorder on a closed window: a start is refused before anything of
# it runs (no Tk timer, no recording thread), its toggle too.
RECORDER = """
    import tkinter as tk
    import vexa.vexaAudio as qa
    root = tk.Tk()
    top = tk.Toplevel(root)
    rec = qa.QvRecorder(top, 0, 0, 100, 30)
    top.destroy()
    for name, call in [("start", lambda: rec.setValueSingle(0)), ("toggle", lambda: rec.setVSOnOff(5))]:
        try:
            call()
            print(name, "ran")
        except RuntimeError as e:
            print(name, "refused:", e)
    print("state:", rec.st, rec.tid, hasattr(rec, "Rec"))
"""


def test_a_recorder_on_a_closed_window_refuses_a_start():
    rc, out, err = run_snippet(textwrap.dedent(RECORDER))
    assert rc == 0, out + err
    assert "start refused: QvRecorder.setValueSingle()" in out and "toggle refused:" in out, out + err
    assert "has been destroyed" in out and "state: 0 None False" in out, out + err
