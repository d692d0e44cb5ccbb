"""Live instruments built as the pages build them, each beside a plain twin
doing the same work, on Tk and on Qt, quiet and with three busy loops.

A worker makes blocks on a fixed schedule (its own rate; a late block is
made at once) and feeds the instrument:
filter lab (4 blocks/s): a block of N samples at FS Hz to a QvSpectrum
(input spectrum) and a QvFilter whose output goes to a second QvSpectrum;
each spectrum is drawn on a QvSemilogX from 0 Hz with fixed limits.  A
slider sets the filter's upper band edge.
spectrum analyser (10/s): the block to a QvSpectrum (a QvSemilogX and a
QvwaterFall of the last FRAMES spectra) and a QvSpectgram (a QvColormesh).
oscilloscope (scope, 20/s): a QvMonitor fed four traces of 1024 samples
(setValue2DX1 ... setValue2DX4, fixed ranges).
data logger (logger, 10/s): QvPlot.addValue2D of each 100-sample segment,
automatic limits.
stem and bar display (stembar, 10/s): QvStem.setValue2D of 257 values and
QvPlotBar.setValue2D of 32 bars, automatic limits.
constellation and polar (polar, 10/s): QvScatter.setValue2D of 256 symbols
and QvPlotPolar.setValue2D of a 361-point curve.
2 x 2 panels (panels, 10/s): QvSubPlot setValue2D1 ... setValue2D4.
QvSubPlots (subplots, 10/s, Tk only): plot, stem, semilogx, semilogy into
the four axes, then draw().
big-data chart (bigdata, 5/s, Qt only): the Qt QvPlotFast given 1,000,000
samples (setValue2DX), automatic limits.
Every run has a button and a slider besides, clicked by a clicker thread.

The twin does the same work with plain matplotlib figures (FigureCanvasTkAgg
on plain tkinter, FigureCanvasQTAgg on PyQt5; the big-data twin a pyqtgraph
curve with peak downsampling): the worker leaves its newest block in a slot
(the logger: the segments since the last drawing) and the GUI thread puts
it into the drawn artists (set_data, set_segments, set_offsets, set_height,
relim/autoscale_view where the limits are automatic) and draws each figure
once, as soon as it is free: a Tk after(1) poll or a queued Qt signal.  Its
button is a plain tk.Button / QPushButton, its slider a tk.Scale / QSlider.

Every run is a process of its own; the sides take turns REPS times (the
machine may be shared).  Measured in each run of SECONDS:
- current: every 0.1 s a checker thread asks whether every chart shows the
  block that was newest 0.5 s before, or a later one.  What a chart shows is
  read back from what it holds at each picture its canvas puts on screen:
  each draw event and each blit (a chart's fast path draws only its line
  and blits it), a Qt Charts or pyqtgraph view's paint events.  A block
  tells itself by its largest value (the filter lab and the analyser: noise
  of its own; the others: a mark sample).
- from the first showing on: current counted from the moment every chart
  first showed a block (a chart's first data may make its axes and ticks
  anew: a whole draw of several times the later ones), and the time from
  the first block made to that moment; the click p95 of the clicks posted
  from then on.  The verdict is on the whole run's currency.
- on time: the same check against the block the source's schedule had due
  0.5 s before (a source the charts hold back falls behind it).
- blocks/s the worker made (its own rate: below it, the charts held it
  back; target: at least 95 % of it).
- draws per block: whole figure draws (paints of a Qt Charts view) of all
  the instrument's charts per block made; pictures per block: draws and
  blits; torn: the share of pictures of a figure of several charts (panels,
  traces) that show charts of different blocks.
- held: the longest call of the worker into a chart (the twin: into its slot).
- per chart: pictures a second, whole draws of its figure a second and their
  median time.
- click latency: a clicker thread posts a real press and release on the
  button (Tk: `event generate` run through tkinter's call from another
  thread, which the GUI thread runs when it next takes events; Qt: mouse
  events posted with QApplication.postEvent) and times the post to the
  button's callback; p50, p95 and worst.  Every second click is a slider
  turn (Tk: press, motion and release on the thumb; Qt: a PageUp/PageDown
  key), which sets the filter band.
Last, per instrument and load: met when it is at least as current as its
twin and its source kept >= 95 % of its rate.

Options: --instrument=NAME[,NAME...] (filter, analyser, scope, logger,
stembar, polar, panels, subplots, bigdata; all by default), --toolkit=tk|qt,
--load=quiet|busy|both (both by default; --busy: busy only), --reps=N
(1), --seconds=S (4), --rate=R (blocks a second, in place of the
instrument's own), --auto-y (the filter lab's and analyser's spectra follow
each spectrum, where they are fixed at 0 ... 1.2 by default), --profile
(the GUI thread of each vexa run under cProfile; its top functions
printed), --slow (for each click answered later than 80 ms, where the
GUI thread was meanwhile: its stacks sampled every 5 ms), --zoom (the logger's worker also fixes the time pair to the
newest 2 s and zooms it in with the strip's button, each block: what the
worker's calls raise and the figure draws off the GUI thread are counted).
VEXA_BENCH_ROOT=DIR runs the vexa of another checkout or a copy of an
earlier build (a before figure).

Run: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/bench_live_instruments.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run
import collections
import json
import os
import statistics
import subprocess
import threading
import time

import numpy as np
from live_instruments import CH, CW, RATES, Feed, Twin, WorkerTwin, vexa_instrument, vexa_worker

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SECONDS = 4.0
REPS = 1
INSTRUMENTS = ("filter", "analyser", "scope", "logger", "stembar", "polar", "panels", "subplots", "bigdata")
ONLY = {"subplots": "tk", "bigdata": "qt"}  # QvSubPlots is Tk's alone; the big-data chart is Qt's
CLICK_EVERY = 0.2
CLICK_WAIT = 5.0  # a click not answered by then counts as this long


def option(name, default):
    for a in sys.argv[1:]:
        if a.startswith("--%s=" % name):
            return type(default)(a.split("=", 1)[1])
    return default


# -------------------------------------------------------------------- child
class Clicks:
    """A clicker thread: a click (or a slider turn) every CLICK_EVERY s,
    the next one once the last was answered."""

    def __init__(self, click, turn):
        self.click, self.turn = click, turn
        self.lat = []
        self.at = []  # when each click was posted (perf_counter)
        self.t0 = None
        self.answered = threading.Event()
        self.st = 0
        self.thread = threading.Thread(target=self.run, daemon=True)

    def answer(self, *_):
        t0 = self.t0
        if t0 is not None:
            self.t0 = None
            self.lat.append(time.perf_counter() - t0)
            self.answered.set()

    def run(self):
        n = 0
        while not self.st:
            time.sleep(CLICK_EVERY)
            n += 1
            self.answered.clear()
            self.t0 = time.perf_counter()
            self.at.append(self.t0)
            (self.turn if n % 2 == 0 else self.click)(n)
            if not self.answered.wait(CLICK_WAIT) and self.t0 is not None:
                self.t0 = None
                self.lat.append(CLICK_WAIT)
            if SAMPLES is not None and self.lat and self.lat[-1] > SLOW:
                seen = collections.Counter(k for t, k in list(SAMPLES) if t >= self.at[-1])
                sys.stderr.write("slow %s: %.0f ms, the GUI thread seen in (samples every 5 ms):\n"
                                 % ("turn" if n % 2 == 0 else "click", 1e3 * self.lat[-1]))
                for k, v in seen.most_common(3):
                    sys.stderr.write("  %3d  %s\n" % (v, k[:1500]))


SLOW = 0.08  # a click answered later than this is reported with --slow
SAMPLES = collections.deque(maxlen=1000) if "--slow" in sys.argv else None  # (time, GUI thread's stack)


def sample_gui_thread(every=0.005, depth=16):
    """With --slow: the main thread's innermost frames every `every` s."""
    import traceback
    main = threading.main_thread().ident
    while True:
        time.sleep(every)
        f = sys._current_frames().get(main)
        if f is not None:
            st = traceback.extract_stack(f)[-depth:]
            SAMPLES.append((time.perf_counter(), " < ".join("%s:%s" % (os.path.basename(x.filename), x.name)
                                                         for x in reversed(st))))


def child(toolkit, instrument, side):
    sys.path.insert(0, os.environ.get("VEXA_BENCH_ROOT", ROOT))
    import vexa.vexaDSP as dsp
    feed = Feed(option("rate", RATES[instrument]))
    clicks = Clicks(None, None)
    if toolkit == "qt":
        os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
        from PyQt5.QtCore import QEvent, QObject, QPoint, Qt, QTimer, pyqtSignal
        from PyQt5.QtGui import QKeyEvent, QMouseEvent
        from PyQt5.QtWidgets import QApplication, QPushButton, QSlider, QWidget

        import vexa.vexaQTControlls as qv
        app = QApplication.instance() or QApplication([sys.argv[0]])
        win = QWidget()
        win.resize(2 * CW + 40, 2 * CH + 120)
        run_for = lambda s: (QTimer.singleShot(int(s * 1000), app.quit), app.exec_())  # noqa: E731

        def post_click(widget):
            def click(_n):
                for kind in (QEvent.MouseButtonPress, QEvent.MouseButtonRelease):
                    QApplication.postEvent(widget, QMouseEvent(kind, QPoint(5, 5), Qt.LeftButton, Qt.LeftButton,
                                                               Qt.NoModifier))
            return click

        def post_turn(widget):
            def turn(n):
                key = Qt.Key_PageUp if n % 4 == 0 else Qt.Key_PageDown
                QApplication.postEvent(widget, QKeyEvent(QEvent.KeyPress, key, Qt.NoModifier))
            return turn
    else:
        import tkinter as tk

        import vexa.vexaControlls as qv
        win = tk.Tk()
        win.geometry("%dx%d+0+0" % (2 * CW + 40, 2 * CH + 120))

        def run_for(s):
            win.after(int(s * 1000), win.quit)
            win.mainloop()

        def post_click(widget):
            path = str(widget)
            script = ("event generate %s <ButtonPress-1> -x 5 -y 5; event generate %s <ButtonRelease-1> -x 5 -y 5"
                      % (path, path))
            return lambda _n: win.tk.call("eval", script)

    ybar = 2 * CH + 30
    if side == "vexa":
        if instrument in ("filter", "analyser"):
            readers, canvases, band = vexa_instrument(qv, dsp, win, instrument, feed)
        else:
            (readers, canvases), band = vexa_worker(qv, win, instrument, feed), None
        button = qv.QvButton(win, 10, ybar, 100, 40, txt="Hold", val=1)
        button.addCallBackSingle(clicks.answer)
        slider = qv.QvHSlider(win, 130, ybar, 300, 40, mlow=500, mhigh=3500, val=2000)
        slider.addCallBackSingle(lambda v: band is not None and band.setBand(0, v))
        slider.addCallBackSingle(clicks.answer)
        clicks.click = post_click(button.ax)
        if toolkit == "qt":
            clicks.turn = post_turn(slider.ax)
        else:
            def tk_turn(n, s=slider):
                r = float(s.dw)
                travel = float(s.w) - 2 * r
                at = r + (float(s.v) - 500) / 3000 * travel
                to = r + ((1000 if n % 4 == 0 else 3000) - 500) / 3000 * travel
                p, y = str(s.ax), float(s.h) / 2
                win.tk.call("eval", "event generate {0} <ButtonPress-1> -x {1} -y {3}; event generate {0} <Motion> "
                            "-x {2} -y {3}; event generate {0} <ButtonRelease-1> -x {2} -y {3}"
                            .format(p, int(at), int(to), int(y)))
            clicks.turn = tk_turn
    else:
        if toolkit == "qt":
            from matplotlib.backends.backend_qt5agg import FigureCanvasQTAgg
            from matplotlib.figure import Figure

            def make_canvas(fig, at, w=CW, h=CH):
                c = FigureCanvasQTAgg(fig)
                c.setParent(win)
                c.setGeometry(at[0], at[1], w, h)
                return c

            twin = make_twin(Figure, make_canvas, instrument, feed, dsp, win)

            class Bridge(QObject):
                ready = pyqtSignal()

            bridge = Bridge()
            bridge.ready.connect(twin.take)
            entry = feed.entry
            feed.entry = lambda x: (entry(x), bridge.ready.emit())  # noqa: E731
            button = QPushButton("Hold", win)
            button.setGeometry(10, ybar, 100, 40)
            button.clicked.connect(clicks.answer)
            slider = QSlider(Qt.Horizontal, win)
            slider.setGeometry(130, ybar, 300, 40)
            slider.setRange(500, 3500)
            slider.setValue(2000)
            slider.valueChanged.connect(lambda v: twin.band is not None and twin.band.setBand(0, v))
            slider.valueChanged.connect(clicks.answer)
            clicks.click = post_click(button)
            clicks.turn = post_turn(slider)
        else:
            from matplotlib.backends.backend_tkagg import FigureCanvasTkAgg
            from matplotlib.figure import Figure

            def make_canvas(fig, at, w=CW, h=CH):
                c = FigureCanvasTkAgg(fig, master=win)
                c.get_tk_widget().place(x=at[0], y=at[1], width=w, height=h)
                return c

            twin = make_twin(Figure, make_canvas, instrument, feed, dsp, win)

            def poll():
                twin.take()
                win.after(1, poll)

            win.after(1, poll)
            button = tk.Button(win, text="Hold")
            button.place(x=10, y=ybar, width=100, height=40)
            button.bind("<ButtonRelease-1>", clicks.answer)
            scale = tk.Scale(win, from_=500, to=3500, orient="horizontal")
            scale.place(x=130, y=ybar, width=300, height=40)

            def moved(_e):
                v = scale.get()
                if twin.band is not None:
                    twin.band.setBand(0, v)
                clicks.answer()

            scale.bind("<ButtonRelease-1>", moved)
            clicks.click = post_click(button)

            def tk_turn(n):
                p = str(scale)
                x = 60 if n % 4 == 0 else 240
                win.tk.call("eval", "event generate {0} <ButtonPress-1> -x {1} -y 10; event generate {0} "
                            "<ButtonRelease-1> -x {1} -y 10".format(p, x))
            clicks.turn = tk_turn
        readers, canvases = twin.readers, twin.canvases
    drawn = []  # per canvas: [whole draws, pictures]
    for c in canvases:
        mine = readers if len(canvases) == 1 else [readers[canvases.index(c)]]
        drawn.append(watch(c, mine, toolkit == "qt"))
    if toolkit == "qt":
        win.show()
        app.processEvents()
    else:
        win.update()
    run_for(0.5)  # shown and settled
    prof = None
    if "--profile" in sys.argv and side == "vexa":
        import cProfile
        prof = cProfile.Profile()
        prof.enable()
    t0 = time.monotonic()
    checks = [0, 0, 0, 0, 0, None, None]
    checker = threading.Thread(target=check_current, args=(feed, readers, checks), daemon=True)
    feed.thread.start()
    checker.start()
    clicks.thread.start()
    if SAMPLES is not None:
        threading.Thread(target=sample_gui_thread, daemon=True).start()
    run_for(option("seconds", SECONDS))
    feed.st = clicks.st = 1
    span = time.monotonic() - t0
    if prof is not None:
        prof.disable()
        import io
        import pstats
        out = io.StringIO()
        pstats.Stats(prof, stream=out).sort_stats("tottime").print_stats(18)
        pstats.Stats(prof, stream=out).sort_stats("cumulative").print_stats(30)
        sys.stderr.write(out.getvalue())
    checker.join(5)
    lat = sorted(clicks.lat) or [float("nan")]
    shown = checks[6]
    steady = sorted(x for x, at in zip(clicks.lat, clicks.at) if shown is not None and at >= shown) or [float("nan")]
    blocks = max(1, feed.made + 1)
    print(json.dumps({
        "draws": sum(d[0] for d in drawn) / blocks, "pictures": sum(d[1] for d in drawn) / blocks,
        "held": feed.longest, "rate": feed.rate, "errors": len(feed.errors), "offgui": len(OFF_GUI),
        "error": feed.errors[:1], "torn": sum(d[2] for d in drawn) / max(1, sum(d[1] for d in drawn)),
        "current": checks[1] / max(1, checks[0]), "ontime": checks[2] / max(1, checks[0]),
        "steady": checks[4] / max(1, checks[3]),
        "first": float("nan") if checks[5] is None or shown is None else checks[6] - checks[5],
        "sp95": steady[min(len(steady) - 1, int(0.95 * len(steady)))],
        "charts": {r.name: [r.current / max(1, checks[0]), r.frames / span, len(r.whole) / span,
                            statistics.median(r.whole) if r.whole else 0.0] for r in readers},
        "blocks": (feed.made + 1) / span,
        "p50": lat[len(lat) // 2], "p95": lat[min(len(lat) - 1, int(0.95 * len(lat)))], "worst": lat[-1],
        "clicks": len(clicks.lat)}))


def watch(canvas, readers, qt):
    """Reads back at every picture the canvas puts on screen: a whole draw
    (its draw event; Tk's draw ends in a blit) or a blit of part of it (a
    chart's fast path); a Qt Charts view or a pyqtgraph one at its paint
    events.  Times each whole draw of the figure.  Returns [whole draws,
    pictures, torn pictures (its charts showing different blocks)], counted
    as they come."""
    count = [0, 0, 0]

    def picture(*_):
        count[1] += 1
        for r in readers:
            r.drawn()
        count[2] += len({r.last for r in readers}) > 1  # panels of different blocks

    if not hasattr(canvas, "figure"):  # a Qt Charts or pyqtgraph view: its paint events
        from PyQt5.QtCore import QEvent, QObject

        class Painted(QObject):
            def eventFilter(self, _obj, ev):
                if ev.type() == QEvent.Paint:
                    count[0] += 1
                    picture()
                return False

        view = canvas.cv if hasattr(canvas, "cv") else canvas
        view = view.viewport() if hasattr(view, "viewport") else view
        canvas._bench_painted = Painted()
        view.installEventFilter(canvas._bench_painted)
        for r in readers:
            r.whole = []
        return count
    if qt:
        canvas.mpl_connect("draw_event", picture)
    blit = canvas.blit

    def blitted(*a, **k):
        out = blit(*a, **k)
        picture()
        return out

    canvas.blit = blitted
    fig = canvas.figure
    whole = fig.draw

    def timed(*a, **k):
        if threading.current_thread() is not threading.main_thread():
            OFF_GUI.append(threading.current_thread().name)
        t0 = time.perf_counter()
        out = whole(*a, **k)
        count[0] += 1
        for r in readers:
            r.whole.append(time.perf_counter() - t0)
        return out

    fig.draw = timed
    return count


OFF_GUI = []  # the threads other than the main one a figure was drawn on


def make_twin(Figure, make_canvas, instrument, feed, dsp, win):
    if instrument in ("filter", "analyser"):
        return Twin(Figure, make_canvas, instrument, feed, dsp)
    if instrument == "bigdata":
        return BigTwin(win, feed)
    return WorkerTwin(Figure, make_canvas, instrument, feed)


class BigTwin:
    """The big-data chart's plain twin: a pyqtgraph curve (peak downsampling,
    clipped to the view) given the newest block by the GUI thread."""

    def __init__(self, win, feed):
        import pyqtgraph as pg

        from live_instruments import Reader, block_of, instrument_data
        self.band = None
        w = pg.PlotWidget(win)
        w.setGeometry(10, 10, 2 * CW, 2 * CH)
        self.curve = w.plot(pen=pg.mkPen("y", width=2))
        self.curve.setDownsampling(auto=True, method="peak")
        self.curve.setClipToView(True)
        self.latest, self.done = None, None
        feed.make = lambda k: instrument_data("bigdata", k)

        def give(x):
            self.latest = x
        feed.entry = feed.timed(give)
        self.readers = [Reader("big", feed, None, lambda: block_of([self.curve.yData[0]])
                               if self.curve.yData is not None and len(self.curve.yData) else None)]
        self.canvases = [w]
        self.dt = 1 / 44100

    def take(self):
        x = self.latest
        if x is None or x is self.done:
            return
        self.done = x
        self.curve.setData(np.arange(len(x)) * self.dt, x)


def check_current(feed, readers, checks, every=0.1, within=0.5):
    """checks = [checks, current, on time, steady checks, steady current,
    first block made, first shown]: every `every` s, does every chart show
    the block that was newest `within` s before, or a later one (current),
    and the block the source's schedule had due `within` s before, or a
    later one (on time: a source held back is late)?  Steady: the same
    current, counted from the moment every chart first showed a block (a
    chart's first showing with data, its axes and ticks made, is timed
    apart: first made ... first shown, perf_counter times)."""
    made = collections.deque()  # (time, newest block made then) of the last `within` s
    due = -1
    t0 = time.monotonic()
    while not feed.st:
        time.sleep(every)
        now = time.monotonic()
        if checks[5] is None and feed.made >= 0:
            checks[5] = time.perf_counter()
        if checks[6] is None and all(r.last >= 0 for r in readers):
            checks[6] = time.perf_counter()
        made.append((now, feed.made))
        while made[0][0] <= now - within:
            due = made.popleft()[1]
        if due < 0:
            continue
        checks[0] += 1
        fresh = [r.last >= due for r in readers]
        for r, f in zip(readers, fresh):
            r.current += f
        checks[1] += all(fresh)
        if checks[6] is not None:
            checks[3] += 1
            checks[4] += all(fresh)
        checks[2] += all(r.last >= int((now - within - t0) * feed.rate) for r in readers)


BUSY = "while True: pass"


def run(toolkit, instrument, side, busy):
    loops = [subprocess.Popen([sys.executable, "-c", BUSY]) for _ in range(3 if busy else 0)]
    try:
        p = subprocess.run([sys.executable, os.path.abspath(__file__), toolkit, instrument, side]
                           + [a for a in sys.argv[1:]
                              if a.startswith(("--seconds=", "--profile", "--auto-y", "--rate=", "--zoom", "--slow"))],
                           capture_output=True, text=True, timeout=300)
    finally:
        for b in loops:
            b.kill()
            b.wait()
    if p.returncode:
        raise SystemExit("%s %s %s failed:\n%s" % (toolkit, instrument, side, p.stderr[-3000:]))
    if "--slow" in sys.argv:
        print("---- clicks slower than %.0f ms: %s %s %s\n%s" % (1e3 * SLOW, toolkit, instrument, side,
                                                                p.stderr[-20000:]))
    if "--profile" in sys.argv and side == "vexa":
        print("---- GUI thread profile: %s %s %s\n%s" % (toolkit, instrument, side, p.stderr[-12000:]))
    return json.loads(p.stdout.strip().splitlines()[-1])


def main():
    if len(sys.argv) >= 4 and not sys.argv[1].startswith("--"):
        return child(sys.argv[1], sys.argv[2], sys.argv[3])
    loads = {"quiet": (False,), "busy": (True,), "both": (False, True)}[
        "busy" if "--busy" in sys.argv else option("load", "both")]
    reps = option("reps", REPS)
    picked = option("instrument", "")
    instruments = picked.split(",") if picked else INSTRUMENTS
    toolkits = [option("toolkit", "")] if option("toolkit", "") else ["tk", "qt"]
    print("live instruments, each beside its plain twin: %d run(s) of %g s a side, %s"
          % (reps, option("seconds", SECONDS),
             " and ".join("beside three busy loops" if b else "quiet" for b in loads)))
    print("load average at start: %.1f %.1f %.1f" % os.getloadavg())
    verdicts = []
    for busy in loads:
        for toolkit in toolkits:
            for instrument in instruments:
                if ONLY.get(instrument, toolkit) != toolkit:
                    continue
                got = {"vexa": [], "plain": []}
                for _ in range(reps):
                    for side in got:
                        got[side].append(run(toolkit, instrument, side, busy))
                med = {s: (lambda key, rs=rs: statistics.median(r[key] for r in rs)) for s, rs in got.items()}
                load = "busy" if busy else "quiet"
                for side in ("vexa", "plain"):
                    rs, m = got[side], med[side]
                    print("%-2s %-5s %-9s %-5s current %3.0f %% (runs: %s)  on time %3.0f %%  blocks %5.2f/s of %g"
                          "  draws/block %4.2f"
                          "  pictures/block %4.2f  torn %3.0f %%  held %5.0f ms  click ms p50 %5.0f  p95 %5.0f"
                          "  worst %5.0f"
                          % (toolkit, load, instrument, side, 100 * m("current"),
                             " ".join("%.0f" % (100 * r["current"]) for r in rs), 100 * m("ontime"), m("blocks"),
                             rs[0]["rate"],
                             m("draws"), m("pictures"), 100 * m("torn"), 1e3 * max(r["held"] for r in rs),
                             1e3 * m("p50"),
                             1e3 * m("p95"), 1e3 * max(r["worst"] for r in rs)))
                    errors = sum(r["errors"] for r in rs)
                    if errors or sum(r["offgui"] for r in rs):
                        print("   worker errors %d (%s), figure draws off the GUI thread %d"
                              % (errors, "; ".join(e for r in rs for e in r["error"])[:300],
                                 sum(r["offgui"] for r in rs)))
                    print("   %s" % "  ".join("%s %3.0f %% %4.1f fr/s (whole %4.1f/s, %3.0f ms)" % (
                        (name,) + tuple(statistics.median(r["charts"][name][i] for r in rs) * f
                                        for i, f in ((0, 100), (1, 1), (2, 1), (3, 1e3))))
                        for name in rs[0]["charts"]))
                    print("   from the first showing on: current %3.0f %% (runs: %s)  click p95 %5.0f ms;"
                          "  first block shown after %4.0f ms (runs: %s)"
                          % (100 * m("steady"), " ".join("%.0f" % (100 * r["steady"]) for r in rs), 1e3 * m("sp95"),
                             1e3 * m("first"), " ".join("%.0f" % (1e3 * r["first"]) for r in rs)))
                cur, twin = med["vexa"]("current"), med["plain"]("current")
                share = med["vexa"]("blocks") / got["vexa"][0]["rate"]
                ok = cur >= twin and share >= 0.95
                verdicts.append("%-2s %-5s %-9s current %3.0f %% (twin %3.0f %%), on time %3.0f %% (twin %3.0f %%),"
                                " source %3.0f %% of its rate: %s;  from the first showing on %3.0f %% (twin %3.0f %%)"
                                % (toolkit, load, instrument, 100 * cur, 100 * twin, 100 * med["vexa"]("ontime"),
                                   100 * med["plain"]("ontime"), 100 * share, "met" if ok else "NOT met",
                                   100 * med["vexa"]("steady"), 100 * med["plain"]("steady")))
                sys.stdout.flush()
    print("target: the instrument at least as current as its twin, its source >= 95 % of its rate")
    for v in verdicts:
        print("  " + v)
    print("load average at end: %.1f %.1f %.1f" % os.getloadavg())


if __name__ == "__main__":
    main()
