"""A log chart's first data on both toolkits: matplotlib's one-off work for
log labels (its math text parser, the math fonts) is done as the chart is
made, not at its first showing with data, and leaves no trace: a chart made
while that work runs has the picture and state of one made after it (a road
with no such work), empty and with its first data."""
import json

import pytest

from tests.helpers import run_snippet

# Each case runs in a fresh interpreter: the work is done once a process.
SNIPPET = r"""
import json
import numpy as np
from matplotlib import _mathtext

parsers = []
_init = _mathtext.Parser.__init__


def counted(self, *a, **k):
    parsers.append(1)
    _init(self, *a, **k)


_mathtext.Parser.__init__ = counted
TOOLKIT, CLS, KW = %r, %r, %r
if TOOLKIT == "tk":
    import tkinter as tk
    import vexa.vexaControlls as qv
    root = tk.Tk()

    def settle():
        for _ in range(3):
            root.update()

    def parent():
        return tk.Toplevel(root)
else:
    from PyQt5.QtWidgets import QApplication, QWidget
    import vexa.vexaQTControlls as qv
    app = QApplication([])
    kept = []

    def settle():
        for _ in range(3):
            app.processEvents()

    def parent():
        w = QWidget()
        w.resize(600, 500)
        w.show()
        kept.append(w)
        return w

SKIP = {"get_tightbbox", "get_window_extent", "get_children", "get_default_bbox_extra_artists",
        "get_renderer_cache", "get_cursor_data", "get_tk_widget"}


def norm(v):
    if isinstance(v, (str, bool, int, type(None))):
        return v
    if isinstance(v, float):
        return repr(v)
    if isinstance(v, np.ndarray) and v.dtype.kind in "biuf":
        return repr(v.tolist())
    if isinstance(v, (list, tuple)):
        return [norm(x) for x in v]
    return type(v).__name__


def state(fig):
    # every artist of the figure with what its getters give, its stale flag;
    # the canvas's callbacks
    out = []
    for a in fig.findobj():
        props = {}
        for name in sorted(dir(type(a))):
            if name.startswith("get_") and name not in SKIP:
                try:
                    props[name] = norm(getattr(a, name)())
                except Exception:
                    continue
        out.append([type(a).__name__, a.stale, props])
    cbs = {s: len(d) for s, d in fig.canvas.callbacks.callbacks.items()}
    return [out, cbs, fig.stale]


def picture(ch):
    ch.chart.draw()
    return np.asarray(ch.chart.buffer_rgba()).tolist()


f = np.linspace(0, 4000, 513)
data = (f, 0.1 + np.abs(np.sin(f / 300)))
made = []
for _ in range(2):  # the first made while the work runs, the second after it
    ch = getattr(qv, CLS)(parent(), 10, 20, 400, 300, **KW)
    settle()
    made.append(ch)
out = {"empty": [state(ch.fig) for ch in made]}
out["empty picture"] = [picture(ch) for ch in made]
before = len(parsers)
for ch in made:
    ch.setValue2D(*data)
    settle()
    if ch is made[0]:
        out["parsers at first data"] = len(parsers) - before
out["data"] = [state(ch.fig) for ch in made]
out["data picture"] = [picture(ch) for ch in made]
out["log"] = [ch.ax.get_xscale() + ch.ax.get_yscale() for ch in made]
out["math labels"] = sum("mathdefault" in t.get_text() for t in made[0].fig.findobj(lambda a: hasattr(a, "get_text")))
print(json.dumps(out))
"""

CHARTS = [("tk", "QvSemilogX", {"xlow": 0, "xhigh": 4000}), ("tk", "QvLoglog", {}), ("tk", "QvStem", {"yscale": 1}),
          ("tk", "QvPlot", {"xtype": 1}),
          ("qt", "QvSemilogX", {"xlow": 0, "xhigh": 4000}), ("qt", "QvLoglog", {})]


@pytest.mark.parametrize("toolkit, cls, kw", CHARTS, ids=["%s-%s" % c[:2] for c in CHARTS])
def test_first_data_of_a_log_chart_builds_no_math_parser_and_leaves_no_trace(toolkit, cls, kw):
    code, out, err = run_snippet(SNIPPET % (toolkit, cls, kw))
    assert code == 0, err
    got = json.loads(out.strip().splitlines()[-1])
    assert "log" in got["log"][0] and got["log"][0] == got["log"][1]
    assert got["math labels"] > 0  # its labels are math text, drawn at the first data
    assert got["parsers at first data"] == 0
    for when in ("empty", "empty picture", "data", "data picture"):
        a, b = got[when]
        assert a == b, "%s: the chart made with the work differs from the one made after it" % when
