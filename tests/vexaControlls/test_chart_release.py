"""Destroyed matplotlib charts are freed: the handlers their Tk canvas binds
on the toplevel go with the canvas widget, the script's own stay.  In a
fresh interpreter: a pie chart earlier in the session sets a font that is
missing here, and matplotlib then keeps the last canvas that drew text."""
import json

CHARTS = """
import gc, json, weakref, tkinter as tk
import matplotlib.pyplot as plt
import vexa.vexaControlls as qv

root = tk.Tk()
root.geometry("900x600+0+0")
root.update()
wheel = []
root.bind("<MouseWheel>", lambda e: wheel.append(e.delta), "+")  # the script's own
kinds = ["QvPlot", "QvPlotBar", "QvStem", "QvSemilogX", "QvSemilogY", "QvLoglog", "QvPlotPolar", "QvSubPlot",
         "QvMonitor", "QvScatter", "QvwaterFall", "QvColormesh", "QvFigure"]
refs, closed = [], []
for i in range(60):
    kind = kinds[i % len(kinds)]
    frame = tk.Frame(root)
    frame.place(x=0, y=0, width=500, height=400)
    ch = getattr(qv, kind)(frame, 0, 0, 400, 300)
    if kind == "QvFigure":
        ch.setValueFig(plt.Figure())
    ch.chart.mpl_connect("close_event", lambda e: closed.append(1))
    root.update()
    refs.append((kind, weakref.ref(ch), weakref.ref(ch.chart)))
    if i % 2:
        frame.destroy()  # the chart with its parent
    else:
        ch.chart.get_tk_widget().destroy()  # the chart's own widget first
        frame.destroy()
    root.update()
    del ch
    if i == 0:
        commands = len(root._tclCommands)  # with those of the first control (the hand-over's poll)
gc.collect()
root.event_generate("<MouseWheel>", delta=120, when="now")
print(json.dumps({"alive": sorted({k for k, c, f in refs if c() is not None or f() is not None}),
                  "closed": len(closed), "wheel": wheel, "commands": len(root._tclCommands) - commands,
                  "bound": [root.bind(s).count("[") for s in ("<MouseWheel>", "<Destroy>")]}))
"""


def test_sixty_charts_built_and_destroyed_leave_none_alive(snippet):
    rc, out, err = snippet(CHARTS)
    assert rc == 0, err
    r = json.loads(out.splitlines()[-1])
    assert r["alive"] == []
    assert r["closed"] == 60  # matplotlib still hears of each canvas going
    # the script's wheel handler alone is left; <Destroy> holds only the hand-over's one guard of its poll
    assert r["wheel"] == [120] and r["bound"] == [1, 1]
    assert r["commands"] == 0
