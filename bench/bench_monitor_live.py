"""QvMonitor fed from a worker, beside plain matplotlib drawing the same
screen, Tk and Qt.

A worker thread makes a block of TRACES traces of POINTS samples RATE times
a second (on a fixed schedule; a late block is made at once) and hands it
to the screen: QvMonitor gets one setValue2DX<k> call per trace; the plain
twin (a figure of the same screen: the monitor's grid, limits and colours,
on FigureCanvasTkAgg or FigureCanvasQTAgg) keeps the newest block, which
its GUI thread puts into the drawn lines with set_data and draws
(canvas.draw) as soon as it is free: a Tk after(1) poll or a queued Qt
signal.  Each side runs SECONDS in a process of its own; the sides take
turns REPS times (the machine may be shared).

With --busy, three busy loops (processes of their own) run beside each
side, as a lab's other programs would; a checker thread reads back, every
0.1 s, the block the screen last showed whole and counts the checks where it
is the block that was newest 0.5 s before, or a later one ("current").

Printed per side: whole blocks shown a second (frames whose traces all
show one block not shown before; the figure judged), frames drawn a second
(whole drawings and blits of the canvas: the screen shown anew), the GUI process's CPU time a second (all its
threads), blocks the worker made a second (below RATE:
the screen held it back), and the share of frames that show the newest
block made (every trace of it).  VEXA_BENCH_ROOT=DIR times the QvMonitor
of another checkout, built there (an earlier version, for a before figure).

Run: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/bench_monitor_live.py [--busy]
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run
import json
import os
import statistics
import subprocess
import sys
import threading
import time

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
W, H = 600, 400
RATE = 20.0
TRACES = 2
POINTS = 1024
DT = 1 / 20480
SECONDS = 6.0
REPS = 3
LOW, HIGH = -2.0, 2.0  # each trace's fixed value range


def block(k):
    """Block k: trace j is a sine whose first sample tells k."""
    t = np.arange(POINTS) * DT
    out = []
    for j in range(TRACES):
        y = np.sin(2 * np.pi * (200 * (j + 1)) * t + 0.3 * k)
        y[0] = k * 1e-6
        out.append(y)
    return out


def shown_block(ydata, j, wn=4):
    """The block a drawn trace j holds (its first sample, mapped back)."""
    ky = 10 / (HIGH - LOW) / wn
    yb = 10 - (j + 1) * 10 / wn
    return int(round(((ydata[0] - yb) / ky + LOW) * 1e6))


class Feed:
    """The worker: blocks on a fixed schedule, each handed over by give(k, ys)."""

    def __init__(self, give):
        self.give = give
        self.made = -1
        self.st = 0
        self.thread = threading.Thread(target=self.run, daemon=True)

    def run(self):
        nxt = time.monotonic()
        k = 0
        while not self.st:
            ys = block(k)
            self.give(k, ys)
            self.made = k
            k += 1
            nxt += 1 / RATE
            pause = nxt - time.monotonic()
            if pause > 0:
                time.sleep(pause)
            else:
                nxt = time.monotonic()


def plain_figure(Figure):
    """The monitor's screen, drawn by hand: limits, grid, spines, no ticks."""
    fig = Figure(figsize=(W / 100, H / 100), dpi=100, facecolor="#113344")
    ax = fig.add_subplot(111, facecolor="#113344")
    for s in ("bottom", "top", "left", "right"):
        ax.spines[s].set_color("#00eeff")
    ax.set_ylim((0, 10))
    ax.set_xlim((0, 10))
    fig.tight_layout(pad=0)
    ax.set(yticks=[], xticks=[])
    wn = 4
    for i in range(wn):
        for y, style in ((i * 10 / wn, "-"), ((i + 0.5) * 10 / wn, "-.")):
            ax.plot([0, 10], [y, y], linestyle=style, color="#00eeff", linewidth=0.5)
    for i in range(10):
        ax.plot([i, i], [0, 10], linestyle="-.", color="#00eeff", linewidth=0.5)
    lines = [ax.plot([], [], color="#ffff00")[0] for _ in range(TRACES)]
    return fig, ax, lines


def plain_update(lines, ys):
    ky = 10 / (HIGH - LOW) / 4
    xs = 10 / (POINTS * DT) * (np.arange(POINTS) * DT)
    for j, (line, y) in enumerate(zip(lines, ys)):
        line.set_data(xs, ky * (y - LOW) + (10 - (j + 1) * 10 / 4))


class Tally:
    def __init__(self, lines, feed):
        self.lines, self.feed = lines, feed
        self.frames = 0
        self.newest = 0
        self.shown = 0  # frames showing a whole block not shown before
        self.last = None

    def drawn(self, _whole=True):
        lines = self.lines()
        if any(line is None or len(line.get_ydata()) == 0 for line in lines):
            return
        self.frames += 1
        shown = {shown_block(line.get_ydata(), j) for j, line in enumerate(lines)}
        if shown == {self.feed.made}:
            self.newest += 1
        if len(shown) == 1 and shown != {self.last}:
            self.shown += 1
            self.last = shown.pop()


def watch(canvas, frame):
    """frame(whole) after each showing of the canvas: a whole drawing (draw,
    whole True) or a blit outside one (TkAgg's draw blits the whole figure
    itself)."""
    depth = [0]
    draw, blit = canvas.draw, canvas.blit

    def drawn(*a, **k):
        depth[0] += 1
        try:
            return draw(*a, **k)
        finally:
            depth[0] -= 1
            if not depth[0]:
                frame(True)

    def blitted(*a, **k):
        out = blit(*a, **k)
        if not depth[0]:
            frame(False)
        return out

    canvas.draw, canvas.blit = drawn, blitted


def child(toolkit, side):
    sys.path.insert(0, os.environ.get("VEXA_BENCH_ROOT", ROOT))
    if toolkit == "qt":
        os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
        from PyQt5.QtCore import QObject, QTimer, pyqtSignal
        from PyQt5.QtWidgets import QApplication, QWidget

        import vexa.vexaQTControlls as qv
        app = QApplication.instance() or QApplication([sys.argv[0]])
        win = QWidget()
        win.resize(W + 20, H + 20)
        run_for = lambda s: (QTimer.singleShot(int(s * 1000), app.quit), app.exec_())  # noqa: E731
    else:
        import tkinter as tk

        import vexa.vexaControlls as qv
        win = tk.Tk()
        win.geometry("%dx%d+0+0" % (W + 20, H + 20))

        def run_for(s):
            win.after(int(s * 1000), win.quit)
            win.mainloop()

    if side == "vexa":
        m = qv.QvMonitor(win, 0, 0, W, H)
        setters = [getattr(m, "setValue2DX%d" % (j + 1)) for j in range(TRACES)]

        def give(k, ys):
            for j, y in enumerate(ys):
                setters[j](DT, y, "#ffff00", 0, LOW, HIGH)

        feed = Feed(give)
        tally = Tally(lambda: [m.ccc[j] for j in range(TRACES)], feed)
        canvas = m.chart
    else:
        latest = {"k": -1, "ys": None, "done": -1}
        if toolkit == "qt":
            from matplotlib.backends.backend_qt5agg import FigureCanvasQTAgg
            from matplotlib.figure import Figure
            fig, ax, lines = plain_figure(Figure)
            canvas = FigureCanvasQTAgg(fig)
            canvas.setParent(win)
            canvas.setGeometry(0, 0, W, H)

            class Bridge(QObject):
                ready = pyqtSignal()

            bridge = Bridge()

            def take():
                if latest["k"] == latest["done"]:
                    return
                latest["done"] = latest["k"]
                plain_update(lines, latest["ys"])
                canvas.draw()

            bridge.ready.connect(take)

            def give(k, ys):
                latest["ys"], latest["k"] = ys, k
                bridge.ready.emit()
        else:
            from matplotlib.backends.backend_tkagg import FigureCanvasTkAgg
            from matplotlib.figure import Figure
            fig, ax, lines = plain_figure(Figure)
            canvas = FigureCanvasTkAgg(fig, master=win)
            canvas.get_tk_widget().place(x=0, y=0, width=W, height=H)

            def poll():
                if latest["k"] != latest["done"]:
                    latest["done"] = latest["k"]
                    plain_update(lines, latest["ys"])
                    canvas.draw()
                win.after(1, poll)

            win.after(1, poll)

            def give(k, ys):
                latest["ys"], latest["k"] = ys, k

        feed = Feed(give)
        tally = Tally(lambda: lines, feed)
    if toolkit == "qt":
        win.show()
        app.processEvents()
    else:
        win.update()
    watch(canvas, tally.drawn)
    run_for(0.5)  # shown and settled
    t0, cpu0 = time.monotonic(), time.process_time()
    checks = [0, 0]
    checker = threading.Thread(target=check_current, args=(feed, tally, checks), daemon=True)
    feed.thread.start()
    checker.start()
    run_for(SECONDS)
    feed.st = 1
    span, cpu = time.monotonic() - t0, time.process_time() - cpu0
    checker.join(5)
    print(json.dumps({"cpu": cpu / span, "frames": tally.frames / span, "shown": tally.shown / span, "blocks": (feed.made + 1) / span,
                      "newest": tally.newest / max(1, tally.frames), "current": checks[1] / max(1, checks[0])}))


def check_current(feed, tally, checks, every=0.1, within=0.5):
    """checks = [checks, current]: every `every` s, is the block shown whole
    the one that was newest `within` s before, or a later one?"""
    made = []  # (time, newest block made then)
    while not feed.st:
        time.sleep(every)
        now = time.monotonic()
        made.append((now, feed.made))
        due = [k for t, k in made if t <= now - within]
        if not due or due[-1] < 0:
            continue
        checks[0] += 1
        checks[1] += tally.last is not None and tally.last >= due[-1]


BUSY = "while True: pass"


def run(toolkit, side, busy):
    loops = [subprocess.Popen([sys.executable, "-c", BUSY]) for _ in range(3 if busy else 0)]
    try:
        p = subprocess.run([sys.executable, os.path.abspath(__file__), toolkit, side], capture_output=True,
                           text=True, timeout=120)
    finally:
        for b in loops:
            b.kill()
            b.wait()
    if p.returncode:
        raise SystemExit("%s %s failed:\n%s" % (toolkit, side, p.stderr[-1500:]))
    return json.loads(p.stdout.strip().splitlines()[-1])


def main():
    if len(sys.argv) == 3:
        return child(sys.argv[1], sys.argv[2])
    busy = "--busy" in sys.argv
    print("QvMonitor fed by a worker at %g Hz, %d traces of %d points, %d x %d; plain matplotlib set_data + draw "
          "of the same screen beside it; %d runs of %g s a side%s"
          % (RATE, TRACES, POINTS, W, H, REPS, SECONDS, "; three busy loops beside each" if busy else ""))
    print("load average at start: %.1f %.1f %.1f" % os.getloadavg())
    for toolkit in ("tk", "qt"):
        got = {"vexa": [], "plain": []}
        for _ in range(REPS):
            for side in got:
                got[side].append(run(toolkit, side, busy))
        keys = ("frames", "shown", "blocks", "newest", "current", "cpu")
        med = {s: {k: statistics.median(r[k] for r in v) for k in keys} for s, v in got.items()}
        for side in ("vexa", "plain"):
            f = med[side]
            print("%-3s %-6s blocks shown %5.1f/s  frames %5.1f/s  blocks made %5.1f/s  newest in %3.0f %% of frames"
                  "  current within 0.5 s in %3.0f %% of checks  CPU %3.0f %%  (shown/s by run: %s; current %%: %s)"
                  % (toolkit, side, f["shown"], f["frames"], f["blocks"], 100 * f["newest"], 100 * f["current"],
                     100 * f["cpu"],
                     " ".join("%.1f" % r["shown"] for r in got[side]),
                     " ".join("%.0f" % (100 * r["current"]) for r in got[side])))
        # both sides are held to the feed's rate: within 5 % of plain's counts as as many
        ratio = med["vexa"]["shown"] / med["plain"]["shown"]
        print("%-3s QvMonitor blocks shown / plain's: %.2f  target >= 1 (0.95 at the feed's rate): %s"
              % (toolkit, ratio, "met" if ratio >= 0.95 else "NOT met"))
        if busy:
            cur = med["vexa"]["current"]
            print("%-3s QvMonitor current within 0.5 s: %.0f %% of checks  target >= 98 %%: %s"
                  % (toolkit, 100 * cur, "met" if cur >= 0.98 else "NOT met"))
    print("load average at end: %.1f %.1f %.1f" % os.getloadavg())


if __name__ == "__main__":
    main()
