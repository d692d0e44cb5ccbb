"""The two live instruments of bench_live_instruments.py, built with vexa
and as plain matplotlib twins, and what they share: the worker's blocks, the
block mark, the read-back of what a chart shows."""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import threading
import time

import numpy as np

FS = 8000.0
N = 4096
RATE = 4.0
TONE = 440.0
FRAMES = 20
NFFT, OVERLAP = 256, 128
CW, CH = 560, 260  # each chart
# the spectra's fixed y pair; none with --auto-y (the y axis follows each spectrum)
YPAIR = {} if "--auto-y" in sys.argv else {"ylow": 0, "yhigh": 1.2}


def block(k):
    """Block k: a tone with noise of its own (seeded by k)."""
    t = np.arange(N) / FS
    noise = np.random.default_rng(k).standard_normal(N)
    return np.sin(2 * np.pi * TONE * t + 0.3 * k) + 0.2 * noise


def mark(a):
    """The block mark of what a chart holds: its largest finite value."""
    a = np.ma.filled(np.ma.asarray(a, dtype=float), np.nan)
    a = a[np.isfinite(a)]
    return float("%.9g" % a.max()) if a.size else None


class Feed:
    """The worker: blocks on a fixed schedule, each given to entry(x)."""

    def __init__(self):
        self.entry = None
        self.made = -1
        self.cur = -1
        self.st = 0
        self.marks = {}  # mark -> block, written by the taps
        self.thread = threading.Thread(target=self.run, daemon=True)

    def tap(self, a):
        m = mark(a)
        if m is not None:
            self.marks[m] = self.cur

    def run(self):
        due, k = time.monotonic(), 0
        while not self.st:
            self.cur = k
            self.entry(block(k))
            self.made = k
            k += 1
            due = max(due + 1 / RATE, time.monotonic())  # late: the next block at once
            time.sleep(max(0.0, due - time.monotonic()))


class Reader:
    """What one chart shows: the block of its last drawn picture."""

    def __init__(self, name, feed, held):
        self.name, self.feed, self.held = name, feed, held
        self.last = -1
        self.frames = 0
        self.current = 0
        self.whole = []  # seconds of each whole draw of its figure

    def drawn(self, _event=None):
        try:
            m = mark(self.held())
        except (AttributeError, IndexError, ValueError, TypeError):
            return
        k = self.feed.marks.get(m)
        if k is not None:
            self.frames += 1
            self.last = k


# ---------------------------------------------------------------- vexa side
def vexa_instrument(qv, dsp, win, instrument, feed, x0=10, y0=10):
    readers, canvases = [], []
    dt = 1 / FS

    def line_of(chart):
        return lambda: chart.ax.lines[0].get_ydata()

    if instrument == "filter":
        cin = qv.QvSemilogX(win, x0, y0, CW, CH, "Input", xlow=0, xhigh=FS / 2, **YPAIR)
        cout = qv.QvSemilogX(win, x0, y0 + CH + 10, CW, CH, "Output", xlow=0, xhigh=FS / 2, **YPAIR)
        spin, spout = dsp.QvSpectrum(), dsp.QvSpectrum()
        filt = dsp.QvFilter(0, FS, 0, 2000)
        spin.addCallBack2DAmp(lambda f, A: feed.tap(A))
        spin.addCallBack2DAmp(cin.setValue2D)
        filt.addCallBack2DX(spout.setValue2DX)
        spout.addCallBack2DAmp(lambda f, A: feed.tap(A))
        spout.addCallBack2DAmp(cout.setValue2D)
        feed.entry = lambda x: (spin.setValue2DX(dt, x), filt.setValue2DX(dt, x))
        readers += [Reader("input", feed, line_of(cin)), Reader("output", feed, line_of(cout))]
        canvases += [cin.chart, cout.chart]
        band = filt
    else:
        spec = qv.QvSemilogX(win, x0, y0, CW, CH, "Spectrum", xlow=0, xhigh=FS / 2, **YPAIR)
        mesh = qv.QvColormesh(win, x0, y0 + CH + 10, CW, CH)
        fall = qv.QvwaterFall(win, x0 + CW + 10, y0, CW, CH)
        sp = dsp.QvSpectrum()
        sg = dsp.QvSpectgram(NFFT, OVERLAP, 2)
        sp.addCallBack2DAmp(lambda f, A: feed.tap(A))
        sp.addCallBack2DAmp(spec.setValue2D)
        sp.addCallBack2DAmp(lambda f, A: fall.addFrame(FRAMES, f, A, 0))
        sg.addCallBack3D(lambda tt, ff, Z: feed.tap(Z))
        sg.addCallBack3D(mesh.setValue3D)
        feed.entry = lambda x: (sp.setValue2DX(dt, x), sg.setValue2DX(dt, x))
        readers += [Reader("spectrum", feed, line_of(spec)),
                    Reader("spectrogram", feed, lambda: mesh.ax.collections[0].get_array()),
                    Reader("waterfall", feed, lambda: fall.Sxx[:, -1])]
        canvases += [spec.chart, mesh.chart, fall.chart]
        band = None
    return readers, canvases, band


# --------------------------------------------------------------- plain twin
class Twin:
    """The same charts drawn by hand: the newest result of each block is
    kept, and the GUI thread puts it into the drawn artists and draws."""

    def __init__(self, Figure, make_canvas, instrument, feed, dsp):
        self.feed = feed
        self.latest = {}  # chart -> (seq, data)
        self.done = {}
        self.charts = {}  # name -> (canvas, update(data), held)
        self.seq = 0
        dt = 1 / FS

        def semilog(name, title, at):
            fig = Figure(figsize=(CW / 100, CH / 100), dpi=100, facecolor="#003355")
            ax = fig.add_subplot(111, facecolor="#000000")
            ax.set_title(title, color="#ffffff")
            (line,) = ax.semilogx([1.0, FS / 2], [0, 0], color="#ffff00")
            ax.set_xlim(None, FS / 2)
            if YPAIR:
                ax.set_ylim(YPAIR["ylow"], YPAIR["yhigh"])
            ax.grid(True, color="#00eeff", linestyle="-.", linewidth=0.5)
            canvas = make_canvas(fig, at)

            def update(d):
                line.set_data(*d)
                if not YPAIR:  # the y axis follows each spectrum
                    ax.relim()
                    ax.autoscale_view(scalex=False)

            self.charts[name] = (canvas, update, line.get_ydata)

        def mesh(name, at):
            fig = Figure(figsize=(CW / 100, CH / 100), dpi=100, facecolor="#113344")
            ax = fig.add_subplot(111)
            canvas = make_canvas(fig, at)
            held = {"m": None}

            def update(d):
                tt, ff, Z = d
                finite = Z[np.isfinite(Z)]
                if held["m"] is None or held["m"].get_array().size != Z.size:
                    ax.clear()
                    held["m"] = ax.pcolormesh(tt, ff, Z, shading="auto", cmap="jet")
                else:
                    held["m"].set_array(Z.ravel())
                if finite.size:
                    held["m"].set_clim(finite.min(), finite.max())

            self.charts[name] = (canvas, update, lambda: held["m"].get_array())

        def waterfall(name, at):
            from matplotlib.collections import PolyCollection
            fig = Figure(figsize=(CW / 100, CH / 100), dpi=100, facecolor="#113344")
            ax = fig.add_subplot(111, facecolor="#000000")
            ax.set(xticks=[], yticks=[])
            canvas = make_canvas(fig, at)
            state = {"map": None, "f": None}
            polys = PolyCollection([], facecolor="#113344", edgecolor="#00eeff", linewidth=0.5)
            ax.add_collection(polys)

            def update(d):
                f, A = d
                m = state["map"]
                m = np.full((len(f), FRAMES), np.nan) if m is None or m.shape[0] != len(f) else m
                m = np.column_stack([m[:, 1:], A])  # newest last
                state["map"] = m
                fs = f[-1] - f[0]
                top = np.nanmax(m)
                verts = []
                for i in range(FRAMES - 1, -1, -1):  # the first frame in front
                    x = f + i * 0.1 * fs / FRAMES * 4
                    y = np.nan_to_num(m[:, i]) + i * 0.1 * top
                    base = i * 0.1 * top
                    verts.append(np.column_stack([np.r_[x[0], x, x[-1]], np.r_[base, y, base]]))
                polys.set_verts(verts)
                ax.set_xlim(f[0], f[-1] + 0.4 * fs)
                ax.set_ylim(0, top * (1 + 0.1 * FRAMES))

            self.charts[name] = (canvas, update, lambda: state["map"][:, -1])

        def keep(name):
            def give(*d):
                self.seq += 1
                self.latest[name] = (self.seq, tuple(np.array(a, copy=True) for a in d))
            return give

        if instrument == "filter":
            semilog("input", "Input", (10, 10))
            semilog("output", "Output", (10, 20 + CH))
            spin, spout = dsp.QvSpectrum(), dsp.QvSpectrum()
            self.band = filt = dsp.QvFilter(0, FS, 0, 2000)
            spin.addCallBack2DAmp(lambda f, A: feed.tap(A))
            spin.addCallBack2DAmp(keep("input"))
            filt.addCallBack2DX(spout.setValue2DX)
            spout.addCallBack2DAmp(lambda f, A: feed.tap(A))
            spout.addCallBack2DAmp(keep("output"))
            feed.entry = lambda x: (spin.setValue2DX(dt, x), filt.setValue2DX(dt, x))
        else:
            self.band = None
            semilog("spectrum", "Spectrum", (10, 10))
            mesh("spectrogram", (10, 20 + CH))
            waterfall("waterfall", (20 + CW, 10))
            sp = dsp.QvSpectrum()
            sg = dsp.QvSpectgram(NFFT, OVERLAP, 2)
            sp.addCallBack2DAmp(lambda f, A: feed.tap(A))
            sp.addCallBack2DAmp(keep("spectrum"))
            sp.addCallBack2DAmp(keep("waterfall"))
            sg.addCallBack3D(lambda tt, ff, Z: feed.tap(Z))
            sg.addCallBack3D(keep("spectrogram"))
            feed.entry = lambda x: (sp.setValue2DX(dt, x), sg.setValue2DX(dt, x))
        self.readers = [Reader(name, feed, held) for name, (_c, _u, held) in self.charts.items()]
        self.canvases = [c for c, _u, _h in self.charts.values()]

    def take(self):
        """On the GUI thread: every chart with a newer result is updated
        and drawn once."""
        for name, (canvas, update, _held) in self.charts.items():
            got = self.latest.get(name)
            if got is None or self.done.get(name) == got[0]:
                continue
            self.done[name] = got[0]
            update(got[1])
            canvas.draw()
