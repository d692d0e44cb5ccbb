"""Probe lines on a real Tk canvas: placement, every slot searched, colours
by line type, deletion and redrawing."""
import tkinter as tk

import pytest

import vexa.vexaCodeGenerator as gen


@pytest.fixture
def canvas(win):
    c = tk.Canvas(win, width=800, height=600)
    c.place(x=0, y=0)
    return c


@pytest.fixture
def design():
    """500 slots, all free; slot 0 the window."""
    d = dict(used=[0] * 500, names=[""] * 500, x0=[0] * 500, y0=[0] * 500, w=[0] * 500, h=[0] * 500)
    d["used"][0], d["names"][0] = 1, "win"

    def put(slot, name, x0, y0, w, h):
        d["used"][slot], d["names"][slot] = 1, name
        d["x0"][slot], d["y0"][slot], d["w"][slot], d["h"][slot] = x0, y0, w, h

    d["put"] = put
    return d


def geom(d):
    return d["names"], d["x0"], d["y0"], d["w"], d["h"]


def test_line_from_and_to_a_control(canvas, design):
    design["put"](1, "Button1", 100, 200, 50, 30)
    design["put"](2, "Label1", 10, 20, 25, 40)
    i = gen.drawProbeX(canvas, "Button1", "Label1", *geom(design), "#992200")
    assert canvas.coords(i) == [125.0, 185.0, 22.5, 0.0]
    assert canvas.itemcget(i, "fill") == "#992200" and float(canvas.itemcget(i, "width")) == 3
    j = gen.drawProbeX(win=canvas, n1="Label1", n2="Button1", controlNameGroup=design["names"],
                       controlX0Group=design["x0"], controlY0Group=design["y0"], controlWGroup=design["w"],
                       controlHGroup=design["h"], c="#000000")
    assert canvas.coords(j)[2:] == [125.0, 175.0]
    k = gen.drawProbeX(canvas, "Button1", "Button1", *geom(design), "#000000")
    assert canvas.coords(k) == [125.0, 185.0, 125.0, 175.0]  # to itself: a 10-pixel stroke


def test_every_slot_is_searched_and_the_highest_wins(canvas, design):
    design["put"](3, "Knob1", 0, 100, 20, 20)
    design["put"](120, "Plot1", 300, 300, 100, 100)
    design["put"](499, "Knob1", 400, 100, 20, 20)  # the same name again
    i = gen.drawProbeX(canvas, "Knob1", "Plot1", *geom(design), "#0000aa")
    assert canvas.coords(i) == [410.0, 80.0, 350.0, 310.0]


def test_missing_names_raise_unbound_local(canvas, design):
    design["put"](5, "A1", 0, 100, 20, 20)
    before = canvas.find_all()
    with pytest.raises(UnboundLocalError, match="x1"):
        gen.drawProbeX(canvas, "nothere", "A1", *geom(design), "#000000")
    with pytest.raises(UnboundLocalError, match="x2"):
        gen.drawProbeX(canvas, "A1", "nothere", *geom(design), "#000000")
    assert canvas.find_all() == before
    with pytest.raises(TypeError):
        gen.drawProbeX(canvas, "A1", "A1", *geom(design))


def test_control_list_skips_free_slots(design):
    assert gen.getControlList(design["used"], design["names"]) == (0, [])
    design["put"](3, "Button3", 0, 0, 1, 1)
    design["put"](250, "Plot1", 0, 0, 1, 1)
    design["put"](499, "Last", 0, 0, 1, 1)
    design["used"][499] = 0.0  # equal to 0: free
    n, names = gen.getControlList(design["used"], design["names"])
    assert (n, names) == (2, ["Button3", "Plot1"]) and type(n) is int
    with pytest.raises(IndexError):
        gen.getControlList(design["used"][:100], design["names"])


# (line type code, colour)
COLOURS = [(1, "#992200"), (2, "#00aa00"), (3, "#009999"), (4, "#990099"), (5, "#0000aa"), (6, "#000000"),
           (7, "#0000aa"), (8, "#0000aa"), (9, "#0000aa"), (0, "#0000aa"), (2.0, "#00aa00"), ("1", "#0000aa")]


def test_redraw_all_lines_in_their_colours(canvas, design):
    design["put"](1, "S", 100, 200, 50, 30)
    design["put"](2, "T", 300, 100, 40, 40)
    codes = [code for code, _ in COLOURS]
    old = [canvas.create_line(0, 0, 1, 1) for _ in codes]
    lines = list(old)
    r = gen.redrawAllProbeX(canvas, len(codes), lines, ["S"] * len(codes), ["T"] * len(codes), codes,
                            *geom(design))
    assert r is lines
    assert not set(old) & set(lines)
    assert sorted(canvas.find_all()) == sorted(lines)
    assert [canvas.itemcget(i, "fill") for i in lines] == [colour for _, colour in COLOURS]
    assert canvas.coords(lines[0]) == [125.0, 185.0, 320.0, 80.0]
    assert gen.redrawAllProbeX(canvas, 0, lines, [], [], [], *geom(design)) is None
    assert sorted(canvas.find_all()) == sorted(lines)


def test_redraw_stops_at_a_missing_control(canvas, design):
    design["put"](1, "S", 100, 200, 50, 30)
    lines = [canvas.create_line(0, 0, 1, 1) for _ in range(3)]
    old = list(lines)
    with pytest.raises(UnboundLocalError):
        gen.redrawAllProbeX(canvas, 3, lines, ["S", "gone", "S"], ["S", "S", "S"], [1, 1, 1], *geom(design))
    assert lines[0] != old[0] and lines[1:] == old[1:]
    assert old[1] not in canvas.find_all() and old[2] in canvas.find_all()


def test_delete_all_lines(canvas):
    lines = [canvas.create_line(0, 0, 1, 1) for _ in range(3)]
    assert gen.delAllProbe(canvas, -1, lines) is None
    assert gen.delAllProbe(canvas, 0, lines) == 0
    assert len(canvas.find_all()) == 3
    assert gen.delAllProbe(canvas, 2, lines) == 0
    assert canvas.find_all() == (lines[2],) and len(lines) == 3
    with pytest.raises(TypeError):
        gen.delAllProbe(canvas, 1.0, lines)
