"""Live chain updates per second: vexaDSP.QvGenerator -> QvSpectrum ->
QvPlotFast (400 x 300) against a numpy block -> numpy.fft.rfft + abs ->
pyqtgraph PlotDataItem.setData, blocks of 1,024 / 4,096 / 16,384 / 65,536
samples, full band and 0-2 kHz.

One process per comparison: the Tk chart on X (Xvfb) with pyqtgraph on X,
the Qt chart offscreen and on X, each against pyqtgraph on the same
platform.  Within a process the sides alternate, 3 interleaved rounds,
medians of the rates.  Every frame is really drawn: Tk's update plus an X
round trip; on Qt the events run, as the event loop runs them, until the
view has painted (paint events counted: every frame is painted once) and,
on X, a sync.
Two pyqtgraph peers: its default curve and the chart's own 2 px pen with
peak downsampling and clip to view.  The pyqtgraph rows are skipped when the
package is absent.

Run: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/live_chain.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import statistics
import subprocess
import time

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
W, H = 400, 300
FS = 44100
BLOCKS = (1_024, 4_096, 16_384, 65_536)
BANDS = ((FS / 2, "full"), (2000, "0-2 kHz"))
ROUNDS = 3
SECONDS = 0.6
SIDES = (("tk", "xcb"), ("qt", "offscreen"), ("qt", "xcb"))
PEERS = ("pg default", "pg 2px peak")


def rate(frame):
    """Frames per second of frame(), after two warm-up frames; the count of
    frames run is returned too."""
    frame()
    frame()
    n, t0 = 0, time.perf_counter()
    while True:
        frame()
        n += 1
        dt = time.perf_counter() - t0
        if dt >= SECONDS and n >= 3:
            return n / dt, n + 2


class Painted:
    """Counts the paint events a widget receives."""

    def __init__(self, widget):
        from PyQt5.QtCore import QEvent, QObject

        paint = QEvent.Paint

        class Filter(QObject):
            count = 0

            def eventFilter(self, obj, ev):
                if ev.type() == paint:
                    Filter.count += 1
                return False

        self.filter = Filter()
        self.cls = Filter
        widget.installEventFilter(self.filter)

    def __call__(self):
        return self.cls.count

    def wait(self, app, since, limit=10.0):
        """Events, as the event loop runs them, until the widget has painted
        after count `since`: one frame really drawn, by the path a live
        application takes (a forced repaint would paint a chart view whose
        scene posts its update once more)."""
        end = time.perf_counter() + limit
        while self.cls.count <= since:
            app.processEvents()
            if time.perf_counter() > end:
                raise RuntimeError("no paint within %g s" % limit)


class Chain:
    """One toolkit's vexa chain and the pyqtgraph peers in this process."""

    def __init__(self, side):
        sys.path.insert(0, ROOT)
        from PyQt5.QtGui import QGuiApplication
        from PyQt5.QtWidgets import QApplication, QWidget

        self.side = side
        self.app = QApplication.instance() or QApplication([sys.argv[0]])
        self.sync = getattr(QGuiApplication, "sync", lambda: None)
        try:
            import pyqtgraph as pg  # after PyQt5, so it binds the same Qt
        except ImportError:
            pg = None
        self.pg = pg
        import vexa.vexaDSP as dsp

        self.dsp = dsp
        if side == "tk":
            import tkinter as tk

            import vexa.vexaControlls as qv

            self.root = tk.Tk()
            self.root.geometry("%dx%d+0+0" % (W + 10, H + 10))
            self.root.update()
        else:
            import vexa.vexaQTControlls as qv

            self.win = QWidget()
            self.win.resize(W + 10, H + 10)
            self.win.show()
        self.qv = qv
        self.qtShown()

    def qtShown(self):
        self.app.processEvents()
        self.sync()

    def vexa(self, N, top):
        gen = self.dsp.QvGenerator(0, FS, N, 0.6, 1000, 0, 250)
        spec = self.dsp.QvSpectrum()
        if self.side == "tk":
            plot = self.qv.QvPlotFast(self.root, 0, 0, W, H, xlow=0, xhigh=top, ylow=0, yhigh=1)

            def frame():
                gen.genData()
                self.root.update()
                self.root.winfo_pointerxy()  # X round trip: every request before it is done
        else:
            before = set(self.win.children())
            plot = self.qv.QvPlotFast(self.win, 0, 0, W, H, xlow=0, xhigh=top, ylow=0, yhigh=1)
            made = [w for w in self.win.children() if w not in before]
            plot.wdi.show()
            self.qtShown()
            view = plot.cv.viewport()
            paints = Painted(view)

            def frame():
                k = paints()
                gen.genData()
                paints.wait(self.app, k)
                self.sync()
        gen.addCallBack2D(spec.setValue2D)
        spec.addCallBack2DAmp(plot.setValue2D)
        r, frames = rate(frame)
        if self.side == "tk":
            assert plot.L != 0
            plot.ax.destroy()
            for k in ("ax1", "ax2", "ax3", "ax4", "ax5", "ax6", "ax7"):
                getattr(plot, k).destroy()
        else:
            assert paints() >= frames, (paints(), frames)
            for w in made:  # the chart's view and buttons are the window's children too
                w.hide()
                w.deleteLater()
            self.qtShown()
        return r

    def peer(self, N, top, best):
        pg = self.pg
        w = pg.PlotWidget()
        w.resize(W, H)
        w.setXRange(0, top, padding=0)
        w.setYRange(0, 1, padding=0)
        w.show()
        if best:
            curve = w.plot(pen=pg.mkPen("y", width=2))
            curve.setDownsampling(auto=True, method="peak")
            curve.setClipToView(True)
        else:
            curve = w.plot(pen="y")
        view = w.viewport()
        paints = Painted(view)
        self.qtShown()
        t = np.arange(N) / FS
        f = np.fft.rfftfreq(N, 1 / FS)
        band = f <= top
        phase = [0.0]

        def frame():
            phase[0] += np.pi / 18
            x = 0.6 * np.sin(2 * np.pi * 1000 * t + phase[0])
            A = np.abs(np.fft.rfft(x)) * 2 / N
            k = paints()
            curve.setData(f[band], A[band])
            paints.wait(self.app, k)
            self.sync()
        r, frames = rate(frame)
        assert paints() >= frames, (paints(), frames)
        w.close()
        w.deleteLater()
        self.qtShown()
        return r


def child(side, platform):
    os.environ["QT_QPA_PLATFORM"] = platform
    ch = Chain(side)
    ch.vexa(1_024, FS / 2)  # fonts, caches and the first chart before anything is timed
    for N in BLOCKS:
        for top, name in BANDS:
            got = {"vexa": [], PEERS[0]: [], PEERS[1]: []}
            for _ in range(ROUNDS):
                got["vexa"].append(ch.vexa(N, top))
                if ch.pg is not None:
                    got[PEERS[0]].append(ch.peer(N, top, False))
                    got[PEERS[1]].append(ch.peer(N, top, True))
            m = [statistics.median(got[k]) if got[k] else 0.0 for k in ("vexa",) + PEERS]
            print("%d|%s|%r|%r|%r|%.2f" % (N, name, m[0], m[1], m[2], os.getloadavg()[0]), flush=True)


def main():
    if len(sys.argv) > 3 and sys.argv[1] == "--child":
        child(sys.argv[2], sys.argv[3])
        return
    print("generator -> spectrum -> chart, updates/s, %d x %d, medians of %d interleaved rounds "
          "(shared machine: noisy; load = 1-minute load average at the row)" % (W, H, ROUNDS))
    print("%-13s %6s %8s %9s %11s %12s %8s %8s %6s" % (
        "chart", "block", "band", "vexa", PEERS[0], PEERS[1], "/default", "/peak", "load"))
    worst = {}
    for side, platform in SIDES:
        label = "%s %s" % (side, "X" if platform == "xcb" else platform)
        sys.stdout.flush()
        out = subprocess.run([sys.executable, os.path.abspath(__file__), "--child", side, platform],
                             capture_output=True, text=True)
        if out.returncode:
            print(label, "failed:", out.stderr[-600:])
            continue
        for line in out.stdout.split("\n"):
            if "|" not in line:
                continue
            N, band, v, d, p, load = line.split("|")
            v, d, p = float(v), float(d), float(p)
            rd = v / d if d else None
            rp = v / p if p else None
            if rd is not None:
                worst[label] = min(worst.get(label, rd), rd, rp)
            print("%-13s %6s %8s %9.1f %11s %12s %8s %8s %6s" % (
                label, N, band, v, "%.1f" % d if d else "-", "%.1f" % p if p else "-",
                "%.2f" % rd if rd else "-", "%.2f" % rp if rp else "-", load))
    if not worst:
        print("pyqtgraph absent: target not judged")
    for label, r in worst.items():
        print("target %s chain >= 1.0x numpy + pyqtgraph (both peers, every block): worst %.2fx %s"
              % (label, r, "met" if r >= 1.0 else "NOT met"))


if __name__ == "__main__":
    main()
