"""After a refused call, the next good call works as on a fresh instance: the
sweep of tests/value_sweep.py over every public setter and constructor of the
Tk controls and the signal blocks."""
import numpy as np
import pytest
from PIL import Image

import vexa.vexaControlls as qv
import vexa.vexaDSP as dsp
from tests.protocol_cases import make
from tests.value_sweep import (Pair, Tally, classes, declared_widgets, findings, sweep_constructor, sweep_control,
                               sweep_setters, tk_look, verdict)

TALLY = {"tk": Tally(), "dsp": Tally()}

# Findings left as they are, each with its reason: expected to fail, so the
# test passes either way; an entry that no longer fails fails the test.
KNOWN = {}

# The pair compared after each refusal: list boxes that export their
# selection share X's one selection (selecting in one clears the other).
TK_PREPARE = {"QvListBox": lambda o: o.ax.configure(exportselection=False)}
# Setters the sweep leaves out: they start a timer or a thread.
TK_SKIP = {"QvTimer": {"setValueSingle"}, "QvProgress": {"Run", "setVSOnOff"}}
IMG = "imgs/a1.png"  # in the package folder, the tests' working folder
RGB = np.zeros((8, 8, 3), np.uint8)
PIC = Image.fromarray(RGB)
Z2 = np.outer(np.arange(1.0, 17.0), np.ones(16))
# Good values where the defaults do not make a good call.
TK_FIXED = {
    "QvColorBar": {"rgb": {"r": 1, "g": 2, "b": 3}},
    "QvImage": {"setValueString": {"fname": IMG}, "setValueImgArray": {"data": RGB}, "setValueImage": {"data": PIC}},
    "QvLamp": {"setValueColor": {"cb": "#ff0000", "cf": "#00ff00"}},
    "QvPhoto": {"setFile": {"mfile": IMG}},
    "QvPlotContour": {"setValue3D": {"z": Z2}},
    "QvPlotSurface": {"setValue3D": {"z": Z2}},
    "QvScatter": {"setValue3DC": {"Z": np.arange(16.0)}, "addValue3DC": {"Z": np.arange(16.0)}},
    "QvScript": {"setValueString": {"data": "print(1)"}},
    "QvText": {"setValueString": {"data": "abc"}},
    "QvSpecgram": {"setPosition": {"v": 0.5, "t": 0.5}, "setValue2DX": {"xData": np.sin(np.arange(1024.0))}},
    "QvSubImages": dict({"setValueImgArrayK": {"data": RGB}, "setValueImageK": {"k": 0, "data": PIC}},
                        **{"setValueImage" + k: {"data": PIC} for k in ("", "1", "2", "3")}),
}


@pytest.fixture(scope="session", autouse=True)  # the cases spread over the workers of a parallel run
def counts():
    yield
    for k, t in TALLY.items():
        print("\nrefusal sweep %s: %s" % (k, t))
        for line in t.no_good:
            print("  no good call: %s" % line)


def tk_picture(obj):
    return tuple(tk_look(w) for w in declared_widgets(obj) if hasattr(w, "winfo_exists"))


@pytest.mark.parametrize("name", sorted(classes(qv)))
def test_tk_after_a_refusal_the_good_call_works_as_on_a_fresh_control(win, tk_root, monkeypatch, name):
    import matplotlib.pyplot as plt

    monkeypatch.chdir(qv.__file__.rsplit("/", 1)[0])  # picture defaults are relative to the package
    cls, tally = getattr(qv, name), TALLY["tk"]
    start = len(tally.faults)
    try:
        sweep_control(cls, win, win.winfo_children, lambda w: w.destroy(), tk_picture, tk_root.update_idletasks,
                      tally, TK_FIXED.get(name), TK_SKIP.get(name, ()), workers=True, prepare=TK_PREPARE.get(name))
    finally:
        plt.close("all")
    verdict(*findings(tally, KNOWN, start, {name}))


# Signal classes whose constructor needs arguments.
DSP_ARGS = {"runCMD": ("true",), "timeIntervalThread": (100, print), "VEXATimer": (100,),
            "VibeSystem": (np.eye(2), np.zeros((2, 2)), np.eye(2) * 100)}
DSP_SKIP = {"QvGenerator": {"setVSOnOff"}, "VEXATimer": {"setValueSingle"}}
SIG = np.sin(np.arange(1024.0))
DSP_FIXED = {"QvSpectgram": {"setValue2DX": {"x": SIG}},
             "QvTester": {"setMCK": {"deg": 2, "M": np.eye(2), "C": np.zeros((2, 2)), "K": np.eye(2) * 100},
                          "setHS": {"txt": "1/(s+1)"}},
             "VibeSystem": {"time_response": {"F": np.zeros((2, 10)), "t": np.arange(10.0)}}}
# Calls a fresh block takes first, so that every setter has a good call.
DSP_PRIME = {"QvSpectgram": ("setValue2DX", (0.01, SIG))}


@pytest.mark.parametrize("name", sorted(classes(dsp)))
def test_signal_after_a_refusal_the_good_call_works_as_on_a_fresh_block(name):
    cls, tally = getattr(dsp, name), TALLY["dsp"]
    start = len(tally.faults)
    args = list(DSP_ARGS.get(name, ()))
    nothing = lambda *a: None  # noqa: E731
    sweep_constructor(cls, args, list, nothing, nothing, lambda o: None, nothing, tally)

    def make():
        obj = cls(*args)
        if name in DSP_PRIME:
            getattr(obj, DSP_PRIME[name][0])(*DSP_PRIME[name][1])
        return obj

    sweep_setters(cls, Pair(make, nothing), lambda o: None, nothing, tally, DSP_FIXED.get(name),
                  DSP_SKIP.get(name, ()))
    verdict(*findings(tally, KNOWN, start, {name}))


@pytest.mark.parametrize("name, args", [("QvGauge", (200, 150, "é€")), ("QvLoglog", (200, True)),
                                        ("QvKnob", (200, 150) + ("#102030",) * 3 + ("a", 0, 100, 10, 2 ** 63))])
def test_tk_a_refused_constructor_leaves_no_widget(win, name, args):
    before = win.winfo_children()
    with pytest.raises(Exception):
        getattr(qv, name)(win, 10, 10, *args)
    assert win.winfo_children() == before


def test_tk_a_line_too_wide_to_draw_is_refused(win):
    p = make(qv.QvPlot, win)
    t = np.linspace(0, 1, 16)
    for call in (p.setValue2D, p.addValue2D):
        with pytest.raises(ValueError, match=r"QvPlot\.\w+: lw must be"):
            call(t, np.sin(t), None, 1e308)
    p.chart.draw()  # Agg drew such a line by crashing the process
