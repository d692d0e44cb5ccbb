"""The waterfall's own map and the colour mesh on both toolkits: a masked
value or None handed to addFrame is a gap (the spectrum's outline broken
there), and the colour mesh draws times and frequencies of any number kind
as the floats they stand for.  The toolkit folders run these with their own
parent."""
from fractions import Fraction

import numpy as np

FF = np.linspace(0, 100, 5)
A = np.arange(1.0, 6.0)
HOLE = np.array([False, False, True, False, False])


def _outlines(p):
    """Every drawn frame's polygons, as vertex lists."""
    return [[q.vertices.tolist() for q in c.get_paths()] for c in p.ax.collections]


def check_add_frame_gaps(qv, parent):
    """A masked value and None in a spectrum are kept as NaN, as a NaN given
    is; the newest frame's outline breaks there into two polygons."""
    ref = qv.QvwaterFall(parent, 0, 0, 400, 300)
    ref.addFrame(3, FF, np.where(HOLE, np.nan, A), 0)
    assert len(ref.ccc[0].get_paths()) == 2
    for amp in (np.ma.masked_array(np.where(HOLE, 50.0, A), mask=HOLE), [1.0, 2.0, None, 4.0, 5.0]):
        p = qv.QvwaterFall(parent, 0, 0, 400, 300)
        p.addFrame(3, FF, amp, 0)
        assert np.array_equal(p.Sxx, ref.Sxx, equal_nan=True)
        assert _outlines(p) == _outlines(ref)
    # a refused spectrum changes nothing
    for bad in (["a"] * 5, np.ones(5) + 1j):
        try:
            p.addFrame(3, FF, bad, 0)
        except TypeError as e:
            assert str(e).startswith("QvwaterFall.addFrame: Amp must be")
        else:
            raise AssertionError("taken")
        assert np.array_equal(p.Sxx, ref.Sxx, equal_nan=True)


TT = [0.0, 0.5, 1.0, 1.5]
FQ = [0.0, 250.0, 500.0]
# (name, times and frequencies of that kind)
MESH_KINDS = [
    ("long double", lambda v: np.array(v, dtype=np.longdouble)),
    ("Fraction", lambda v: [Fraction(x).limit_denominator() for x in v]),
    ("object array", lambda v: np.array(v, dtype=object)),
]


def _mesh(p):
    m = p.ax.collections[0]
    return np.asarray(m.get_coordinates()).tolist(), np.asarray(m.get_array()).tolist()


def check_mesh_number_kinds(qv, parent):
    """Times and frequencies of any number kind draw the mesh of their
    floats, and keep drawing it (a later colour map, a redraw)."""
    Z = np.arange(12.0).reshape(3, 4)
    ref = qv.QvColormesh(parent, 0, 0, 300, 200)
    ref.setValue3D(np.array(TT), np.array(FQ), Z)
    ref.setCmap("viridis")
    for _, kind in MESH_KINDS:
        p = qv.QvColormesh(parent, 0, 0, 300, 200)
        p.setValue3D(kind(TT), kind(FQ), Z)
        p.setCmap("viridis")
        p.reDraw()
        assert len(p.ax.collections) == 1 and _mesh(p) == _mesh(ref)
