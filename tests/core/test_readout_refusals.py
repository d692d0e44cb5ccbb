"""A readout's values are checked on the calling thread: a worker gets its
own refusal as an exception, and a refused (or no-op) call never takes the
place of the good call pending before it.  The worker's `st` is set, so its
calls queue without waiting while no loop runs.  Each case runs in a child
process."""
import textwrap

import pytest

SETUP = {
    "tk": """
        import tkinter as tk
        import vexa.vexaControlls as qv
        win = tk.Tk()
        def loop(ms):
            win.after(ms, win.quit)
            win.mainloop()
    """,
    "qt": """
        from PyQt5.QtCore import QTimer
        from PyQt5.QtWidgets import QApplication, QWidget
        import vexa.vexaQTControlls as qv
        app = QApplication([])
        win = QWidget()
        def loop(ms):
            QTimer.singleShot(ms, app.quit)
            app.exec_()
    """,
}

# (toolkit, control, bad value, what the worker gets, what the control shows afterwards)
CASES = [
    ("tk", "qv.QvDigital(win, 0, 0, 100, 30, dec=0)", "None", "TypeError", "c.ax.cget('text')"),
    ("qt", "qv.QvLCDNumber(win, 0, 0, 100, 30)", "None", "TypeError", "c.ax.intValue()"),
    ("qt", "qv.QvLCDNumber(win, 0, 0, 100, 30)", "[60, 1]", "TypeError", "c.ax.intValue()"),
    ("qt", "qv.QvProgress(win, 0, 0, 100, 30)", "150", "None", "c.ax.value()"),  # a no-op for the bar
    ("qt", "qv.QvProgress(win, 0, 0, 100, 30)", "'70'", "TypeError", "c.ax.value()"),
]


@pytest.mark.parametrize("toolkit, make, bad, got, shown", CASES)
def test_a_refused_worker_call_leaves_the_good_call_before_it(snippet, toolkit, make, bad, got, shown):
    code = textwrap.dedent(SETUP[toolkit]) + textwrap.dedent("""
        import threading
        c = %s
        loop(100)
        got = []
        def feed():
            threading.current_thread().st = 1  # queue without waiting for the GUI thread
            c.setValueSingle(60)
            try:
                c.setValueSingle(%s)
                got.append("None")
            except Exception as e:
                got.append(type(e).__name__)
        th = threading.Thread(target=feed, daemon=True)
        th.start()
        th.join(30)
        loop(300)
        print("got", got, "shown", %s)
    """) % (make, bad, shown)
    rc, out, err = snippet(code, timeout=120)
    assert rc == 0, err
    assert "got ['%s'] shown 60" % got in out, out + err
