"""QvWaterFallFast, QvMeshFast and QvArrayX: the ring of series, the painted
colour map and curve stack (checked pixel for pixel against a plain QPainter
rendering of the same drawing), the fields, buttons, resize and calls from a
worker."""
import numpy as np
import pytest
from PyQt5.QtCore import QPointF, QRect, Qt
from PyQt5.QtGui import QColor, QImage, QPainter, QPainterPath, QPen
from PyQt5.QtTest import QTest

from .conftest import click, geom, pos


def pts(series):
    return [(p.x(), p.y()) for p in series.pointsVector()]


def rgb(img, x, y):
    return QColor(img.pixel(x, y)).getRgb()[:3]


def image(pm):
    return pm.toImage().convertToFormat(QImage.Format_ARGB32_Premultiplied)


def type_into(field, text):
    """Replaces the field's text by real key presses and finishes with Return."""
    field.setFocus()
    field.selectAll()
    QTest.keyClick(field, Qt.Key_Delete)
    QTest.keyClicks(field, text)
    QTest.keyClick(field, Qt.Key_Return)


def smooth(p):
    p.setRenderHints(QPainter.Antialiasing | QPainter.SmoothPixmapTransform)
    return p


# ---------------------------------------------------------------- waterfall


def test_waterfall_defaults_ring_and_gradient(qv, qwin):
    wf = qv.QvWaterFallFast(qwin, 10, 20, 300, 201)
    assert (wf.X.min(), wf.X.max(), wf.Y.min(), wf.Y.max()) == (0, 10000, 0, 1.6)
    assert (wf.dx, wf.dy) == pytest.approx((25, 0.016))
    assert (wf.M, wf.N, wf.kkk, wf.fy) == (80, 512, 0, 1)
    assert len(wf.arrayLine) == 100 and wf.arrayLine[80].count() == 512
    assert pts(wf.arrayLine[80])[0] == pytest.approx((2000, 1.28)) and wf.arrayLine[81].count() == 0
    g = wf.arrayLine[37].pen().brush().gradient()
    assert [(s, c.name()) for s, c in g.stops()] == [(0, "#00ffff"), (0.5, "#ffff00"), (1, "#00ff00")]
    assert (g.start(), g.finalStop()) == (QPointF(0, 0), QPointF(0, 201)) and wf.arrayLine[37].pen().width() == 2
    assert [pos(b) for b in (wf.but1, wf.but2, wf.but3)] == [(274, 88), (274, 110), (274, 60)]
    assert [b.text() for b in (wf.but1, wf.but2, wf.but3)] == ["\u25b2", "\u25bc", "#"]
    wf.resize(2, 2)
    assert geom(wf.wdi) == (20, 40, 600, 402)
    assert [pos(b) for b in (wf.but1, wf.but2, wf.but3)] == [(584, 209), (584, 231), (584, 181)]
    assert g.finalStop() == QPointF(0, 201) and wf.ct.backgroundBrush().color().name() == "#003355"


def test_waterfall_slots_gain_and_reset(qv, qwin):
    wf = qv.QvWaterFallFast(qwin, 0, 0, 300, 200, M=2, xhigh=100, yhigh=1)  # steps 10, 1.6
    t = np.arange(4.0)
    for k in range(4):
        wf.setValue2D(t, np.full(4, k + 1.0))
    assert pts(wf.arrayLine[1]) == pytest.approx([(10 + i, 2 + 1.6) for i in range(4)])
    assert pts(wf.arrayLine[2]) == pytest.approx([(20 + i, 3 + 3.2) for i in range(4)])
    assert pts(wf.arrayLine[0]) == pytest.approx([(i, 4) for i in range(4)]) and wf.kkk == 1
    click(wf.but1)
    click(wf.but1)
    wf.setValue2D(t, np.ones((4, 2)))  # first column, slot 1
    assert wf.fy == pytest.approx(1.5625) and pts(wf.arrayLine[1])[0] == pytest.approx((10, 1.5625 + 1.6))
    click(wf.but2)
    assert wf.fy == pytest.approx(1.25)
    wf.setValue2DX(0.5, np.zeros(6))
    assert pts(wf.arrayLine[2])[-1] == pytest.approx((2.5 + 20, 3.2)) and wf.N == 6
    click(wf.but3)
    assert (wf.fy, wf.kkk) == (1, 0)
    for k in range(3):
        assert pts(wf.arrayLine[k]) == pytest.approx([(10 * k, 1.6 * k)] * 6)
    assert wf.arrayLine[3].count() == 0


def test_waterfall_limits_and_bad_input(qv, qwin):
    wf = qv.QvWaterFallFast(qwin, 0, 0, 300, 200, M=100)
    assert wf.M == 98 and wf.arrayLine[98].count() == 512 and wf.arrayLine[99].count() == 0
    wf.setXlim(5, 5)
    wf.setYlim(-1, 2)
    assert (wf.X.min(), wf.X.max(), wf.Y.min(), wf.Y.max()) == (0, 10000, -1, 2) and wf.t1 == 5
    before = pts(wf.arrayLine[0])
    with pytest.raises(TypeError, match=r"^QvWaterFallFast\.setValue2D: x must be an array"):
        wf.setValue2D(np.arange(3.0), 0)
    with pytest.raises(IndexError):
        wf.setValue2D(np.arange(2.0), np.ones(3))
    assert wf.N == 512 and pts(wf.arrayLine[0]) == before and wf.kkk == 0  # refused before anything is stored
    wf.setValue2D(np.arange(3.0), [1.0, 2.0, 3.0])  # a list, as numpy takes it
    assert pts(wf.arrayLine[0]) == [(0.0, 1.0), (1.0, 2.0), (2.0, 3.0)]
    with pytest.raises(ZeroDivisionError):
        qv.QvWaterFallFast(qwin, 0, 0, 300, 200, M=0)
    with pytest.raises(TypeError):
        qv.QvWaterFallFast(qwin, 0, 0, 300, 200, M=80.0)


def line_pixels(wf):
    """Pixels of the chart in the lines' colours (cyan, yellow, green and
    their blends), not the grey of labels."""
    px = pixels(wf.cv.grab().toImage())
    r, g, b = px[..., 2], px[..., 1], px[..., 0]
    return (g > 150) & (np.minimum(r, b) < 120)


def test_waterfall_slots_without_a_curve_draw_nothing(qv, qwin, qapp):
    wf = qv.QvWaterFallFast(qwin, 0, 0, 400, 250, M=20, yhigh=0.05)
    ref = qv.QvWaterFallFast(qwin, 0, 260, 400, 250, M=20, yhigh=0.05)
    for s in ref.arrayLine:
        s.clear()  # no points: a series that draws nothing
    qapp.processEvents()
    assert not line_pixels(wf).any()
    t = np.linspace(0, 10000, 200)
    x = 0.05 + 0.03 * np.sin(t / 700)
    for w in (wf, ref):
        w.setValue2D(t, x)
    qapp.processEvents()
    mine = line_pixels(wf)
    assert mine.any() and np.array_equal(mine, line_pixels(ref))
    assert wf.arrayLine[5].count() == 512  # the collapsed slots keep their points
    for _ in range(21):
        wf.setValue2D(t, x)
    qapp.processEvents()
    rows = np.nonzero(line_pixels(wf).any(axis=1))[0]
    assert rows.max() - rows.min() > 100  # all slots hold a curve: the ring rises
    wf.reSet()
    qapp.processEvents()
    assert not line_pixels(wf).any()


def pixels(img):
    img = img.convertToFormat(QImage.Format_ARGB32)
    b = img.bits()
    b.setsize(img.byteCount())
    return np.frombuffer(b, np.uint8).reshape(img.height(), img.bytesPerLine() // 4, 4).astype(int)


def test_waterfall_cached_lines_draw_as_uncached(qv, qwin, qapp):
    """The cached series items show what uncached ones show: through ring
    wraps, limits, gain, reset and resize (blending may round by one level)."""
    from PyQt5.QtWidgets import QGraphicsItem

    a = qv.QvWaterFallFast(qwin, 0, 0, 400, 250, M=20)
    b = qv.QvWaterFallFast(qwin, 0, 260, 400, 250, M=20)
    assert len(a.lineItems) == 100 and a.lineItems[0].cacheMode() == QGraphicsItem.DeviceCoordinateCache
    for it in b.lineItems:
        it.setCacheMode(QGraphicsItem.NoCache)
    qapp.processEvents()
    rng = np.random.default_rng(3)
    t = np.linspace(0, 10000, 300)

    def same():
        d = np.abs(pixels(a.cv.grab().toImage()) - pixels(b.cv.grab().toImage()))
        return d.max() <= 1

    steps = [lambda w: w.setYlim(0, 2.5), lambda w: w.upDown(), lambda w: w.reSet(), lambda w: w.resize(1.5, 1.2)]
    for k in range(50):
        x = rng.random(300) * 0.4
        a.setValue2D(t, x)
        b.setValue2D(t, x)
        if k % 10 == 9:
            steps[k // 10 % 4](a)
            steps[k // 10 % 4](b)
            qapp.processEvents()
        if k % 5 == 4 or k > 18:
            assert same(), k


# ---------------------------------------------------------------- colour map


def argb(img):
    """The premultiplied pixels as a writable (rows, columns) uint32 array."""
    b = img.constBits()
    b.setsize(img.byteCount())
    return np.frombuffer(b, np.uint32).reshape(img.height(), img.bytesPerLine() // 4)[:, :img.width()].copy()


def mesh_reference(m, t, x):
    """The canvas after setValue2D(t, x), from the shifted canvas and a column
    computed in numpy: each row on which positions lie shows the largest of
    their values; another row shows the sample drawn last whose run (its own
    row up to the next position's row, and one row above) covers it; all
    within the band of rows 20 ... 20 + hh."""
    ref = m.canvas.copy()
    p = smooth(QPainter(ref))
    ww, hh = m.ww, m.hh
    p.drawPixmap(QRect(18, 18, ww + 10, hh + 8), m.pix1)
    p.end()
    img = image(ref)
    if len(x) < 2:
        return img
    t, x = np.asarray(t, float), np.asarray(x, float)
    base, dy, ky = 20 + hh, hh / (m.xhigh - m.xlow), 255 / (m.yhigh - m.ylow)
    with np.errstate(invalid="ignore"):
        rows = base - np.trunc((t[:len(x)] - m.xlow) * dy)  # canvas rows of the positions
        drawn = np.flatnonzero((m.xlow <= t[:len(x) - 1]) & (t[:len(x) - 1] <= m.xhigh) & np.isfinite(rows[:-1]))
    nxt = np.where(np.isfinite(rows[1:]), np.clip(rows[1:], 20, base), rows[:-1])
    column = np.full(base + 1, -2.0)  # -2: untouched, NaN: a gap, else the value shown
    for i in drawn:  # the runs, the later sample wins
        lo, hi = min(rows[i], nxt[i]), max(rows[i], nxt[i])
        column[int(max(lo - 1, 20)):int(hi) + 1] = x[i]
    peak = np.full(base + 1, np.nan)
    np.fmax.at(peak, rows[drawn].astype(int), x[drawn])  # NaN only where all are NaN
    column[rows[drawn].astype(int)] = peak[rows[drawn].astype(int)]
    a = argb(img)
    table = [QColor(c).rgba() for c in m.mColor]
    gap = QColor(m.cb).rgba()
    for r in np.flatnonzero(column != -2):
        v = column[r]
        a[r, ww + 23:ww + 27] = gap if np.isnan(v) else table[int(np.clip(np.trunc((v - m.ylow) * ky), 0, 255))]
    a = np.ascontiguousarray(a)
    return QImage(a.data, a.shape[1], a.shape[0], 4 * a.shape[1], QImage.Format_ARGB32_Premultiplied).copy()


def spectrum(n, rate, tones):
    """Bin frequencies and magnitudes of n samples of full-scale tones."""
    k = np.arange(n)
    s = sum(np.sin(2 * np.pi * f * k / rate) for f in tones)
    return np.fft.rfftfreq(n, 1 / rate), np.abs(np.fft.rfft(s)) / (n / 2)


RNG = np.random.default_rng(79)
# (width, height, xlow, xhigh, t, x): bins outnumbering rows, fewer bins than
# rows, positions on and beyond both limits, unsorted positions, gaps.
MESH_CASES = {
    "4096-point FFT, 464 bins on 260 rows": (400, 300, 0, 5000) + spectrum(4096, 44100, [1000]),
    "1 Hz bins on 1000-2000": (300, 200, 1000, 2000) + spectrum(44100, 44100, [1500]),
    "dense sweep, tall": (300, 537, 0, 5000, np.linspace(0, 5000, 3000), RNG.random(3000)),
    "fewer bins than rows": (300, 200, 0, 5000, np.linspace(0, 5000, 64), np.linspace(-0.2, 1.3, 64)),
    "beyond both limits": (300, 200, 1000, 2000, np.linspace(900, 2100, 500), RNG.random(500)),
    "unsorted, with gaps": (300, 120, 0, 5000, RNG.random(400) * 6000 - 500,
                            np.where(RNG.random(400) < 0.2, np.nan, RNG.random(400) * 1.4 - 0.2)),
    "above the area": (300, 200, 0, 5000, np.array([4000, 9000, 100, 100, 2500, 2400]),
                       np.array([0.5, 0.1, 0.9, 0.3, 0.7, 0.0])),
    "zero-length run": (300, 200, 0, 5000, np.array([2500.0, 2500.0, 0.0]), np.array([0.25, 0.75, 0.1])),
}


@pytest.mark.parametrize("case", sorted(MESH_CASES))
def test_mesh_column_is_the_per_row_maximum(qv, qwin, case):
    w, h, lo, hi, t, x = MESH_CASES[case]
    m = qv.QvMeshFast(qwin, 0, 0, w, h, xlow=lo, xhigh=hi)
    m.setValue2D(np.linspace(lo, hi, 64), np.linspace(0, 1, 64))  # something to shift
    for _ in range(2):  # each new column
        ref = mesh_reference(m, t, x)
        m.setValue2D(t, x)
        got = image(m.canvas)
        assert got == ref, "%d pixels differ" % np.count_nonzero(argb(got) != argb(ref))
        inner = np.s_[16:h - 16, 16:w - 16]  # the label shows it (its corners show the label's own background)
        assert np.array_equal(argb(image(m.ax.grab()))[inner], argb(ref)[inner])


@pytest.mark.parametrize("rate, n, lo, hi, tone", [(44100, 4096, 0, 5000, 1000), (44100, 44100, 1000, 2000, 1500)])
def test_mesh_keeps_a_full_scale_tone_among_more_bins_than_rows(qv, qwin, rate, n, lo, hi, tone):
    m = qv.QvMeshFast(qwin, 0, 0, 400, 300, xlow=lo, xhigh=hi)
    m.setValue2D(*spectrum(n, rate, [tone]))
    col = [rgb(image(m.canvas), m.ww + 24, r) for r in range(20, 21 + m.hh)]
    warm = [20 + i for i, c in enumerate(col) if c[0] >= 200]  # a bin off the tone shows it at 98 %
    assert warm == [20 + m.hh - int((tone - lo) * m.hh / (hi - lo))]


def test_mesh_colours_rows_and_shift(qv, qwin):
    m = qv.QvMeshFast(qwin, 10, 20, 300, 200)
    assert (m.ww, m.hh) == (260, 160)
    assert [f.text() for f in (m.t1, m.t2, m.t3, m.t4)] == ["0.00", "5000.00", "0.0000", "1.0000"]
    levels = [0, 50, 128, 200, 255]
    t = np.array([500.0, 1000, 1500, 2000, 2500, 3000])
    m.setValue2D(t, np.array([(k + 0.5) / 255 for k in levels] + [0.0]))
    img = image(m.ax.pixmap())
    xc = m.ww + 24
    for i, k in enumerate(levels):
        row = 20 + 160 - int(t[i] * 160 / 5000) - 8
        assert all(rgb(img, xc + o, row) == (k, 255 - k, 255 - k) for o in (-1, 0, 1, 2))
    bg = rgb(img, xc + 3, 150)
    assert bg == (0, 0x33, 0x55) and rgb(img, 5, 5) == bg
    m.setValue2D(np.array([2500.0, 2600.0]), np.array([1.0, 0.0]))
    img = image(m.ax.pixmap())
    assert rgb(img, xc - 3, 140) == (50, 205, 205)  # the old column, 3 px left
    assert rgb(img, xc, 100) == (255, 0, 0) and rgb(img, xc, 96) == (255, 0, 0)
    assert rgb(img, xc, 101) == bg and rgb(img, xc, 95) == bg
    assert QColor.fromRgba(image(m.canvas).pixel(0, 0)).alpha() == 0  # corner outside the rounded background


MESH_T = np.array([500.0, 1000, 1500, 2000, 2500, 3000])


@pytest.mark.parametrize("x", [
    np.array([np.nan, np.inf, -np.inf, 0.5, 0.0, 0.0]),  # a dB spectrum's silent bin
    np.ma.masked_array([9.0, np.inf, -np.inf, 0.5, 0.0, 0.0], mask=[1, 0, 0, 0, 0, 0]),
    [None, float("inf"), float("-inf"), 0.5, 0.0, 0.0],
], ids=["NaN", "masked", "None"])
def test_mesh_gaps_and_infinities_show_the_background(qv, qwin, x):
    m = qv.QvMeshFast(qwin, 10, 20, 300, 200)
    m.setValue2D(np.linspace(0, 5000, 64), np.linspace(0, 1, 64))  # a column to paint over
    m.setValue2D(MESH_T, x)
    img, xc = image(m.ax.pixmap()), m.ww + 24
    at = [rgb(img, xc, 20 + 160 - int(t * 160 / 5000) - 8) for t in MESH_T[:4]]
    assert at == [(0, 0x33, 0x55)] * 3 + [(127, 128, 128)]  # a non-finite value is a gap, as a masked one


def test_mesh_bad_values_paint_nothing(qv, qwin):
    m = qv.QvMeshFast(qwin, 0, 0, 300, 200)
    m.setValue2D(np.linspace(0, 5000, 64), np.linspace(0, 1, 64))
    shifted = mesh_reference(m, [], [])  # a column of no rows shifts and paints nothing
    m.setValue2D(np.array([np.inf, np.nan, 2000.0]), np.array([0.5, 0.5, 0.5]))
    assert image(m.canvas) == shifted
    t = np.array([1000.0, np.inf, 2000.0])  # 1000 shows on its row alone
    ref = mesh_reference(m, t, np.array([0.5, 0.5, 0.5]))
    m.setValue2D(t, np.array([0.5, 0.5, 0.5]))
    assert image(m.canvas) == ref
    for bad in (np.array([0.5, 0.5 + 1j]), ["0.5", "0.5"]):
        with pytest.raises(TypeError, match=r"^QvMeshFast\.setValue2D: x must be an array of"):
            m.setValue2D(np.array([1000.0, 2000.0]), bad)
    m.setValue2D(np.array([-5.0, 1000.0]), np.array([np.nan, 0.5]))  # out of band: skipped
    with pytest.raises(TypeError, match=r"^QvMeshFast\.setValue2D: x must be an array"):
        m.setValue2D(np.arange(3.0), 0)
    m.setValue2D(np.arange(3.0), [1.0, 2.0, 3.0])  # a list, as numpy takes it
    with pytest.raises(IndexError):
        m.setValue2D(np.array([1000.0]), np.array([0.5, 0.5]))
    m.xhigh = m.xlow
    with pytest.raises(ZeroDivisionError):
        m.setValue2D(np.arange(3.0), np.ones(3))


def test_mesh_fields_button_and_resize(qv, qwin):
    m = qv.QvMeshFast(qwin, 10, 20, 300, 200)
    type_into(m.t3, "abc")
    type_into(m.t4, "0")  # would equal ylow
    type_into(m.t1, "nan")
    assert (m.ylow, m.yhigh, m.xlow) == (0, 1, 0) and m.t3.text() == "abc" and m.t4.text() == "0"
    type_into(m.t3, "0.5")
    type_into(m.t2, "4e3")
    assert (m.ylow, m.xhigh) == (0.5, 4000.0)
    empty = image(m.canvas)
    m.setValue2D(np.linspace(0, 4000, 50), np.ones(50))
    assert image(m.canvas) != empty
    click(m.but)
    after = image(m.canvas)
    # the plot area is empty again; only the outline of the rounded background took the last pen
    assert after.copy(18, 16, m.ww + 11, m.hh + 9) == empty.copy(18, 16, m.ww + 11, m.hh + 9)
    m.resize(2, 2)
    assert geom(m.ax) == (20, 40, 600, 400) and geom(m.t1) == (540, 66, 60, 20) and geom(m.but) == (540, 166, 60, 20)
    assert (m.ww, m.hh) == (260, 160) and m.but.text() == "图象重置"


# ---------------------------------------------------------------- curve array


def arrayx_background(a, outline=None, over=False):
    """The background as the plain drawing paints it, on a new pixmap or over
    the picture; the outline takes the pen set last."""
    pm = a.canvas.copy()
    if not over:
        pm.fill(Qt.transparent)
    p = smooth(QPainter(pm))
    p.setBrush(QColor(a.cb))
    p.setPen(outline or QPen())
    p.drawRoundedRect(0, 0, a.w, a.h, 10, 10)
    p.setPen(QPen(QColor(a.cf), 1))
    for i in range(int(a.h / a.dy) if a.dy > 0 else 0):
        y = a.h - 8 - i * a.dy
        p.drawLine(5 + i * a.dx, y, a.w, y)
    p.end()
    return image(pm)


def arrayx_reference(a, t, x):
    """A curve drawn point by point with lineTo and filled by the painter, on a copy of the canvas."""
    ref = a.canvas.copy()
    p = smooth(QPainter(ref))
    p.setBrush(QColor(a.cb))
    W, H = a.w, a.h
    p.drawPixmap(QRect(5 + a.dx, -a.dy, W - 5, H), a.canvas.copy(5, 0, W - 5, H))
    kx, ky, b = (W - 5) / (a.xhigh - a.xlow), (H / 4) / (a.yhigh - a.ylow), a.h - 8  # the span: margin to edge
    p.setPen(QPen(QColor(a.cf), 1))
    path = QPainterPath()
    path.moveTo(5, b)
    for i in range(len(x)):
        path.lineTo(5 + kx * t[i], b - ky * x[i])
    path.lineTo(5 + kx * t[len(x) - 1], b)
    path.lineTo(5, b)
    p.drawPath(path)
    p.end()
    return image(ref)


def test_arrayx_background_curves_and_shift(qv, qwin):
    a = qv.QvArrayX(qwin, 10, 20, 300, 150)
    assert image(a.canvas) == arrayx_background(a)
    img = image(a.canvas)
    assert rgb(img, 150, 142) != (0, 0x33, 0x55) and rgb(img, 150, 140) == (0, 0x33, 0x55)  # baseline 0 at y 142
    t = np.linspace(0, 10000, 1024)
    rng = np.random.default_rng(1)
    for x in (rng.random(1024) * 0.4, rng.random((1024, 2)) - 0.1):
        ref = arrayx_reference(a, t, x[:, 0] if x.ndim == 2 else x)
        old = image(a.canvas)
        a.setValue2D(t, x)
        new = image(a.canvas)
        # the fill is aliased under the antialiased outline: edges may differ by a partial coverage
        assert np.abs(pixels(new) - pixels(ref)).max() <= 64 and a.N == 1024
        assert new.copy(6, 0, 280, 50) == old.copy(5, 3, 280, 50)  # shifted by (1, -3)
    with pytest.raises(TypeError):
        a.setValue2D(t, 0)
    with pytest.raises(IndexError):
        a.setValue2D(t[:10], np.ones(11))
    x = np.full(1024, 0.2)
    x[100:110] = np.nan  # left out of the outline, as a painter path leaves them out
    ref = arrayx_reference(a, t, x)
    a.setValue2D(t, x)
    assert np.abs(pixels(image(a.canvas)) - pixels(ref)).max() <= 64


def test_arrayx_time_span_ends_at_the_right_edge(qv, qwin):
    a = qv.QvArrayX(qwin, 0, 0, 300, 150, cst=0.0)
    t = np.linspace(0, a.xhigh, 1001)
    x = np.where(t >= 0.99 * a.xhigh, a.yhigh, 0.0)  # a peak in the last hundredth of the span
    a.setValue2D(t, x)
    img = image(a.canvas)
    ky = (a.h / 4) / (a.yhigh - a.ylow)
    top = int(round(a.h - 8 - ky * a.yhigh)) + 2
    # drawn within the picture's last columns, not beyond its right edge
    assert any(rgb(img, col, top) != rgb(img, col, top - 6) for col in range(a.w - 3, a.w))


def test_arrayx_colour_scheme_1(qv, qwin):
    a = qv.QvArrayX(qwin, 0, 0, 600, 300, cst=1.0)
    ky = 75 / 0.4
    x = np.concatenate([np.full(300, 150.5 / ky), np.full(300, -5.5 / ky)])  # rows 141 and 297
    a.setValue2D(np.linspace(0, 10000, 600), x)
    img = image(a.canvas)
    r, g, b = rgb(img, 150, 141)  # red above yhigh
    assert r > 200 and g < 40 and b < 40
    r, g, b = rgb(img, 450, 297)  # cyan below zero
    assert r < 15 and g > 200 and b > 200


def test_arrayx_edits_reset_and_resize(qv, qwin):
    a = qv.QvArrayX(qwin, 10, 20, 300, 150)
    assert [getattr(a, f"t{k}").text() for k in range(1, 8)] == ["x1=0", "x2=10000", "y1=0", "y2=0.4", "cst=0",
                                                               "dx=1", "dy=3"]
    type_into(a.t6, "dx=2")
    type_into(a.t5, "cst=1.5")  # no decimal point in a whole number
    type_into(a.t1, "5")
    type_into(a.t2, "x2=5")  # would equal xlow
    assert (a.dx, a.cst, a.xlow, a.xhigh) == (2, 0, 5.0, 10000) and a.t6.text() == "dx=2"
    type_into(a.t7, "dy=0")
    ref = arrayx_background(a, QPen(QColor(a.cf), 1), over=True)
    click(a.but)
    assert a.dy == 0 and image(a.canvas) == ref
    b = qv.QvArrayX(qwin, 10, 20, 300, 150, dy=0)
    assert image(b.canvas) == arrayx_background(b)
    b.resize(2, 2)
    assert geom(b.ax) == (20, 40, 600, 300) and geom(b.but) == (30, 50, 60, 20) and geom(b.t7) == (30, 225, 60, 20)
    c = qv.QvArrayX(qwin, 10, 20, 300, 150, dy=0)
    t, x = np.linspace(0, 10000, 100), np.linspace(0, 0.5, 100)
    b.setValue2D(t, x)
    c.setValue2D(t, x)
    assert image(b.canvas) == image(c.canvas) and b.ax.hasScaledContents()
    assert b.ax.grab().size().width() == 600


# ---------------------------------------------------------------- processes


def test_dropping_displays_and_exiting(snippet):
    rc, out, err = snippet("""
        import gc, numpy as np
        from PyQt5.QtWidgets import QApplication, QWidget
        import vexa.vexaQTControlls as qv
        app = QApplication([])
        w = QWidget(); w.show()
        m = qv.QvMeshFast(w, 0, 0, 300, 200); a = qv.QvArrayX(w, 0, 0, 300, 200)
        m.setValue2D(np.linspace(0, 5000, 100), np.linspace(0, 1, 100))
        a.setValue2D(np.linspace(0, 10000, 100), np.linspace(0, 1, 100))
        del m; gc.collect()
        keep = qv.QvArrayX(w, 0, 0, 300, 200)
        print("done")
    """)
    assert rc == 0 and "done" in out, err


def test_int_x_from_a_worker(snippet):
    rc, out, err = snippet("""
        import threading, numpy as np
        from PyQt5.QtWidgets import QApplication, QWidget
        from tests.helpers import qpump, wait_until
        import vexa.vexaQTControlls as qv
        app = QApplication([])
        w = QWidget(); w.show()
        m = qv.QvMeshFast(w, 0, 0, 300, 200); a = qv.QvArrayX(w, 0, 0, 300, 200)
        wf = qv.QvWaterFallFast(w, 0, 0, 300, 200)
        def feed():
            try:
                m.setValue2D(np.arange(3.0), 0)  # refused in the worker, before the hand-over
            except TypeError as e:
                print("worker:", e)
            for k in range(50):
                a.setValue2D(np.linspace(0, 10000, 64), np.ones(64))
                wf.setValue2D(np.arange(8.0), np.ones(8))
        th = threading.Thread(target=feed); th.start(); th.join(60)
        wait_until(lambda: wf.kkk >= 1 and a.N == 64, lambda: qpump(app, 20))
        print("fed", wf.kkk >= 1, a.N)  # the latest pending call is kept
    """)
    assert rc == 0, err
    assert "worker: QvMeshFast.setValue2D: x must be an array" in out and "fed True 64" in out


def test_pyqtgraph_is_not_imported(snippet):
    rc, out, err = snippet("""
        import os, sys, importlib
        import vexa
        d = os.path.dirname(vexa.__file__)
        for f in sorted(os.listdir(d)):
            if f.endswith(".so"):
                importlib.import_module("vexa." + f.split(".")[0])
        print("pyqtgraph" in sys.modules)
    """)
    assert rc == 0, err
    assert out.strip().endswith("False")


# ---------------------------------------------------------------- limits and shapes of the history displays


@pytest.mark.parametrize("a, b", [(1000, 2000), (-4, 4), (2500, 5000)])
def test_mesh_positions_run_from_xlow_to_xhigh(qv, qwin, a, b):
    """The column of positions t on the limits (a, b) is the column of t - a
    on (0, b - a), pixel for pixel: xlow lies on the bottom row."""
    k = np.arange(1, 64)
    x = (k % 7) / 7
    shifted = qv.QvMeshFast(qwin, 0, 0, 300, 200, xlow=a, xhigh=b)
    plain = qv.QvMeshFast(qwin, 0, 0, 300, 200, xlow=0, xhigh=b - a)
    empty = image(plain.canvas)
    for m, t in ((shifted, a + k * (b - a) / 64), (plain, k * (b - a) / 64)):
        m.setValue2D(t, x)
        m.setValue2D(t[::-1], x)
    assert image(shifted.canvas) == image(plain.canvas) != empty


def history_picture(d):
    """What a history display shows: the painted canvas, or the ring's points."""
    if hasattr(d, "arrayLine"):
        return [pts(s) for s in d.arrayLine[:3]], d.kkk
    return image(d.canvas)


HISTORY = {
    "QvMeshFast": lambda qv, w: qv.QvMeshFast(w, 0, 0, 300, 200),
    "QvArrayX": lambda qv, w: qv.QvArrayX(w, 0, 0, 300, 200),
    "QvWaterFallFast": lambda qv, w: qv.QvWaterFallFast(w, 0, 0, 300, 200, M=2),
}
T16, X16 = np.linspace(100, 4900, 16), np.linspace(0.05, 0.95, 16)
# (name, t, x, the exception and the start of its message)
HISTORY_REFUSALS = [
    ("x 3-D", T16, X16[:, None, None], ValueError, "x must be an array of one or two dimensions"),
    ("x without columns", T16, np.zeros((16, 0)), IndexError, "x must be an array with at least one column"),
    ("t shorter", T16[:1], X16, IndexError, r"t must hold at least as many values as x has rows \(16\), not 1"),
    ("t two columns", np.c_[T16, T16], X16, ValueError, "t must be an array of one dimension or one column"),
    ("t 3-D", T16[:, None, None], X16, ValueError, "t must be an array of one dimension or one column"),
]


@pytest.mark.parametrize("name", sorted(HISTORY))
def test_history_displays_refuse_shapes_they_do_not_draw_changing_nothing(qv, qwin, name):
    d = HISTORY[name](qv, qwin)
    d.setValue2D(T16, X16)
    for _, t, x, exc, text in HISTORY_REFUSALS:
        before = history_picture(d)
        with pytest.raises(exc, match=rf"^{name}\.setValue2D: {text}"):
            d.setValue2D(t, x)
        assert history_picture(d) == before
    # two columns draw the first, a t column stands for its values
    a, b = HISTORY[name](qv, qwin), HISTORY[name](qv, qwin)
    a.setValue2D(T16[:, None], np.c_[X16, X16[::-1], -X16])
    b.setValue2D(T16, X16)
    assert history_picture(a) == history_picture(b)


def test_waterfall_setValue2DX_names_itself(qv, qwin):
    wf = qv.QvWaterFallFast(qwin, 0, 0, 300, 200, M=2)
    before = history_picture(wf)
    for x, exc in ((np.zeros((4, 2, 2)), ValueError), (0.5, TypeError), ("abc", TypeError)):
        with pytest.raises(exc, match=r"^QvWaterFallFast\.setValue2DX: x must be"):
            wf.setValue2DX(0.1, x)
    assert history_picture(wf) == before
    wf.setValue2DX(0.5, np.array([1.0, 2.0, 3.0]))
    assert pts(wf.arrayLine[0]) == [(0.0, 1.0), (0.5, 2.0), (1.0, 3.0)]


# (display, road): each road of a display takes and refuses the same shapes and kinds
ROADS = [("QvMeshFast", "setValue2D"), ("QvArrayX", "setValue2D"), ("QvWaterFallFast", "setValue2D"),
         ("QvWaterFallFast", "setValue2DX")]
DX = 300.0


def alike(a, b):
    """Two history pictures equal, a NaN point equal to a NaN point."""
    return repr(a) == repr(b) if isinstance(a, tuple) else a == b


def fed(d, road, x):
    if road == "setValue2DX":
        return d.setValue2DX(DX, x)
    return d.setValue2D(np.arange(len(x)) * DX, x)


@pytest.mark.parametrize("name,road", ROADS)
def test_history_display_roads_take_and_refuse_alike(qv, qwin, name, road):
    d, twin = HISTORY[name](qv, qwin), HISTORY[name](qv, qwin)
    for c in (d, twin):
        c.setValue2D(np.arange(16) * DX, X16)
    # a (1, N) row: N samples, never the first of them alone
    before = history_picture(d)
    with pytest.raises(ValueError, match=rf"^{name}\.{road}: x must be a vector of samples"):
        fed(d, road, X16[None, :])
    assert history_picture(d) == before
    # None in a list is a gap, as NaN
    gappy = X16.tolist()
    gappy[3] = None
    fed(d, road, gappy)
    twin.setValue2D(np.arange(16) * DX, np.where(np.arange(16) == 3, np.nan, X16))
    assert alike(history_picture(d), history_picture(twin))
    # empty data is taken: no curve
    fed(d, road, [])
    twin.setValue2D(np.array([]), np.array([]))
    assert alike(history_picture(d), history_picture(twin))
