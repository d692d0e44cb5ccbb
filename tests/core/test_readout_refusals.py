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

# (toolkit, control, setter, bad value, what the worker gets, what the control shows afterwards, shown)
CASES = [
    ("tk", "qv.QvDigital(win, 0, 0, 100, 30, dec=0)", "setValueSingle", "None", "TypeError", "c.ax.cget('text')", "60"),
    ("tk", "qv.QvLabel(win, 0, 0, 100, 30)", "setValueSingle", "None", "TypeError", "c.getValueSingle()", "60.0"),
    ("tk", "qv.QvEntry(win, 0, 0, 100, 30)", "setValueSingle", "'x'", "ValueError", "c.ax.get()", "60"),
    ("tk", "qv.QvEntry(win, 0, 0, 100, 30)", "setValueString", "None", "TypeError", "c.ax.get()", "60"),
    ("qt", "qv.QvLCDNumber(win, 0, 0, 100, 30)", "setValueSingle", "None", "TypeError", "c.ax.intValue()", "60"),
    ("qt", "qv.QvLCDNumber(win, 0, 0, 100, 30)", "setValueSingle", "[60, 1]", "TypeError", "c.ax.intValue()", "60"),
    ("qt", "qv.QvProgress(win, 0, 0, 100, 30)", "setValueSingle", "150", "None", "c.ax.value()", "60"),  # a no-op
    ("qt", "qv.QvProgress(win, 0, 0, 100, 30)", "setValueSingle", "'70'", "TypeError", "c.ax.value()", "60"),
]


@pytest.mark.parametrize("toolkit, make, setter, bad, got, shown, want", CASES)
def test_a_refused_worker_call_leaves_the_good_call_before_it(snippet, toolkit, make, setter, bad, got, shown, want):
    code = textwrap.dedent(SETUP[toolkit]) + textwrap.dedent("""
        import threading
        c = %s
        loop(100)
        got = []
        def feed():
            threading.current_thread().st = 1  # queue without waiting for the GUI thread
            c.%s(60)
            try:
                c.%s(%s)
                got.append("None")
            except Exception as e:
                got.append(type(e).__name__)
        th = threading.Thread(target=feed, daemon=True)
        th.start()
        th.join(30)
        loop(300)
        print("got", got, "shown", %s)
    """) % (make, setter, setter, bad, shown)
    rc, out, err = snippet(code, timeout=120)
    assert rc == 0, err
    assert "got ['%s'] shown %s\n" % (got, want) in out, out + err
