"""Image view, image tiles, table grid and script box; then what the entry,
button, label, view, menu and script classes share: resize, default style
sheets, guarded slots in a process of their own, and setters called from a
worker thread."""
import importlib
import textwrap
import threading

import numpy as np
import pytest
from PyQt5.QtCore import Qt
from PyQt5.QtGui import QImage, QPixmap
from PyQt5.QtTest import QTest

from tests.helpers import DEADLINE, QT_SETUP, qpump, wait_until

from .conftest import geom


def solid(w, h, colour):
    img = QImage(w, h, QImage.Format_RGB32)
    img.fill(colour)
    return img


def halves(w=100, h=50):
    """Top half red, bottom half blue."""
    a = np.zeros((h, w, 3), np.uint8)
    a[: h // 2, :, 0] = 255
    a[h // 2:, :, 2] = 255
    return a


def shown(label, x, y):
    return label.grab().toImage().pixelColor(x, y).name()


def key(label):
    pm = label.pixmap()
    return None if pm is None or pm.isNull() else pm.cacheKey()


# ---------------------------------------------------------------- image view

def test_image_view_starts_with_its_background(qv, qwin):
    v = qv.QvImage(qwin, 10, 20, 200, 200)
    assert (v.bg, geom(v.ax), key(v.ax), v.ax.hasScaledContents()) == ("#dddddd", (10, 20, 200, 200), None, False)
    assert shown(v.ax, 100, 100) == "#dddddd"


def test_image_view_shows_a_pixmap_as_is_and_stretches_images(qv, qwin):
    v = qv.QvImage(qwin, 10, 20, 200, 200)
    pm = QPixmap.fromImage(solid(30, 10, Qt.green))
    v.setValueImage(pm)
    assert key(v.ax) == pm.cacheKey() and v.ax.hasScaledContents()
    v.setValueImage(qv.cv2Qimage(halves()).copy())  # a QImage, 100 x 50
    assert shown(v.ax, 199, 95) == "#ff0000" and shown(v.ax, 0, 105) == "#0000ff"
    assert shown(v.ax, 199, 199) == "#0000ff"  # fills the whole label
    v.setValueImage(halves(20, 10))  # an RGB array
    assert shown(v.ax, 5, 5) == "#ff0000" and shown(v.ax, 5, 195) == "#0000ff"
    v.setValueImgArray(halves()[::-1].copy())
    assert shown(v.ax, 5, 5) == "#0000ff"


@pytest.mark.parametrize("other", [
    "a/path.png", None, 5,
    lambda: type("Sub", (QImage,), {})(4, 4, QImage.Format_RGB32),
    lambda: type("Sub", (QPixmap,), {})(4, 4),
    lambda: halves().view(type("Sub", (np.ndarray,), {})),
    lambda: __import__("PIL.Image").Image.new("RGB", (4, 4)),
], ids=["path", "None", "int", "QImage subclass", "QPixmap subclass", "ndarray subclass", "PIL"])
def test_image_view_ignores_other_values(qv, qwin, other):
    v = qv.QvImage(qwin, 10, 20, 200, 200)
    pm = QPixmap.fromImage(solid(4, 4, Qt.green))
    v.setValueImage(pm)
    v.setValueImage(other() if callable(other) else other)
    assert key(v.ax) == pm.cacheKey()


def test_image_view_paths_and_failed_conversions(qv, qwin, tmp_path):
    path = str(tmp_path / "red.png")
    assert solid(8, 8, Qt.red).save(path)
    v = qv.QvImage(qwin, 10, 20, 100, 100)
    v.setValueString(path)
    assert shown(v.ax, 50, 50) == "#ff0000" and v.ax.hasScaledContents()
    before = key(v.ax)
    for bad in (np.zeros((4, 4), np.uint8), [1, 2]):
        with pytest.raises((TypeError, ValueError)):
            v.setValueImgArray(bad)
        assert key(v.ax) == before
    with pytest.raises(ValueError):
        v.setValueImage(np.zeros((4, 4, 4), np.uint8))
    v.setValueString(str(tmp_path / "missing.png"))  # no error: an empty picture
    assert key(v.ax) is None


def test_image_view_resize_from_the_construction(qv, qwin):
    v = qv.QvImage(qwin, 10, 20, 300, 200)
    v.resize(2, 0.5)
    assert geom(v.ax) == (20, 10, 600, 100)
    v.resize(1, 1)
    assert geom(v.ax) == (10, 20, 300, 200)
    w = qv.QvImage(qwin, 11, 20, 300, 200, rx=1.5, ry=1.5)
    w.resize(2, 2)
    assert (w.x0, geom(w.ax)[0]) == (16, 32)


# ---------------------------------------------------------------- image tiles

def test_tiles_layout_texts_and_resize(qv, qwin):
    t = qv.QvSubImages(qwin, 10, 20, 300, 200)
    assert (t.N, t.M, t.KK, t.ww, t.hh, t.win) == (2, 3, 6, 96, 97, qwin)
    assert [geom(a) for a in t.ax] == [(10, 20, 96, 97), (111, 20, 96, 97), (212, 20, 96, 97),
                                       (10, 122, 96, 97), (111, 122, 96, 97), (212, 122, 96, 97)]
    assert [a.text() for a in t.ax] == list("012345")
    assert {a.styleSheet() for a in t.ax} == {"background-color : #dddddd; color: #ffffff;"}
    t.resize(2, 2)
    assert (t.ww, t.hh, (t.x0, t.w)) == (196, 197, (10, 300))
    assert [geom(a)[:2] for a in t.ax[:3]] == [(20, 40), (221, 40), (422, 40)]
    assert geom(t.ax[5]) == (422, 242, 196, 197)
    assert [a.text() for a in t.ax] == list("012345")


@pytest.mark.parametrize("N, M, tile", [(1, 3, (0, 0, 96, 200)), (2, 1, (0, 0, 300, 97))])
def test_tiles_one_row_or_column(qv, qwin, N, M, tile):
    assert geom(qv.QvSubImages(qwin, 0, 0, 300, 200, N=N, M=M).ax[0]) == tile


def test_tiles_show_pictures_per_tile(qv, qwin):
    t = qv.QvSubImages(qwin, 10, 20, 300, 200)
    pm = QPixmap.fromImage(solid(4, 4, Qt.green))
    t.setValueImage2(pm)
    assert key(t.ax[2]) == pm.cacheKey() and t.ax[2].hasScaledContents()
    t.setValueImage3(solid(4, 4, Qt.red))
    assert shown(t.ax[3], 90, 90) == "#ff0000"
    t.setValueImageK(-1, halves())
    t.setValueImgArrayK(4, halves())
    assert t.ax[5].grab().toImage() == t.ax[4].grab().toImage()
    assert t.getValueImageK(2) is pm and t.getValueImageK(0) is None and t.getValueImageK(-1) is t.getValueImageK(5)
    for ignored in ("a.png", None, __import__("PIL.Image").Image.new("RGB", (4, 4))):
        t.setValueImageK(2, ignored)
    assert key(t.ax[2]) == pm.cacheKey() and t.getValueImageK(2) is pm
    assert [a.text() for a in t.ax[:2]] == ["0", "1"]
    t.resize(2, 2)
    assert shown(t.ax[3], 190, 190) == "#ff0000"  # the picture follows the tile


def test_tiles_errors(qv, qwin):
    t = qv.QvSubImages(qwin, 0, 0, 300, 100, N=1, M=3)
    pm = QPixmap.fromImage(solid(4, 4, Qt.green))
    for call in (lambda: t.setValueImage3(pm), lambda: t.setValueImageK(3, pm), lambda: t.getValueImageK(-4),
                 lambda: t.setValueImgArrayK(7, halves())):
        with pytest.raises(IndexError):
            call()
    with pytest.raises(ValueError):
        t.setValueImgArrayK(0, np.zeros((2, 2), np.uint8))
    assert key(t.ax[0]) is None and t.getValueImageK(0) is None
    with pytest.raises(ZeroDivisionError):
        qv.QvSubImages(qwin, 0, 0, 300, 100, N=0)
    with pytest.raises(TypeError):
        qv.QvSubImages(qwin, 0, 0, 300, 100, N=2.0)


# ---------------------------------------------------------------- table

def test_table_defaults(qv, qwin):
    t = qv.QvList(qwin, 10, 20, 400, 150)
    ax = t.ax
    assert (ax.rowCount(), ax.columnCount(), t.N, t.M) == (3, 4, 3, 4)
    assert [ax.columnWidth(j) for j in range(4)] == [100] * 4
    assert [ax.rowHeight(i) for i in range(3)] == [16] * 3
    assert (ax.font().family(), ax.font().pointSize()) == ("Arial", 10)
    assert ax.styleSheet() == t.Css() == "QTableWidget::item {color:#000000; background-color:#ffffff;}"


@pytest.mark.parametrize("w, fsize, col, row", [(403, 10, 100, 16), (400, 14, 100, 20), (300, 30, 75, 36)])
def test_table_columns_and_rows(qv, qwin, w, fsize, col, row):
    t = qv.QvList(qwin, 0, 0, w, 200, fsize=fsize)
    assert (t.ax.columnWidth(3), t.ax.rowHeight(2), t.ax.font().pointSize()) == (col, row, fsize)


def test_table_cells(qv, qwin):
    t = qv.QvList(qwin, 10, 20, 400, 150)
    t.setItems(0, 2, "abc")
    assert t.getItems(0, 2) == "abc"
    t.setItems(0, 2, "second")
    t.setItems(2, 3, 5)  # shown as text
    assert (t.getItems(0, 2), t.getItems(2, 3)) == ("second", "5")
    for i, j in ((1, 1), (3, 0), (0, 9)):
        with pytest.raises(AttributeError):
            t.getItems(i, j)
    t.ax.item(0, 2).setText("typed")
    assert t.getItems(0, 2) == "typed"


def test_table_sheet_colours_and_resize(qv, qwin):
    t = qv.QvList(qwin, 10, 20, 400, 150)
    t.bg, t.fg = "#111111", "#222222"
    assert t.Css() == "QTableWidget::item {color:#222222; background-color:#111111;}"
    assert "#ffffff" in t.ax.styleSheet()
    t.resize(2, 2)
    assert geom(t.ax) == (20, 40, 800, 300) and t.ax.columnWidth(0) == 100
    with pytest.raises(ZeroDivisionError):
        qv.QvList(qwin, 0, 0, 400, 100, M=0)


# ---------------------------------------------------------------- script box

def test_script_defaults_run_and_namespaces(qv, qwin, capsys):
    s = qv.QvScript(qwin, 10, 20, 200, 100)
    assert (s.getValueString(), s.ax.toPlainText(), s.ax.font().pointSize()) == ("a=1\nprint(a)\n",) * 2 + (12,)
    assert s.doScript() == (None,) * 8 and capsys.readouterr().out == "1\n"
    s.setValueString("out1=in1*2")
    assert s.doScript(3) == (6,) + (None,) * 7
    s.setValueString("out3 = (in2, in8)")
    assert s.doScript(in2="b", in8=8) == (None, None, ("b", 8)) + (None,) * 5
    s.setValueString("global out1\nout1 = 1\nout2 = 2")
    assert s.doScript()[:2] == (None, 2)


@pytest.mark.parametrize("text, exc", [
    ("out1 = seen_before", NameError),                          # nothing survives a call
    ("b = 1\ndef f():\n    return b\nout1 = f()", NameError),   # top-level names are locals
    ("out1 = 1 / in1", ZeroDivisionError),
])
def test_script_errors_reach_the_caller(qv, qwin, text, exc):
    s = qv.QvScript(qwin, 10, 20, 200, 100, txt="seen_before = 1\n")
    s.doScript()
    s.setValueString(text)
    with pytest.raises(exc):
        s.doScript(0)


def test_script_functions_see_the_inputs(qv, qwin):
    s = qv.QvScript(qwin, 10, 20, 200, 100, txt="def f():\n    return in1 + 1\nout8 = f()")
    assert s.doScript(1)[7] == 2


def test_script_typing_keeps_text_that_does_not_compile(qv, qwin, capfd):
    s = qv.QvScript(qwin, 10, 20, 200, 100, txt="")
    QTest.keyClicks(s.ax, "out1=")
    assert s.getValueString() == "out1=" and s.ax.toPlainText() == "out1="
    assert "SyntaxError" in capfd.readouterr().err
    with pytest.raises(SyntaxError):
        s.doScript()
    QTest.keyClicks(s.ax, "in")  # "out1=in" still does not compile
    assert "SyntaxError" in capfd.readouterr().err
    QTest.keyClick(s.ax, Qt.Key_1)
    assert s.doScript(4)[0] == 4 and "Error" not in capfd.readouterr().err


def test_script_construction_and_setter_failures(qv, qwin):
    from PyQt5.QtWidgets import QPlainTextEdit

    before = len(qwin.findChildren(QPlainTextEdit))
    with pytest.raises(SyntaxError):
        qv.QvScript(qwin, 10, 20, 200, 100, txt="a=")
    assert len(qwin.findChildren(QPlainTextEdit)) == before
    s = qv.QvScript(qwin, 10, 20, 200, 100)
    with pytest.raises(TypeError, match=r"^QvScript\.setValueString: v must be text"):
        s.setValueString(5)
    assert s.getValueString() == "a=1\nprint(a)\n" and s.ax.toPlainText() == "a=1\nprint(a)\n"


# ---------------------------------------------------------------- shared

MAKERS = {
    "QvEntry": lambda c: c.ax, "QvButton": lambda c: c.ax, "QvGButton": lambda c: c.ax, "QvIcon": lambda c: c.ax,
    "QvFileBut": lambda c: c.ax, "QvLabel": lambda c: c.ax, "QvText": lambda c: c.ax, "QvImage": lambda c: c.ax,
    "QvSubImages": lambda c: c.ax[0], "QvList": lambda c: c.ax, "QvOptionMenu": lambda c: c.ax,
    "QvScript": lambda c: c.ax,
}


@pytest.mark.parametrize("name", sorted(MAKERS))
def test_resize_places_at_twice_the_construction(qv, qwin, name):
    c = getattr(qv, name)(qwin, 10, 20, 100, 60)
    w = MAKERS[name](c)
    assert geom(w)[:2] == (10, 20)
    c.resize(0.5, 0.5)
    assert geom(w)[:2] == (5, 10)
    c.resize(2, 2)
    assert geom(w)[:2] == (20, 40)
    if name != "QvSubImages":
        assert geom(w) == (20, 40, 200, 120)
    c.resize(1, 1)
    assert geom(w)[:2] == (10, 20)


SHEETS = [
    ("QvEntry", "QLineEdit{border : 1px solid ; border-color : #000000; background-color : #000000; color: #ffffff; }"),
    ("QvButton", "background-color : #006644; color: #ffffff;  padding: 5px; "),
    ("QvFileBut", "background-color : #006644; color: #ffffff;  padding: 5px; "),
    ("QvOptionMenu", "background-color : #006644; color: #ffffff;  padding: 5px; "),
    ("QvGButton", "color: rgb(255, 255, 255);background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
                  "stop:0 #00aacc, stop:1 #eeee00); color: #000000;border-radius: 10px; border: 1px groove gray;"
                  "border-style: outset;"),
    ("QvIcon", ""),
    ("QvLabel", "background-color : #bbeeff; color: #000000;"),
    ("QvText", "QPlainTextEdit{border : 1px solid ; border-color : #bbbbbb; background-color : #bbbbbb; "
               "color: #000000; }"),
    ("QvScript", "QPlainTextEdit{border : 1px solid ; border-color : #bbbbbb; background-color : #bbbbbb; "
                 "color: #000000; }"),
    ("QvImage", "background-color : #dddddd; color: #ffffff;"),
    ("QvList", "QTableWidget::item {color:#000000; background-color:#ffffff;}"),
]


@pytest.mark.parametrize("name, text", SHEETS, ids=[s[0] for s in SHEETS])
def test_default_sheets_and_setStyleSheet(qv, qwin, name, text):
    c = getattr(qv, name)(qwin, 0, 0, 200, 100)
    assert c.ax.styleSheet() == text
    c.setStyleSheet("color: red;")
    assert c.ax.styleSheet() == "color: red;"


def test_sheet_fill_order(qv, qwin):
    g = qv.QvGButton(qwin, 0, 0, 100, 30, cb1="#yy", cb2="#zz", cf="XX", R=3, st=1)
    assert "x2:1, y2:0, stop:0 3, stop:1 3); color: 3;border-radius: 3px" in g.ax.styleSheet()
    with pytest.raises(TypeError):
        qv.QvLabel(qwin, 0, 0, 10, 10, cb=1)


def test_file_button_body_shared_with_the_tk_button(qv):
    tk = importlib.import_module("vexa.vexaControlls")
    for cls in (qv.QvFileBut, tk.QvFileBut):
        holder = type("Holder", (), {})()
        holder.callBack = []
        cls.addCallBackString(holder, print)
        assert holder.callBack == [print]
        with pytest.raises(TypeError):
            cls.addCallBackString(holder)


CASES = {
    "button click": """
        b = qv.QvButton(w, 0, 0, 100, 30); b.addCallBackSingle(boom)
        QTest.mouseClick(b.ax, Qt.LeftButton)
    """,
    "entry return": """
        e = qv.QvEntry(w, 0, 0, 100, 30); e.addCallBackSingle(boom)
        QTest.keyClicks(e.ax, "5"); QTest.keyClick(e.ax, Qt.Key_Return)
        print("data", e.getValueString())
    """,
    "option menu action": """
        o = qv.QvOptionMenu(w, 0, 0, 100, 30); o.addCallBackString(boom)
        o.menu.actions()[1].trigger()
    """,
    "file button": """
        class D:
            @staticmethod
            def getOpenFileName(*a):
                return ("/tmp/f.jpg", "x")
        qv.QFileDialog = D
        f = qv.QvFileBut(w, 0, 0, 100, 30); f.addCallBackString(boom)
        f.ax.click()
    """,
    "script typed a=": """
        s = qv.QvScript(w, 0, 0, 200, 100, txt="")
        QTest.keyClicks(s.ax, "a=")
        print("data", repr(s.getValueString()))
    """,
}


@pytest.mark.parametrize("case", sorted(CASES))
def test_no_abort(snippet, case):
    rc, out, err = snippet(textwrap.dedent(QT_SETUP) + textwrap.dedent(CASES[case]) + "print('survived')\n")
    assert rc == 0, err
    assert "survived" in out
    if case == "script typed a=":
        assert "SyntaxError" in err and "data 'a='" in out, err
    else:
        assert "Traceback" in err and "ValueError: raised by a callback" in err, err


def test_entry_text_no_real_number_prints_nothing(snippet):
    rc, out, err = snippet(textwrap.dedent(QT_SETUP) + textwrap.dedent("""
        e = qv.QvEntry(w, 0, 0, 100, 30); e.addCallBackString(print)
        e.ax.setText("1j"); QTest.keyClick(e.ax, Qt.Key_Return)
        print("single", e.getValueSingle())
    """))
    assert rc == 0, err
    assert out == "1j\nsingle False\n" and "Error" not in err, err


def test_setters_from_a_worker_reach_the_gui_thread(qv, qwin, qapp):
    lab = qv.QvLabel(qwin, 0, 0, 100, 30)
    table = qv.QvList(qwin, 0, 40, 400, 100)
    tiles = qv.QvSubImages(qwin, 0, 150, 300, 200)
    pm = QPixmap.fromImage(solid(4, 4, Qt.green))

    def work():
        for k in range(5):
            lab.setValueString("n%d" % k)  # only the latest one needs to show
        for j in range(4):
            table.setItems(1, j, "c%d" % j)  # every cell arrives
        tiles.setValueImageK(1, pm)
        tiles.setValueImageK(4, pm)

    th = threading.Thread(target=work)
    th.start()
    # the pixmaps are not copied: the worker waits until the GUI thread ran those calls
    wait_until(lambda: not th.is_alive(), lambda: qpump(qapp, 20))
    wait_until(lambda: lab.ax.text() == "n4" and table.getItems(1, 3) == "c3", lambda: qpump(qapp, 20))
    assert lab.ax.text() == "n4" and lab.getValueString() == "n4"
    assert [table.getItems(1, j) for j in range(4)] == ["c0", "c1", "c2", "c3"]
    assert key(tiles.ax[1]) == key(tiles.ax[4]) == pm.cacheKey()
