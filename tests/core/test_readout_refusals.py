"""The values of a readout or a simple control's setter are checked on the
calling thread: a worker gets its own refusal as an exception, and a
refused (or no-op) call never takes the place of the good call pending
before it.  The worker's `st` is set, so its calls queue without waiting
while no loop runs.  Each case runs in a child process."""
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


# The simple controls' setters: (toolkit, control, setter, good value, bad
# value, what the worker gets, what the control shows afterwards, shown).
SETTERS = [
    ("tk", "qv.QvLamp(win, 0, 0, 40, 40)", "setValueSingle", "1", "np.array([1, 2])", "ValueError",
     "(c.v, c.ax.itemcget(c.L, 'fill'))", "(1, '#cccc00')"),
    ("tk", "qv.QvLamp(win, 0, 0, 40, 40)", "drawLamp", "2", "np.array([1, 2])", "ValueError",
     "c.ax.itemcget(c.L, 'fill')", "#cc0000"),
    ("tk", "qv.QvComboBox(win, 0, 0, 100, 30)", "setValueSingle", "2", "4", "IndexError", "c.ax.current()", "2"),
    ("tk", "qv.QvComboBox(win, 0, 0, 100, 30)", "setValueSingle", "2", "1.0", "TypeError", "c.ax.current()", "2"),
    ("tk", "qv.QvListBox(win, 0, 0, 100, 100)", "setValueSingle", "2", "-1", "IndexError",
     "(c.v, c.ax.curselection())", "(2, (2,))"),
    ("tk", "qv.QvListBox(win, 0, 0, 100, 100)", "setValueSingle", "np.int64(2)", "None", "TypeError",
     "c.ax.curselection()", "(2,)"),
    ("tk", "qv.QvColorBar(win, 0, 0, 20, 100, 'jet')", "changeMap", "'gray'", "'nosuch'", "KeyError", "c.cc", "gray"),
    ("tk", "qv.QvKnob(win, 0, 0, 100, 100)", "setValueSingle", "60", "1e308", "ValueError", "c.v", "60"),
    ("qt", "qv.QvLamp(win, 0, 0, 40, 40)", "setValueSingle", "1", "np.array([1, 2])", "ValueError", "c.v", "1"),
    ("qt", "qv.QvComboBox(win, 0, 0, 100, 30)", "setValueSingle", "2", "1e12", "OverflowError",
     "c.ax.currentIndex()", "2"),
    ("qt", "qv.QvListBox(win, 0, 0, 100, 100)", "setValueSingle", "2", "1e12", "OverflowError",
     "c.ax.currentRow()", "2"),
    ("qt", "qv.QvRadioBut(win, 0, 0, 100, 100)", "setValueSingle", "2", "7", "IndexError", "c.getValueSingle()", "2"),
    ("qt", "qv.QvNoteBook(win, 0, 0, 100, 100)", "setPage", "2", "1e12", "OverflowError", "c.axx.currentIndex()", "2"),
    ("qt", "qv.QvHSlider(win, 0, 0, 100, 30)", "setValueSingle", "60", "1e12", "OverflowError", "c.ax.value()", "60"),
    ("qt", "qv.QvVScale(win, 0, 0, 30, 100)", "setValueSingle", "60", "-1e12", "OverflowError", "c.ax.value()", "40"),
    ("qt", "qv.QvGKnob(win, 0, 0, 100, 100)", "setValueSingle", "60", "1e308", "ValueError", "c.v", "60"),
]


def feed_and_show(snippet, toolkit, make, setup, shown):
    """Runs the worker's calls (setup: the body of feed) on a control, then
    prints what the worker got and what the control shows."""
    body = textwrap.indent(textwrap.dedent(setup).strip(), " " * 4)
    code = textwrap.dedent(SETUP[toolkit]) + textwrap.dedent("""
        import threading
        import numpy as np
        c = %s
        loop(100)
        got = []
        def feed():
            threading.current_thread().st = 1  # queue without waiting for the GUI thread
        %s
        th = threading.Thread(target=feed, daemon=True)
        th.start()
        th.join(30)
        loop(300)
        print("got", got, "shown", %s)
    """) % (make, body, shown)
    rc, out, err = snippet(code, timeout=120)
    assert rc == 0, err
    return out + err


@pytest.mark.parametrize("toolkit, make, setter, good, bad, got, shown, want",
                         [case[:3] + ("60",) + case[3:] for case in CASES] + SETTERS)
def test_a_refused_worker_call_leaves_the_good_call_before_it(snippet, toolkit, make, setter, good, bad, got, shown,
                                                               want):
    out = feed_and_show(snippet, toolkit, make, """
        c.%s(%s)
        try:
            c.%s(%s)
            got.append("None")
        except Exception as e:
            got.append(type(e).__name__)
    """ % (setter, good, setter, bad), shown)
    assert "got ['%s'] shown %s\n" % (got, want) in out, out


# An index is checked against the items it will meet: a pending updateItems
# runs first, so an index only its new items have is no refusal.
@pytest.mark.parametrize("make, shown, want", [
    ("qv.QvComboBox(win, 0, 0, 100, 30)", "(c.ax.current(), c.getValueString())", "(5, 'f')"),
    ("qv.QvListBox(win, 0, 0, 100, 100)", "(c.ax.curselection(), c.getValueString())", "((5,), 'f')"),
])
def test_an_index_of_pending_new_items_is_taken(snippet, make, shown, want):
    out = feed_and_show(snippet, "tk", make, """
        c.updateItems("a,b,c,d,e,f")
        try:
            got.append(repr(c.setValueSingle(5)))
        except Exception as e:
            got.append(type(e).__name__)
    """, shown)
    assert "got ['None'] shown %s\n" % want in out, out


# What an index needs besides the range does not wait for pending new items:
# a worker's index that is no whole number is refused on the worker while
# its updateItems is pending, and once that call has run (the GUI thread's
# round over) the worker's out-of-range index is refused on the worker too.
CHOICES = """
    import threading, time, tkinter as tk
    import vexa.vexaControlls as qv
    win = tk.Tk()
    def loop(ms):
        win.after(ms, win.quit)
        win.mainloop()
    c = %s
    loop(100)
    got, ran = [], threading.Event()
    def call(v):
        try:
            got.append(repr(c.setValueSingle(v)))
        except Exception as e:
            got.append(type(e).__name__)
    def feed():
        threading.current_thread().st = 1  # queue without waiting for the GUI thread
        c.updateItems("a,b,c,d,e")
        call(2.5)
        ran.wait(60)
        call(5)
    th = threading.Thread(target=feed, daemon=True)
    th.start()
    end = time.monotonic() + 60
    while th.is_alive() and time.monotonic() < end:
        loop(50)
        if c.M == 5:
            ran.set()
    loop(100)
    print("got", got, "shown", c.M, c.v)
"""


@pytest.mark.parametrize("make", ["qv.QvComboBox(win, 0, 0, 100, 30)", "qv.QvListBox(win, 0, 0, 100, 100)"])
def test_an_index_is_refused_on_the_worker_around_new_items(snippet, make):
    rc, out, err = snippet(textwrap.dedent(CHOICES % make), timeout=120)
    assert rc == 0, err
    assert "got ['TypeError', 'IndexError'] shown 5 0\n" in out, out + err
