"""Every class of a control module made once with its defaults, for the tests
of the control protocol (the widget attributes each class declares)."""
import contextlib
import inspect
import io

import numpy as np

# Values for the parameters without a default, by name.
VALUES = {"x0": 10, "y0": 10, "w": 300, "h": 200, "cc": "jet", "txt": "a", "data": "a", "items": "a,b", "v": 0,
          "ID": 1, "dt": 0.01, "xData": np.zeros(64), "nfft": 16, "over": 0, "mdb": -60, "mcolor": "jet",
          "N": 2, "M": 2}


def classes(mod):
    return {n: c for n, c in vars(mod).items() if isinstance(c, type) and c.__module__ == mod.__name__}


def make(cls, win):
    """An instance of cls on win, every parameter without a default filled."""
    args = []
    for p in inspect.signature(cls).parameters.values():
        if p.default is not inspect.Parameter.empty:
            break
        if p.name in ("win", "root", "parent", "widget"):
            args.append(win)
        elif p.name in VALUES:
            args.append(VALUES[p.name])
        else:
            args.append("#102030")  # the colours
    with contextlib.redirect_stdout(io.StringIO()):
        return cls(*args)


def declared(obj):
    """The widgets obj declares: (name, value) in order; a list gives its first widget."""
    out = []
    for name in type(obj).__widgets__:
        w = obj if name == "self" else getattr(obj, name)
        out.append((name, w[0] if isinstance(w, list) else w))
    return out


# A child process: three workers feed cls.setValue2D of a chart as fast as
# they can; it prints how many rounds of handed-over calls each update() ran
# and the order of rounds ("r") and of the GUI thread's own timer ticks ("t").
FEED_SCRIPT = """
import sys, threading
import numpy as np
QT = {qt}
if QT:
    from PyQt5.QtWidgets import QApplication, QWidget
    from PyQt5.QtCore import QTimer
    app = QApplication([])
    import vexa.vexaQTControlls as qv
    win = QWidget(); win.resize(800, 600); win.show()
    update = app.processEvents
else:
    import tkinter as tk
    import vexa.vexaControlls as qv
    win = tk.Tk(); win.geometry("800x600")
    update = win.update
c = qv.{cls}(win, 10, 10, 600, 400)
update()
real = type(c).setValue2D
seq = []
def counted(*a):  # the hand-over looks the method up on the control
    seq.append("r")
    return real(c, *a)
c.setValue2D = counted
def tick():
    seq.append("t")
    if not QT:
        win.after(1, tick)
if QT:
    timer = QTimer(); timer.timeout.connect(tick); timer.start(0)
else:
    win.after(1, tick)
stop = False
def feed():
    x = np.arange(20.0)
    while not stop:
        real(c, x, np.random.rand(20))
ths = [threading.Thread(target=feed, daemon=True) for _ in range(3)]
for t in ths:
    t.start()
while "r" not in seq:
    update()
per = []
for _ in range(8):
    n = seq.count("r")
    update()
    per.append(seq.count("r") - n)
del seq[:]
while seq.count("r") < 12:
    update()
stop = True
for t in ths:
    t.join(10)
print("per-update", max(per))
print("sequence", "".join(seq))
"""


def feed_results(out):
    per = int(out.split("per-update ")[1].split()[0])
    seq = out.split("sequence ")[1].split()[0].lstrip("t")
    return per, seq
