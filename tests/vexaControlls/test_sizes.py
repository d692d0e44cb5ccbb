"""Sizes X cannot make are refused before any widget exists: run in a child
process, since X ends the whole process on them."""

CHILD = """
import inspect, tkinter as tk
import vexa.vexaControlls as qv
root = tk.Tk()
win = tk.Frame(root, width=800, height=600)
win.pack()
refused = []
for name, cls in vars(qv).items():
    if not isinstance(cls, type) or cls.__module__ != qv.__name__:
        continue
    ps = inspect.signature(cls).parameters
    if list(ps)[:5] != ["win", "x0", "y0", "w", "h"]:
        continue
    if any(p.default is p.empty for p in list(ps.values())[5:]):
        continue
    for w, h in ((10**9, 30), (30, 10**9), (32768, 30)):
        before = len(win.winfo_children())
        try:
            cls(win, 0, 0, w, h)
        except ValueError:
            assert len(win.winfo_children()) == before, name  # no widget made
            refused.append(name)
        root.update()
try:
    qv.QvSize(win, 2, 0, 0, 40000, 30, "#ffffff", "#000000", "b")
except ValueError:
    refused.append("QvSize")
root.update()
print(len(refused), len(set(refused)))
"""


def test_every_control_refuses_sizes_x_cannot_make(snippet):
    rc, out, err = snippet(CHILD, timeout=120)
    assert rc == 0, err
    n, classes = map(int, out.split())
    assert classes >= 25 and n == 3 * (classes - 1) + 1


MONITOR = """
import tkinter as tk
import vexa.vexaControlls as qv
root = tk.Tk()
before = len(root.winfo_children())
try:
    qv.QvMonitor(root, 0, 0, 300, 200, wn=10**9)
except ValueError:
    print("refused", len(root.winfo_children()) == before)
m = qv.QvMonitor(root, 0, 0, 300, 200, wn=256)
try:
    m.clearFig(10**9)
except ValueError:
    print("clear refused", m.wn)
"""


def test_monitor_refuses_more_bands_than_traces(snippet):
    rc, out, err = snippet(MONITOR, timeout=120)
    assert rc == 0, err
    assert out.split("\n")[:2] == ["refused True", "clear refused 256"]
