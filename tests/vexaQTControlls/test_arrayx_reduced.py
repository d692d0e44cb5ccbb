"""QvArrayX with more points than its pixel columns: the outline is reduced to
them.  Against the plain per-point path (_vexa_perPoint) on the same data:
the fill is the same to the pixel, the stroke covers the same pixels but
for a few faint antialiased ones (its shade may differ where many segments
overlapped); below the
pixel width nothing is reduced and the pictures are equal."""
import numpy as np
import pytest
from PyQt5.QtGui import QBrush


def pixels(pm):
    img = pm.toImage()
    ptr = img.constBits()
    ptr.setsize(img.byteCount())
    return np.frombuffer(ptr, np.uint8).reshape(img.height(), img.width(), 4).copy()


def data(kind, n, rng):
    t = np.arange(n) / 44100 if kind == "seconds" else np.linspace(0, 10000, n)
    if kind == "sine":
        return t, 0.2 + 0.2 * np.sin(np.arange(n) * 0.003)
    if kind == "steps":
        return t, np.repeat(rng.uniform(-0.1, 0.5, n // 50 + 1), 50)[:n]
    return t, rng.uniform(-0.2, 0.6, n)


def pictures(qv, qwin, t, x, cf, style, cst, plain):
    """The canvas after one push, the stroke in colour cf."""
    a = qv.QvArrayX(qwin, 0, 0, 500, 350, cst=cst)
    a.cf = cf
    a.brush = QBrush(a.brush.color(), style)
    if plain:
        a._vexa_perPoint = True
    a.setValue2D(t, x)
    a.setValue2D(t, x[::-1].copy())  # a second push over the shifted first
    return pixels(a.canvas)


@pytest.mark.parametrize("n", [300, 999, 20_000, 200_000])
@pytest.mark.parametrize("kind", ["noise", "sine", "seconds", "steps"])
def test_reduced_outline_gives_the_plain_picture(qv, qwin, n, kind):
    rng = np.random.default_rng(n)
    t, x = data(kind, n, rng)
    for style in (1, 0):  # solid fill, no brush
        # the fill alone (the stroke transparent): to the pixel
        fill = [pictures(qv, qwin, t, x, "#00000000", style, 0, plain) for plain in (True, False)]
        assert np.array_equal(fill[0], fill[1])
        for cst in (0, 1):  # the stroke in one colour, in the gradient
            shown = [pictures(qv, qwin, t, x, "#ffffff", style, cst, plain) for plain in (True, False)]
            if n < 1000:  # no more points than the reduction keeps: the very same path
                assert np.array_equal(shown[0], shown[1])
            masks = [np.any(s != f, axis=2) for s, f in zip(shown, fill)]
            # antialiased edges: a few faint pixels in a thousand may differ
            assert np.count_nonzero(masks[0] != masks[1]) <= masks[0].size / 200


def test_abscissas_going_back_keep_the_plain_path(qv, qwin):
    t = np.linspace(0, 10000, 20_000)[::-1].copy()
    x = np.random.default_rng(3).uniform(0, 0.4, 20_000)
    shown = [pictures(qv, qwin, t, x, "#ffffff", 1, 0, plain) for plain in (True, False)]
    assert np.array_equal(shown[0], shown[1])
