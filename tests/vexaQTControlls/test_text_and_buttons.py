"""Entry, push buttons, file button, label, text box and option menu, driven
by real key presses, clicks and menu actions."""
import pytest
from PyQt5.QtCore import Qt
from PyQt5.QtTest import QTest

from tests.helpers import recorder

from .conftest import geom


def type_into(line_edit, text):
    line_edit.selectAll()
    QTest.keyClick(line_edit, Qt.Key_Delete)
    QTest.keyClicks(line_edit, text)
    QTest.keyClick(line_edit, Qt.Key_Return)


def colour(widget, x, y):
    return widget.grab().toImage().pixelColor(x, y).name()


def red_blue(widget, x, y):
    c = widget.grab().toImage().pixelColor(x, y)
    return c.red(), c.blue()


# ---------------------------------------------------------------- entry

def test_entry_defaults(qv, qwin):
    e = qv.QvEntry(qwin, 10, 20, 100, 30)
    assert e.ax.text() == "100" and e.ax.alignment() & Qt.AlignHCenter
    assert (e.getValueSingle(), e.getValueString(), e.callBack, e.callBack1) == (100.0, "100", [], [])
    assert (e.bg, e.fg, e.ax.font().pointSize()) == ("#000000", "#ffffff", 11)


def test_entry_return_reports_text_then_number(qv, qwin):
    e = qv.QvEntry(qwin, 10, 20, 100, 30)
    got = recorder(e)
    type_into(e.ax, "2.5")
    assert got == [("s", "2.5"), 2.5] and e.getValueString() == "2.5"
    QTest.keyClick(e.ax, Qt.Key_Return)  # unchanged text: both lists again
    assert got == [("s", "2.5"), 2.5] * 2


@pytest.mark.parametrize("text, number", [
    ("abc", None), ("", None), ("1,5", None), ("0x10", None),
    ("1j", None), ("2+3j", None), ("(4)", None),          # isNumber accepts, float refuses
    (" 1e3 ", 1000.0), ("1_000", 1000.0), ("-0.5", -0.5),
])
def test_entry_number_rule(qv, qwin, text, number):
    e = qv.QvEntry(qwin, 10, 20, 100, 30)
    got = recorder(e)
    type_into(e.ax, text)
    assert got == [("s", text)] + ([number] if number is not None else [])
    assert e.getValueSingle() == (number if number is not None else False)
    assert e.getValueSingle() is not True  # False itself, not 0.0


def test_entry_focus_out_finishes_editing(qv, qwin):
    from PyQt5.QtWidgets import QApplication

    e = qv.QvEntry(qwin, 10, 20, 100, 30)
    other = qv.QvEntry(qwin, 10, 60, 100, 30)
    got = recorder(e)
    e.ax.show(), other.ax.show()  # children made after the parent was shown
    QApplication.setActiveWindow(qwin)
    e.ax.setFocus()
    QTest.keyClicks(e.ax, "7")
    assert got == [] and e.ax.hasFocus()
    other.ax.setFocus()
    assert got == [("s", "1007"), 1007.0]


def test_entry_setters_run_no_callback(qv, qwin):
    e = qv.QvEntry(qwin, 10, 20, 100, 30)
    got = recorder(e)
    e.setValueSingle(3)
    assert (e.ax.text(), e.getValueString(), e.getValueSingle()) == ("3.0000", "3.0000", 3.0)
    e.setValueSingle(-0.00001)
    assert e.ax.text() == "-0.0000"
    e.setValueString("7")
    assert (e.ax.text(), e.getValueSingle()) == ("7", 7.0)
    assert got == []
    for bad in ("x", None):
        with pytest.raises(TypeError, match=r"^QvEntry\.setValueSingle: v must be a number"):
            e.setValueSingle(bad)
        assert e.getValueString() == "7"
    assert e.isNumber("inf") and not e.isNumber("1e")


# ---------------------------------------------------------------- push buttons

@pytest.mark.parametrize("make", [
    lambda qv, w: qv.QvButton(w, 10, 20, 100, 30, val=7),
    lambda qv, w: qv.QvGButton(w, 10, 20, 100, 30, val=7),
    lambda qv, w: qv.QvIcon(w, 10, 20, 100, 30, val=7),
], ids=["button", "gbutton", "icon"])
def test_click_reports_v_in_order_with_the_length_taken_once(qv, qwin, make):
    b = make(qv, qwin)
    b.ax.click()  # nothing registered: nothing happens
    got = []
    late = lambda v: got.append(("late", v))  # noqa: E731
    b.addCallBackSingle(got.append)
    b.addCallBackSingle(lambda v: b.callBack.append(late))
    b.addCallBackSingle(got.append)
    b.ax.click()
    assert got == [7, 7]
    b.v = "new"
    QTest.mouseClick(b.ax, Qt.LeftButton)
    assert got == [7, 7, "new", "new", ("late", "new")]


def test_raising_callback_ends_the_click(qv, qwin, capfd):
    b = qv.QvButton(qwin, 10, 20, 100, 30)
    got = []
    b.addCallBackSingle(got.append)
    b.addCallBackSingle(lambda v: 1 / 0)
    b.addCallBackSingle(got.append)
    b.ax.click()
    assert got == [101]
    assert "ZeroDivisionError" in capfd.readouterr().err


def test_button_attributes_and_truncated_geometry(qv, qwin):
    b = qv.QvButton(qwin, 15, 20, 100, 31, rx=1.5, ry=0.5)
    assert (b.x0, b.y0, b.w, b.h) == (22, 10, 150, 15) and geom(b.ax) == (22, 10, 150, 15)
    assert (b.bg, b.fg, b.v, b.data, b.ax.text(), b.ax.font().pointSize()) == \
        ("#006644", "#ffffff", 101, "Button", "Button", 11)
    assert list(vars(b)) == ["x0", "y0", "w", "h", "bg", "fg", "v", "data", "callBack", "ax"]
    g = qv.QvGButton(qwin, 0, 0, 10, 10)
    assert list(vars(g)) == ["x0", "y0", "w", "h", "bg", "bg1", "fg", "v", "data", "callBack", "ax"]
    i = qv.QvIcon(qwin, 0, 0, 10, 10)
    assert list(vars(i)) == ["x0", "y0", "w", "h", "v", "callBack", "ax"]


def test_gradient_direction_radius_and_caption_colour(qv, qwin):
    side = qv.QvGButton(qwin, 0, 0, 120, 40, cb1="#ff0000", cb2="#0000ff", R=0, txt="", st=1)
    (r0, b0), (r1, b1) = red_blue(side.ax, 4, 20), red_blue(side.ax, 115, 20)
    assert r0 > 200 > b0 and b1 > 200 > r1
    assert colour(side.ax, 4, 4) == colour(side.ax, 4, 35)  # no change from top to bottom
    down = qv.QvGButton(qwin, 0, 50, 120, 40, cb1="#ff0000", cb2="#0000ff", R=0, txt="", st=0)
    assert colour(down.ax, 60, 4) != colour(down.ax, 60, 35)
    assert colour(down.ax, 4, 20) == colour(down.ax, 115, 20)
    assert "border-radius: 0px;" in down.ax.styleSheet()
    assert down.ax.styleSheet().endswith("color: #000000;border-radius: 0px; border: 1px groove gray;"
                                         "border-style: outset;")


def test_gradient_button_other_st_raises_and_leaves_no_button(qv, qwin):
    from PyQt5.QtWidgets import QPushButton

    before = qwin.findChildren(QPushButton)
    with pytest.raises(ValueError):
        qv.QvGButton(qwin, 0, 0, 100, 30, txt="odd", st=2)
    assert [b for b in qwin.findChildren(QPushButton) if b not in before and b.parent() is qwin] == []


def test_icon_shows_the_file_at_the_constructed_size(qv, qwin, tmp_path):
    from PyQt5.QtGui import QImage

    path = str(tmp_path / "face.png")
    img = QImage(16, 16, QImage.Format_RGB32)
    img.fill(Qt.red)
    assert img.save(path)
    i = qv.QvIcon(qwin, 10, 20, 40, 30, filename=path)
    assert not i.ax.icon().isNull() and i.ax.text() == ""
    assert (i.ax.iconSize().width(), i.ax.iconSize().height()) == (40, 30) and i.ax.font().pointSize() == 11
    i.resize(2, 2)
    assert geom(i.ax) == (20, 40, 80, 60) and i.ax.iconSize().width() == 40
    assert qv.QvIcon(qwin, 0, 0, 40, 30).ax.icon().isNull()


# ---------------------------------------------------------------- file button

class Dialog:
    """Stands in for QFileDialog: records the calls, answers from a list."""

    def __init__(self, *answers):
        self.answers, self.calls = list(answers), []

    def getOpenFileName(self, *args):
        self.calls.append(args)
        return self.answers.pop(0)


def test_file_button_reports_the_chosen_path(qv, qwin, monkeypatch):
    fb = qv.QvFileBut(qwin, 10, 20, 100, 30)
    assert (fb.data, fb.ext, fb.v, fb.ax.text()) == ("File", "jpg", 101, "File")
    got = []
    fb.addCallBackString(got.append)
    fb.addCallBackString(lambda p: got.append(("2nd", p)))
    dialog = Dialog(("/tmp/a.jpg", "指定类型文件 (*.jpg)"), ("", ""), ("", "All Files (*)"),
                    ("/tmp/b.png", "All Files (*)"))
    monkeypatch.setattr(qv, "QFileDialog", dialog)  # looked up at each click
    fb.ax.click()
    assert dialog.calls == [(None, "选择文件", "", "指定类型文件 (*.jpg);;All Files (*)")]
    assert got == ["/tmp/a.jpg", ("2nd", "/tmp/a.jpg")]
    fb.ax.click()  # cancelled
    fb.ax.click()  # an empty path counts as cancelled too
    assert len(got) == 2
    fb.ext = "png"
    QTest.mouseClick(fb.ax, Qt.LeftButton)
    assert dialog.calls[-1][3] == "指定类型文件 (*.png);;All Files (*)"
    assert got[-2:] == ["/tmp/b.png", ("2nd", "/tmp/b.png")]


def test_file_button_ext_no_text_and_no_callback(qv, qwin, monkeypatch, capfd):
    with pytest.raises(TypeError, match=r"^QvFileBut: ext must be text"):
        qv.QvFileBut(qwin, 10, 20, 100, 30, ext=5)
    fb = qv.QvFileBut(qwin, 10, 20, 100, 30)
    fb.ext = 5  # the attribute set by a script
    dialog = Dialog(("/tmp/x", "f"))
    monkeypatch.setattr(qv, "QFileDialog", dialog)
    fb.ax.click()  # the filter text cannot be built: no dialog
    assert dialog.calls == [] and "TypeError" in capfd.readouterr().err
    fb.ext = "txt"
    fb.ax.click()  # no callback: the dialog still opens
    assert len(dialog.calls) == 1 and fb.callBack == []


# ---------------------------------------------------------------- label and text box

def test_label_defaults(qv, qwin):
    from PyQt5.QtGui import QFont

    lb = qv.QvLabel(qwin, 10, 20, 100, 30)
    assert (lb.ax.text(), lb.data, lb.callBack) == ("Label", "Label", [])
    assert lb.ax.font().weight() == QFont.Bold and lb.ax.font().pointSize() == 11
    assert lb.ax.alignment() == Qt.AlignCenter


@pytest.mark.parametrize("text, value", [
    ("42", 42.0), ("007", 7.0), ("3.5", -1), ("-2", -1), (" 7", -1), ("", -1), ("²", -1), ("٣", -1), ("abc", -1),
])
def test_label_number_is_ascii_digits(qv, qwin, text, value):
    lb = qv.QvLabel(qwin, 10, 20, 100, 30)
    lb.setValueString(text)
    assert lb.ax.text() == text and lb.getValueSingle() == value and type(lb.getValueSingle()) is type(value)


def test_label_single_shows_str_of_the_value(qv, qwin):
    lb = qv.QvLabel(qwin, 10, 20, 100, 30)
    for v, shown, single in ((5, "5", 5.0), (2.5, "2.5", -1), (3.0, "3.0", -1)):
        lb.setValueSingle(v)
        assert (lb.ax.text(), lb.getValueString(), lb.getValueSingle()) == (shown, shown, single)
    with pytest.raises(TypeError, match=r"^QvLabel\.setValueString: v must be text"):
        lb.setValueString(5)
    assert lb.getValueString() == "3.0" and lb.getValueSingle() == -1 and lb.ax.text() == "3.0"


def test_text_box_follows_typing(qv, qwin):
    t = qv.QvText(qwin, 10, 20, 200, 100)
    assert t.getValueString() == "ABCD\n1234" and t.ax.toPlainText() == "ABCD\n1234"
    assert t.ax.font().pointSize() == 11
    t.ax.moveCursor(t.ax.textCursor().End)
    QTest.keyClick(t.ax, Qt.Key_5)
    assert t.getValueString() == "ABCD\n12345"
    QTest.keyClick(t.ax, Qt.Key_Backspace)
    assert t.getValueString() == "ABCD\n1234"
    t.setValueString("x\ny")
    assert (t.ax.toPlainText(), t.getValueString()) == ("x\ny", "x\ny")
    with pytest.raises(TypeError, match=r"^QvText\.setValueString: v must be text"):
        t.setValueString(3)
    assert t.getValueString() == "x\ny" and t.ax.toPlainText() == "x\ny"


# ---------------------------------------------------------------- option menu

def test_option_menu_default_and_choice(qv, qwin):
    from PyQt5.QtWidgets import QToolButton

    o = qv.QvOptionMenu(qwin, 10, 20, 100, 30)
    assert (o.ax.text(), o.LL, o.M, o.v) == ("A", ["A", "B", "C", "D"], 4, 0)
    assert [a.text() for a in o.menu.actions()] == ["A", "B", "C", "D"]
    assert o.ax.popupMode() == QToolButton.MenuButtonPopup and o.ax.menu() is o.menu
    assert all(a.parent() is qwin for a in o.menu.actions()) and o.ax.font().pointSize() == 11
    got = recorder(o)
    o.menu.actions()[2].trigger()
    assert got == [2, ("s", "C")] and (o.ax.text(), o.getValueSingle(), o.getValueString()) == ("C", 2, "C")
    o.menu.actions()[2].trigger()  # the same choice again reports again
    assert got == [2, ("s", "C")] * 2
    o.myAction(1)
    assert got[-2:] == [1, ("s", "B")] and o.ax.text() == "B"


@pytest.mark.parametrize("txt, val, entries, shown", [
    (",".join("abcdefghijkl"), 11, list("abcdefghij"), "l"),
    ("", 0, [""], ""),
    ("X", 0, ["X"], "X"),
    ("A, B", 1, ["A", " B"], " B"),
    ("A,B,C", -1, ["A", "B", "C"], "C"),
])
def test_option_menu_items(qv, qwin, txt, val, entries, shown):
    o = qv.QvOptionMenu(qwin, 10, 20, 100, 30, txt=txt, val=val)
    assert [a.text() for a in o.menu.actions()] == entries and o.M == len(entries)
    assert o.LL == txt.split(",") and o.ax.text() == shown
    assert (o.getValueSingle(), o.getValueString()) == (val, shown)


def test_option_menu_equal_items_report_their_own_index(qv, qwin):
    o = qv.QvOptionMenu(qwin, 10, 20, 100, 30, txt="x,x")
    got = recorder(o)
    o.menu.actions()[1].trigger()
    o.menu.actions()[0].trigger()
    assert got == [1, ("s", "x"), 0, ("s", "x")]


@pytest.mark.parametrize("val, exc", [(4, IndexError), (1.0, TypeError)])
def test_option_menu_bad_start_index(qv, qwin, val, exc):
    with pytest.raises(exc):
        qv.QvOptionMenu(qwin, 10, 20, 100, 30, val=val)


def test_option_menu_raising_callback_ends_the_choice(qv, qwin, capfd):
    o = qv.QvOptionMenu(qwin, 10, 20, 100, 30)
    got = []
    o.addCallBackSingle(lambda v: 1 / 0)
    o.addCallBackSingle(got.append)
    o.addCallBackString(got.append)
    o.menu.actions()[3].trigger()
    assert got == [] and (o.v, o.ax.text()) == (3, "D")
    assert "ZeroDivisionError" in capfd.readouterr().err
    with pytest.raises(ZeroDivisionError):  # called by the application: its own error
        o.myAction(1)
