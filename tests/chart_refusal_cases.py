"""Data the 3-D, surface, contour, scatter, colour-mesh and waterfall charts
refuse, and the sample steps and counts in place of samples the line charts
refuse, for both toolkits: each refused call names the call and the argument,
and leaves the chart as a twin that saw only the good calls (state and
picture, compared as the refusal sweep compares them)."""
import re
from decimal import Decimal

import numpy as np
import pytest

from tests.value_sweep import compare, ctor_args

T = np.linspace(0.0, 1.0, 16)
Z2 = np.outer(np.arange(1.0, 17.0), np.ones(16))
NAN = np.full(16, np.nan)
# finite data whose range overflows float64: no axis can span it
BIG = np.where(np.arange(16) % 2, 1.5e308, -1.5e308)
BIG2 = np.outer(BIG, np.ones(16))

# (class, setter, good arguments, refused arguments, exception, message after "Class.setter: ")
CASES = [
    ("QvPlot3D", "setValue3D", (T, T + 1, T + 2), (T, T[:8], T), ValueError,
     "x and y must be of equal length, not 16 and 8"),
    ("QvPlot3D", "setValue3D", (T, T + 1, T + 2), (T, -1, T), ValueError,
     "x and y must be of equal length, not 16 and 1"),
    ("QvPlot3D", "setValue3D", (T, T + 1, T + 2), (T, T, T[:8]), ValueError, "z must be a number or of x's shape"),
    ("QvPlot3D", "setValue3D", (T, T + 1, T + 2), (T, T, T, -1), ValueError, "c must be a colour, not int (-1)"),
    ("QvPlot3D", "setValue3D", (T, T + 1, T + 2), (T, T, T, 1e308), ValueError, "c must be a colour"),
    ("QvPlot3D", "setValue3D", (T, T + 1, T + 2), (T, T, T, "abc", 1), ValueError, "c must be a line format"),
    ("QvPlot3D", "addValue3D", (T, T + 1, T + 2), (T, T[:8], T), ValueError,
     "x and y must be of equal length, not 16 and 8"),
    ("QvPlot3D", "addValue3D", (T, T + 1, T + 2), (T, T, T, -1), ValueError, "c must be a colour"),
    ("QvPlot3D", "setValue3D", (T, T + 1, T + 2), (T[None, :], T[None, :], T[None, :]), ValueError,
     "x must be a number or an array of one dimension (one line)"),
    ("QvPlot3D", "setValue3D", (T, T + 1, T + 2), (T[:, None, None], T[:, None, None], T[:, None, None]),
     ValueError, "x must be a number or an array of one dimension (one line)"),
    ("QvPlot3D", "setValue3D", (T, T + 1, T + 2), (T, T, BIG), ValueError, "z must be an array whose finite values"),
    ("QvPlot3D", "setValue3D", (T, T + 1, T + 2), (T, T, [10 ** 400] * 16), ValueError,
     "z must be numbers within a float's range"),
    ("QvPlotSurface", "setValue3D", (T, T, Z2), (T, [Decimal("1e400")] * 16, Z2), ValueError,
     "y must be numbers within a float's range"),
    ("QvPlotSurface", "setValue3D", (T, T, Z2), (T, T, BIG2), ValueError, "z must be an array whose finite values"),
    ("QvPlotContour", "setValue3D", (T, T, Z2), (BIG, T, Z2), ValueError, "x must be an array whose finite values"),
    ("QvScatter", "setValue3DC", (T, T, T), (T, BIG, T), ValueError, "ff must be an array whose finite values"),
    ("QvPlotSurface", "setValue3D", (T, T, Z2), (np.zeros((2, 2)), T, Z2), ValueError,
     "x must be an array that broadcasts with z"),
    ("QvPlotSurface", "setValue3D", (T, T, Z2), (T, [1, 2], Z2), ValueError, "y must be"),
    ("QvPlotSurface", "setValue3D", (T, T, Z2), (T, T, T), ValueError, "z must be a 2-D array"),
    ("QvPlotContour", "setValue3D", (T, T, Z2), (np.array([]), T, Z2), TypeError,
     "x must be of z's shape or 1-D of z's column count"),
    ("QvPlotContour", "setValue3D", (T, T, Z2), (T, [1, 2], Z2), TypeError, "y must be 1-D of z's row count"),
    ("QvPlotContour", "setValue3D", (T, T, Z2), (T[:1], T[:1], Z2[:1, :1]), TypeError,
     "z must be a 2-D array of at least 2 x 2 values"),
    ("QvScatter", "setValue2D", (T, T), (T, T[:8]), ValueError, "t and x must be of equal length, not 16 and 8"),
    ("QvScatter", "setValue2D", (T, T), (T, T, "no colour"), ValueError, "c must be a colour"),
    ("QvScatter", "setValue3DC", (T, T, T), (T, T[:8], T), ValueError,
     "tt and ff must be of equal length, not 16 and 8"),
    ("QvScatter", "setValue3DC", (T, T, T), (T, T, NAN), ValueError, "Z must be numbers with a finite value"),
    ("QvScatter", "addValue3DC", (T, T, T), (T, T, T[:8]), ValueError, "Z must be a colour or one for each"),
    ("QvColormesh", "setValue3D", (T, T, Z2), (T, T[:8], Z2), TypeError, "tt must be of Z's 16 columns"),
    ("QvColormesh", "setValue3D", (T, T, Z2), (NAN, T, Z2), ValueError, "tt must be an array of finite values"),
    ("QvColormesh", "setCmap", ("jet",), ("abc",), ValueError, "ss must be a colour map name, not str ('abc')"),
    ("QvwaterFall", "setValue3D", (T, T, Z2), (T, T[:8], Z2), ValueError,
     "Z must have 8 rows (one per frequency), not 16"),
    ("QvwaterFall", "setValue3D", (T, T, Z2), (T, T, Z2[:, :8]), IndexError,
     "Z must have at least 16 columns (one per frame), not 8"),
]
# A step of 0 makes no time axis (ZeroDivisionError), nor does one below 0 or
# beyond the floats (ValueError): every chart that takes a sample step.
STEP = "dx must be the sample step, a number above 0 (the seconds from one sample to the next), not "
X16 = np.sin(np.arange(16.0))
for _cls in ("QvPlot", "QvStem", "QvPlotFast", "QvWaterFallFast"):
    for _dx, _exc in ((0, ZeroDivisionError), (-0.0, ZeroDivisionError), (-0.01, ValueError),
                      (float("nan"), ValueError), (float("inf"), ValueError)):
        CASES.append((_cls, "setValue2DX", (0.01, X16), (_dx, X16), _exc, STEP + "%s (%r)" % (type(_dx).__name__, _dx)))
CASES += [
    ("QvPlot", "addValue2DX", (0.01, X16), (-0.01, X16), ValueError, STEP + "float (-0.01)"),
    ("QvPlot", "setValue2DXFast", (0.01, X16), (0, X16), ZeroDivisionError, STEP + "int (0)"),
    # a count or a flag passed where the samples go: only the integer 0 is no data
    ("QvPlotFast", "setValue2DX", (0.01, X16), (0.01, 5), TypeError, "x must be an array of"),
    ("QvPlotFast", "setValue2DX", (0.01, X16), (0.01, True), TypeError, "x must be an array of"),
    ("QvPlotFast", "setValue2DX", (0.01, X16), (0.01, -1), TypeError, "x must be an array of"),
    ("QvPlotFast", "setValue2D", (T, X16), (T, 16), TypeError, "x must be an array of"),
]
# Classes of one toolkit only.
ONLY = {"QvWaterFallFast": "qt"}


def cases_for(toolkit):
    return [c for c in CASES if ONLY.get(c[0], toolkit) == toolkit]


# Calls that give a chart its first picture before the case's own calls.
PRIME = {("QvColormesh", "setCmap"): ("setValue3D", (T, T, Z2))}


def case_id(case):
    words = re.sub(r"\W+", "_", case[5])
    return "%s.%s-%s" % (case[0], case[1], words[:40] if len(words) <= 64 else words[:24] + "_" + words[-24:])


def check_case(mod, parent, picture, settle, case):
    """The refused call raises and changes nothing; the good call then works as on the twin."""
    name, setter, good, bad, error, message = case
    cls = getattr(mod, name)
    refused, twin = cls(*ctor_args(cls, parent)), cls(*ctor_args(cls, parent))
    for obj in (refused, twin):
        if (name, setter) in PRIME:
            getattr(obj, PRIME[name, setter][0])(*PRIME[name, setter][1])
        getattr(obj, setter)(*good)
    with pytest.raises(error, match=re.escape("%s.%s: %s" % (name, setter, message))):
        getattr(refused, setter)(*bad)
    assert compare(refused, twin, picture, settle) is None
    for obj in (refused, twin):
        getattr(obj, setter)(*good)
    assert compare(refused, twin, picture, settle) is None


# (toolkit, class, keyword arguments, exception, message after "Class: "):
# constructors that refuse what no display can be made of, before anything is
# placed on the parent.
CTOR_CASES = [
    ("qt", "QvWaterFallFast", {"M": 0}, ZeroDivisionError, "M must be the last slot index, a whole number from 1"),
    ("qt", "QvWaterFallFast", {"M": -3}, ValueError, "M must be the last slot index, a whole number from 1"),
    ("qt", "QvMeshFast", {"xlow": 5, "xhigh": 5}, ZeroDivisionError, "xhigh must be a limit other than xlow"),
    ("qt", "QvMeshFast", {"ylow": 1, "yhigh": 1.0}, ZeroDivisionError, "yhigh must be a limit other than ylow"),
    ("qt", "QvArrayX", {"xlow": 0, "xhigh": 0}, ZeroDivisionError, "xhigh must be a limit other than xlow"),
    ("qt", "QvArrayX", {"yhigh": 0}, ZeroDivisionError, "yhigh must be a limit other than ylow"),
    ("tk", "QvPlotFast", {"dx": 0, "yarray": X16}, ZeroDivisionError, STEP + "int (0)"),
    ("tk", "QvPlotFast", {"dx": -0.01, "yarray": X16}, ValueError, STEP + "float (-0.01)"),
    ("tk", "QvPlotFast", {"dx": 0.01, "yarray": 5}, TypeError, "yarray must be an array of"),
]


def ctor_cases_for(toolkit):
    return [c[1:] for c in CTOR_CASES if c[0] == toolkit]


def ctor_id(case):
    return "%s-%s" % (case[0], "-".join("%s=%s" % kv for kv in case[1].items()))


def check_ctor_case(mod, parent, children, case):
    """The refused constructor leaves nothing on the parent; a good one then works."""
    name, kwargs, error, message = case
    cls = getattr(mod, name)
    before = children()
    with pytest.raises(error, match="^" + re.escape("%s: %s" % (name, message))):
        cls(*ctor_args(cls, parent), **kwargs)
    assert children() == before
    cls(*ctor_args(cls, parent))
    assert len(children()) > len(before)
