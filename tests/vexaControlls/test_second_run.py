"""An instrument run twice in one process (an IDE's re-run, a notebook cell
run again): the package's own Tk timers of the first window (the hand-over's
poll, a control's tick, a tooltip's close) neither run into the second one's
loop nor print Tcl errors.  Runs in a child process under Xvfb."""

RERUN = """
import threading, time, tkinter as tk
import vexa.vexaControlls as qv

kept = []  # what a notebook keeps of each run

def instrument():
    root = tk.Tk()
    lab = qv.QvLabel(root, 10, 10, 200, 30)
    tm = qv.QvTimer(root, 10, 50, 100, 30)
    tm.setValueSingle(1)  # its tick chain runs
    tip = qv.ToolTip(lab.ax, "a tip")
    stop = threading.Event()

    def feed():
        k = 0
        while not stop.is_set() and not getattr(threading.current_thread(), "st", 0):
            k += 1
            lab.setValueSingle(k)
            time.sleep(0.002)

    th = threading.Thread(target=feed, daemon=True)
    th.start()

    def close():
        tip.enter()  # its close is pending as the window goes
        stop.set()
        th.st = 1
        th.join(5)
        root.destroy()

    root.protocol("WM_DELETE_WINDOW", close)
    root.after(800, close)
    root.mainloop()
    kept.append((root, lab, tm, tip))
    return lab.getValueSingle()

first = instrument()
second = instrument()
print("shown", first > 0, second > 0, flush=True)
"""


def test_an_instrument_run_twice_prints_no_tcl_error(snippet):
    rc, out, err = snippet(RERUN, timeout=60)
    assert rc == 0, err[-3000:]
    assert "shown True True" in out, out + err[-3000:]
    assert "invalid command name" not in err and "while executing" not in err, err[-3000:]
