"""Text area, picture button and label, image view and image tiles, with
small generated pictures."""
import os
import threading

import matplotlib.pyplot as plt
import numpy as np
import pytest
from PIL import Image

import vexa.vexaControlls as qv

from tests.helpers import drained, place_of


@pytest.fixture(scope="module")
def pictures(tmp_path_factory):
    d = tmp_path_factory.mktemp("pics")
    out = {}
    for name, size, colour in [("wide", (100, 50), "#ff0000"), ("small", (20, 10), "#00ff00")]:
        p = d / f"{name}.png"
        Image.new("RGB", size, colour).save(p)
        out[name] = str(p)
    bad = d / "bad.png"
    bad.write_bytes(b"not a picture")
    out["bad"] = str(bad)
    return out


def frame(w, h, value=0):
    a = np.zeros((h, w, 3), dtype=np.uint8)
    a[..., 0] = value
    return a


def test_text_area(win, tk_root):
    t = qv.QvText(win, 10, 10, 200, 100)
    assert t.ax.get("1.0", "end-1c") == "" and t.ax.cget("bg") == "#ffffff"
    assert "Arial" in str(t.ax.cget("font")) and "11" in str(t.ax.cget("font"))
    t.ax.insert("end", "typed")
    assert t.getValueString() == ""
    t.setValueString(3.5)
    assert t.ax.get("1.0", "end-1c") == "3.5" and t.getValueString() == 3.5
    t.setValueString("a\nb")
    assert t.ax.get("1.0", "end-1c") == "a\nb" and t.getValueString() == "a\nb"
    t.setValueString("")
    assert t.ax.get("1.0", "end-1c") == ""
    t.resize(2, 1)
    t.resize(2, 1)
    assert place_of(t.ax) == (20, 10, 400, 100)


def test_icon_default_file_and_release(win, monkeypatch):
    monkeypatch.chdir(os.path.dirname(qv.__file__))
    ic = qv.QvIcon(win, 10, 10, 40, 30)
    assert ic.data == "imgs/a1.png" and (ic.img.width(), ic.img.height()) == (40, 30)
    got = []
    ic.addCallBackSingle(got.append)
    ic.ax.update()
    ic.ax.event_generate("<ButtonPress-1>", x=5, y=5)
    ic.ax.event_generate("<ButtonRelease-1>", x=300, y=300)  # released outside
    assert got == [103]


def test_icon_scaling_and_missing_file(win, pictures):
    ic = qv.QvIcon(win, 10, 10, 40, 40, filename=pictures["wide"], rx=2, ry=2)
    assert (ic.x0, ic.w) == (20, 80) and ic.pilImage1.size == (80, 80)
    ic.resize(0.5, 0.5)
    assert ic.pilImage1.size == (40, 40) and place_of(ic.ax) == (10, 10, 40, 40)
    assert ic.pilImage.size == (100, 50)
    ic.resize(1, 1)
    assert (ic.img.width(), ic.img.height()) == (80, 80)
    with pytest.raises(FileNotFoundError):
        qv.QvIcon(win, 10, 10, 40, 40, filename="no/such.png")


def test_photo_keeps_one_label_at_current_scale(win, pictures, tk_root):
    p = qv.QvPhoto(win, 10, 10, 40, 30)
    label = p.ax
    p.resize(2, 2)  # no picture yet: only re-placed
    assert place_of(label) == (20, 20, 80, 60)
    p.setFile(pictures["wide"])
    assert p.ax is label and (p.img.width(), p.img.height()) == (80, 60)
    p.setFile(pictures["small"])
    assert p.ax is label and p.pilImage.size == (20, 10) and p.pilImage1.size == (80, 60)
    assert len([c for c in win.winfo_children() if c.winfo_class() == "Label"]) == 1
    p.delFile()
    assert str(label.cget("image")) == "" and p.pilImage.size == (20, 10)
    p.resize(1, 1)
    assert str(label.cget("image")) != "" and (p.img.width(), p.img.height()) == (40, 30)
    assert place_of(label) == (10, 10, 40, 30)
    shown = p.img
    for bad, err in [("no/such.png", FileNotFoundError), (pictures["bad"], Exception)]:
        with pytest.raises(err):
            p.setFile(bad)
        assert p.img is shown and p.pilImage.size == (20, 10)


def test_image_view_one_item_for_many_frames(win):
    q = qv.QvImage(win, 10, 10, 320, 240)
    assert q.getValueImage() is None and q.ax.cget("bg") == "#dddddd"
    assert int(q.ax.cget("highlightthickness")) == 0
    for i in range(100):
        q.setValueImage(frame(64, 48, i))
    assert len(q.ax.find_all()) == 1
    assert q.getValueImage().getpixel((0, 0)) == (99, 0, 0)


def test_image_view_scales_and_keeps_original(win, pictures):
    q = qv.QvImage(win, 10, 10, 320, 240)
    q.setValueImgArray(frame(640, 480))
    assert (q.img.width(), q.img.height()) == (320, 240)
    assert q.getValueImage().size == (640, 480)
    (item,) = q.ax.find_all()
    assert q.ax.coords(item) == [160, 120]
    q.setValueString(pictures["wide"])
    assert q.getValueImage().size == (100, 50) and (q.img.width(), q.img.height()) == (320, 240)
    q.resize(2, 2)
    assert place_of(q.ax) == (20, 20, 640, 480) and (q.img.width(), q.img.height()) == (640, 480)
    q.resize(1, 1)
    assert place_of(q.ax) == (10, 10, 320, 240) and len(q.ax.find_all()) == 1


def test_image_view_resize_before_picture_and_bad_input(win, pictures):
    q = qv.QvImage(win, 10, 10, 100, 100)
    q.resize(2, 1)
    assert place_of(q.ax) == (20, 10, 200, 100) and (q.ww, q.hh) == (200, 100)
    q.setValueImage(Image.new("RGB", (200, 100)))
    assert (q.img.width(), q.img.height()) == (200, 100)
    good, shown = q.getValueImage(), q.img
    for call, arg in [(q.setValueImage, "not a picture"), (q.setValueImage, None),
                      (q.setValueImgArray, np.zeros((2, 2, 7))), (q.setValueString, "no/such.png"),
                      (q.setValueString, pictures["bad"])]:
        with pytest.raises(Exception):
            call(arg)
        assert q.getValueImage() is good and q.img is shown and len(q.ax.find_all()) == 1
    q.resize(1, 1)
    assert (q.img.width(), q.img.height()) == (100, 100)


CLOCK = [10_000_000]


def double_click(widget):
    widget.update()
    CLOCK[0] += 100_000  # far from any earlier click
    for t in (CLOCK[0], CLOCK[0] + 50):  # two clicks in quick succession make a <Double-1>
        widget.event_generate("<ButtonPress-1>", x=5, y=5, time=t)
        widget.event_generate("<ButtonRelease-1>", x=5, y=5, time=t + 10)


def test_image_view_double_click_opens_pyplot(win, monkeypatch):
    shown = []
    monkeypatch.setattr(plt, "show", lambda *a, **k: shown.append(1))
    q = qv.QvImage(win, 10, 10, 100, 100)
    double_click(q.ax)
    assert shown == []
    plt.close("all")
    q.setValueImgArray(frame(30, 20))
    double_click(q.ax)
    assert shown == [1] and plt.gca().images[0].get_array().shape[:2] == (20, 30)
    plt.close("all")


def test_image_view_frames_from_a_worker_thread(win, tkpump):
    q = qv.QvImage(win, 10, 10, 80, 60)

    def worker():
        for i in range(20):
            q.setValueImage(frame(16, 12, i))

    t = threading.Thread(target=worker)
    t.start()
    while t.is_alive():
        tkpump(10)
    assert drained(tkpump, q)
    assert q.getValueImage().getpixel((0, 0)) == (19, 0, 0) and len(q.ax.find_all()) == 1


def test_tiles_from_a_worker_keep_every_tile(win, tkpump):
    # a call per tile: none of them may replace another one's picture
    s = qv.QvSubImages(win, 10, 10, 300, 200)

    def worker():
        for k in range(6):
            s.setValueImageK(k, frame(8, 8, 10 + k))
        s.setValueImgArrayK(5, frame(8, 8, 99))

    t = threading.Thread(target=worker)
    t.start()
    while t.is_alive():
        tkpump(10)
    assert drained(tkpump, s)
    assert [p.getpixel((0, 0))[0] for p in s.pilImage] == [10, 11, 12, 13, 14, 99]


def test_tiles_layout(win, tk_root):
    s = qv.QvSubImages(win, 10, 20, 300, 200)
    assert [t.cget("text") for t in s.ax] == ["0", "1", "2", "3", "4", "5"]
    assert (s.ww, s.hh, s.KK) == (96, 97, 6)
    assert [place_of(t)[:2] for t in s.ax] == [(10, 20), (111, 20), (212, 20), (10, 122), (111, 122), (212, 122)]
    assert place_of(s.ax[4])[2:] == (96, 97)
    one = qv.QvSubImages(win, 0, 0, 300, 200, N=1, M=1)
    assert (one.ww, one.hh) == (300, 200)
    with pytest.raises(ZeroDivisionError):
        qv.QvSubImages(win, 0, 0, 300, 200, N=0)


def test_tiles_pictures(win):
    s = qv.QvSubImages(win, 10, 20, 300, 200)
    assert s.getValueImageK(1) is None
    s.setValueImageK(1, Image.new("RGB", (200, 100)))
    assert (s.img[1].width(), s.img[1].height()) == (96, 97)
    s.setValueImgArrayK(0, frame(640, 480))
    assert s.getValueImageK(0).size == (640, 480)
    s.setValueImage2(frame(8, 8, 7))
    assert s.getValueImageK(2).getpixel((0, 0)) == (7, 0, 0)
    s.setValueImageK(-1, frame(8, 8, 9))
    assert s.getValueImageK(5).getpixel((0, 0)) == (9, 0, 0)
    s.setValueImage3(frame(8, 8))
    assert s.getValueImageK(3) is not None and str(s.ax[3].cget("image")) != ""
    shown = s.img[1]
    for call in (lambda: s.setValueImageK(6, frame(8, 8)), lambda: s.setValueImageK(1, "nope"),
                 lambda: s.setValueImgArrayK(1, np.zeros((2, 2, 7)))):
        with pytest.raises(Exception):
            call()
        assert s.img[1] is shown and s.getValueImageK(1).size == (200, 100)
    s.resize(2, 2)
    assert (s.ww, s.hh) == (196, 197) and place_of(s.ax[1])[:2] == (20 + 201, 40)
    assert (s.img[1].width(), s.img[1].height()) == (196, 197)
    assert s.getValueImageK(0).size == (640, 480) and s.img[4] is None
    with pytest.raises(IndexError):
        s.getValueImageK(6)
    small = qv.QvSubImages(win, 0, 0, 300, 100, N=1, M=3)
    with pytest.raises(IndexError):
        small.setValueImage3(frame(8, 8))
