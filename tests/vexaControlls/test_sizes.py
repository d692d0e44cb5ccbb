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
    # over X's limit; a canvas's pixmap over it (32710); an area over 20000 x 20000
    for w, h in ((10**9, 30), (30, 10**9), (32768, 30), (32710, 30), (20001, 20000)):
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
    # the 54 classes made from (win, x0, y0, w, h) alone (all but QvColorBar, QvInfo, QvMenuBut, QvSize,
    # ToolTip, QvSubPlots, QvResize and QvSpecgram), and QvSize
    assert classes == 55 and n == 5 * (classes - 1) + 1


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


RESIZE = """
import inspect, os, tkinter as tk
import vexa.vexaControlls as qv
os.chdir(os.path.dirname(qv.__file__))  # the picture controls' default images
root = tk.Tk()
win = tk.Frame(root, width=800, height=600)
win.pack()

def shown():
    root.update()
    return [(c.winfo_x(), c.winfo_y(), c.winfo_width(), c.winfo_height()) for c in win.winfo_children()]

def refused(c, rx, ry):
    before, attrs = shown(), dict(vars(c))
    try:
        c.resize(rx, ry)
    except ValueError:
        assert shown() == before and vars(c).keys() == attrs.keys()
        assert all(vars(c)[k] is v for k, v in attrs.items())  # nothing stored
        return True
    return False

checked = []
for name, cls in vars(qv).items():
    if not isinstance(cls, type) or cls.__module__ != qv.__name__ or not hasattr(cls, "resize"):
        continue
    ps = inspect.signature(cls).parameters
    if list(ps)[:5] != ["win", "x0", "y0", "w", "h"] or any(p.default is p.empty for p in list(ps.values())[5:]):
        continue
    for c in win.winfo_children():
        c.destroy()
    c = cls(win, 0, 0, 400, 400)
    c.resize(0.75, 0.75)  # the resize scales the size it was built at, not the last one
    # a side over the bound, an area over it; then the largest side accepted
    assert refused(c, 82, 0.75) and refused(c, 0.75, 82) and refused(c, 51, 51), name
    assert not refused(c, 81.75, 0.75), name
    checked.append(name)
for c in win.winfo_children():
    c.destroy()
b = qv.QvButton(win, 0, 0, 1000, 30)
p = qv.QvPlot(win, 0, 0, 400, 300)
print(len(checked), refused(b, 40, 1), refused(p, 100, 100), shown()[0][2:])
"""


def test_resize_refuses_sizes_x_cannot_make_before_anything_changes(snippet):
    rc, out, err = snippet(RESIZE, timeout=300)
    assert rc == 0, err[-3000:]
    n, button, plot, size = out.split(" ", 3)
    assert int(n) == 53  # those 54 but QvTab, which has no resize
    assert button == plot == "True" and size.strip() == "(1000, 30)"


GRIDS = """
import tkinter as tk
import vexa.vexaControlls as qv
root = tk.Tk()
win = tk.Frame(root, width=800, height=600)
win.pack()
for cls, refused, made in (
        (qv.QvSubImages, ((10**9, 3), (3, 10**9), (-100, -100), (2501, 1), (51, 50)), ((50, 50), (-10**9, 3))),
        (qv.QvList, ((10**9, 4), (3, 10**9), (-40, -40), (1001, 1), (32, 32)), ((25, 40), (-10**9, 4)))):
    for N, M in refused:
        before = len(win.winfo_children())
        try:
            cls(win, 0, 0, 800, 600, N=N, M=M)
        except ValueError:
            print("refused", len(win.winfo_children()) - before)
    for N, M in made:
        cls(win, 0, 0, 800, 600, N=N, M=M).resize(1.5, 1.5)
        root.update()
        print("made")
"""


def test_grids_beyond_a_second_of_work_are_refused_first(snippet):
    # 10**9 tiles aborted in Tk's allocator, 10**9 cells ran for minutes
    rc, out, err = snippet(GRIDS, timeout=300)
    assert rc == 0, err[-2000:]
    assert out.split() == (["refused", "0"] * 5 + ["made"] * 2) * 2
