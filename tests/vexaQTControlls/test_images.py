"""cv2Qimage, qimage2CV and gradientColor."""
import gc

import numpy as np
import pytest


def rgb_at(img, x, y):
    return img.pixelColor(x, y).getRgb()[:3]


def picture(h=4, w=5):
    a = np.zeros((h, w, 3), np.uint8)
    a[..., 0] = np.arange(w) * 40
    a[..., 1] = (np.arange(h) * 50)[:, None]
    a[..., 2] = 7
    return a


def test_cv2Qimage_reads_the_array_in_place(qv):
    a = picture()
    img = qv.cv2Qimage(a)
    assert (img.width(), img.height(), img.bytesPerLine()) == (5, 4, 15)
    assert img.format() == img.Format_RGB888
    assert rgb_at(img, 3, 2) == (120, 100, 7)
    a[2, 3] = (1, 2, 3)  # no copy: the image shows the change
    assert rgb_at(img, 3, 2) == (1, 2, 3)


def test_cv2Qimage_keeps_its_array_alive(qv):
    img = qv.cv2Qimage(picture()[:, :, ::-1])  # a temporary, converted view
    gc.collect()
    np.zeros((4, 5, 3), np.uint8) + 255  # reuse freed memory if it were freed
    assert rgb_at(img, 3, 2) == (7, 100, 120)


@pytest.mark.parametrize("view, at, expect", [
    (lambda a: a[:, :4], (3, 2), (120, 100, 7)),           # rows padded
    (lambda a: a[:, :, ::-1], (3, 2), (7, 100, 120)),      # BGR -> RGB
    (lambda a: a[::2, ::2], (1, 1), (80, 100, 7)),         # column and row steps
    (lambda a: a[::-1], (0, 0), (0, 150, 7)),              # rows reversed
], ids=["padded", "bgr", "strided", "flipped"])
def test_cv2Qimage_views_show_the_right_pixels(qv, view, at, expect):
    v = view(picture())
    img = qv.cv2Qimage(v)
    assert (img.width(), img.height()) == (v.shape[1], v.shape[0])
    assert rgb_at(img, *at) == expect
    back = qv.qimage2CV(img.convertToFormat(img.Format_RGB32))
    assert (back[..., 2::-1] == v).all()


@pytest.mark.parametrize("bad, exc", [
    (np.zeros((4, 5, 3), np.float64), TypeError),
    (np.zeros((4, 5, 4), np.uint8), ValueError),
    (np.zeros((4, 5), np.uint8), ValueError),
    ([[[0, 0, 0]]], TypeError),
])
def test_cv2Qimage_refuses_other_arrays(qv, bad, exc):
    with pytest.raises(exc):
        qv.cv2Qimage(bad)


def test_qimage2CV_copies_in_memory_order(qv):
    from PyQt5.QtGui import QColor, QImage

    img = QImage(3, 2, QImage.Format_RGB32)
    img.fill(QColor(10, 20, 30))
    a = qv.qimage2CV(img)
    assert a.shape == (2, 3, 4) and a.dtype == np.uint8
    assert tuple(a[1, 2]) == (30, 20, 10, 255)  # blue, green, red, alpha
    a[0, 0] = 0
    img.setPixelColor(1, 1, QColor(1, 2, 3))
    assert img.pixelColor(0, 0).getRgb()[:3] == (10, 20, 30) and tuple(a[1, 1]) == (30, 20, 10, 255)
    with pytest.raises(ValueError):
        qv.qimage2CV(QImage(5, 2, QImage.Format_RGB888))


def test_gradientColor_tables(qv):
    t = qv.gradientColor((0, 255, 255), (255, 0, 0))
    assert len(t) == 256 and all(t[i].getRgb() == (i, 255 - i, 255 - i, 255) for i in range(256))
    t = qv.gradientColor((0, 0, 0), (10, 10, 10))
    rows = [c.getRgb()[:3] for c in t]
    assert rows[:26] == [(0, 0, 0)] * 26 and rows[26] == (1, 1, 1) and rows[-1] == (10, 10, 10)
    t = qv.gradientColor([200, 5, 5], [100, 5, 5])
    assert t[1].red() == 199 and t[-1].red() == 100 and {c.green() for c in t} == {5}
    with pytest.raises(TypeError):
        qv.gradientColor(1, (0, 0, 0))
