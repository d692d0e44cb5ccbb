"""What a worker's call meets while a round has taken a control's calls out of
the queue and not yet run them.  The GUI thread's side of each case blocks
inside a handed-over call (an instance attribute in front of the method runs
on the GUI thread when the round calls it) while a worker makes its call, so
the window is hit every time.  Each case runs in a child process under the
runner's watchdog; every wait has a deadline."""
import pytest

# A worker that makes its calls when told to, and a blocking point for the
# GUI thread's side.  loop(cond) runs the loop until cond() holds.
COMMON = """
    import threading, time
    import tkinter as tk
    import numpy as np
    win = tk.Tk()
    def loop(cond, seconds=60):
        end = time.monotonic() + seconds
        while not cond() and time.monotonic() < end:
            win.after(20, win.quit)
            win.mainloop()
        return cond()
    main = threading.main_thread()
    jobs, done = [], threading.Event()
    go = threading.Event()
    def worker():
        threading.current_thread().st = 1  # its calls queue without waiting
        while go.wait(60):
            go.clear()
            job = jobs.pop(0)
            try:
                job()
            except Exception as e:
                got.append(type(e).__name__)
            done.set()
    got = []
    threading.Thread(target=worker, daemon=True).start()
    def on_worker(job):
        # runs job on the worker and waits (bounded) until it returned
        done.clear()
        jobs.append(job)
        go.set()
        assert done.wait(60), "the worker's call did not return"
    def gui_side(c, method, before):
        # c.<method> as the round runs it: before() first, on the GUI thread
        real = getattr(type(c), method)
        def call(*a):
            if threading.current_thread() is main:
                before()
            return real(c, *a)
        setattr(c, method, call)
"""


# A worker's index valid for the new items a round has taken but not yet run
# is taken, and shows once they ran.
@pytest.mark.parametrize("make, shown", [
    ("qv.QvListBox(win, 0, 0, 100, 100, txt='a,b,c')", "(c.ax.curselection(), c.getValueString())"),
    ("qv.QvComboBox(win, 0, 0, 100, 30, txt='a,b,c')", "((c.ax.current(),), c.getValueString())"),
])
def test_an_index_of_new_items_a_round_took_is_taken(snippet, make, shown):
    rc, out, err = snippet(COMMON + """
    import vexa.vexaControlls as qv
    c = %s
    loop(lambda: True)
    gui_side(c, "updateItems", lambda: on_worker(lambda: got.append(c.setValueSingle(5))))
    on_worker(lambda: c.updateItems("a,b,c,d,e,f"))
    assert loop(lambda: len(got) == 1), got
    assert loop(lambda: c.v == 5), (got, c.v)
    print("got", got, "shown", %s)
    """ % (make, shown), timeout=120)
    assert rc == 0, err[-3000:]
    assert "got [None] shown ((5,), 'f')" in out, out + err[-3000:]


# A round that runs out of time before a control's taken call leaves it to
# the next round; a newer replacing call the worker made meanwhile takes its
# place there: only the newest shows, the older one never runs.
def test_a_newer_show_call_replaces_the_call_a_round_took_and_left(snippet):
    rc, out, err = snippet(COMMON + """
    from tests.core import _vxcoretest as core
    a, b = core.TkSink(tk.Label(win)), core.TkSink(tk.Label(win))
    def slow():  # the worker's newer call, then the round's time runs out
        on_worker(lambda: b.show(2))
        time.sleep(0.2)
    gui_side(a, "show", slow)
    on_worker(lambda: (a.show(1), b.show(1), b.add("after")))
    assert loop(lambda: core.pending() == 0), core.pending()
    print("got", got, "b", [v for v, _ in b.got])
    """, timeout=120)
    assert rc == 0, err[-3000:]
    assert "got [] b ['after', 2]" in out, out + err[-3000:]
