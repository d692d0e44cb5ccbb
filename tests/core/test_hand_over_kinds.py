"""Each GUI setter's hand-over kind follows what it does to the picture.  A
setter declares its kind where it is defined; the hand-over and
__vexa_handover__ read the same declaration, and this test walks every GUI
setter of both toolkits against the table below: every setter that adds
(a curve, a column, a frame) or builds on the state is listed, every
other GUI setter replaces what its last call set.  A new setter is placed
here by what it does."""
import pytest

# A sub-plot's setters and the tile setters act on the panel their first
# argument names: a call replaces only the pending call of its panel.
SUBPLOT = {"QvSubPlot." + m for m in ("loglog", "plot", "semilogx", "semilogy", "setValue2DX", "setXlim", "setYlim",
                                      "stem")}
SUBPLOTS = {"QvSubPlots." + m for m in ("loglog", "plot", "semilogx", "semilogy", "setXlim", "setYlim", "stem")}
TILES = {"QvSubImages.setValueImageK", "QvSubImages.setValueImgArrayK"}
PER_PANEL = {"vexaControlls": SUBPLOT | SUBPLOTS | TILES, "vexaQTControlls": SUBPLOT | TILES}
ADDS = {
    "vexaControlls": {
        "QvLoglog.addValue2D", "QvLoglog.addValue2DX", "QvMonitor.clearFig", "QvMonitor.setValue2DM",
        "QvMonitor.setValue2DXM", "QvPlot.addValue2D", "QvPlot.addValue2D1", "QvPlot.addValue2DX",
        "QvPlot.addValue2DX1", "QvPlot3D.addValue3D", "QvPlotPolar.addValue2D", "QvScatter.addValue2D",
        "QvScatter.addValue3DC", "QvSemilogX.addValue2D", "QvSemilogX.addValue2DX", "QvSemilogY.addValue2D",
        "QvSemilogY.addValue2DX", "QvStem.addValue2D", "QvStem.addValue2DX", "QvwaterFall.addFrame",
    },
    "vexaQTControlls": {
        # the history charts: a column or a curve a call
        "QvArrayX.setValue2D", "QvMeshFast.setValue2D", "QvWaterFallFast.setValue2D", "QvWaterFallFast.setValue2DX",
        # a cell, a sound, a process, a tick a call
        "QvList.setItems", "QvAudioIn.setValueSingle", "QvPlay.setValueSingle", "QvRecorder.setValueSingle",
        "QvQProcess.start_process", "QvTimer.setValueSingle",
        "QvMonitor.clearFig", "QvMonitor.setValue2DM", "QvMonitor.setValue2DXM", "QvPlot.addValue2D",
        "QvPlot.addValue2DX", "QvPlot3D.addValue3D", "QvPlotPolar.addValue2D", "QvScatter.addValue2D",
        "QvScatter.addValue3DC", "QvwaterFall.addFrame",
    },
}
# Zoom, shift and reset steps, axis choices and style cycling build on the state.
STRIP = ("resetDown1", "upDown11", "downDown11", "downDown12", "upDown12", "resetDown2", "leftDown21", "rightDown21",
         "rightDown22", "leftDown22")
COUNTS = {
    "vexaControlls": {"%s.%s" % (c, m) for c in ("QvLoglog", "QvPlot", "QvSemilogX", "QvSemilogY", "QvStem")
                      for m in STRIP}
    | {"QvPlotBar." + m for m in STRIP[:5]}
    | {"QvSpecgram." + m for m in STRIP[:5] + ("setMode", "setMap", "xPress", "yPress")}
    | {"QvwaterFall." + m for m in ("reset", "upZ", "downZ", "upF", "downF")}
    | {"QvPlotFast." + m for m in ("resetDown", "upDown", "downDown", "leftDown1", "rightDown1", "leftDown2",
                                   "rightDown2")},
    "vexaQTControlls": {"%s.%s" % (c, m) for c in ("QvLoglog", "QvPlot", "QvPlotBar", "QvPlotFast", "QvSemilogX",
                                                    "QvSemilogY", "QvStem")
                        for m in ("downDown", "leftDown", "reSet", "rightDown", "upDown")}
    | {"QvPlotFast.changeStyle"} | {"QvWaterFallFast." + m for m in ("upDown", "downDown", "reSet")},
}


def kinds(module):
    import importlib

    mod = importlib.import_module("vexa." + module)
    found = {}
    for cname, cls in vars(mod).items():
        if not isinstance(cls, type) or not cname.startswith("Qv"):
            continue
        for name, f in vars(cls).items():
            kind = getattr(f, "__vexa_handover__", None)
            if kind is not None:
                found["%s.%s" % (cname, name)] = kind
    return found


@pytest.mark.parametrize("module", ["vexaControlls", "vexaQTControlls"])
def test_every_gui_setter_has_the_kind_of_what_it_does(qapp, module):
    found = kinds(module)
    assert len(found) > 50  # the walk reaches the setters
    assert {k for k, v in found.items() if v == "add"} == ADDS[module]
    assert {k for k, v in found.items() if v == "count"} == COUNTS[module]
    assert {k for k, v in found.items() if v == "show per panel"} == PER_PANEL[module]
    assert set(found.values()) <= {"show", "show per panel", "add", "count"}
