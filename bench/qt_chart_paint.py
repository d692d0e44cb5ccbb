"""What a Qt Charts repaint costs and which view/item settings cut it.

A 400 x 300 QChartView like the Qt fast chart's (two QValueAxis, hidden
legend, dark colours, 2 px line) with one visible QLineSeries of 1,024 or
16,384 points; each frame replaces its points (0.6 sin + 0.2 noise) and the
view is really painted.  Per setting: µs per frame with the axes' range held
and with the Y range following the data each frame (automatic axes), on two
paths: "natural" (replace, then events until the viewport's paint arrived)
and "repaint" (replace, then a synchronous repaint of the whole viewport).

The picture check takes what is on screen (the window's pixels, so stale
regions left by a partial update show up) for the same data with and without
the setting, after the first frames, after a resize, after a range change and
after a theme/gradient change, and gives the count of differing pixels.

One process per platform (offscreen, and on X when DISPLAY is set), 3
interleaved rounds, medians.
Run: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/qt_chart_paint.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import statistics
import subprocess
import time

import numpy as np

from live_chain import Painted

W, H = 400, 300
SIZES = (1_024, 16_384)
ROUNDS = 3
SECONDS = 0.3


def static_items(view, series_items):
    """Every scene item of the chart but the series' own."""
    return [it for it in view.scene().items() if it not in series_items]


def setting_table():
    from PyQt5.QtWidgets import QGraphicsItem, QGraphicsView
    from PyQt5.QtGui import QPainter

    def view_flag(**kw):
        def apply(v, series_items):
            if "cache" in kw:
                v.setCacheMode(kw["cache"])
            if "update" in kw:
                v.setViewportUpdateMode(kw["update"])
            if "opt" in kw:
                v.setOptimizationFlags(kw["opt"])
            if "hint" in kw:
                v.setRenderHint(kw["hint"], True)
        return apply

    def item_cache(mode):
        def apply(v, series_items):
            for it in static_items(v, series_items):
                it.setCacheMode(mode)
        return apply

    def both(*fs):
        def apply(v, s):
            for f in fs:
                f(v, s)
        return apply

    def recache(v, series_items):
        # drop and rebuild the item caches whenever the chart lays out or
        # restyles: a cached item otherwise keeps its old picture
        ct = v.chart()
        X, Y = ct.axes()

        def again(*_):
            for it in static_items(v, series_items):
                it.setCacheMode(QGraphicsItem.NoCache)
                it.setCacheMode(QGraphicsItem.DeviceCoordinateCache)
        sigs = [ct.plotAreaChanged, X.rangeChanged, Y.rangeChanged]
        for a in (X, Y):
            sigs += [a.labelsColorChanged, a.gridLineColorChanged, a.linePenChanged]
        for sig in sigs:
            sig.connect(again)
        again()

    def hide(what):
        def apply(v, series_items):
            for a in v.chart().axes():
                if what == "labels":
                    a.setLabelsVisible(False)
                elif what == "grid":
                    a.setGridLineVisible(False)
                elif what == "axes":
                    a.setVisible(False)
            if what == "series":
                v.chart().series()[0].setVisible(False)
        return apply

    opt = QGraphicsView.DontSavePainterState | QGraphicsView.DontAdjustForAntialiasing
    dev = item_cache(QGraphicsItem.DeviceCoordinateCache)
    return [
        ("baseline", lambda v, s: None),
        ("view CacheBackground", view_flag(cache=QGraphicsView.CacheBackground)),
        ("MinimalViewportUpdate", view_flag(update=QGraphicsView.MinimalViewportUpdate)),
        ("BoundingRectViewportUpdate", view_flag(update=QGraphicsView.BoundingRectViewportUpdate)),
        ("DontSavePainterState+DontAdjustForAA", view_flag(opt=opt)),
        ("static items DeviceCoordinateCache", dev),
        ("static items ItemCoordinateCache", item_cache(QGraphicsItem.ItemCoordinateCache)),
        ("series item DeviceCoordinateCache",
         lambda v, s: [it.setCacheMode(QGraphicsItem.DeviceCoordinateCache) for it in s]),
        ("Antialiasing hint (picture changes)", view_flag(hint=QPainter.Antialiasing)),
        ("DeviceCache + opt flags", both(dev, view_flag(opt=opt))),
        ("DeviceCache + opt + Bounding", both(dev, view_flag(opt=opt, update=QGraphicsView.BoundingRectViewportUpdate))),
        ("DeviceCache rebuilt on layout/restyle", recache),
        ("DeviceCache rebuilt + opt flags", both(recache, view_flag(opt=opt))),
        ("cost: labels hidden", hide("labels")),
        ("cost: grid hidden", hide("grid")),
        ("cost: axes hidden", hide("axes")),
        ("cost: series hidden", hide("series")),
    ]


class Bench:
    def __init__(self):
        from PyQt5.QtGui import QGuiApplication
        from PyQt5.QtWidgets import QApplication

        self.app = QApplication.instance() or QApplication([sys.argv[0]])
        self.sync = getattr(QGuiApplication, "sync", lambda: None)
        self.painted = lambda: 0
        rng = np.random.default_rng(1)
        self.frames = {}
        for n in SIZES:
            t = np.arange(n, dtype=float)
            self.frames[n] = [0.6 * np.sin(2 * np.pi * 5 * t / n + k * 0.3) + 0.2 * rng.standard_normal(n)
                              for k in range(8)]
        from PyQt5.QtCore import QPointF
        self.points = {(n, k): [QPointF(i, float(y)) for i, y in enumerate(f)]
                       for n, fs in self.frames.items() for k, f in enumerate(fs)}  # built before any timing

    def pts(self, n, k):
        return self.points[(n, k % 8)]

    def events(self):
        self.app.processEvents()
        self.sync()

    def chart(self, n, apply):
        from PyQt5.QtChart import QChartView, QLineSeries, QValueAxis
        from PyQt5.QtCore import Qt
        from PyQt5.QtGui import QColor, QPen

        v = QChartView()
        ct = v.chart()
        ct.legend().hide()
        X, Y = QValueAxis(), QValueAxis()
        ct.addAxis(X, Qt.AlignBottom)
        ct.addAxis(Y, Qt.AlignLeft)
        X.setRange(0, n - 1)
        Y.setRange(-1.5, 1.5)
        v.setStyleSheet("background-color : #003355")
        ct.setBackgroundBrush(QColor("#003355"))
        ct.setBackgroundPen(QColor("#003355"))
        for a in (X, Y):
            a.setGridLineColor(QColor("#005577"))
            a.setLinePenColor(QColor("#ffffff"))
            a.setLabelsColor(QColor("#ffffff"))
        v.resize(W, H)
        v.move(0, 0)
        v.show()
        self.events()
        before = set(v.scene().items())
        s = QLineSeries()
        ct.addSeries(s)
        s.attachAxis(X)
        s.attachAxis(Y)
        s.setPen(QPen(QColor("#00ff00"), 2))
        s.replace(self.pts(n, 0))
        self.events()
        series_items = [it for it in v.scene().items() if it not in before]
        apply(v, series_items)
        self.painted = Painted(v.viewport())
        self.events()
        return v, s, X, Y

    def settle(self, v):
        """Events until no paint is pending for the viewport."""
        for _ in range(50):
            c = self.painted()
            self.events()
            if self.painted() == c:
                return

    def frame_fn(self, v, s, X, Y, n, auto, path):
        k = [0]
        vp = v.viewport()

        def frame():
            k[0] += 1
            s.replace(self.pts(n, k[0]))
            if auto:
                y = self.frames[n][k[0] % 8]
                Y.setRange(float(y.min()), float(y.max()))
            c = self.painted()
            if path == "repaint":
                vp.repaint()
                self.events()
            else:
                spins = 0
                while self.painted() == c:
                    self.app.processEvents()
                    spins += 1
                    if spins == 20:  # nothing visible changed (hidden series)
                        vp.update()
                self.sync()
            return self.painted() > c
        return frame

    def time_us(self, frame):
        frame()
        frame()
        times = []
        c0 = self.painted()
        t_end = time.perf_counter() + SECONDS
        while time.perf_counter() < t_end or len(times) < 5:
            t0 = time.perf_counter()
            painted = frame()
            times.append(time.perf_counter() - t0)
            assert painted, "a frame was not painted"
        return statistics.median(times) * 1e6, (self.painted() - c0) / len(times)

    def splits(self, n):
        """Where a frame's time goes, on the plain chart: replace alone, a
        paint with nothing changed, the same with the series hidden."""
        out = []
        v, s, X, Y = self.chart(n, lambda v, s: None)
        vp = v.viewport()
        k = [0]

        def replace():
            k[0] += 1
            s.replace(self.pts(n, k[0]))

        def auto():
            replace()
            y = self.frames[n][k[0] % 8]
            Y.setRange(float(y.min()), float(y.max()))

        def same():
            replace()
            Y.setRange(-1.5, 1.5)

        for name, fn in (("replace alone (no events, no paint)", replace),
                         ("replace + Y range set to the same values", same),
                         ("replace + Y range change (no paint)", auto)):
            out.append((name, self.bare_us(fn)))
            self.settle(v)
        out.append(("one paint, nothing changed", self.bare_us(vp.repaint)))
        s.setVisible(False)
        self.settle(v)
        out.append(("one paint, series hidden", self.bare_us(vp.repaint)))
        v.close()
        v.deleteLater()
        self.events()
        return out

    def bare_us(self, fn):
        fn()
        times = []
        t_end = time.perf_counter() + SECONDS
        while time.perf_counter() < t_end or len(times) < 5:
            t0 = time.perf_counter()
            fn()
            times.append(time.perf_counter() - t0)
        return statistics.median(times) * 1e6

    def screen(self, v):
        self.settle(v)
        img = self.app.primaryScreen().grabWindow(v.winId()).toImage()
        from PyQt5.QtGui import QImage
        img = img.convertToFormat(QImage.Format_RGB32)
        ptr = img.constBits()
        ptr.setsize(img.byteCount())
        a = np.frombuffer(ptr, np.uint8).reshape(img.height(), img.bytesPerLine())[:, : img.width() * 4]
        return a.reshape(img.height(), img.width(), 4)[:, :, :3].copy()

    def pictures(self, n, apply):
        """What is on screen after the steps below, for the setting applied."""
        from PyQt5.QtGui import QColor, QLinearGradient, QPen

        v, s, X, Y = self.chart(n, apply)
        out = []
        for k in range(1, 4):  # a few natural frames first: caches are filled
            s.replace(self.pts(n, k))
            self.settle(v)
        out.append(("frames", self.screen(v)))
        v.resize(W + 83, H + 41)
        self.settle(v)
        s.replace(self.pts(n, 4))
        out.append(("resize", self.screen(v)))
        X.setRange(n * 0.1, n * 0.7)
        Y.setRange(-0.9, 1.2)
        s.replace(self.pts(n, 5))
        out.append(("range", self.screen(v)))
        g = QLinearGradient(0, 0, W, 0)
        for at, col in ((0, "#00ff00"), (0.35, "#ffff00"), (0.7, "#ff00ff"), (1, "#ff0000")):
            g.setColorAt(at, QColor(col))
        s.setPen(QPen(g, 2))
        for a in (X, Y):
            a.setGridLineColor(QColor("#777777"))
            a.setLabelsColor(QColor("#ffffcc"))
        v.chart().setBackgroundBrush(QColor("#333333"))
        s.replace(self.pts(n, 6))
        out.append(("colours", self.screen(v)))
        v.close()
        v.deleteLater()
        self.events()
        return out


def child():
    b = Bench()
    table = setting_table()
    plat = os.environ.get("QT_QPA_PLATFORM", "")
    print("platform %s, %dx%d, µs per frame (median of %d rounds)" % (plat, W, H, ROUNDS))
    for n in SIZES:
        ref = b.pictures(n, table[0][1])
        diffs = {}
        for name, apply in table:
            pics = b.pictures(n, apply)
            diffs[name] = " ".join(
                "%s:%d" % (step, int(np.any(img != r, axis=2).sum()) if img.shape == r.shape else -1)
                for (step, img), (_, r) in zip(pics, ref))
        split = {}
        for rnd in range(ROUNDS):
            for name, fn in b.splits(n):
                split.setdefault(name, []).append(fn)
        res, paints = {}, {}
        for rnd in range(ROUNDS):
            for name, apply in table:
                for auto in (False, True):
                    for path in ("natural", "repaint"):
                        v, s, X, Y = b.chart(n, apply)
                        us, per = b.time_us(b.frame_fn(v, s, X, Y, n, auto, path))
                        res.setdefault((name, auto, path), []).append(us)
                        paints[(name, path)] = per
                        v.close()
                        v.deleteLater()
                        b.events()
        print("\n%d points" % n)
        for name, v in split.items():
            print("%-50s %9.0f µs" % (name, statistics.median(v)))
        print("%-38s %9s %9s %9s %9s %5s %5s  %s" % ("setting", "held nat", "held rep", "auto nat", "auto rep",
                                                     "p/f n", "p/f r", "pixels differing from baseline"))
        for name, _ in table:
            row = [statistics.median(res[(name, a, p)]) for a in (False, True) for p in ("natural", "repaint")]
            print("%-38s %9.0f %9.0f %9.0f %9.0f %5.2f %5.2f  %s" % (
                (name,) + tuple(row) + (paints[(name, "natural")], paints[(name, "repaint")], diffs[name])))
        sys.stdout.flush()


def main():
    if os.environ.get("QT_CHART_PAINT_CHILD"):
        child()
        return
    plats = ["offscreen"] + (["xcb"] if os.environ.get("DISPLAY") else [])
    for p in plats:
        env = dict(os.environ, QT_QPA_PLATFORM=p, QT_CHART_PAINT_CHILD="1")
        r = subprocess.run([sys.executable, __file__], env=env, capture_output=True, text=True)
        sys.stdout.write(r.stdout)
        if r.returncode:
            sys.stdout.write(r.stderr[-3000:])
        print()


if __name__ == "__main__":
    main()
