"""Map displays read back from their pictures, on either toolkit: a teacher's
recording of four equal tones at 48 kHz, the maps QvSpectgram makes of it, and
checks that each tone shows at its pixel row at the top of the colour scale."""
import warnings

import matplotlib
import numpy as np

import vexa.vexaDSP as dsp

RATE = 48000
TONES = (750, 3000, 9000, 15000)


def four_tones(n=2 * RATE, seed=89):
    """Four equal tones, together full scale, over a faint seeded noise."""
    t = np.arange(n) / RATE
    x = sum(0.25 * np.sin(2 * np.pi * f * t) for f in TONES)
    return 0.999 * x + 1e-4 * np.random.default_rng(seed).standard_normal(n)


def block_map(nfft, mt, x=None, overlap=None):
    """(tt, ff, Sxx) of QvSpectgram: mt 0 power, 2 dB."""
    b = dsp.QvSpectgram(nfft, nfft // 2 if overlap is None else overlap, mt)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        b.setValue2DX(1 / RATE, four_tones() if x is None else x)
    return b.getArray3D()


def label_map(rate):
    """A 2048-point map of 40 segments at rate: 5-digit frequencies."""
    ff = np.arange(1025) * rate / 2048
    return np.arange(40) * 2048 / rate, ff, np.random.default_rng(1).random((1025, 40))


def picture(fig):
    fig.canvas.flush_events()  # the showings its chart asked for run first
    return np.asarray(fig.canvas.buffer_rgba())[:, :, :3].astype(int)


def levels(img, cmap):
    """Each pixel's place on the colour scale (0 bottom .. 1 top): the nearest
    of the colour map's 256 entries."""
    lut = np.asarray(matplotlib.colormaps[cmap](np.linspace(0, 1, 256)))[:, :3] * 255
    d = ((img[..., None, :] - lut) ** 2).sum(-1)
    return d.argmin(-1) / 255


def missing_tones(fig, ax, cmap, tones=TONES, tol=2, top=0.9, skip=()):
    """The tones (with the first plot column where each fails) that do not
    show within tol pixel rows of their frequency at the top tenth of the
    colour scale in every column of the plot, as drawn; the columns of the
    time spans in skip ((t0, t1) pairs) are not judged."""
    img = picture(fig)
    h = img.shape[0]
    x0, y0, x1, y1 = ax.bbox.extents
    (mesh,) = ax.collections  # the columns the map covers
    xs = ax.transData.transform(np.column_stack([mesh.get_coordinates()[0, :, 0], np.full(mesh.get_coordinates().shape[1], np.mean(ax.get_ylim()))]))[:, 0]
    x0, x1 = max(x0, xs.min()), min(x1, xs.max())
    c0, c1 = int(np.ceil(x0)) + 1, int(np.floor(x1)) - 1
    lo, hi = sorted(ax.get_ylim())
    out = []
    for f in tones:
        if not lo < f < hi:
            continue
        r = int(h - ax.transData.transform((ax.get_xlim()[0], f))[1])
        lv = levels(img[r - tol:r + tol + 1, c0:c1], cmap).max(axis=0)
        judged = np.ones(len(lv), bool)
        for t0, t1 in skip:
            p0, p1 = (ax.transData.transform((t, f))[0] for t in (t0, t1))
            judged[max(0, int(p0) - 1 - c0):max(0, int(np.ceil(p1)) + 1 - c0)] = False
        bad = np.flatnonzero((lv < top) & judged)
        if len(bad):
            out.append((f, c0 + int(bad[0]), round(float(lv[bad[0]]), 2)))
    return out


def labels_outside(fig, ax):
    """Tick labels of ax (drawn) reaching beyond the figure, with their text."""
    fig.canvas.draw()
    r = fig.canvas.get_renderer()
    w, h = fig.canvas.get_width_height()
    out = []
    drawn = [t.label1 for axis in (ax.xaxis, ax.yaxis) for t in axis._update_ticks()]  # the ticks in view
    for lab in drawn:
        if not lab.get_visible() or not lab.get_text():
            continue
        b = lab.get_window_extent(r)
        if b.x0 < 0 or b.y0 < 0 or b.x1 > w or b.y1 > h:
            out.append((lab.get_text(), tuple(np.round(b.extents, 1))))
    return out


def blank(fig, ax):
    """True when the plot area holds one colour only."""
    img = picture(fig)
    h = img.shape[0]
    x0, y0, x1, y1 = (int(v) for v in ax.bbox.extents)
    area = img[h - y1 + 2:h - y0 - 2, x0 + 2:x1 - 2].reshape(-1, 3)
    return len(np.unique(area, axis=0)) == 1


def edge_map(nfft=4096):
    """A map of nfft // 2 + 1 rows whose first (0 Hz) and last (Nyquist)
    rows hold its largest values over faint noise: a DC offset and a tone
    at Nyquist."""
    rows = nfft // 2 + 1
    ff = np.arange(rows) * RATE / nfft
    tt = (np.arange(12) + 0.5) * nfft / RATE
    Z = 0.3 * np.random.default_rng(7).random((rows, 12))
    Z[0] = Z[-1] = 1.0
    return tt, ff, Z


def waterfall_map(bad=None):
    """(tt, ff, Z) of 5 dB frames over 64 frequencies, a tone at row 10 and
    at row 3 of frame 2 the value bad (None: the faint level)."""
    ff = np.arange(64) * 100.0
    Z = np.full((64, 5), -60.0) + np.random.default_rng(5).random((64, 5))
    Z[10] = 0.0
    if bad is not None:
        Z[3, 2] = bad
    return np.arange(5.0), ff, Z


def fed_waterfall(p, road, bad):
    """The waterfall p given waterfall_map(bad) by setValue3D or frame by
    frame through addFrame."""
    tt, ff, Z = waterfall_map(bad)
    if road == "setValue3D":
        p.setValue3D(tt, ff, Z)
    else:
        for k in range(Z.shape[1]):
            p.addFrame(Z.shape[1], ff, Z[:, k], 0)
    return p


def check_script_layout(m, redraw):
    """A colour mesh m whose script set constrained layout and added a colour
    bar after the first map keeps both through the next map (redraw draws
    the figure), with the map's tones."""
    tt, ff, S = block_map(2048, 2)
    m.setValue3D(tt, ff, S)
    m.fig.set_layout_engine("constrained")
    bar = m.fig.colorbar(m.ax.collections[0], ax=m.ax)
    m.setValue3D(tt, ff, S)
    redraw()
    assert type(m.fig.get_layout_engine()).__name__ == "ConstrainedLayoutEngine"
    assert bar.ax in m.fig.axes and not blank(m.fig, bar.ax)
    assert missing_tones(m.fig, m.ax, "bwr") == []
