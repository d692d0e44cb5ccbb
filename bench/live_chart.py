"""Live chart updates per second, 400 x 300 chart, each peer in this process:
QvPlotFast.setValue2DX, QvPlot.setValue2DX, pyqtgraph setData (skipped when
absent), matplotlib set_data + draw on a QvPlot's own figure, and a plain Tk
canvas line moved through every point.  Every frame is really drawn: the
toolkit's update plus an X round trip.

Then QvPlot against a plain matplotlib figure (its own figure driven by hand)
for Tk and for Qt (a process of its own, offscreen and on X): "line only"
keeps the limits fixed, "limits change" scales the data every frame so the
automatic y limits move (matplotlib: set_data + relim + autoscale_view + draw).

Run under a display: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/live_chart.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import statistics
import subprocess
import time
import tkinter as tk

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexa.vexaControlls as qv  # noqa: E402
from timing import rate, signals  # noqa: E402

W, H = 400, 300
SIZES = (1_024, 10_000, 100_000, 1_000_000)
SECONDS = 0.8
ROUNDS = 3


class TkPeers:
    def __init__(self):
        self.root = tk.Tk()
        self.root.geometry("%dx%d+0+0" % (2 * W + 10, 2 * H + 10))
        self.root.update()

    def shown(self):
        self.root.update()
        self.root.winfo_pointerxy()  # X round trip: every request before it is done

    def drive(self, p, n, xs):
        """Updates per second of a chart's setValue2DX, each frame shown."""
        dx = 1.0 / n

        def frame(i):
            p.setValue2DX(dx, xs[i % len(xs)])
            self.shown()
        return rate(frame, SECONDS)

    def plot(self, n, xs, fixed=True):
        """QvPlot.setValue2DX; not fixed: automatic limits, data scaled anew every frame."""
        p = qv.QvPlot(self.root, 0, 0, W, H, **(FIXED if fixed else {}))
        r = self.drive(p, n, xs if fixed else scaled(xs))
        self.drop(p)
        return r

    def mpl(self, n, xs, fixed=True):
        """The same QvPlot figure driven by hand: its curve's set_data + draw
        (not fixed: + relim and autoscale_view)."""
        p = qv.QvPlot(self.root, 0, 0, W, H, **(FIXED if fixed else {}))
        r = rate(by_hand(p, n, xs, fixed, self.shown), SECONDS)
        self.drop(p)
        return r

    def plot_limits(self, n, xs):
        return self.plot(n, xs, False)

    def mpl_limits(self, n, xs):
        return self.mpl(n, xs, False)

    def drop(self, p):
        p.chart.get_tk_widget().destroy()
        for k in ("ax0", "ax1", "ax2", "ax3", "ax4", "ax5", "ax6", "ax7", "ax8", "ax9", "ax10", "txt0"):
            getattr(p, k).destroy()

    def paired(self, n, xs):
        """QvPlotFast.setValue2DX and its own floor -- Tk coords of the very
        vertex lists the chart makes, then shown -- on two charts side by side,
        alternating frame by frame so that both see the same machine load.
        Returns (chart, floor) updates per second at each side's median frame
        time (a frame the scheduler stretched hits one side only)."""
        mk = lambda x: qv.QvPlotFast(self.root, x, 0, W, H, xlow=0, xhigh=1, ylow=-1, yhigh=1)
        p, f = mk(0), mk(W + 10)
        lists = []
        for x in xs:
            f.setValue2DX(1.0 / n, x)
            lists.append(f.ax.coords(f.L))
        L, dx = f.L, 1.0 / n
        sides = ((lambda i: p.setValue2DX(dx, xs[i % 2])), (lambda i: f.ax.coords(L, lists[i % 2])))
        times = ([], [])
        seconds = SECONDS if n < 1_000_000 else 2.0
        i, t0 = 0, time.perf_counter()
        while i < 5 or time.perf_counter() - t0 < seconds:
            for k, side in enumerate(sides):
                a = time.perf_counter()
                side(i)
                self.shown()
                if i >= 2:  # two warm-up frames each
                    times[k].append(time.perf_counter() - a)
            i += 1
        for c in (p, f):
            c.ax.destroy()
            for k in ("ax1", "ax2", "ax3", "ax4", "ax5", "ax6", "ax7"):
                getattr(c, k).destroy()
        return 1 / statistics.median(times[0]), 1 / statistics.median(times[1])

    def canvas(self, n, xs):
        c = tk.Canvas(self.root, width=W, height=H, bg="black", highlightthickness=0)
        c.place(x=0, y=0)
        cols = 50 + np.arange(n) * (W - 75) / n
        L = c.create_line(0, 0, 1, 1, fill="#ffff00", width=2)

        def frame(i):
            xy = np.empty(2 * n)
            xy[0::2] = cols
            xy[1::2] = 142.5 - 127.5 * np.clip(xs[i % 2], -1, 1)
            c.coords(L, xy.tolist())
            self.shown()
        r = rate(frame, SECONDS if n < 1_000_000 else 2.0)
        c.destroy()
        return r


FIXED = dict(xlow=0, xhigh=1, ylow=-1, yhigh=1)


def by_hand(p, n, xs, fixed, shown=lambda: None):
    """A frame of a QvPlot's own figure driven by plain matplotlib."""
    frames = xs if fixed else scaled(xs)
    t = np.arange(n) / n
    p.setValue2D(t, frames[0])
    line = p.ax.lines[0]

    def frame(i):
        line.set_data(t, frames[i % len(frames)])
        if not fixed:
            p.ax.relim()
            p.ax.autoscale_view()
        p.chart.draw()
        shown()
    return frame


def scaled(xs):
    """Ten frames whose range differs from one to the next."""
    return [xs[k % 2] * (1.0 + 0.05 * k) for k in range(10)]


class QtPlots:
    """Qt QvPlot and its own figure driven by hand, each frame painted."""

    def __init__(self):
        from PyQt5.QtGui import QGuiApplication
        from PyQt5.QtWidgets import QApplication, QWidget

        self.app = QApplication.instance() or QApplication([sys.argv[0]])
        import vexa.vexaQTControlls as qq

        self.qq = qq
        self.sync = getattr(QGuiApplication, "sync", lambda: None)
        self.win = QWidget()
        self.win.resize(W + 20, H + 20)
        self.win.show()
        self.app.processEvents()

    def shown(self):
        self.app.processEvents()
        self.sync()

    def make(self, **kw):
        p = self.qq.QvPlot(self.win, 0, 0, W, H, **kw)
        p.wdi.show()
        self.shown()
        return p

    def drop(self, p):
        for w in (p.wdi, p.but1, p.but2, p.but3, p.but4, p.but5):
            w.deleteLater()
        self.shown()

    def run(self, p, frame):
        def step(i):
            frame(i)
            self.shown()
        r = rate(step, SECONDS)
        self.drop(p)
        return r

    def plot(self, n, xs, fixed=True):
        p = self.make(**(FIXED if fixed else {}))
        frames = xs if fixed else scaled(xs)
        return self.run(p, lambda i: p.setValue2DX(1.0 / n, frames[i % len(frames)]))

    def mpl(self, n, xs, fixed=True):
        p = self.make(**(FIXED if fixed else {}))
        return self.run(p, by_hand(p, n, xs, fixed))

    def plot_limits(self, n, xs):
        return self.plot(n, xs, False)

    def mpl_limits(self, n, xs):
        return self.mpl(n, xs, False)


PLOT_SIZES = (1_024, 10_000, 100_000)


def plot_table(label, peers, need):
    """QvPlot against matplotlib, line only and limits changing; returns the
    lines of its targets."""
    warm = signals(1_024)
    peers.plot(1_024, warm)
    peers.mpl(1_024, warm)
    print("\n%s QvPlot against a plain matplotlib figure (updates/s, medians of %d interleaved rounds)"
          % (label, ROUNDS))
    print("%9s %12s %12s %7s %14s %14s %7s" % (
        "points", "line only", "matplotlib", "ratio", "limits change", "matplotlib", "ratio"))
    out = []
    for n in PLOT_SIZES:
        xs = signals(n)
        runs = {"pl": [], "mp": [], "pc": [], "mc": []}
        for _ in range(ROUNDS):
            runs["pl"].append(peers.plot(n, xs))
            runs["mp"].append(peers.mpl(n, xs))
            runs["pc"].append(peers.plot_limits(n, xs))
            runs["mc"].append(peers.mpl_limits(n, xs))
        m = {k: statistics.median(v) for k, v in runs.items()}
        a, b = m["pl"] / m["mp"], m["pc"] / m["mc"]
        print("%9d %12.1f %12.1f %7.2f %14.1f %14.1f %7.2f" % (n, m["pl"], m["mp"], a, m["pc"], m["mc"], b))
        out.append("target %s QvPlot >= 2.0x matplotlib, line only, %d points: %.2fx %s"
                   % (label, n, a, "met" if a >= 2.0 else "NOT met"))
        out.append("target %s QvPlot >= %.1fx matplotlib, limits change, %d points: %.2fx %s"
                   % (label, need, n, b, "met" if b >= need else "NOT met"))
    return out


class QtPeer:
    def __init__(self):
        try:
            import pyqtgraph as pg
        except ImportError:
            self.pg = None
            return
        self.pg = pg
        self.app = pg.mkQApp()
        self.w = pg.PlotWidget()
        self.w.resize(W, H)
        self.w.setXRange(0, 1, padding=0)
        self.w.setYRange(-1, 1, padding=0)
        self.w.show()
        self.curve = self.w.plot(pen="y")
        self.app.processEvents()

    def run(self, n, xs):
        if self.pg is None:
            return None
        t = np.arange(n) / n
        gui = self.pg.QtGui.QGuiApplication

        def frame(i):
            self.curve.setData(t, xs[i % 2])
            self.w.repaint()
            self.app.processEvents()
            if hasattr(gui, "sync"):
                gui.sync()
        return rate(frame, SECONDS)


def main():
    tkp = TkPeers()
    qt = QtPeer()
    warm = signals(1_024)
    tkp.plot(1_024, warm)  # fonts, caches and the first figure before anything is timed
    tkp.mpl(1_024, warm)
    print("updates per second, %d x %d chart, medians of %d interleaved rounds (shared machine: noisy)"
          % (W, H, ROUNDS))
    print("ratios: QvPlotFast to its Tk floor (the two alternate frame by frame) and to pyqtgraph's default curve,"
          " QvPlot to matplotlib")
    print("%9s %10s %10s %10s %10s %8s %8s %10s %10s %7s" % (
        "points", "pyqtgraph", "Tk canvas", "floor", "QvPlotFast", "/floor", "/pg", "QvPlot", "matplotlib", "ratio"))
    res = {}
    for n in SIZES:
        xs = signals(n)
        runs = {"pg": [], "cv": [], "fl": [], "fa": [], "pl": [], "mp": []}
        for _ in range(ROUNDS):
            runs["pg"].append(qt.run(n, xs))
            runs["cv"].append(tkp.canvas(n, xs))
            fa, fl = tkp.paired(n, xs)
            runs["fa"].append(fa)
            runs["fl"].append(fl)
            runs["pl"].append(tkp.plot(n, xs))
            runs["mp"].append(tkp.mpl(n, xs))
        m = {k: statistics.median(v) if None not in v else None for k, v in runs.items()}
        res[n] = m
        print("%9d %10s %10.1f %10.1f %10.1f %8.2f %8s %10.1f %10.1f %7.2f" % (
            n, "%.1f" % m["pg"] if m["pg"] else "-", m["cv"], m["fl"], m["fa"], m["fa"] / m["fl"],
            "%.2f" % (m["fa"] / m["pg"]) if m["pg"] else "-", m["pl"], m["mp"], m["pl"] / m["mp"]))
    for n in SIZES:
        need = 0.6 if n >= 1_000_000 else 0.8
        r = res[n]["fa"] / res[n]["fl"]
        print("target Tk QvPlotFast >= %.1fx its floor at %d points: %.2fx %s"
              % (need, n, r, "met" if r >= need else "NOT met"))
    worst = min(res[n]["pl"] / res[n]["mp"] for n in SIZES if n <= 100_000)
    print("target QvPlot (fixed limits: line only) >= 2.0x matplotlib set_data + draw (1,024-100,000): "
          "worst %.2fx %s" % (worst, "met" if worst >= 2.0 else "NOT met"))
    for line in plot_table("Tk", tkp, 1.0):
        print(line)
    tkp.root.destroy()
    for platform in ("offscreen", "xcb"):
        sys.stdout.flush()
        env = dict(os.environ, QT_QPA_PLATFORM=platform)
        subprocess.run([sys.executable, os.path.abspath(__file__), "--qt"], env=env, check=False)


def qt_main():
    label = "Qt (%s)" % os.environ.get("QT_QPA_PLATFORM", "")
    for line in plot_table(label, QtPlots(), 0.9):
        print(line)


if __name__ == "__main__":
    if "--qt" in sys.argv:
        qt_main()
    else:
        main()
