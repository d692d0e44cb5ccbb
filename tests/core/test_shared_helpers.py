"""Helpers several modules expose: hex2rgb, rgb, isNumber, QvResize."""
import pytest

from tests.core import _vxcoretest as core


@pytest.mark.parametrize(
    "txt, expected",
    [(" 12 ", True), ("1.5e3", True), ("-inf", True), ("nan", True), ("1j", True), ("2+3j", True),
     ("(2)", True), (3, True), (2.5, True), ("", False), ("abc", False), ("1,5", False)],
)
def test_isNumber(txt, expected):
    assert core.isNumber(txt) is expected


def test_isNumber_propagates_type_errors():
    for bad in (None, [1], b"1"):
        with pytest.raises(TypeError):
            core.isNumber(bad)


def test_colour_conversions():
    assert core.hex2rgb("#FFaa00") == (255, 170, 0)
    assert core.hex2rgb("Xffaa00") == (255, 170, 0)
    assert core.rgb(255, 170, 0) == "#ffaa00"
    assert core.rgb(0, 5, 16) == "#000510"
    assert core.rgb(1.0, 0, 255.0) == "#0100ff"  # a whole float is its channel
    for bad, exc in [("#fff", ValueError), ("#gg0000", ValueError), (5, TypeError)]:
        with pytest.raises(exc):
            core.hex2rgb(bad)
    # a channel is 0 to 255: no text that is no colour ("#1000000", "#x10000")
    for args, exc in [((256, 0, 0), ValueError), ((-1, 0, 0), ValueError), ((0.5, 0, 0), TypeError)]:
        with pytest.raises(exc, match="^rgb: r must "):
            core.rgb(*args)


class Ctl:
    def __init__(self, log, name):
        self.log, self.name = log, name

    def resize(self, rx, ry):
        self.log.append((self.name, rx, ry))


def test_QvResize_table():
    log = []
    r = core.QvResize(1000, 700)
    a, b = Ctl(log, "a"), Ctl(log, "b")
    r.addQvWidget(a)
    r.addQvWidget(b)
    r.addQvWidget(a)  # twice: resized twice
    steps = [
        ((1000, 700), []),  # the design size counts as accepted
        ((99, 500), []),
        ((500, 99), []),
        ((1500, 700), [("a", 1.5, 1.0), ("b", 1.5, 1.0), ("a", 1.5, 1.0)]),
        ((1500, 700), []),
        ((50, 50), []),
        ((1500, 700), []),  # the rejected size was not recorded
        ((1000, 700), [("a", 1.0, 1.0), ("b", 1.0, 1.0), ("a", 1.0, 1.0)]),
        ((100, 100), [("a", 0.1, 1 / 7), ("b", 0.1, 1 / 7), ("a", 0.1, 1 / 7)]),
    ]
    for (w, h), expected in steps:
        log.clear()
        r.resize(w, h)
        assert log == expected, (w, h)
        assert all(isinstance(x, float) for _, *f in log for x in f)
    assert (r.wOld, r.hOld, r.wNew, r.hNew) == (1000, 700, 100, 100)


def test_QvResize_skips_objects_without_resize_but_propagates_errors():
    log = []
    r = core.QvResize(1000, 700)
    r.addQvWidget(object())  # a processing block
    r.addQvWidget(Ctl(log, "a"))
    r.resize(2000, 700)
    assert log == [("a", 2.0, 1.0)]

    class Bad:
        def resize(self, rx, ry):
            raise RuntimeError("bad")

    r.ax.insert(0, Bad())
    with pytest.raises(RuntimeError):
        r.resize(1500, 700)
    log.clear()
    r.resize(1500, 700)  # size already recorded
    assert log == []
