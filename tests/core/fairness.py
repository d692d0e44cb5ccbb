"""Workers feed several controls of mixed cost at 33 Hz while the GUI thread
runs its loop; a look every 100 ms reads what each control shows and notes its
lag: the age of the call it shows.  Run as a script:
fairness.py tk|qt SECONDS CLASS,CLASS,... [WORKERS [WxH of a chart]] (a class of the
module, or Slow: a control whose every call takes longer than a round).  Worker j feeds controls
j, j + WORKERS, ... in turn, each with the time of its call (encoded in the
data).  Prints one JSON line: per control its lags [(look time, lag)], and the
calls each worker made a second.  A control that shows nothing yet counts the
age of the run as its lag."""
import json
import sys
import threading
import time

import numpy as np

PERIOD = 0.03
LOOK = 0.1
BINS = 12


def _curve(stamp):
    # a histogram and its CDF, with the stamp as the last value
    h = np.random.default_rng(int(stamp * 1000)).random(BINS)
    return np.arange(float(BINS)), np.append(np.cumsum(h)[:-1], stamp)


def _last_bar(c):
    return c.ax.patches[-1].get_height() if c.ax.patches else None


def _last_point(c):
    return float(c.ax.lines[-1].get_ydata()[-1]) if c.ax.lines else None


def _ran(c, method):
    """Reads what ran last of a setter without a read-back: an instance
    attribute in front of the method notes each call as the GUI thread runs
    it (a worker's call goes through it to the hand-over)."""
    cls_method = getattr(type(c), method)
    seen = [None]
    main = threading.main_thread()

    def setter(*a):
        if threading.current_thread() is main:
            seen[0] = float(np.asarray(a[-1]).ravel()[-1])
        return cls_method(c, *a)

    setattr(c, method, setter)
    return lambda: seen[0]


SLOW = 0.08  # a Slow control's every call on the GUI thread: longer than a round may run


def _slow(win):
    """A control of the core's test module whose every call takes SLOW on
    the GUI thread, whatever the machine: each round runs out of time after
    its first call of one."""
    from tests.core import _vxcoretest as core

    if hasattr(win, "after"):
        import tkinter as tk

        c = core.TkSink(tk.Label(win))
    else:
        from PyQt5.QtWidgets import QWidget

        c = core.QtSink(QWidget(win))
    seen = [None]
    main = threading.main_thread()

    def show(s):
        if threading.current_thread() is main:
            seen[0] = s
            time.sleep(SLOW)
        return type(c).show(c, s)

    c.show = show
    return c, show, lambda: seen[0]


def feeder(qv, win, cls, i, size):
    """The control, its call(stamp) and its shown() -> stamp or None."""
    if cls == "Slow":
        return _slow(win)
    x0, y0 = 10 + (i % 4) * 250, 10 + (i // 4) * 260
    if cls in ("QvDigital", "QvLCDNumber"):
        c = getattr(qv, cls)(win, x0, y0, 240, 120)
        return c, (lambda s: c.setValueSingle(s)), (lambda: float(c.getValueSingle()))
    if cls in ("QvGauge", "QvKnob"):  # meters: 0 to 100 by default (runs stay under 100 s)
        c = getattr(qv, cls)(win, x0, y0, 240, 240)
        return c, (lambda s: c.setValueSingle(s % 100)), _ran(c, "setValueSingle")
    c = getattr(qv, cls)(win, x0, y0, *size)
    call = lambda s: c.setValue2D(*_curve(s))
    if cls == "QvPlotBar":
        return c, call, lambda: _last_bar(c)
    if cls == "QvPlot":
        return c, call, lambda: _last_point(c)
    return c, call, _ran(c, "setValue2D")


def main(toolkit, seconds, classes, workers=1, size="240x250"):
    seconds, workers = float(seconds), int(workers)
    size = [int(v) for v in size.split("x")]
    classes = classes.split(",")
    if toolkit == "qt":
        from PyQt5.QtCore import QTimer
        from PyQt5.QtWidgets import QApplication, QWidget

        app = QApplication([])
        import vexa.vexaQTControlls as qv

        win = QWidget()
        win.resize(1020, 540)
        win.show()

        def every(s, f):
            t = QTimer()
            t.timeout.connect(f)
            t.start(int(s * 1000))
            every.keep.append(t)

        every.keep = []
        run, stop_loop = app.exec_, app.quit
    else:
        import tkinter as tk

        import vexa.vexaControlls as qv

        win = tk.Tk()
        win.geometry("1020x540")

        def every(s, f):
            def tick():
                f()
                win.after(int(s * 1000), tick)

            win.after(int(s * 1000), tick)

        run, stop_loop = win.mainloop, win.quit
    controls = [feeder(qv, win, cls, i, size) for i, cls in enumerate(classes)]
    t0 = time.monotonic()
    stop = threading.Event()
    made = [0] * workers

    def feed(j):
        mine = controls[j::workers]
        nxt = time.monotonic()
        while not stop.is_set():
            for _, call, _ in mine:
                call(time.monotonic() - t0)
            made[j] += 1
            nxt += PERIOD
            time.sleep(max(0.0, nxt - time.monotonic()))
            nxt = max(nxt, time.monotonic() - PERIOD)

    lags = [[] for _ in controls]

    def look():
        now = time.monotonic() - t0
        for k, (_, _, shown) in enumerate(controls):
            s = shown()
            lags[k].append((round(now, 3), round(now - (0.0 if s is None else s), 3)))
        if now >= seconds:
            stop.set()
            stop_loop()

    every(LOOK, look)
    threads = [threading.Thread(target=feed, args=(j,), daemon=True) for j in range(workers)]
    for t in threads:
        t.start()
    run()
    for t in threads:
        t.join(10)
    print(json.dumps({"classes": classes, "lags": lags, "rate": [m / seconds for m in made],
                      "ended": not any(t.is_alive() for t in threads)}), flush=True)


if __name__ == "__main__":
    main(*sys.argv[1:])
