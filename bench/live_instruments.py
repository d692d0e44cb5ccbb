"""The live instruments of bench_live_instruments.py, built with vexa and as
plain matplotlib twins, and what they share: the worker's blocks, the block
mark, the read-back of what a chart shows."""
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
    """The worker: blocks on a fixed schedule (rate a second), block k given
    to entry(make(k)).  Its calls into the charts (or the twin's slot) are
    timed by the wrappers timed() makes: the longest is `longest`."""

    def __init__(self, rate=RATE, make=None):
        self.entry = None
        self.rate = rate
        self.make = make or block
        self.made = -1
        self.cur = -1
        self.st = 0
        self.longest = 0.0
        self.errors = []  # what the worker's calls raised
        self.marks = {}  # mark -> block, written by the taps
        self.thread = threading.Thread(target=self.run, daemon=True)

    def tap(self, a):
        m = mark(a)
        if m is not None:
            self.marks[m] = self.cur

    def timed(self, fn):
        def call(*a):
            t0 = time.perf_counter()
            try:
                return fn(*a)
            finally:
                self.longest = max(self.longest, time.perf_counter() - t0)
        return call

    def run(self):
        due, k = time.monotonic(), 0
        while not self.st:
            self.cur = k
            try:
                self.entry(self.make(k))
            except Exception as e:  # noqa: BLE001 - counted, the worker goes on
                self.errors.append(repr(e)[:200])
            self.made = k
            k += 1
            due = max(due + 1 / self.rate, time.monotonic())  # late: the next block at once
            time.sleep(max(0.0, due - time.monotonic()))


class Reader:
    """What one chart shows: the block of its last drawn picture."""

    def __init__(self, name, feed, held, block=None):
        self.name, self.feed, self.held = name, feed, held
        self.block = block or (lambda: feed.marks.get(mark(held())))
        self.last = -1
        self.frames = 0
        self.current = 0
        self.whole = []  # seconds of each whole draw of its figure

    def drawn(self, _event=None):
        try:
            k = self.block()
        except (AttributeError, IndexError, ValueError, TypeError):
            return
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
        spin.addCallBack2DAmp(feed.timed(cin.setValue2D))
        filt.addCallBack2DX(spout.setValue2DX)
        spout.addCallBack2DAmp(lambda f, A: feed.tap(A))
        spout.addCallBack2DAmp(feed.timed(cout.setValue2D))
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
        sp.addCallBack2DAmp(feed.timed(spec.setValue2D))
        sp.addCallBack2DAmp(feed.timed(lambda f, A: fall.addFrame(FRAMES, f, A, 0)))
        sg.addCallBack3D(lambda tt, ff, Z: feed.tap(Z))
        sg.addCallBack3D(feed.timed(mesh.setValue3D))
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
            return feed.timed(give)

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


# ------------------------------------------------- the instruments of a worker
# Each block k of these carries its mark in its largest value: a signal in
# -1 ... 1 and one sample at MARK + k * STEP, so what a chart holds tells the
# block it shows (block_of).  Their worker calls the charts itself (vexa) or
# leaves its block in a slot the GUI thread draws once (the twin).
MARK, STEP = 1.5, 1e-4
RATES = {"filter": RATE, "analyser": 10.0, "scope": 20.0, "logger": 10.0, "stembar": 10.0, "polar": 10.0,
         "panels": 10.0, "subplots": 10.0, "bigdata": 5.0}
SCOPE_POINTS, SCOPE_DT = 1024, 1 / 20480
SEGMENT = 100  # the logger's samples a block, at LOG_FS
LOG_FS = 1000.0
STEM_POINTS = 257
BARS = 32
SYMBOLS = 256
PANEL_POINTS = 512
BIG_POINTS = 1_000_000
LOW, HIGH = -2.0, 2.0  # the scope's fixed value range of each trace
ZOOM = "--zoom" in sys.argv  # the logger's worker also fixes the time pair and zooms it with the strip


def marked(k, n, j=0, at=None):
    """n samples of block k (signal j): noise of its own in -1 ... 1 and the
    mark at index `at` (the middle by default)."""
    rng = np.random.default_rng(1000 * k + j)
    y = np.sin(2 * np.pi * (j + 1) * np.arange(n) / n + 0.3 * k) * 0.8 + 0.2 * rng.uniform(-1, 1, n)
    y[n // 2 if at is None else at] = MARK + k * STEP
    return y


def positive(k, n, j=0):
    """marked(k, n, j) above 0 (for a log axis), its mark kept."""
    y = np.abs(marked(k, n, j)) + 0.01
    y[n // 2] = MARK + k * STEP
    return y


def block_of(a):
    """The block whose mark is the largest finite value of a."""
    a = np.ma.filled(np.ma.asarray(a, dtype=float), np.nan)
    a = a[np.isfinite(a)]
    if not a.size:
        return None
    k = (a.max() - MARK) / STEP
    return int(round(k)) if k > -0.5 else None


def ydata(ax, first=0):
    """Every line's y data of the axes (from the line `first` on), one array."""
    ys = [np.ma.filled(np.ma.asarray(ln.get_ydata(), dtype=float), np.nan) for ln in ax.lines[first:]]
    return np.concatenate(ys) if ys else np.zeros(0)


def scope_traces(k):
    return [marked(k, SCOPE_POINTS, j, at=7) for j in range(4)]


def scope_block(ys, j, wn=4):
    """The block a monitor trace j holds: its drawn y mapped back."""
    ky = 10 / (HIGH - LOW) / wn
    yb = 10 - (j + 1) * 10 / wn
    return block_of((np.asarray(ys, dtype=float) - yb) / ky + LOW)


def segment(k):
    t = (k * SEGMENT + np.arange(SEGMENT)) / LOG_FS
    return t, marked(k, SEGMENT)


def constellation(k):
    rng = np.random.default_rng(k)
    s = rng.integers(0, 4, SYMBOLS)
    i = (2 * (s & 1) - 1) * 0.7 + 0.08 * rng.standard_normal(SYMBOLS)
    q = (2 * (s >> 1) - 1) * 0.7 + 0.08 * rng.standard_normal(SYMBOLS)
    q[0] = MARK + k * STEP
    return i, q


def instrument_data(instrument, k):
    if instrument == "scope":
        return scope_traces(k)
    if instrument == "logger":
        return segment(k)
    if instrument == "stembar":
        f = np.linspace(0, 4000, STEM_POINTS)
        return f, np.abs(marked(k, STEM_POINTS)), np.arange(BARS), np.abs(marked(k, BARS, 1))
    if instrument == "polar":
        i, q = constellation(k)
        th = np.linspace(0, 2 * np.pi, 361)
        r = 1.2 + 0.25 * np.cos(3 * th + 0.3 * k)
        r[90] = MARK + k * STEP
        return i, q, th, r
    if instrument in ("panels", "subplots"):
        t = np.arange(PANEL_POINTS) / 1000.0
        return t, [positive(k, PANEL_POINTS, j) for j in range(4)]
    if instrument == "bigdata":
        return marked(k, BIG_POINTS, at=0)
    raise SystemExit("no instrument %r" % instrument)


def vexa_worker(qv, win, instrument, feed, x0=10, y0=10):
    """A worker's instrument built with vexa: (readers, canvases); the
    worker's entry calls the charts' setters (each call timed: feed.timed)."""
    timed = feed.timed
    if instrument == "scope":
        m = qv.QvMonitor(win, x0, y0, 2 * CW, 2 * CH)
        sets = [timed(getattr(m, "setValue2DX%d" % (j + 1))) for j in range(4)]

        def entry(ys):
            for j, y in enumerate(ys):
                sets[j](SCOPE_DT, y, "#ffff00", 0, LOW, HIGH)
        readers = [Reader("trace%d" % (j + 1), feed, None, lambda j=j: scope_block(m.ccc[j].get_ydata(), j))
                   for j in range(4)]
        canvases = [m.chart]
    elif instrument == "logger":
        p = qv.QvPlot(win, x0, y0, 2 * CW, 2 * CH, "Logger")
        add = timed(p.addValue2D)
        entry = lambda d: add(*d)  # noqa: E731
        if ZOOM:  # the newest 2 s of time fixed and zoomed in by the strip, by the worker each block
            fix, zoom = timed(p.setXlim), timed(getattr(p, "leftDown21", None) or p.leftDown)
            strip = (lambda: zoom(None)) if hasattr(p, "leftDown21") else zoom

            def entry(d):
                add(*d)
                fix(d[0][-1] - 2, d[0][-1])
                strip()
        readers = [Reader("log", feed, None, lambda: block_of(p.ax.lines[-1].get_ydata()) if p.ax.lines else None)]
        canvases = [p.chart]
    elif instrument == "stembar":
        st = qv.QvStem(win, x0, y0, CW, CH, "Stem")
        bar = qv.QvPlotBar(win, x0, y0 + CH + 10, CW, CH, "Bars")
        s1, s2 = timed(st.setValue2D), timed(bar.setValue2D)

        def entry(d):
            s1(d[0], d[1])
            s2(d[2], d[3])
        readers = [Reader("stem", feed, None, lambda: block_of(ydata(st.ax))),
                   Reader("bars", feed, None, lambda: block_of([r.get_height() for r in bar.ax.patches]))]
        canvases = [st.chart, bar.chart]
    elif instrument == "polar":
        sc = qv.QvScatter(win, x0, y0, CW, CH)
        po = qv.QvPlotPolar(win, x0 + CW + 10, y0, CW, CH, title="Polar")
        s1, s2 = timed(sc.setValue2D), timed(po.setValue2D)

        def entry(d):
            s1(d[0], d[1], "#0000ff")
            s2(d[2], d[3])
        readers = [Reader("constellation", feed, None,
                          lambda: block_of(np.concatenate([c.get_offsets()[:, 1] for c in sc.ax.collections])
                                           if sc.ax.collections else [])),
                   Reader("polar", feed, None, lambda: block_of(ydata(po.ax)))]
        canvases = [sc.chart, po.chart]
    elif instrument == "panels":
        sp = qv.QvSubPlot(win, x0, y0, 2 * CW, 2 * CH, N=2, M=2, style=[0, 0, 0, 0])
        sets = [timed(getattr(sp, "setValue2D%d" % (j + 1))) for j in range(4)]

        def entry(d):
            for j in range(4):
                sets[j](d[0], d[1][j])
        axes = lambda: [a for a in sp.fig.axes]  # noqa: E731
        readers = [Reader("panel%d" % (j + 1), feed, None, lambda j=j: block_of(ydata(axes()[j])))
                   for j in range(4)]
        canvases = [sp.chart]
    elif instrument == "subplots":
        sp = qv.QvSubPlots(win, x0, y0, 2 * CW, 2 * CH, "#003355", "#000000", "#ffffff", "#00eeff", "#ffff00", 2, 2)
        calls = [timed(getattr(sp, n)) for n in ("plot", "stem", "semilogx", "semilogy")]
        draw = timed(sp.draw)

        def entry(d):
            for j in range(4):
                calls[j](j + 1, d[0] + (1e-3 if j == 2 else 0), d[1][j])
            draw()
        readers = [Reader("panel%d" % (j + 1), feed, None, lambda j=j: block_of(ydata(sp.fig.axes[j])))
                   for j in range(4)]
        canvases = [sp.chart]
    elif instrument == "bigdata":
        p = qv.QvPlotFast(win, x0, y0, 2 * CW, 2 * CH)
        put = timed(p.setValue2DX)
        entry = lambda x: put(1 / 44100, x)  # noqa: E731
        readers = [Reader("big", feed, None, lambda: big_block(p))]
        canvases = [p]
    else:
        raise SystemExit("no instrument %r" % instrument)
    feed.make = lambda k: instrument_data(instrument, k)
    feed.entry = entry
    return readers, canvases


def big_block(p):
    """The block a Qt QvPlotFast shows: its automatic value axis ends at the mark."""
    return block_of([p.Y.max()])


class WorkerTwin(Twin):
    """A worker's instrument drawn by hand: the worker leaves its newest
    block in a slot (the logger: its segments since the last drawing) and
    the GUI thread puts it into the drawn artists and draws once (take)."""

    def __init__(self, Figure, make_canvas, instrument, feed):
        self.feed = feed
        self.latest, self.done, self.charts = {}, {}, {}
        self.seq = 0
        self.band = None
        readers = []

        def figure(at, w=2 * CW, h=2 * CH, face="#003355"):
            fig = Figure(figsize=(w / 100, h / 100), dpi=100, facecolor=face)
            return fig, make_canvas(fig, at, w, h)

        def auto(ax):
            ax.relim()
            ax.autoscale_view()

        if instrument == "scope":
            import bench_monitor_live as mon
            mon.TRACES, mon.POINTS, mon.DT, mon.LOW, mon.HIGH = 4, SCOPE_POINTS, SCOPE_DT, LOW, HIGH
            mon.W, mon.H = 2 * CW, 2 * CH
            fig, ax, lines = mon.plain_figure(Figure)
            canvas = make_canvas(fig, (10, 10), 2 * CW, 2 * CH)
            self.charts["scope"] = (canvas, lambda d: mon.plain_update(lines, d), None)
            readers = [Reader("trace%d" % (j + 1), feed, None, lambda j=j: scope_block(lines[j].get_ydata(), j))
                       for j in range(4)]
        elif instrument == "logger":
            fig, canvas = figure((10, 10))
            ax = fig.add_subplot(111, facecolor="#000000")
            ax.grid(True, color="#00eeff", linestyle="-.", linewidth=0.5)

            def update(d):
                for t, x in d:
                    ax.plot(t, x, color="#ffff00")
                auto(ax)
            self.charts["log"] = (canvas, update, None)
            readers = [Reader("log", feed, None, lambda: block_of(ax.lines[-1].get_ydata()) if ax.lines else None)]
        elif instrument == "stembar":
            fig, canvas = figure((10, 10), CW, CH)
            ax = fig.add_subplot(111, facecolor="#000000")
            d0 = instrument_data("stembar", 0)
            stem = ax.stem(d0[0], d0[1])
            fig2, canvas2 = figure((10, 20 + CH), CW, CH)
            ax2 = fig2.add_subplot(111, facecolor="#000000")
            bars = ax2.bar(d0[2], d0[3], color="#ffff00")

            def stems(d):
                f, a = d[0], d[1]
                stem.markerline.set_data(f, a)
                stem.stemlines.set_segments([[(x, 0), (x, y)] for x, y in zip(f, a)])
                auto(ax)

            def heights(d):
                for r, v in zip(bars, d[3]):
                    r.set_height(v)
                auto(ax2)
            self.charts["stem"] = (canvas, stems, None)
            self.charts["bars"] = (canvas2, heights, None)
            readers = [Reader("stem", feed, None, lambda: block_of(ydata(ax))),
                       Reader("bars", feed, None, lambda: block_of([r.get_height() for r in bars]))]
        elif instrument == "polar":
            fig, canvas = figure((10, 10), CW, CH, face="#ffffff")
            ax = fig.add_subplot(111)
            sc = ax.scatter([], [], s=5, c="#0000ff")
            fig2, canvas2 = figure((20 + CW, 10), CW, CH, face="#005599")
            ax2 = fig2.add_subplot(111, projection="polar")
            (ln,) = ax2.plot([], [], color="#ffff00")

            def points(d):
                sc.set_offsets(np.column_stack([d[0], d[1]]))
                ax.update_datalim(sc.get_offsets())
                ax.autoscale_view()

            def curve(d):
                ln.set_data(d[2], d[3])
                auto(ax2)
            self.charts["constellation"] = (canvas, points, None)
            self.charts["polar"] = (canvas2, curve, None)
            readers = [Reader("constellation", feed, None, lambda: block_of(sc.get_offsets()[:, 1])),
                       Reader("polar", feed, None, lambda: block_of(ln.get_ydata()))]
        elif instrument in ("panels", "subplots"):
            fig, canvas = figure((10, 10))
            axes = fig.subplots(2, 2).ravel()
            logs = {"panels": ((False, False),) * 4,
                    "subplots": ((False, False), (False, False), (True, False), (False, True))}[instrument]
            made = []
            for a, (lx, ly) in zip(axes, logs):
                a.set_facecolor("#000000")
                a.tick_params(labelcolor="#ffffff")  # the panels' own look: white labels, a dash-dot grid
                a.grid(color="#00eeff", linestyle="-.", linewidth=0.5)
                if lx:
                    a.set_xscale("log")
                if ly:
                    a.set_yscale("log")
            stemmed = instrument == "subplots"
            d0 = instrument_data(instrument, 0)
            for j, a in enumerate(axes):
                if stemmed and j == 1:
                    made.append(a.stem(d0[0], d0[1][j]))
                else:
                    made.append(a.plot(d0[0] + (1e-3 if stemmed and j == 2 else 0), d0[1][j], color="#ffff00")[0])

            fig.tight_layout()

            def update(d):
                for j, (a, m) in enumerate(zip(axes, made)):
                    y = d[1][j]
                    if stemmed and j == 1:
                        m.markerline.set_data(d[0], y)
                        m.stemlines.set_segments([[(x, 0), (x, v)] for x, v in zip(d[0], y)])
                    else:
                        m.set_data(d[0] + (1e-3 if stemmed and j == 2 else 0), y)
                    auto(a)
            self.charts["panels"] = (canvas, update, None)
            readers = [Reader("panel%d" % (j + 1), feed, None, lambda j=j: block_of(ydata(axes[j])))
                       for j in range(4)]
        else:
            raise SystemExit("no plain twin for %r" % instrument)
        self.readers = readers
        self.canvases = [c for c, _u, _h in self.charts.values()]
        adding = instrument == "logger"
        self.lock = threading.Lock()

        def give(d):
            with self.lock:
                self.seq += 1
                for name in self.charts:
                    got = self.latest.get(name)
                    if adding:  # every segment since the last drawing
                        kept = [] if got is None or self.done.get(name) == got[0] else list(got[1])
                        self.latest[name] = (self.seq, kept + [d])
                    else:
                        self.latest[name] = (self.seq, d)
        feed.make = lambda k: instrument_data(instrument, k)
        feed.entry = feed.timed(give)

    def take(self):
        with self.lock:
            todo = [(n, g) for n, g in self.latest.items() if self.done.get(n) != g[0]]
            for n, g in todo:
                self.done[n] = g[0]
        for name, got in todo:
            canvas, update, _held = self.charts[name]
            update(got[1])
            canvas.draw()
