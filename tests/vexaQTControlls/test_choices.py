"""The switch, progress bar, LCD number, notebook, button groups, list box,
combo box and the check and radio groups, driven by real events."""
import pytest
from PyQt5.QtCore import Qt
from PyQt5.QtTest import QTest

from tests.helpers import recorder

from .conftest import click, click_mark, geom, pos


# ---------------------------------------------------------------- switch

def colour(img, x, y):
    return img.pixelColor(x, y).name()


def test_switch_press_flips_reports_and_paints(qv, qwin):
    s = qv.QvSwitch(qwin, 10, 20, 60, 24)
    got = recorder(s, string=False)
    assert s.state is False and got == [] and geom(s) == (10, 20, 60, 24)
    img = s.grab().toImage()
    assert colour(img, 13, 12) == "#00aa00" and colour(img, 50, 12) == "#aaaaaa"  # knob at (3, 2), off track
    click(s)
    assert s.state is True and got == [0]
    img = s.grab().toImage()
    assert colour(img, 46, 12) == "#00aa00" and colour(img, 37, 3) == "#cccccc"  # knob at (36, 2) on the on track
    assert colour(img, 10, 12) == "#cccccc" and img.pixelColor(58, 1).alpha() < 255
    click(s, Qt.RightButton)
    assert s.state is False and got == [0, 1]


def test_switch_follows_resize_and_small_heights(qv, qwin):
    s = qv.QvSwitch(qwin, 10, 20, 60, 24, cf="#ff0000")
    s.resize(2, 2)
    assert geom(s) == (20, 40, 120, 48)
    img = s.grab().toImage()
    assert colour(img, 3 + 22, 24) == "#ff0000" and colour(img, 100, 24) == "#aaaaaa"  # knob 44 wide at x 3
    low = qv.QvSwitch(qwin, 0, 100, 30, 4)
    assert colour(low.grab().toImage(), 5, 2) == "#aaaaaa"  # the track only


# ---------------------------------------------------------------- progress and LCD

def test_progress_values_orientation_and_floats(qv, qwin):
    p = qv.QvProgress(qwin, 10, 20, 200, 24)
    assert p.getValueSingle() == 50 and p.ax.orientation() == Qt.Horizontal
    p.setValueSingle(75)
    assert (p.getValueSingle(), p.value) == (75, 75)
    p.setValueSingle(150)  # outside the bar's range: a no-op, stored nowhere
    assert (p.getValueSingle(), p.value) == (75, 75)
    p.setValueSingle(12.5)  # the nearest whole number, ties to even
    assert (p.getValueSingle(), p.value) == (12, 12.5)
    with pytest.raises(TypeError):
        p.setValueSingle("12")
    assert p.value == 12.5  # a refused value is not stored
    p.setVSPosition(30)
    assert (p.getValueSingle(), p.value) == (30, 30)
    for d in (1, -1, 2):
        assert qv.QvProgress(qwin, 0, 0, 20, 100, d=d).ax.orientation() == Qt.Vertical
    assert qv.QvProgress(qwin, 0, 0, 20, 100, d=0.0).ax.orientation() == Qt.Horizontal
    assert qv.QvProgress(qwin, 0, 0, 20, 100, val=200).getValueSingle() == -1


def test_lcd_keeps_the_value_handed_in(qv, qwin):
    lcd = qv.QvLCDNumber(qwin, 10, 20, 200, 50)
    assert lcd.ax.digitCount() == 8 and lcd.ax.intValue() == 10 and lcd.ax.segmentStyle() == lcd.ax.Flat
    lcd = qv.QvLCDNumber(qwin, 10, 20, 200, 50, cb="#000000", cf="#00ffaa", L=8, val=10.5)
    assert lcd.getValueSingle() == 10.5 and lcd.ax.value() == 10.5
    lcd.setValueSingle(1 / 3)
    assert lcd.getValueSingle() == 1 / 3
    lcd.setValueSingle("12-3")
    assert lcd.getValueSingle() == "12-3"
    with pytest.raises(TypeError):
        lcd.setValueSingle([1])


# ---------------------------------------------------------------- notebook

def test_notebook_pages_reports_and_styles(qv, qwin):
    nb = qv.QvNoteBook(qwin, 10, 20, 300, 200, txt="A,,B")
    assert nb.M == 3 and nb.axx.count() == 3 and [nb.axx.tabText(i) for i in range(3)] == ["A", "", "B"]
    assert all(nb.axx.widget(i) is nb.win[i] for i in range(3))
    got = []
    nb.addCallBackSingle(got.append)
    nb.addCallBackSingle(lambda v: got.append(-v))
    nb.setValueSingle(2)
    nb.setValueSingle(2)
    nb.setPage(5)
    assert got == [2, -2] and nb.axx.currentIndex() == 2
    bar = nb.axx.tabBar()
    QTest.mouseClick(bar, Qt.LeftButton, Qt.NoModifier, bar.tabRect(0).center())
    assert got[-2:] == [0, 0] and nb.axx.currentIndex() == 0
    lb = qv.QvListBox(nb.win[1], 5, 5, 50, 50)  # a page is a parent
    assert lb.ax.parent() is nb.win[1]
    nb.setStyleSheetPage(-1, "background-color: red;")
    assert nb.win[2].styleSheet() == "background-color: red;"
    with pytest.raises(IndexError):
        nb.setStyleSheetPage(3, "")
    assert qv.QvNoteBook(qwin, 0, 0, 100, 100, val=9).axx.currentIndex() == 0
    assert qv.QvNoteBook(qwin, 0, 0, 100, 100, p=2).axx.tabPosition() == 2


# ---------------------------------------------------------------- button groups

@pytest.mark.parametrize("cls, places, size", [
    ("QvVButtonGroup", [(10, 20), (10, 45), (10, 70), (10, 95)], (100, 24)),
    ("QvHButtonGroup", [(12, 22), (37, 22), (62, 22), (87, 22)], (23, 96)),
])
def test_button_groups_place_and_report(qv, qwin, cls, places, size):
    g = getattr(qv, cls)(qwin, 10, 20, 100, 100)
    assert [pos(b) for b in g.ax] == places and {(b.width(), b.height()) for b in g.ax} == {size}
    assert [b.text() for b in g.ax] == ["A", "B", "C", "D"] and g.ax[0].font().pointSize() == 11
    got = recorder(g, string=False)
    click(g.ax[2])
    g.val = 10
    click(g.ax[2])
    g.onChanged(5)
    assert got == [2, 12, 15]
    g.resize(2, 2)
    g.resize(1, 1)
    assert [pos(b) for b in g.ax] == places


def test_button_group_connects_every_item(qv, qwin):
    g = qv.QvVButtonGroup(qwin, 0, 0, 100, 600, txt=",".join("abcdefghijklmnop"))
    got = recorder(g, string=False)
    click(g.ax[15])
    click(g.ax[13])
    assert g.M == 16 and got == [15, 13]


# ---------------------------------------------------------------- list and combo

def click_row(lb, row):
    vp = lb.ax.viewport()
    QTest.mouseClick(vp, Qt.LeftButton, Qt.NoModifier, lb.ax.visualItemRect(lb.ax.item(row)).center())


def test_list_box_reports_clicks_only(qv, qwin):
    lb = qv.QvListBox(qwin, 10, 20, 200, 120)
    assert [lb.ax.item(i).text() for i in range(4)] == ["1.Sin", "2.Square", "3.SawTooth", "4.Random"]
    assert lb.getValueSingle() == 0
    got = recorder(lb)
    click_row(lb, 2)
    click_row(lb, 2)
    assert got == [2, ("s", "3.SawTooth")] * 2
    lb.setValueSingle(3)
    assert got[4:] == [] and lb.getValueSingle() == 3 and lb.getValueString() == "4.Random"
    lb.setValueSingle(9)
    assert lb.getValueSingle() == -1
    with pytest.raises(IndexError):
        lb.getValueString()
    assert qv.QvListBox(qwin, 0, 0, 50, 50, txt="a,b,").ax.count() == 3


def test_combo_reports_every_change(qv, qwin):
    cb = qv.QvComboBox(qwin, 10, 20, 200, 30)
    assert cb.getValueSingle() == 0 and cb.getValueString() == "1.Sin"
    got = recorder(cb)
    cb.setValueSingle(1)
    cb.setValueSingle(1)
    assert got == [1, ("s", "2.Square")]
    cb.setValueSingle(7)
    assert got[2:] == [-1, ("s", "")] and cb.getValueSingle() == -1 and cb.getValueString() == ""
    cb.setValueSingle(0)
    QTest.keyClick(cb.ax, Qt.Key_Down)  # the user's choice
    assert got[-2:] == [1, ("s", "2.Square")] and cb.value == 1
    far = qv.QvComboBox(qwin, 0, 0, 50, 20, val=7)
    assert far.getValueSingle() == 7 and far.getValueString() == ""


# ---------------------------------------------------------------- check and radio groups

@pytest.mark.parametrize("cls", ["QvRadioBut", "QvCheckButton"])
def test_choice_groups_move_the_mark_and_report(qv, qwin, cls):
    g = getattr(qv, cls)(qwin, 10, 20, 100, 80)
    assert [geom(b) for b in g.ax] == [(10, 20 + 20 * i, 100, 20) for i in range(4)]
    assert g.ax[0].isChecked() and g.value == 0
    got = recorder(g)
    g.setValueSingle(2)
    assert got == [0, ("s", "A"), 2, ("s", "C")] and g.value == 2
    del got[:]
    click_mark(g.ax[1])
    click_mark(g.ax[1])
    assert got == [1, ("s", "B")] and g.getValueString() == "B"
    g.setValueSingle(1)
    assert len(got) == 2
    with pytest.raises(IndexError, match="setValueSingle: v"):
        g.setValueSingle(4)
    assert g.value == 1 and g.ax[1].isChecked() and g.getValueString() == "B"  # a refusal keeps the state


def test_choice_groups_row_independence_and_many_items(qv, qwin):
    row = qv.QvRadioBut(qwin, 0, 0, 100, 30, txt="a,b,c", d=1)
    assert [geom(b) for b in row.ax] == [(0, 0, 33, 30), (33, 0, 33, 30), (66, 0, 33, 30)]
    other = qv.QvRadioBut(qwin, 0, 40, 100, 30, txt="x,y", d=1)
    row.setValueSingle(2)
    assert other.ax[0].isChecked() and row.ax[2].isChecked()
    many = qv.QvCheckButton(qwin, 0, 100, 100, 400, txt=",".join("abcdefghijklmnop"))
    got = recorder(many, string=False)
    click_mark(many.ax[14])
    assert got == [14] and many.getValueString() == "o"
    row.resize(2, 2)
    row.resize(1, 1)
    assert [geom(b) for b in row.ax][2] == (66, 0, 33, 30)
