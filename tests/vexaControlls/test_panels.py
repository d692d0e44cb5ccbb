"""Figure panels: sub-plot grids, spectrogram view, monitor, waterfall, colour
mesh, scatter and figure host, with real Tk and matplotlib events."""
import itertools
from fractions import Fraction
import threading
import warnings

import matplotlib.pyplot as plt
import numpy as np
import pytest
import scipy.io.wavfile
import scipy.signal
from matplotlib.colors import to_hex
from matplotlib.container import StemContainer
from matplotlib.figure import Figure

import vexa.vexaControlls as qv
from tests import log_mesh, panel_gaps
from tests.helpers import same_frames, stackplot_outlines, wait_until

from .placelog import record_places


def ops(cls):
    return [k for k in vars(cls) if not k.startswith("__") or k == "__init__"]


def press(widget, tkpump, x=5, y=5):
    widget.event_generate("<ButtonPress-1>", x=x, y=y)
    tkpump(10)


SPOTS = itertools.cycle([(40 + 30 * i, 60 + 20 * (i % 3)) for i in range(8)])


def clicks(p, tkpump, n):
    """n presses and releases at one spot of the panel's figure, a spot away
    from the last clicks, so Tk counts them on their own."""
    w = p.chart.get_tk_widget()
    x, y = next(SPOTS)
    for _ in range(n):
        w.event_generate("<ButtonPress-1>", x=x, y=y)
        w.event_generate("<ButtonRelease-1>", x=x, y=y)
    tkpump(10)


def popups(p, tkpump):
    """Figures pyplot holds after a single click, then after a double click."""
    plt.close("all")
    clicks(p, tkpump, 1)
    single = plt.get_fignums()
    clicks(p, tkpump, 2)
    return single, plt.get_fignums()


def spy_draws(p):
    calls = []
    real = p.chart.draw
    p.chart.draw = lambda: (calls.append(1), real())
    return calls


def widget_box(w):
    return w.winfo_x(), w.winfo_y(), w.winfo_width(), w.winfo_height()


def test_operation_tables():
    assert ops(qv.QvSubPlot) == ["__init__", "setXlim", "setYlim", "setValue2D1", "setValue2D2", "setValue2D3",
                                 "setValue2D4", "setValue2DX", "plot", "stem", "semilogx", "semilogy", "loglog",
                                 "draw", "resize"]
    assert ops(qv.QvSubPlots) == ["__init__", "setXlim", "setYlim", "plot", "stem", "semilogx", "semilogy", "loglog",
                                  "draw", "resize"]
    assert ops(qv.QvSpecgram) == ["__init__", "setBorder", "setXLim", "setYLim", "setPosition", "setMode", "setMap",
                                  "resetDown1", "yPress", "xPress", "upDown11", "downDown11", "downDown12",
                                  "upDown12", "setInner", "setValue2DX", "draw", "resize"]
    assert ops(qv.QvwaterFall) == ["__init__", "addFrame", "showOne", "reset", "upZ", "downZ", "upF", "downF",
                                   "setInner", "setValue3D", "reDraw", "resize"]
    assert ops(qv.QvColormesh) == ["__init__", "setY", "setX", "setList", "setXlim", "setYlim", "setCmap",
                                   "setInner", "setValue3D", "reDraw", "resize"]
    assert ops(qv.QvFigure) == ["__init__", "setValueFig", "setInner", "resize"]
    assert ops(qv.QvMonitor) == ["__init__", "setInner", "setXWidth", "clearFig", "setValue2DM", "setValue2DXM",
                                 "setValue2D1", "setValue2D2", "setValue2D3", "setValue2D4", "setValue2DX1",
                                 "setValue2DX2", "setValue2DX3", "setValue2DX4", "resize"]
    assert ops(qv.QvScatter) == ["__init__", "setInner", "setValue3DC", "addValue3DC", "setValue2D", "addValue2D",
                                 "reDraw", "resize"]
    names = [n for n in vars(qv) if n.startswith(("Qv", "ToolTip"))]
    for before, after in [("ToolTip", "QvSubPlot"), ("QvSubPlot", "QvSubPlots"), ("QvResize", "QvSpecgram"),
                          ("QvSpecgram", "QvwaterFall"), ("QvFileBut", "QvColormesh"), ("QvColormesh", "QvFigure"),
                          ("QvFigure", "QvMonitor"), ("QvMonitor", "QvScatter")]:
        assert names.index(after) == names.index(before) + 1


def test_constructing_adds_no_pyplot_figure(win, tkpump):
    plt.close("all")
    qv.QvSubPlot(win, 0, 0, 200, 150)
    qv.QvSubPlots(win, 0, 0, 200, 150, "#000000", "#000000", "#ffffff", "#00eeff", "#ffff00", 2, 2)
    qv.QvSpecgram(win, 0, 0, 300, 300, "#000000", "#000000", "#ffffff", 0.001, np.zeros(2048), 256, 0, 60, "jet")
    qv.QvMonitor(win, 0, 0, 200, 150)
    qv.QvwaterFall(win, 0, 0, 200, 150)
    qv.QvColormesh(win, 0, 0, 200, 150)
    qv.QvScatter(win, 0, 0, 200, 150)
    qv.QvFigure(win, 0, 0, 200, 150)
    tkpump(20)
    assert plt.get_fignums() == []


# ---------------------------------------------------------------- sub-plot grids

def grid_cells(p):
    return [(a.get_subplotspec().rowspan.start, a.get_subplotspec().colspan.start) for a in p.axes]


@pytest.mark.parametrize("N,M,cells", [
    (2, 1, [(0, 0), (1, 0)]),
    (3, 3, [(0, 0), (1, 0)]),
    (4, 2, [(r, c) for r in range(4) for c in range(2)]),
])
def test_subplot_grid_size(win, N, M, cells):
    p = qv.QvSubPlot(win, 0, 0, 400, 300, N=N, M=M)
    assert grid_cells(p) == cells
    assert [len(getattr(p, n)) for n in ("t1", "t2", "x1", "x2", "curve")] == [16] * 5
    assert to_hex(p.axes[0].get_facecolor()) == "#000000" and to_hex(p.fig.get_facecolor()) == "#003355"
    assert p.axes[0].xaxis.get_gridlines()[0].get_linestyle() == "-."


def test_subplot_default_style_list_is_shared(win):
    a, b = qv.QvSubPlot(win, 0, 0, 300, 300), qv.QvSubPlot(win, 0, 0, 300, 300)
    assert a.style is b.style and a.style == [0] * 8
    mine = [1, 1]
    assert qv.QvSubPlot(win, 0, 0, 300, 300, style=mine).style is mine


def test_subplot_styles_dispatch_and_replace(win):
    p = qv.QvSubPlot(win, 0, 0, 400, 300, N=2, M=2, style=[0, 1, 2, 3])
    p.chart.flush_events()  # shown as made
    draws = spy_draws(p)
    t = np.linspace(1, 10, 20)
    p.setValue2D2(t, np.sin(t))
    assert isinstance(p.curve[1], StemContainer) and p.curve[1].markerline.get_marker() in ("None", " ", "")
    p.setValue2D4(t, t)
    assert p.axes[3].get_yscale() == "log" and p.axes[3].get_xscale() == "linear"
    p.setValue2D1(t, t)
    p.setValue2D1(t, 2 * t)
    assert len(p.axes[0].lines) == 1 and to_hex(p.axes[0].lines[0].get_color()) == "#ffff00"
    p.setValue2D2(t, np.cos(t))
    assert len(p.axes[1].containers) == 1 and len(p.axes[1].collections) == 1 and len(p.axes[1].lines) == 2
    p.style[2] = 1.0  # read anew, compared by value
    p.setValue2D3(t, t)
    assert isinstance(p.curve[2], StemContainer)
    p.style[2] = 7
    before = list(p.curve)
    p.setValue2D3(t, t)
    assert p.curve == before
    p.chart.flush_events()
    assert len(draws) == 1  # the feeds made in one go render once, on the next turn of the loop
    p.plot(2, t, t)  # drawing operations do not render
    p.chart.flush_events()
    assert len(draws) == 1 and isinstance(p.curve[1], list)
    p.draw()
    p.chart.flush_events()
    assert len(draws) == 2


def test_subplot_index_errors_and_failed_drawing(win):
    p = qv.QvSubPlot(win, 0, 0, 400, 300)
    t = np.arange(5.0)
    with pytest.raises(IndexError):
        p.setValue2D3(t, t)
    assert p.curve[2] == 0
    p.setXlim(5, 1, 1)  # equal pair past the axes: stored and rendered only
    assert (p.t1[4], p.t2[4]) == (1, 1)
    with pytest.raises(IndexError):
        p.setXlim(5, 1, 2)
    with pytest.raises(IndexError):
        p.setYlim(17, 0, 1)
    p.plot(1, t, t)
    shown = p.curve[0]
    calls = [(n, (1,)) for n in ("plot", "stem", "semilogx", "semilogy", "loglog", "setValue2DX")]
    for name, k in calls + [("setValue2D1", ())]:
        with pytest.raises(ValueError, match=r"QvSubPlot\.%s: t and x must be of equal length, not 5 and 3" % name):
            getattr(p, name)(*k, t, t[:3])
        assert p.curve[0] is shown and list(p.axes[0].lines) == shown  # refused before the shown curve goes
    p.stem(1, t, t)
    assert isinstance(p.curve[0], StemContainer)


def test_subplot_limits(win):
    p = qv.QvSubPlot(win, 0, 0, 400, 300)
    p.plot(1, np.arange(20.0), np.arange(20.0))
    p.setXlim(1, 0, 0)
    assert p.axes[0].get_xlim() != (0, 0)
    p.setXlim(1, 0, 10)
    p.setXlim(1, 5, 5)
    assert p.axes[0].get_xlim() == (0, 10) and (p.t1[0], p.t2[0]) == (5, 5)
    p.setYlim(2, 10, 0)
    assert p.axes[1].get_ylim() == (10, 0)


def test_subplot_resize_from_stored_geometry(win, tkpump):
    p = qv.QvSubPlot(win, 10, 20, 300, 200)
    tkpump(20)
    assert widget_box(p.chart.get_tk_widget()) == (10, 20, 300, 200)
    for _ in range(2):
        p.resize(2, 2)
        tkpump(20)
        assert widget_box(p.chart.get_tk_widget()) == (20, 40, 600, 400)


def test_subplots_free_grid(win, tkpump):
    p = qv.QvSubPlots(win, 10, 20, 300, 200, "#000000", "#111111", "#ffffff", "#00eeff", "#ff0000", N=5, M=4)
    tkpump(20)
    assert len(p.axes) == 20 and grid_cells(p)[4] == (1, 0)
    assert widget_box(p.chart.get_tk_widget()) == (10, 20, 300, 200)
    assert not hasattr(p, "style") and to_hex(p.axes[19].get_facecolor()) == "#111111"
    t = np.arange(4.0)
    p.plot(16, t, t)
    p.draw()
    assert to_hex(p.axes[15].lines[0].get_color()) == "#ff0000"
    with pytest.raises(IndexError):
        p.plot(17, t, t)
    one = qv.QvSubPlots(win, 0, 0, 100, 100, "#000000", "#000000", "#ffffff", "#00eeff", "#ffff00", 1, 1)
    assert len(one.axes) == 1
    with pytest.raises(ValueError):
        qv.QvSubPlots(win, 0, 0, 100, 100, "#000000", "#000000", "#ffffff", "#00eeff", "#ffff00", 0, 1)


# ---------------------------------------------------------------- spectrogram view

@pytest.fixture
def specgram(win, tkpump):
    def make(x=0, **kw):
        p = qv.QvSpecgram(win, 20, 30, 400, 300, "#001122", "#000000", "#ffffff", 0.001, x, 256, 64, 60, "jet",
                          **kw)
        tkpump(20)
        return p

    return make


def test_specgram_without_signal(specgram):
    p = specgram()
    assert (p.x1, p.x2, p.y1, p.y2, p.x10, p.y20, p.st, p.mode, p.cmap, p.mBar) == (0, 0, 0, 0, 0, 0, 1, 0, 0, None)
    assert not hasattr(p, "Fs") and len(p.axes.collections) == 0
    lim = p.axes.get_xlim()
    p.setXLim(1, 2)
    assert p.axes.get_xlim() == lim
    for dt, x in [(0, np.ones(2048)), (0.0, np.ones(2048)), (0.001, 0), (0.001, np.array([]))]:
        p.setValue2DX(dt, x)
        assert isinstance(p.xData, int) and not hasattr(p, "Fs")


def test_specgram_signal_pairs_and_colour_scale(specgram):
    x = np.sin(2 * np.pi * 50 * np.arange(4096) * 0.001)
    p = specgram(x)
    assert (p.x1, p.x10) == (0, 0) and p.x2 == pytest.approx(4.096) and p.x20 == p.x2  # the map's span
    assert (p.y1, p.y2, p.Fs, p.dt, p.over) == (0, 500.0, 1000.0, 0.001, 64)
    assert p.Z.shape == (129, 16)  # segments of 256 samples, no overlap
    mesh = p.axes.collections[0]
    assert mesh.norm.vmax == pytest.approx(np.max(p.Z)) and mesh.norm.vmin == pytest.approx(np.max(p.Z) - 60)
    p.setValue2DX(0.002, np.ones(600) + np.arange(600))  # two segments of 256 samples
    assert (p.x1, p.x2) == (0, pytest.approx(1.024)) and p.dt == 0.001 and p.Fs == 500.0


def test_specgram_strip_with_real_presses(specgram, tkpump):
    p = specgram(np.random.default_rng(0).standard_normal(4096))
    press(p.ax2, tkpump)
    press(p.ax4, tkpump)
    assert (p.y1, p.y2) == (0, 400) and p.axes.get_ylim() == (0, 400)
    press(p.ax8, tkpump)
    press(p.ax6, tkpump)
    assert (p.y1, p.y2) == (12.5, 512.5) and p.axes.get_ylim() == (12.5, 512.5)
    press(p.ax3, tkpump)
    press(p.ax5, tkpump)
    assert p.st == 2 and (p.x1, p.x2) == pytest.approx((0, 5.12)) and p.axes.get_xlim() == pytest.approx((0, 5.12))
    press(p.ax7, tkpump)
    assert (p.x1, p.x2) == pytest.approx((-0.128, 5.12 - 0.128))
    press(p.ax8, tkpump)
    assert (p.x1, p.x2, p.y1, p.y2) == (p.x10, p.x20, 0, 500.0)
    p.st = 3
    press(p.ax4, tkpump)
    assert (p.x1, p.y2) == (p.x10, 500.0)


def test_specgram_position_and_resize(specgram, tkpump):
    p = specgram(np.zeros(4096) + 1e-3)
    log = record_places(p, ["mBar2", "ax2", "mBar1"])
    p.setPosition(0, 10)
    assert log["mBar2"] == {"x": 82, "y": 40, "width": 10, "height": 6}
    assert p.axes.get_xlim() == pytest.approx((5.6, 10.6))
    p.setPosition(1, 0)
    assert log["mBar2"]["x"] == 20 + 400 - 55
    p.resize(1, 1)
    assert log["mBar2"]["x"] == 82 and log["ax2"]["y"] == 30 + 60 and log["mBar1"]["width"] == 303
    p.resize(2, 1)
    tkpump(20)
    assert (p.x01, p.w1, p.x0, p.w) == (40, 800, 20, 400)
    assert widget_box(p.chart.get_tk_widget()) == (40, 30, 800, 300)
    assert p.fig.subplotpars.left == pytest.approx(60 / 800)


def test_specgram_map_cycle_and_mode(specgram, win):
    p = specgram(np.random.default_rng(1).standard_normal(4096))
    p.setMap(None)  # no colour bar yet
    first = p.color
    assert p.cmap == 1 and p.axes.collections[0].get_cmap().name == first
    bar = qv.QvColorBar(win, 0, 0, 20, 100, "jet")
    p.mBar = bar
    p.setMap(None)
    assert bar.cc == p.color != first
    names = set()
    for _ in range(38):
        p.setMap(None)
        names.add(p.color)
    assert len(names) == 38 and p.cmap == 2
    p.setMode(None)
    p.setMode(None)
    assert p.mode == 0


def test_specgram_of_a_float32_file_with_silence_warns_nothing(specgram, tmp_path):
    """Silent stretches are -inf in the map and blank in the picture, as
    20 log10 gives them, and numpy prints nothing over the script's output."""
    rate = 8000
    t = np.arange(rate // 2) / rate
    tone = (0.5 * np.sin(2 * np.pi * 440 * t)).astype(np.float32)
    scipy.io.wavfile.write(tmp_path / "lab.wav", rate, np.concatenate([tone, np.zeros(rate, np.float32), tone]))
    _, x = scipy.io.wavfile.read(tmp_path / "lab.wav")
    assert x.dtype == np.float32
    p = specgram()
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        p.setValue2DX(1 / rate, x)
    _, _, S = scipy.signal.spectrogram(x, rate, nperseg=256, noverlap=0)
    with np.errstate(divide="ignore"):
        ref = 20 * np.log10(np.abs(S))
    assert np.isneginf(ref).any() and np.array_equal(p.Z, ref) and p.Z.dtype == ref.dtype
    assert np.array_equal(np.ma.filled(p.axes.collections[0].get_array(), -np.inf).ravel(), ref.ravel())


def test_specgram_popup(specgram, tkpump):
    p = specgram()
    assert popups(p, tkpump) == ([], [])  # no signal: nothing opens
    p.setValue2DX(0.001, np.random.default_rng(2).standard_normal(4096))
    single, double = popups(p, tkpump)
    assert single == [] and len(double) == 1 and plt.gcf().axes[0].images
    plt.close("all")


# ---------------------------------------------------------------- monitor

def hlines(ax, style):
    return sorted(l.get_ydata()[0] for l in ax.lines if l.get_linestyle() == style and l.get_xdata()[0] != l.get_xdata()[1])


def test_monitor_screen(win, tkpump):
    p = qv.QvMonitor(win, 10, 20, 400, 300)
    tkpump(20)
    assert hlines(p.ax, "-") == [0, 2.5, 5, 7.5] and hlines(p.ax, "-.") == [1.25, 3.75, 6.25, 8.75]
    vertical = sorted(l.get_xdata()[0] for l in p.ax.lines if l.get_xdata()[0] == l.get_xdata()[1])
    assert vertical == list(range(10))
    assert (p.ax0["text"], p.ax1["text"], p.ax2["text"]) == ("Time", "0", "1")
    assert p.canvas.itemcget(p.canvas.find_all()[0], "text") == "Amplitude"
    assert p.ax.get_xticks().size == 0 and p.ax.get_ylim() == (0, 10) and (p.w1, p.h1) == (400, 300)
    assert all(v is None for v in p.ccc) and len(p.ccc) == 256
    assert qv.QvMonitor(win, 0, 0, 100, 100, T=1234.5).ax2["text"] == "1.23e+03"
    assert qv.QvMonitor(win, 0, 0, 100, 100, T=0.02).ax2["text"] == "0.02"


T11 = np.linspace(0, 1, 11)


def test_monitor_traces(win):
    p = qv.QvMonitor(win, 0, 0, 400, 300)
    t, y = np.linspace(0, 1, 101), np.linspace(-1, 1, 101)
    p.setValue2D1(t, y)
    line = p.ccc[0]
    assert (line.get_ydata().min(), line.get_ydata().max()) == (7.5, 10) and line.get_xdata()[-1] == 10
    assert to_hex(line.get_color()) == "#ffff00" and p.ax2["text"] == "1"
    p.setValue2D4(t, y)
    assert (p.ccc[3].get_ydata().min(), p.ccc[3].get_ydata().max()) == (0, 2.5)
    p.setValue2DX2(0.001, np.sin(np.arange(1000.0)))
    assert p.ax2["text"] == "0.999" and p.ccc[1].get_xdata()[-1] == pytest.approx(10)
    p.setValue2DM(1, t, 2 * y, ylow=-1, yhigh=1)
    assert p.ccc[1].get_ydata()[50] == 6.25 and p.ccc[1].get_ydata()[25] == 5  # -1 -> 5, 1 -> 7.5
    with pytest.raises(IndexError):
        p.setValue2DM(256, t, y)


@pytest.mark.parametrize("call, args, M", [("setValue2DM", (2, T11, T11), 2), ("setValue2DX4", (0.1, T11), 3)])
def test_monitor_refuses_a_trace_without_a_band(win, call, args, M):
    p = qv.QvMonitor(win, 0, 0, 400, 300, wn=2)
    lines, draws = list(p.ax.get_lines()), spy_draws(p)
    with pytest.raises(ValueError, match=r"^QvMonitor\.%s: trace %d has no band on a screen of wn = 2" % (call, M)):
        getattr(p, call)(*args)
    assert list(p.ax.get_lines()) == lines and p.ccc[M] is None and draws == []
    p.clearFig(4)
    getattr(p, call)(*args)
    assert p.ccc[M].get_ydata().min() == 7.5 - 2.5 * M


def test_monitor_flat_and_empty_width(win):
    p = qv.QvMonitor(win, 0, 0, 400, 300)
    t = np.linspace(0, 1, 11)
    for level in (0.0, 5.0, -3.0):
        p.setValue2D1(t, np.full(11, level))
        assert np.all(p.ccc[0].get_ydata() == 8.75)  # centred on band 0
    n = len(p.ax.lines)
    p.setValue2D2(np.zeros(5), np.ones(5))  # a time width of 0 draws nothing
    assert len(p.ax.lines) == n and p.ccc[1] is None and p.ax2["text"] == "1"
    p.setXWidth(0.5)
    assert (p.T, p.ax2["text"]) == (0.5, "0.5")
    p.setValue2D1(t, t)
    assert p.ccc[0].get_xdata()[-1] == 20 and p.ax2["text"] == "0.5"
    p.setValue2D2(t, t, x0=0.25)
    assert p.ccc[1].get_xdata()[0] == 5


def test_monitor_width_label_reads_each_traces_width(win):
    """The label is left alone when its text would not change: it still reads
    every new width, and a text a script put there gives way to the next one."""
    p = qv.QvMonitor(win, 0, 0, 400, 300)
    for width in (1, 1, 0.5, 0.5, 2.25):
        p.setValue2D1(np.linspace(0, width, 11), np.ones(11))
        assert p.ax2["text"] == "{:.3g}".format(width)
    p.ax2["text"] = "a script's"
    p.setValue2D1(np.linspace(0, 2.25, 11), np.ones(11))
    assert p.ax2["text"] == "2.25"


NAN, INF = np.nan, np.inf


@pytest.mark.parametrize("t, y", [
    (np.array([0, 0.5, NAN, 2.0, INF]), np.array([1.0, -INF, 3.0, NAN, 2.0])),
    (np.ma.masked_array([0.0, 1.0, 50.0, 2.0], mask=[0, 0, 1, 0]), np.ma.masked_array([1.0, 9.0, 2.0, 4.0], mask=[0, 1, 0, 0])),
    (np.arange(6), np.array([3, -2, 7, 7, 0, 1])),
    (np.linspace(0, 1, 5), np.array([True, False, True, True, False])),
    (np.array([-3.0, -1.0, NAN]), np.array([2.0, 2.0, 2.0])),
], ids=["nan-inf", "masked", "ints", "bools", "flat"])
def test_monitor_trace_range_from_finite_values(win, t, y):
    """The automatic width and band range come from the finite, unmasked
    values only, as numpy's masked_invalid gives them."""
    p = qv.QvMonitor(win, 0, 0, 400, 300)
    p.setValue2DM(1, t, y)
    tf, yf = (np.ma.masked_invalid(np.ma.asarray(v).astype(float)) for v in (t, y))
    width, lo, hi = tf.max(), yf.min(), yf.max()
    span = hi - lo
    if span == 0:
        span, lo = 1, lo - 0.5
    xs = 10 / width * np.ma.asarray(t).astype(float)
    ys = 10 / span / 4 * (np.ma.asarray(y).astype(float) - lo) + (10 - 2 * 10 / 4)
    line = p.ccc[1]
    for got, want in ((line.get_xdata(), xs), (line.get_ydata(), ys)):
        np.testing.assert_array_equal(np.ma.filled(np.ma.asarray(got, float), NAN), np.ma.filled(want, NAN))
    assert p.ax2["text"] == "{:.3g}".format(width)


def test_monitor_keep_and_clear(win):
    p = qv.QvMonitor(win, 0, 0, 400, 300)
    t, y = np.linspace(0, 1, 11), np.linspace(0, 1, 11)
    grid = len(p.ax.lines)
    p.setValue2DM(0, t, y, cl=1)
    first = p.ccc[0]
    p.setValue2DM(0, t, y + 1, cl=1)
    second = p.ccc[0]
    assert first in p.ax.lines and second in p.ax.lines
    p.setValue2DM(0, t, y + 2, cl=0)  # replaces the trace's last line (second), keeps first
    assert first in p.ax.lines and len(p.ax.lines) == grid + 2
    assert p.ccc[0] in p.ax.lines and p.ccc[0] is not first
    p.clearFig(2)
    assert p.wn == 2 and hlines(p.ax, "-") == [0, 5] and hlines(p.ax, "-.") == [2.5, 7.5]
    assert p.ccc[0] is not None
    p.setValue2D2(t, y)
    assert (p.ccc[1].get_ydata().min(), p.ccc[1].get_ydata().max()) == (0, 5)
    p.clearFig()
    assert p.wn == 2 and len(p.ax.lines) == 4 + 10


def test_monitor_resize_and_popup(win, tkpump):
    p = qv.QvMonitor(win, 10, 20, 400, 300)
    log = record_places(p, ["ax0", "ax1", "ax2", "canvas"])
    p.resize(2, 2)
    tkpump(20)
    assert widget_box(p.chart.get_tk_widget()) == (20, 40, 800, 600) and (p.w1, p.h1) == (800, 600)
    assert log["ax0"] == {"x": 40, "y": 622, "width": 760, "height": 18}
    assert log["ax1"]["x"] == 60 and log["ax2"]["x"] == 750 and log["canvas"]["height"] == 560
    assert p.canvas.coords(p.canvas.find_all()[0]) == [8.0, 300.0]
    p.resize(1, 1)
    assert log["ax1"]["x"] == 30 and (p.w1, p.x0) == (400, 10)
    p.setValue2D1(np.linspace(0, 1, 5), np.arange(5.0))
    single, double = popups(p, tkpump)
    assert single == [] and len(double) == 1 and plt.gcf().axes[0].images
    plt.close("all")


def test_monitor_setter_from_worker_runs_on_gui_thread(win, tkpump):
    p = qv.QvMonitor(win, 0, 0, 400, 300)
    seen = []
    real = p.ax.plot
    p.ax.plot = lambda *a, **k: (seen.append(threading.current_thread() is threading.main_thread()), real(*a, **k))[1]
    th = threading.Thread(target=lambda: [p.setValue2DX1(0.01, np.arange(10.0) * k) for k in range(1, 6)])
    th.start()
    while th.is_alive():
        tkpump(10)
    tkpump(50)
    assert seen and all(seen) and len(seen) <= 5
    assert p.ccc[0].get_ydata().max() == 10


# ---------------------------------------------------------------- waterfall

@pytest.fixture
def waterfall(win, tkpump):
    def make(**kw):
        p = qv.QvwaterFall(win, 10, 20, 400, 300, **kw)
        tkpump(20)
        return p

    return make


def test_waterfall_frames_are_stackplot_outlines(waterfall):
    p = waterfall()
    assert p.ax.get_yticks().size == 0 and not p.ax.spines["left"].get_visible()
    ff, tt = np.linspace(0, 1000, 9), np.arange(3.0)
    Z = np.random.default_rng(4).random((9, 3))
    p.setValue3D(tt, ff, Z)
    same_frames(p, stackplot_outlines(tt, ff, Z))
    assert p.ccc[0].get_paths()[0].vertices[:, 0].min() == pytest.approx(2 * 0.1 * 1000 / 3)  # slot 0: frame 2
    first = list(p.ccc[:3])
    Z[3, 0] = np.inf  # that point of frame 0 is no number: the frame splits in two
    with np.errstate(invalid="ignore"):
        p.setValue3D(tt[:2], ff, Z[:, :2])
        same_frames(p, stackplot_outlines(tt[:2], ff, Z[:, :2]))
    assert all(c.axes is None for c in first)
    assert [len(q.vertices) for q in p.ccc[1].get_paths()] == [2 * 3 + 3, 2 * 5 + 3]


def test_waterfall_ranges_and_factors_by_real_presses(waterfall, tkpump):
    p = waterfall()
    p.setValue3D(np.arange(4.0), np.linspace(0, 1000, 11), np.random.default_rng(5).random((11, 4)))
    assert p.ax.get_xlim() == (0, 1000) and p.ax.get_ylim() == (0, 3)
    press(p.ax4, tkpump)
    assert p.ax.get_xlim() == (0, 800)
    press(p.ax3, tkpump)
    press(p.ax3, tkpump)
    assert p.ax.get_xlim() == (0, 1250)
    press(p.ax1, tkpump)
    press(p.ax1, tkpump)
    assert p.zDist == 0.15625
    press(p.ax2, tkpump)
    assert p.zDist == pytest.approx(0.125)
    press(p.ax0, tkpump)
    assert (p.zDist, p.fscale, p.ax.get_xlim()) == (0.1, 1, (0, 1000))
    q = waterfall(flow=100, fhigh=2000)
    q.setValue3D(np.arange(2.0), np.linspace(0, 1000, 5), np.ones((5, 2)))
    assert q.ax.get_xlim() == (100, 2000)
    for frame in q.ccc[:2]:  # a flat map lies on its baselines
        assert np.all(np.isfinite(frame.get_paths()[0].vertices))


def test_waterfall_add_frame(waterfall):
    p = waterfall()
    ff = np.linspace(0, 100, 5)
    A, B = np.arange(5.0), np.arange(5.0) + 10
    p.addFrame(4, ff, A, 0)
    p.addFrame(4, ff * 3, B, 0)
    assert p.MM == 4 and list(p.tt) == [0, 1, 2, 3] and p.ff is ff and p.Z is p.Sxx
    assert np.array_equal(p.Sxx, np.column_stack([np.zeros(5), np.zeros(5), A, B]))
    assert p.cccM == 4
    q = waterfall()
    q.addFrame(4, ff, A, 1)
    q.addFrame(4, ff, B, 1.0)
    assert np.array_equal(q.Sxx, np.column_stack([B, A, np.zeros(5), np.zeros(5)]))
    kept = q.Sxx
    q.addFrame(4, ff, A, 2)
    assert np.array_equal(q.Sxx, kept)
    with pytest.raises(ValueError):
        q.addFrame(4, ff, np.arange(4.0), 0)
    with pytest.raises(ValueError):
        q.addFrame(4, ff, 3.0, 0)
    with pytest.raises(IndexError):
        q.addFrame(9, ff, A, 0)
    assert q.Sxx is kept and q.MM == 4


def test_waterfall_degenerate_maps(waterfall):
    p = waterfall()
    p.addFrame(3, np.linspace(0, 100, 5), np.zeros(5), 0)  # a silent spectrum
    assert all(np.all(np.isfinite(c.get_paths()[0].vertices)) for c in p.ccc[:3])
    one = waterfall()
    one.addFrame(1, np.linspace(0, 100, 5), np.arange(5.0), 0)  # tmax 0
    assert one.ax.get_ylim() == (0, 1) and np.isfinite(one.ccc[0].get_paths()[0].vertices).all()
    with pytest.raises(IndexError):
        one.setValue3D(np.arange(3.0), np.arange(5.0), np.ones((5, 2)))
    with pytest.raises(ValueError):
        one.setValue3D(np.arange(2.0), np.arange(4.0), np.ones((5, 2)))
    assert one.cccM == 1 and one.ccc[0].axes is one.ax
    bad = waterfall(cb2="no colour")
    bad.cb2 = "#000000"
    bad.setValue3D(np.arange(2.0), np.arange(3.0), np.ones((3, 2)))
    bad.cb2 = "no colour"
    kept = list(bad.ccc[:2])
    with pytest.raises(ValueError):
        bad.reDraw()
    assert bad.cccM == 2 and list(bad.ax.collections) == kept  # a refused colour changes nothing
    bad.cb2 = "#000000"
    bad.reDraw()
    assert bad.cccM == 2 and len(bad.ax.collections) == 2
    with pytest.raises(AttributeError):
        waterfall().reDraw()


def test_waterfall_store_grows_past_8192_frames(waterfall):
    p = waterfall()
    p.chart.draw = lambda: None  # rendering 8200 frames is not what is asked here
    p.setValue3D(np.arange(8200.0), np.array([0.0, 1.0]), np.ones((2, 8200)))
    assert p.cccM == 8200 and len(p.ccc) >= 8200 and len(p.ax.collections) == 8200
    p.setValue3D(np.arange(3.0), np.array([0.0, 1.0]), np.ones((2, 3)))
    assert len(p.ax.collections) == 3


class Dialog:
    def __init__(self, answer):
        self.answer, self.asked = answer, []

    def askstring(self, title, prompt, **kw):
        self.asked.append((title, prompt, kw))
        return self.answer


@pytest.mark.parametrize("answer,plotted", [(None, None), ("", None), ("3", 3), ("-64", -64), ("64", None),
                                            ("x", None), ("2.5", None)])
def test_waterfall_show_one(waterfall, tkpump, monkeypatch, answer, plotted):
    p = waterfall()
    ff = np.linspace(0, 10, 6)
    Z = np.random.default_rng(6).random((6, 64))
    p.setValue3D(np.arange(64.0), ff, Z)
    d = Dialog(answer)
    monkeypatch.setattr(qv, "simpledialog", d)
    plt.close("all")
    press(p.ax5, tkpump)
    assert d.asked == [("", "显示的频谱序列号：<64", {})]
    if plotted is None:
        assert plt.get_fignums() == []
    else:
        line = plt.gcf().axes[0].lines[0]
        assert np.array_equal(line.get_ydata(), Z[:, plotted]) and np.array_equal(line.get_xdata(), ff)
    plt.close("all")


def test_waterfall_3d_view(waterfall, tkpump):
    p = waterfall()
    Z = np.array([[1.0, -2.0], [-3.0, 4.0], [5.0, -6.0]])
    p.setValue3D(np.array([0.0, 2.0]), np.array([0.0, 10.0, 20.0]), Z)
    keep = Z.copy()
    single, double = popups(p, tkpump)
    assert single == [] and len(double) == 1
    ax = plt.gcf().axes[0]
    assert ax.name == "3d" and ax.get_zlim3d() == (0, 6) and ax.get_xlim3d() == (0, 20) and ax.get_ylim3d() == (0, 2)
    poly = ax.collections[0]
    assert to_hex(poly.get_facecolor()[0]) == "#ffff00" and to_hex(poly.get_edgecolor()[0]) == "#0088aa"
    assert np.array_equal(Z, keep)
    plt.close("all")


def test_waterfall_resize(waterfall, tkpump):
    p = waterfall()
    for _ in range(2):
        p.resize(2, 2)
        tkpump(20)
        assert widget_box(p.chart.get_tk_widget()) == (20, 40, 800, 600)
        assert widget_box(p.ax5) == (70, 92, 24, 24) and widget_box(p.ax4)[:2] == (95, 60)


def test_waterfall_frames_from_a_worker_all_arrive(waterfall, tkpump):
    p = waterfall()
    ff = np.linspace(0, 10, 4)
    th = threading.Thread(target=lambda: [p.addFrame(5, ff, np.full(4, k + 1.0), 0) for k in range(5)])
    th.start()
    while th.is_alive():
        tkpump(10)
    tkpump(50)
    assert p.Sxx[0].tolist() == [1.0, 2.0, 3.0, 4.0, 5.0]


# ---------------------------------------------------------------- colour mesh

@pytest.fixture
def mesh(win, tkpump):
    def make(**kw):
        p = qv.QvColormesh(win, 100, 50, 400, 300, **kw)
        tkpump(30)
        # a loaded X server may take longer to lay the canvas out
        wait_until(lambda: p.chart.get_tk_widget().winfo_width() > 1, lambda: tkpump(10))
        return p

    return make


def test_colormesh_layout(mesh, tkpump):
    p = mesh()
    assert widget_box(p.chart.get_tk_widget()) == (100, 50, 400, 300)
    assert widget_box(p.ax0) == (155, 80, 26, 26) and widget_box(p.ax1) == (190, 80, 26, 26)
    assert widget_box(p.ax2) == (155, 115, 26, 26)
    assert p.variable.get() == "bwr" == p.cmap and p.LL == ["bwr", "rainbow", "cool", "viridis", "Blues", "Reds",
                                                            "Greys"]
    p.resize(2, 2)
    p.resize(0.5, 0.5)
    tkpump(20)
    assert widget_box(p.chart.get_tk_widget()) == (50, 25, 200, 150) and widget_box(p.ax0)[:2] == (105, 55)
    assert (p.w1, p.x0) == (200, 100)


def test_colormesh_data_limits_and_scale(mesh):
    p = mesh(ylog=1)
    tt, ff = np.arange(1.0, 4.0), np.array([1.0, 10.0, 100.0])
    p.setValue3D(tt, ff, np.random.default_rng(7).random((3, 3)))
    assert len(p.ax.collections) == 1 and p.ax.get_yscale() == "log"
    assert p.ax.collections[0].get_cmap().name == "bwr"
    p.setXlim(2, 5)
    p.setValue3D(tt, ff, np.ones((3, 3)))
    assert p.ax.get_xlim() == (2, 5)
    p.setXlim(3, 3)  # an equal pair: the map's own range at once, and for later maps
    assert p.ax.get_xlim() == (0.5, 3.5) and (p.t1, p.t2) == (3, 3)
    p.setValue3D(tt, ff, np.ones((3, 3)))
    assert p.ax.get_xlim() == (0.5, 3.5)
    q = mesh(ylog=2)
    q.setValue3D(tt, ff, np.ones((3, 3)))
    assert q.ax.get_yscale() == "linear"


def test_colormesh_menu_and_cmap(mesh, tkpump):
    p = mesh()
    p.ax0["menu"].invoke(1)  # before any data: the choice is kept, nothing drawn
    tkpump(10)
    assert p.cmap == "rainbow" and len(p.ax.collections) == 0
    p.setValue3D(np.arange(3.0), np.arange(2.0), np.ones((2, 3)))
    assert p.ax.collections[0].get_cmap().name == "rainbow"
    p.ax0["menu"].invoke(3)
    tkpump(10)
    assert p.cmap == "viridis" and p.ax.collections[0].get_cmap().name == "viridis"
    p.setCmap("Greys")
    assert p.variable.get() == "viridis" and p.ax.collections[0].get_cmap().name == "Greys"


def test_colormesh_log_axis_shows_a_spectrogram_from_0_hz(mesh, tkpump):
    log_mesh.check_band(mesh(ylog=1), lambda: tkpump(10))


@pytest.mark.parametrize("answer,pair", [("1, 4", (1.0, 4.0)), ("1,4,9", (1.0, 4.0)), ("", None), (None, None),
                                         ("14", None), ("a,4", None)])
def test_colormesh_range_dialog(mesh, tkpump, monkeypatch, answer, pair):
    p = mesh()
    d = Dialog(answer)
    monkeypatch.setattr(qv, "simpledialog", d)
    press(p.ax1, tkpump)  # no data: the stored pair offered, the answer kept as setXlim keeps it
    assert d.asked == [("", "设定X轴显示范围：   ", {"initialvalue": "0,  0"})]
    expected = pair or (0, 0)
    assert (p.t1, p.t2) == expected
    p.setXlim(0, 0)
    p.setValue3D(np.linspace(0, 12.34, 5), np.array([0.0, 22050.0]), np.ones((2, 5)))
    press(p.ax1, tkpump)
    assert d.asked[1] == ("", "设定X轴显示范围：   ", {"initialvalue": "0.0,  12.0"})
    assert (p.t1, p.t2) == expected
    if pair:
        assert p.ax.get_xlim() == pair
    press(p.ax2, tkpump)
    assert d.asked[2][1:] == ("设定Y轴显示范围：   ", {"initialvalue": "0.0,  22000.0"})


def test_colormesh_popup(mesh, tkpump):
    p = mesh()
    assert popups(p, tkpump) == ([], [])  # no data: nothing opens
    p.setValue3D(np.arange(3.0), np.arange(2.0), np.ones((2, 3)))
    p.setXlim(1, 2)
    single, double = popups(p, tkpump)
    assert single == [] and len(double) == 1 and len(plt.gcf().axes) == 2  # mesh and colour bar
    plt.close("all")


# ---------------------------------------------------------------- scatter

def test_scatter_groups(win):
    p = qv.QvScatter(win, 0, 0, 400, 300, xlow=0, xhigh=10)
    t = np.arange(5.0)
    p.setValue2D(t, t)
    first = to_hex(plt.rcParams["axes.prop_cycle"].by_key()["color"][0])
    assert to_hex(p.ax.collections[0].get_facecolor()[0]) == first and p.ax.get_xlim() == (0, 10)
    p.addValue2D(t, t + 1)
    p.addValue2D(t, t + 2, c="#ff0000")
    assert [to_hex(c.get_facecolor()[0]) for c in p.ax.collections[1:]] == ["#00eeff", "#ff0000"]
    assert p.add1 == 3 and p.t[1] is t
    p.setValue3DC(t, t, t)
    assert len(p.ax.collections) == 1 and (p.add, p.add1) == (1, 3)
    p.addValue3DC(t, t, t * 10)
    a, b = p.ax.collections
    assert (a.norm.vmax, b.norm.vmax) == (4, 40)  # each set on its own scale
    p.zlow, p.zhigh = 0, 1
    p.setValue3DC(t, t, t)
    p.addValue3DC(t, t, t)
    assert [(c.norm.vmin, c.norm.vmax) for c in p.ax.collections] == [(0, 1), (0, 1)]
    with pytest.raises(ValueError):
        p.addValue2D(t, t[:2])
    assert p.add1 == 3


def test_scatter_popup_and_resize(win, tkpump):
    p = qv.QvScatter(win, 10, 20, 400, 300)
    assert popups(p, tkpump) == ([], [])
    t = np.arange(5.0)
    p.setValue3DC(t, t, t)
    p.addValue2D(t, t)
    shows = []
    real = plt.show
    plt.show = lambda *a, **k: shows.append(len(plt.gca().collections))
    try:
        single, double = popups(p, tkpump)
    finally:
        plt.show = real
    assert single == [] and len(double) == 1 and shows == [1, 2] and len(plt.gcf().axes) == 2
    plt.close("all")
    p.resize(1, 1)
    tkpump(20)
    assert widget_box(p.chart.get_tk_widget()) == (10, 20, 400, 300) and (p.w1, p.h1) == (400, 300)


# ---------------------------------------------------------------- figure host

def canvases(win):
    return [w for w in win.winfo_children() if w.winfo_class() == "Canvas"]


def test_figure_placeholder_and_replacing(win, tkpump):
    # a busy X server shows a widget's place some rounds later: waited for
    def placed(w, box):
        return wait_until(lambda: widget_box(w) == box, lambda: tkpump(5)) or widget_box(w)

    p = qv.QvFigure(win, 10, 20, 300, 200)
    assert placed(p.ax, (10, 20, 300, 200)) is True
    assert p.ax["bg"] == "#eeeeff" and p.chart is None
    p.resize(2, 1)
    assert placed(p.ax, (20, 20, 600, 200)) is True and (p.x00, p.x0) == (20, 10)
    f1, f2 = Figure(), Figure()
    f1.add_subplot(111).plot([1, 2])
    f2.add_subplot(111).plot([2, 1])
    p.setValueFig(f1)
    p.setValueFig(f2)
    tkpump(20)
    assert p.ax is None and canvases(win) == [p.chart.get_tk_widget()] and p.chart.figure is f2
    assert placed(p.chart.get_tk_widget(), (20, 20, 600, 200)) is True
    p.setValueFig(f2)
    tkpump(20)
    assert len(canvases(win)) == 1


def test_figure_recolour(win, tkpump):
    p = qv.QvFigure(win, 0, 0, 300, 200, cb="#111111", cb1="#222222", cf="#333333", cf1="#444444", cf2="#555555",
                    tight=1)
    fig = Figure()
    a, b = fig.add_subplot(211), fig.add_subplot(212)
    a.plot([1, 2])
    b.plot([1, 2])
    sc = b.scatter([1], [1], color="#00ff00")
    a.set_xlabel("x")
    p.setValueFig(fig)
    assert to_hex(fig.get_facecolor()) == "#111111" and to_hex(b.get_facecolor()) == "#222222"
    assert to_hex(a.xaxis.label.get_color()) == "#333333" and to_hex(b.spines["top"].get_edgecolor()) == "#444444"
    assert a.xaxis.get_gridlines()[0].get_visible() and a.xaxis.get_gridlines()[0].get_linestyle() == "-."
    assert to_hex(b.lines[0].get_color()) == "#555555" and to_hex(sc.get_facecolor()[0]) == "#00ff00"
    bad = qv.QvFigure(win, 0, 0, 300, 200, cf2="not a colour")
    good = Figure()
    good.add_subplot(111)
    bad.setValueFig(good)
    shown = bad.chart
    broken = Figure()
    broken.add_subplot(111).plot([1, 2])
    with pytest.raises(ValueError):
        bad.setValueFig(broken)
    assert bad.chart is shown and shown.get_tk_widget().winfo_exists()


def test_figure_popup_calls_show(win, tkpump, monkeypatch):
    p = qv.QvFigure(win, 0, 0, 300, 200)
    fig = Figure()
    fig.add_subplot(111)
    p.setValueFig(fig)
    tkpump(20)
    calls = []
    monkeypatch.setattr(plt, "show", lambda *a: calls.append(a))
    clicks(p, tkpump, 1)
    assert calls == []
    clicks(p, tkpump, 2)
    assert calls == [()]


# ---------------------------------------------------------------- gaps and number kinds (tests/panel_gaps.py)

def test_waterfall_add_frame_takes_a_mask_or_none_as_a_gap(win):
    panel_gaps.check_add_frame_gaps(qv, win)


def test_colormesh_draws_times_and_frequencies_of_any_number_kind(win):
    panel_gaps.check_mesh_number_kinds(qv, win)


SPEC_X = np.sin(2 * np.pi * 50 * np.arange(2048) * 0.001)
# (dt, xData, the exception and the start of its message)
SPEC_REFUSALS = [
    (0.001, SPEC_X[:, None], ValueError, "xData must be a one-dimensional array of samples"),
    (0.001, np.c_[SPEC_X, SPEC_X], ValueError, "xData must be a one-dimensional array of samples"),
    (0.001, 1.0, TypeError, "xData must be an array"),
    ("0.001", SPEC_X, TypeError, "dt must be a number"),
]


def test_specgram_refusals_name_the_call_and_change_nothing(specgram):
    p = specgram(SPEC_X)
    kept = [getattr(p, n) for n in ("Z", "mT", "mFr", "Fs", "xData", "x1", "x2", "y2")]
    mesh = p.axes.collections[0]
    for dt, x, exc, text in SPEC_REFUSALS:
        with pytest.raises(exc, match=rf"^QvSpecgram\.setValue2DX: {text}"):
            p.setValue2DX(dt, x)
        assert [getattr(p, n) for n in ("Z", "mT", "mFr", "Fs", "xData", "x1", "x2", "y2")] == kept
        assert list(p.axes.collections) == [mesh]
    # a step of another number kind is the float it stands for
    for dt in (np.longdouble("0.002"), Fraction(1, 500)):
        q, ref = specgram(SPEC_X), specgram(SPEC_X)
        q.setValue2DX(dt, SPEC_X)
        ref.setValue2DX(0.002, SPEC_X)
        assert (q.Fs, q.x1, q.x2, q.y2) == (ref.Fs, ref.x1, ref.x2, ref.y2) and np.array_equal(q.Z, ref.Z)
        assert np.array_equal(q.axes.collections[0].get_array(), ref.axes.collections[0].get_array())
