"""The Qt fast displays: one update plus one repaint (grab) of each display,
against the literal path of the same algorithm in Python (per-sample
drawLine, per-point lineTo, lists of QPointF) and against pyqtgraph doing the
same job, in one offscreen process.  pyqtgraph is a reference only here.

  mesh      QvMeshFast, 1,024 samples, 300 x 200   vs literal and a scrolling ImageItem (same 256 colours)
  mesh dense QvMeshFast 400 x 300 (260 rows), a 4096-point spectrum at 44.1 kHz (2,049 bins, 464 in
            0 ... 5000 Hz)                         vs literal; and the column alone (setValue2D, no repaint)
  waterfall QvWaterFallFast, 512 points, 81 slots  vs literal and 81 curves, one setData
            reset (81 slots of 512 points)         vs literal
  curves    QvArrayX, 1,024 points, 600 x 300      vs literal and 80 filled curves recycled and shifted

Run: QT_QPA_PLATFORM=offscreen xvfb-run -a /usr/bin/python3 bench/bench_qt_fast.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import statistics
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from PyQt5.QtCore import QPointF, QRect  # noqa: E402
from PyQt5.QtGui import QBrush, QColor, QLinearGradient, QPainter, QPainterPath, QPen, QPixmap  # noqa: E402
from PyQt5.QtWidgets import QApplication, QLabel, QWidget  # noqa: E402

import vexa.vexaQTControlls as qv  # noqa: E402

FRAMES = 41
TARGETS = {
    ("mesh", "literal"): 10,
    ("mesh", "pyqtgraph"): 2,
    ("waterfall", "literal"): 1.3,
    ("waterfall", "pyqtgraph"): 1.5,
    ("waterfall reset", "literal"): 2,
    ("curves", "pyqtgraph"): 1.2,
}


def timed(step, frames=FRAMES):
    """Median ms of step(k) over the frames after a first warm-up call."""
    step(0)
    out = []
    for k in range(1, frames):
        t0 = time.perf_counter()
        step(k)
        out.append(time.perf_counter() - t0)
    return statistics.median(out) * 1e3


def smooth(p):
    p.setRenderHints(QPainter.Antialiasing | QPainter.SmoothPixmapTransform)
    return p


# ------------------------------------------------------------ literal paths


class LiteralMesh:
    """The colour map as the plain algorithm paints it: one painter kept on
    the canvas, three drawLine per sample."""

    def __init__(self, win, x0, y0, w, h):
        self.ax = QLabel(win)
        self.ax.setGeometry(x0, y0, w, h)
        self.mColor = qv.gradientColor((0, 255, 255), (255, 0, 0))
        self.canvas = QPixmap(w, h)
        self.canvas.fill(QColor(0, 0, 0, 0))
        self.pt = smooth(QPainter(self.canvas))
        self.ww, self.hh = w - 40, h - 40
        self.xlow, self.xhigh, self.ylow, self.yhigh = 0, 5000, 0, 1
        self.pt.setBrush(QBrush(QColor("#003355")))
        self.pt.drawRoundedRect(0, 0, w, h, 10, 10)
        self.pt.setPen(QPen(QColor("#ffffff"), 1))
        self.pt.drawRect(18, 16, self.ww + 10, self.hh + 8)
        self.pix1 = self.canvas.copy(21, 18, self.ww + 10, self.hh + 8)

    def setValue2D(self, t, x):
        """Each sample fills its row up to the next position's row (pen 2
        wide, the later sample wins), clipped to the band; then each row on
        which positions lie takes the largest of their values."""
        pt, ww, hh = self.pt, self.ww, self.hh
        pt.drawPixmap(QRect(18, 18, ww + 10, hh + 8), self.pix1)
        n = len(x)
        dy = hh / (self.xhigh - self.xlow)
        ky = 255 / (self.yhigh - self.ylow)
        xp = 14 + ww + 10
        base = 20 + hh

        def row(p):
            return min(max(base - int((p - self.xlow) * dy), 20), base)

        def colour(v):
            return self.mColor[min(max(int((v - self.ylow) * ky), 0), 255)]

        peak = {}
        for i in range(n - 1):
            if self.xlow <= t[i] <= self.xhigh:
                ra, rb = row(t[i]), row(t[i + 1])
                pt.setPen(QPen(colour(x[i]), 2))
                top = max(min(ra, rb), 21)
                for o in range(3):
                    pt.drawLine(xp + o, top, xp + o, max(ra, rb))
                peak[ra] = max(peak.get(ra, x[i]), x[i])
        for r, v in peak.items():
            pt.fillRect(xp - 1, r, 4, 1, colour(v))
        self.pix1 = self.canvas.copy(21, 18, ww + 10, hh + 8)
        self.ax.setPixmap(self.canvas)
        self.ax.setScaledContents(True)


class LiteralArray:
    """The curve array as the plain algorithm paints it: per-point lineTo."""

    def __init__(self, win, x0, y0, w, h):
        self.ax = QLabel(win)
        self.ax.setGeometry(x0, y0, w, h)
        self.w, self.h, self.dx, self.dy = w, h, 1, 3
        self.canvas = QPixmap(w, h)
        self.canvas.fill(QColor(0, 0, 0, 0))
        self.pt = smooth(QPainter(self.canvas))
        self.pt.setBrush(QBrush(QColor("#003355")))
        self.pt.drawRoundedRect(0, 0, w, h, 10, 10)

    def setValue2D(self, t, x):
        pt, W, H, h = self.pt, self.w, self.h, self.h
        pt.drawPixmap(QRect(5 + self.dx, -self.dy, W - 5, H), self.canvas.copy(5, 0, W - 5, H))
        kx, ky = W / 10000, (H / 4) / 0.4
        pt.setPen(QPen(QColor("#ffffff"), 1))
        path = QPainterPath()
        path.moveTo(5, h - 8)
        for i in range(len(x)):
            path.lineTo(5 + kx * t[i], (h - 8) - ky * x[i])
        path.lineTo(5 + kx * t[len(x) - 1], h - 8)
        path.lineTo(5, h - 8)
        pt.drawPath(path)
        self.ax.setPixmap(self.canvas)
        self.ax.setScaledContents(True)


def literal_waterfall(wf, t, x):
    if wf.kkk > wf.M:
        wf.kkk = 0
    sx, sy = wf.kkk * wf.dx, wf.kkk * wf.dy
    wf.arrayLine[wf.kkk].replace([QPointF(t[i] + sx, wf.fy * x[i] + sy) for i in range(len(x))])
    wf.kkk += 1


def literal_reset(wf):
    wf.fy, wf.kkk = 1, 0
    for k in range(wf.M + 1):
        wf.arrayLine[k].replace([QPointF(k * wf.dx, k * wf.dy) for _ in range(wf.N)])


# ------------------------------------------------------------ pyqtgraph


def pg_mesh(pg, win, x0, y0, w, h, n):
    """A scrolling ImageItem: one column per update, the same 256 colours."""
    gw = pg.GraphicsLayoutWidget(win)
    gw.setGeometry(x0, y0, w, h)
    vb = gw.addViewBox()
    vb.setMenuEnabled(False)
    img = pg.ImageItem()
    vb.addItem(img)
    cols = (w - 40 + 10) // 3
    data = np.zeros((cols, n))
    lut = np.array([[i, 255 - i, 255 - i] for i in range(256)], dtype=np.ubyte)
    img.setLookupTable(lut)

    def step(t, x):
        data[:-1] = data[1:]
        data[-1] = x
        img.setImage(data, autoLevels=False, levels=(0, 1))
        gw.grab()

    return gw, step


def plot_widget(pg, win, x0, y0, w, h):
    pw = pg.PlotWidget(win)
    pw.setGeometry(x0, y0, w, h)
    pw.setXRange(0, 10000, padding=0)
    pw.setYRange(0, 1.6, padding=0)
    return pw


def pg_waterfall(pg, win, x0, y0, w, h, slots):
    """81 curves; each update one setData on the ring's slot."""
    pw = plot_widget(pg, win, x0, y0, w, h)
    curves = [pw.plot(pen=pg.mkPen("g", width=2)) for _ in range(slots)]
    state = {"k": 0}

    def step(t, x):
        k = state["k"] % slots
        curves[k].setData(t + 25 * k, x + 0.016 * k)
        state["k"] += 1
        pw.grab()

    return pw, step


def pg_curves(pg, win, x0, y0, w, h, count):
    """80 filled curves: the oldest is recycled for the new curve, the others shifted."""
    pw = plot_widget(pg, win, x0, y0, w, h)
    items = []
    for _ in range(count):
        c = pg.PlotCurveItem(pen=pg.mkPen("w"), fillLevel=0, brush=pg.mkBrush("#003355"))
        pw.addItem(c)
        items.append(c)
    dxs, dys = 10000 / w, 0.4 * 4 / h * 3

    def step(t, x):
        c = items.pop()
        c.setData(t, x)
        items.insert(0, c)
        for age, it in enumerate(items):
            it.setPos(age * dxs, age * dys)
            it.setZValue(-age)
        pw.grab()

    return pw, step


# ------------------------------------------------------------ run


def row(name, ours, refs):
    cells = []
    for ref_name, tr in refs:
        ratio = tr / ours
        target = TARGETS.get((name, ref_name))
        note = "" if target is None else " (target %gx: %s)" % (target, "met" if ratio >= target else "NOT met")
        cells.append("%s %.3f ms -> %.2fx%s" % (ref_name, tr, ratio, note))
    print("%-16s native %.3f ms | %s" % (name, ours, " | ".join(cells)))


def main():
    app = QApplication.instance() or QApplication([])
    win = QWidget()
    win.resize(1900, 1000)
    rng = np.random.default_rng(0)
    spectra = [(np.linspace(0, 5000, 1024), rng.random(1024)) for _ in range(FRAMES)]
    curves512 = [(np.linspace(0, 10000, 512), rng.random(512) * 0.4) for _ in range(FRAMES)]
    curves1024 = [(np.linspace(0, 10000, 1024), rng.random(1024) * 0.4) for _ in range(FRAMES)]
    try:
        import pyqtgraph as pg
    except ImportError:
        pg = None

    mesh = qv.QvMeshFast(win, 0, 0, 300, 200)
    lmesh = LiteralMesh(win, 310, 0, 300, 200)
    dense = qv.QvMeshFast(win, 0, 0, 400, 300)
    ldense = LiteralMesh(win, 410, 0, 400, 300)
    f = np.fft.rfftfreq(4096, 1 / 44100)
    tones = [np.abs(np.fft.rfft(np.sin(2 * np.pi * (500 + 100 * k) * np.arange(4096) / 44100))) / 2048
             for k in range(FRAMES)]
    wf = qv.QvWaterFallFast(win, 0, 210, 600, 300)
    lwf = qv.QvWaterFallFast(win, 610, 210, 600, 300)
    from PyQt5.QtWidgets import QGraphicsItem

    for it in lwf.lineItems:  # the literal chart: no cached series items
        it.setCacheMode(QGraphicsItem.NoCache)
    arr = qv.QvArrayX(win, 0, 520, 600, 300)
    larr = LiteralArray(win, 610, 520, 600, 300)
    if pg is not None:
        pgm, pg_mesh_step = pg_mesh(pg, win, 620, 0, 300, 200, 1024)
        pgw, pg_wf_step = pg_waterfall(pg, win, 1220, 210, 600, 300, 81)
        pga, pg_arr_step = pg_curves(pg, win, 1220, 520, 600, 300, 80)
    win.show()
    app.processEvents()

    def ours_mesh(k):
        mesh.setValue2D(*spectra[k])
        mesh.ax.grab()

    def lit_mesh(k):
        lmesh.setValue2D(*spectra[k])
        lmesh.ax.grab()

    def ours_dense(k):
        dense.setValue2D(f, tones[k])
        dense.ax.grab()

    def lit_dense(k):
        ldense.setValue2D(f, tones[k])
        ldense.ax.grab()

    def ours_wf(k):
        wf.setValue2D(*curves512[k % FRAMES])
        wf.cv.grab()

    def lit_wf(k):
        literal_waterfall(lwf, *curves512[k % FRAMES])
        lwf.cv.grab()

    def ours_arr(k):
        arr.setValue2D(*curves1024[k])
        arr.ax.grab()

    def lit_arr(k):
        larr.setValue2D(*curves1024[k])
        larr.ax.grab()

    print("Qt fast displays: update + one repaint (grab), median of %d frames" % (FRAMES - 1))
    pgref = lambda step, data: [("pyqtgraph", timed(lambda k: step(*data[k % len(data)])))] if pg is not None else []  # noqa
    row("mesh", timed(ours_mesh), [("literal", timed(lit_mesh))] + pgref(pg_mesh_step, spectra))
    row("mesh dense", timed(ours_dense), [("literal", timed(lit_dense))])
    print("%-16s native %.3f ms (the column alone: setValue2D, no repaint)"
          % ("mesh dense col", timed(lambda k: dense.setValue2D(f, tones[k % FRAMES]), 201)))
    # fill the rings first so both sides replace full series
    row("waterfall", timed(ours_wf, 200), [("literal", timed(lit_wf, 200))] + pgref(pg_wf_step, curves512))
    row("waterfall reset", timed(lambda k: wf.reSet(), 11), [("literal", timed(lambda k: literal_reset(lwf), 11))])
    row("curves", timed(ours_arr), [("literal", timed(lit_arr))] + pgref(pg_arr_step, curves1024))


if __name__ == "__main__":
    main()
