"""Two live instruments built as the pages build them, each beside a plain
twin doing the same work, on Tk and on Qt, quiet or with three busy loops.

filter lab: a worker makes a block of N samples at FS Hz RATE times a second
(on a fixed schedule; a late block is made at once) and gives it to a
QvSpectrum (input spectrum) and a QvFilter whose output goes to a second
QvSpectrum; each spectrum is drawn on a QvSemilogX from 0 Hz with fixed
limits.  A slider sets the filter's upper band edge; a button takes clicks.
spectrum analyser: the worker's block goes to a QvSpectrum (a QvSemilogX
and a QvwaterFall of the last FRAMES spectra) and a QvSpectgram (a
QvColormesh of the block's spectrogram).

The twin uses the same vexaDSP blocks (the same work, the same data); its
charts are plain matplotlib figures (FigureCanvasTkAgg on plain tkinter,
FigureCanvasQTAgg on PyQt5) that keep the newest result of each block and
put it into the drawn artists (set_data, set_array, set_verts) and draw the
canvas as soon as the GUI thread is free: a Tk after(1) poll or a queued Qt
signal.  Its button is a plain tk.Button / QPushButton, its slider a
tk.Scale / QSlider.

Every run is a process of its own; the sides take turns REPS times (the
machine may be shared).  Measured in each run of SECONDS:
- current: every 0.1 s a checker thread asks whether every chart shows the
  block that was newest 0.5 s before, or a later one.  What a chart shows is
  read back at each of its canvas's draw events from what it holds: the
  drawn line's y data, the drawn mesh's cells, the waterfall's map (its
  newest frame), at each draw event and each blit (a chart's fast path
  draws only its line and blits it); each block carries noise of its own, so the largest finite
  value tells the block.
- per chart: pictures a second (draws and blits read back), whole draws of
  its figure a second and their median time.
- blocks/s the worker made (its own rate is RATE: below it, the charts held
  it back).
- click latency: a clicker thread posts a real press and release on the
  button (Tk: `event generate` run through tkinter's call from another
  thread, which the GUI thread runs when it next takes events; Qt: mouse
  events posted with QApplication.postEvent) and times the post to the
  button's callback; p50, p95 and worst.  Every second click is a slider
  turn (Tk: press, motion and release on the thumb; Qt: a PageUp/PageDown
  key), which sets the filter band.

Options: --busy (three busy loops beside each run), --reps=N, --seconds=S,
--toolkit=tk|qt, --instrument=filter|analyser, --auto-y (the spectra's y axis
follows each spectrum, where it is fixed at 0 ... 1.2 by default), --profile (the GUI thread of
each vexa run under cProfile; its top functions printed).

Run: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/bench_live_instruments.py [--busy]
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

from live_instruments import CH, CW, FS, N, RATE, Feed, Twin, vexa_instrument

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SECONDS = 8.0
REPS = 3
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
            (self.turn if n % 2 == 0 else self.click)(n)
            if not self.answered.wait(CLICK_WAIT) and self.t0 is not None:
                self.t0 = None
                self.lat.append(CLICK_WAIT)


def child(toolkit, instrument, side):
    sys.path.insert(0, os.environ.get("VEXA_BENCH_ROOT", ROOT))
    import vexa.vexaDSP as dsp
    feed = Feed()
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
        readers, canvases, band = vexa_instrument(qv, dsp, win, instrument, feed)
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

            def make_canvas(fig, at):
                c = FigureCanvasQTAgg(fig)
                c.setParent(win)
                c.setGeometry(at[0], at[1], CW, CH)
                return c

            twin = Twin(Figure, make_canvas, instrument, feed, dsp)

            class Bridge(QObject):
                ready = pyqtSignal()

            bridge = Bridge()
            bridge.ready.connect(twin.take)
            entry = feed.entry
            feed.entry = lambda x: (entry(x), bridge.ready.emit())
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

            def make_canvas(fig, at):
                c = FigureCanvasTkAgg(fig, master=win)
                c.get_tk_widget().place(x=at[0], y=at[1], width=CW, height=CH)
                return c

            twin = Twin(Figure, make_canvas, instrument, feed, dsp)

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
    for r, c in zip(readers, canvases):
        watch(c, r, toolkit == "qt")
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
    checks = [0, 0]
    checker = threading.Thread(target=check_current, args=(feed, readers, checks), daemon=True)
    feed.thread.start()
    checker.start()
    clicks.thread.start()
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
    print(json.dumps({
        "current": checks[1] / max(1, checks[0]),
        "charts": {r.name: [r.current / max(1, checks[0]), r.frames / span, len(r.whole) / span,
                            statistics.median(r.whole) if r.whole else 0.0] for r in readers},
        "blocks": (feed.made + 1) / span,
        "p50": lat[len(lat) // 2], "p95": lat[min(len(lat) - 1, int(0.95 * len(lat)))], "worst": lat[-1],
        "clicks": len(clicks.lat)}))


def watch(canvas, reader, qt):
    """Reads back at every picture the canvas puts on screen: a whole draw
    (its draw event; Tk's draw ends in a blit) or a blit of part of it (a
    chart's fast path).  Times each whole draw of the figure."""
    if qt:
        canvas.mpl_connect("draw_event", reader.drawn)
    blit = canvas.blit

    def blitted(*a, **k):
        out = blit(*a, **k)
        reader.drawn()
        return out

    canvas.blit = blitted
    fig = canvas.figure
    whole = fig.draw

    def timed(*a, **k):
        t0 = time.perf_counter()
        out = whole(*a, **k)
        reader.whole.append(time.perf_counter() - t0)
        return out

    fig.draw = timed


def check_current(feed, readers, checks, every=0.1, within=0.5):
    """checks = [checks, current]: every `every` s, does every chart show the
    block that was newest `within` s before, or a later one?"""
    made = collections.deque()  # (time, newest block made then) of the last `within` s
    due = -1
    while not feed.st:
        time.sleep(every)
        now = time.monotonic()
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


BUSY = "while True: pass"


def run(toolkit, instrument, side, busy):
    loops = [subprocess.Popen([sys.executable, "-c", BUSY]) for _ in range(3 if busy else 0)]
    try:
        p = subprocess.run([sys.executable, os.path.abspath(__file__), toolkit, instrument, side]
                           + [a for a in sys.argv[1:] if a.startswith(("--seconds=", "--profile", "--auto-y"))],
                           capture_output=True, text=True, timeout=300)
    finally:
        for b in loops:
            b.kill()
            b.wait()
    if p.returncode:
        raise SystemExit("%s %s %s failed:\n%s" % (toolkit, instrument, side, p.stderr[-3000:]))
    if "--profile" in sys.argv and side == "vexa":
        print("---- GUI thread profile: %s %s %s\n%s" % (toolkit, instrument, side, p.stderr[-12000:]))
    return json.loads(p.stdout.strip().splitlines()[-1])


def main():
    if len(sys.argv) >= 4 and not sys.argv[1].startswith("--"):
        return child(sys.argv[1], sys.argv[2], sys.argv[3])
    busy = "--busy" in sys.argv
    reps = option("reps", REPS)
    print("live instruments: a worker makes %d-sample blocks at %g Hz (%g blocks/s); %d runs of %g s a side%s"
          % (N, FS, RATE, reps, option("seconds", SECONDS), "; three busy loops beside each" if busy else ""))
    print("load average at start: %.1f %.1f %.1f" % os.getloadavg())
    for toolkit in [option("toolkit", "")] if option("toolkit", "") else ("tk", "qt"):
        for instrument in [option("instrument", "")] if option("instrument", "") else ("filter", "analyser"):
            got = {"vexa": [], "plain": []}
            for _ in range(reps):
                for side in got:
                    got[side].append(run(toolkit, instrument, side, busy))
            for side in ("vexa", "plain"):
                rs = got[side]
                med = lambda key: statistics.median(r[key] for r in rs)  # noqa: E731
                print("%-2s %-8s %-5s current %3.0f %% (runs: %s)  blocks %4.2f/s of %g  click ms p50 %5.0f  p95 %5.0f"
                      "  worst %5.0f  (p95 by run: %s)"
                      % (toolkit, instrument, side, 100 * med("current"),
                         " ".join("%.0f" % (100 * r["current"]) for r in rs), med("blocks"), RATE,
                         1e3 * med("p50"), 1e3 * med("p95"), 1e3 * max(r["worst"] for r in rs),
                         " ".join("%.0f" % (1e3 * r["p95"]) for r in rs)))
                print("   %s" % "  ".join("%s %3.0f %% %4.1f fr/s (whole %4.1f/s, %3.0f ms)" % (
                    (name,) + tuple(statistics.median(r["charts"][name][i] for r in rs) * f
                                    for i, f in ((0, 100), (1, 1), (2, 1), (3, 1e3))))
                    for name in rs[0]["charts"]))
            if busy:
                cur = statistics.median(r["current"] for r in got["vexa"])
                print("%-2s %-8s vexa current within 0.5 s: %.0f %% of checks  target >= 98 %%: %s"
                      % (toolkit, instrument, 100 * cur, "met" if cur >= 0.98 else "NOT met"))
            sys.stdout.flush()
    print("load average at end: %.1f %.1f %.1f" % os.getloadavg())


if __name__ == "__main__":
    main()
