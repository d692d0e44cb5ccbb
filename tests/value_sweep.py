"""The sweep of every public setter and constructor: built from the kinds the
classes declare (each vexa function's __vexa_kinds__), so a new setter is
swept without a new test.  Each declared argument is given values of the
wrong kinds; each must be refused with a message naming the call and the
argument, and the control must be as it was: attributes and picture."""
import contextlib
import inspect
import io
import os
import re
import sys

import numpy as np

from tests.protocol_cases import classes, make

# Values of the wrong kind for each declared kind (None is left out where the
# argument takes None).
WRONG = {
    "number": ["50", "abc", None, float("nan"), [1.0], np.array([1.0, 2.0]), b"1"],
    "real": ["50", None, [1.0], np.array([1.0, 2.0])],
    "whole": ["5", None, 2.5, [1], float("nan")],
    "text": [42, None, 1.5, ["a"]],
    "array": ["12", "abc", None, ["a", "b"], [[1, 2], [3]], {"a": 1}, np.ones(4, dtype=complex)],
    "complex array": ["12", "abc", None, ["a", "b"], [[1, 2], [3]], {"a": 1}],
    "callback": [1, "abc"],
    # a step or a rate of 0 (ZeroDivisionError), below 0 or beyond the floats makes no signal
    "step": ["0.01", None, float("nan"), [1.0], 0, -0.0, -0.01, float("inf"), np.float32(-1)],
    "rate": ["8000", None, float("nan"), [8000], 0, -8000, float("-inf"), np.int64(-1)],
}
# A value of each kind that passes its check (the body never runs: the
# refused argument stops the call first).
GOOD = {"number": 1, "real": 1.0, "whole": 1, "text": "a", "array": np.ones(4), "complex array": np.ones(4),
        "callback": print, "any": None,
        "undeclared": None, "step": 0.01, "rate": 100}

# Kinds with a domain, as __vexa_kinds__ names them: "count 1..16777216"
# (an integer from 1 to 2**24; "count 0.." has no top), "integer 1..768000",
# "index 0.." (out of range: IndexError), "size 0..255" (a count that takes
# a whole float), "number above 0", "number from 1 up", "number from 0 to
# 1e+12", "one of 0, 1, 2".
_COUNT = re.compile(r"(count|integer|index|size) (-?\d+)\.\.(\d*)")
_LEVEL = re.compile(r"number (above|from) (\S+?)( up| to (\S+))?")


def domain(kind):
    """(a value inside, values outside) of a kind with a domain, or None."""
    import ast

    nan, inf = float("nan"), float("inf")
    m = _COUNT.fullmatch(kind)
    if m:
        lo, hi = int(m[2]), int(m[3]) if m[3] else None
        out = ["1", None, 2.5, nan, [lo], lo - 1, np.int64(lo - 1), -2 ** 63, 10 ** 19, 10 ** 400]
        if m[1] == "size":  # a whole float is taken: one outside the domain is not
            out += [float(lo - 1), np.float64(lo) - 1.5, np.array(float(lo) - 1)]
        else:
            out += [float(lo), np.float64(lo)]
        if hi is not None:
            out += [hi + 1, np.int64(hi) + 1]
        if m[1] not in ("count", "size"):
            out += [True, np.bool_(False)] if lo <= 0 else [True, np.bool_(True)]
        return max(lo, 1) if hi is None or hi >= 1 else lo, out
    m = _LEVEL.fullmatch(kind)
    if m:
        lo = float(m[2])
        out = [str(lo + 1), None, nan, inf, -inf, [lo + 1], lo - 1, np.float32(lo - 1), -1e308, 10 ** 400]
        if m[1] == "above":
            out += [lo, np.float64(lo), int(lo)]
        if m[4]:
            hi = float(m[4])
            out += [hi * 10, np.float64(hi) * 2, int(hi) + 1]
        return lo + 1, out
    if kind.startswith("one of "):
        values = ast.literal_eval("(" + kind[len("one of "):] + ",)")
        out = [None, [values[0]], (values[0],)]
        if isinstance(values[0], str):
            out += [0, values[0].upper() + "?", b"" + values[0].encode()]
        else:
            out += [str(values[0]), nan, inf, max(values) + 1, min(values) - 1, max(values) + 0.5, 10 ** 400,
                    np.array([values[0]])]
            if 1 not in values:  # True is 1, as == compares
                out.append(True)
        return values[0], out
    return None


def wrong_values(kind):
    """The values of the wrong kind or outside the domain of a declared kind."""
    base = kind.replace(" or None", "")
    d = domain(base)
    return d[1] if d else WRONG.get(base, [])


def good_of(kind):
    base = kind.replace(" or None", "")
    d = domain(base)
    return d[0] if d else GOOD[base]


def numpy_twins(v):
    """(name, value, the plain number it stands for) of the numpy forms of a
    plain number v: its scalars of every width, 0-d arrays and bools, each
    holding v exactly."""
    out = [("float64", np.float64(v), float(v)), ("float32", np.float32(v), float(v)),
           ("0-d float", np.array(float(v)), float(v))]
    if float(v) == int(v):
        out += [("int64", np.int64(int(v)), int(v)), ("0-d int", np.array(int(v)), int(v))]
        if abs(v) < 2 ** 31:
            out += [("int32", np.int32(int(v)), int(v))]
        if 0 <= v < 256:
            out += [("uint8", np.uint8(int(v)), int(v))]
        if v in (0, 1):
            out += [("bool_", np.bool_(v), bool(v))]  # a 0-d bool array is no index to numpy
    return out


def refused_naming(call, name):
    """True where call() is refused by a message naming the argument."""
    try:
        call()
    except Exception as e:  # noqa: BLE001 - any refusal: the message tells whose
        return re.match(r"^\w+: %s must " % re.escape(name), str(e)) is not None
    return False


def public_callables(cls):
    """(name, function) of cls's own public methods and its constructor."""
    for name, fn in vars(cls).items():
        native = repr(type(fn)) == "<class 'vexa.function'>"  # the layer's own functions
        if (name == "__init__" or not name.startswith("_")) and native:
            yield name, fn


def parameters(fn):
    """The regular parameters after self, with their declared kinds."""
    kinds = getattr(fn, "__vexa_kinds__", {})
    out = []
    for p in list(inspect.signature(fn).parameters.values())[1:]:
        if p.kind in (p.VAR_POSITIONAL, p.VAR_KEYWORD):
            continue
        out.append((p, kinds.get(p.name, "undeclared")))
    return out


def listed(key):
    """The callables of a module ("tk", "qt", "dsp") still listed as undeclared."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "value_sweep_undeclared.txt")
    with open(path) as f:
        return {line.split()[1] for line in f if line.startswith(key + " ")}


def module_functions(mod):
    """(name, function) of the module's own functions (the layer's, defined in it)."""
    for name, fn in sorted(vars(mod).items()):
        if repr(type(fn)) == "<class 'vexa.function'>" and getattr(fn, "__module__", None) == mod.__name__:
            yield name, fn


def undeclared(mod):
    """'Class.method' of every public callable and the name of every module
    function with an argument of no declared kind."""
    out = {"%s.%s" % (cname, name) for cname, cls in classes(mod).items() for name, fn in public_callables(cls)
           if any(kind == "undeclared" for _, kind in parameters(fn))}
    kinds = lambda fn: [getattr(fn, "__vexa_kinds__", {}).get(p.name, "undeclared")  # noqa: E731
                        for p in inspect.signature(fn).parameters.values()
                        if p.kind not in (p.VAR_POSITIONAL, p.VAR_KEYWORD)]
    return out | {name for name, fn in module_functions(mod) if "undeclared" in kinds(fn)}


def calls(fn, where):
    """(argument, wrong value, positional arguments) for every wrong kind of every declared argument."""
    params = parameters(fn)
    required = max([j + 1 for j, (q, _) in enumerate(params) if q.default is q.empty], default=0)
    for i, (p, kind) in enumerate(params):
        for bad in wrong_values(kind):
            if bad is None and kind.endswith(" or None"):
                continue
            args = []
            for j, (q, k) in enumerate(params[:max(i + 1, required)]):
                args.append(bad if j == i else good_of(k))
            yield p.name, bad, args


def check_refused(call, where, name, bad):
    try:
        call()
    except (TypeError, ValueError, ZeroDivisionError, IndexError) as e:
        text = str(e)
        assert text.startswith("%s: %s must be " % (where, name)), "%s(%s=%r): %s" % (where, name, bad, text)
        return
    raise AssertionError("%s took %s=%r" % (where, name, bad))


def state(obj):
    """The instance attributes by identity (lists and dicts by their items)."""
    out = {}
    for k, v in vars(obj).items():
        if isinstance(v, list):
            out[k] = ("list", id(v), tuple(map(id, v)))
        elif isinstance(v, dict):
            out[k] = ("dict", id(v), tuple((a, id(b)) for a, b in v.items()))
        else:
            out[k] = id(v)
    return out


def sweep_class(cls, make_instance, picture, parent_children):
    """Sweeps cls's constructor and setters; returns the number of refusals checked."""
    n = 0
    for name, fn in public_callables(cls):
        if name != "__init__":
            continue
        before = parent_children()
        for arg, bad, args in calls(fn, cls.__name__):
            with contextlib.redirect_stdout(io.StringIO()):
                check_refused(lambda: cls(*args), cls.__name__, arg, bad)
            n += 1
        assert parent_children() == before, "%s: a refused constructor left widgets behind" % cls.__name__
    setters = [(name, fn) for name, fn in public_callables(cls) if name != "__init__" and list(calls(fn, ""))]
    if not setters:
        return n
    obj = make_instance(cls)
    for name, fn in setters:
        where = "%s.%s" % (cls.__name__, name)
        s0, p0 = state(obj), picture(obj)
        for arg, bad, args in calls(fn, where):
            check_refused(lambda: getattr(obj, name)(*args), where, arg, bad)
            n += 1
        assert state(obj) == s0, "%s: a refusal changed the attributes" % where
        assert picture(obj) == p0, "%s: a refusal changed the picture" % where
    return n


def declared_widgets(obj):
    for attr in getattr(type(obj), "__widgets__", ()):
        w = obj if attr == "self" else getattr(obj, attr, None)
        for x in (w if isinstance(w, list) else [w]):
            if x is not None:
                yield x


def tk_picture(obj):
    """Canvas items and their coordinates, and the widgets' configured options."""
    out = []
    for w in declared_widgets(obj):
        if not hasattr(w, "winfo_exists"):
            continue
        if w.winfo_class() == "Canvas":
            out.append([(i, w.type(i), tuple(w.coords(i))) for i in w.find_all()])
        out.append(sorted((k, str(w.cget(k))) for k in w.keys()))
    return out


def qt_picture(obj):
    out = []
    for w in declared_widgets(obj):
        if hasattr(w, "grab"):
            w.grab()  # a text box finishes its layout at its first paint
            img = w.grab().toImage()
            out.append(bytes(img.bits().asstring(img.sizeInBytes())))
    return out


__all__ = ["classes", "make", "listed", "undeclared", "sweep_class", "tk_picture", "qt_picture"]


# ---------------------------------------------------------------- after a refusal
#
# The second sweep: every public setter and constructor is called with values
# that are refused (the kinds above) or that may be (huge, empty, NaN,
# mismatched); after each refused call the same good call is made on the
# refused instance and on a twin that saw only the good calls, and both must
# show the same state (instance attributes by value) and the same picture.

# Ints beyond a C int, a C long long and a double, as Python ints and as the
# numpy ints that hold them: every numeric argument is given each of them.
BIG = [2 ** 31, -2 ** 31 - 1, 2 ** 63, 10 ** 400, np.int64(2 ** 40), np.uint64(2 ** 63)]
# Values that pass a kind's check but may be refused by the body.
EDGE = {
    "number": [1e308, -1e308, 0, -1, 1e-308, np.float32(2.5), np.int64(3), np.bool_(True), 2 ** 62],
    "real": [float("nan"), float("inf"), float("-inf"), 1e308, np.float64("nan"), 0],
    "step": [1e-308, 1e300, np.float32(2.5), np.int64(3), np.bool_(True)],
    "rate": [1e-300, 1e308, np.float32(2.5), np.int64(3), np.bool_(True)],
    "whole": [10 ** 30, -10 ** 30, -1, 0, np.int64(7), 2 ** 63, np.int64(-2 ** 40)],
    "text": ["", "\x00", "é€", "a" * 3000, "{}%s#"],
    "array": [np.array([]), np.zeros((0, 3)), np.zeros((3, 4)), np.full(16, np.nan), np.r_[np.inf, np.ones(15)],
              np.full(16, 1e308), np.arange(16), np.ones(16, dtype=bool), np.float64(2.0), np.ones(1),
              np.ones(16, dtype=np.float32), list(range(16))],
    "any": [None, "", "abc", 1e308, -1, float("nan"), [1, 2], np.array([]), np.zeros((2, 2)), {}],
}
# Arguments the sweep gives no other value: the parent widget, callbacks.
KEEP = {"win", "root", "parent", "widget", "fun", "cmd"}
# Parameters of event handlers: a method taking one is no setter.
HANDLER = {"event", "event1", "e"}
# Values of the good call by parameter name (else by kind, else the default).
N_GOOD = 16
GOOD_BY_NAME = {
    "t": np.linspace(0.0, 1.0, N_GOOD), "tt": np.linspace(0.0, 1.0, N_GOOD), "x": np.sin(np.arange(N_GOOD)) + 2,
    "y": np.cos(np.arange(N_GOOD)) + 2, "z": np.arange(N_GOOD) + 1.0, "ff": np.linspace(1.0, 2.0, N_GOOD),
    "Z": np.outer(np.arange(1, N_GOOD + 1), np.ones(N_GOOD)), "Amp": np.arange(N_GOOD) + 1.0,
    "xData": np.sin(np.arange(256)), "F": np.ones(N_GOOD), "dx": 0.01, "dt": 0.01, "k": 1, "i": 0, "j": 0,
    "tt1": 0.0, "tt2": 1.0, "xx1": 0.0, "xx2": 1.0, "x1": 0.0, "x2": 1.0, "y1": 0.0, "y2": 1.0, "t1": 0.0,
    "t2": 1.0, "v1": 100.0, "v2": 200.0, "rx": 1.0, "ry": 1.0, "v": 1, "txt": "a,b", "c": "r", "M": 2, "N": 16,
    "ss": "jet", "cc": "jet", "w": 300, "h": 200, "fun": print,
}
GOOD_BY_KIND = {"number": 1.0, "real": 1.0, "whole": 1, "text": "a", "array": np.linspace(1.0, 2.0, N_GOOD),
                "callback": print, "any": None, "step": 0.01, "rate": 100}


class Seeded:
    """A random source seeded by a name, so each call's inputs stay the same
    from run to run whatever else the sweep adds."""

    def __init__(self, name):
        import random
        import zlib

        self.rng = random.Random(zlib.crc32(name.encode()))

    def sample(self, pool, k):
        return pool if len(pool) <= k else self.rng.sample(pool, k)


def good_value(p, kind):
    if p.name in GOOD_BY_NAME and (isinstance(GOOD_BY_NAME[p.name], str) or not kind.startswith("text")):
        return GOOD_BY_NAME[p.name]
    if p.default is not p.empty:
        return p.default
    d = domain(kind.replace(" or None", ""))
    return d[0] if d else GOOD_BY_KIND.get(kind.replace(" or None", ""), None)


def good_args(params, fixed=None):
    """Positional arguments of a good call: every parameter up to the last
    required one (fixed: values by name that take precedence)."""
    fixed = fixed or {}
    required = max([j + 1 for j, (q, _) in enumerate(params) if q.default is q.empty or q.name in fixed], default=0)
    return [fixed[p.name] if p.name in fixed else good_value(p, k) for p, k in params[:required]]


def bad_calls(where, params, good, k=3):
    """(argument, value, positional arguments) of the calls that may be
    refused: for each argument a seeded sample of the wrong kinds and the edge
    values of its kind; pairs of arrays of different lengths."""
    rnd = Seeded(where)
    for i, (p, kind) in enumerate(params):
        if p.name in KEEP or p.name in HANDLER:
            continue
        base = kind.replace(" or None", "")
        pool = [v for v in wrong_values(kind) + EDGE.get(base if base != "undeclared" else "any", [])
                if not (v is None and (kind.endswith(" or None") or p.default is None))]
        big = BIG if base in ("number", "real", "whole", "any", "step", "rate") or domain(base) else []
        for bad in rnd.sample(pool, k) + big:
            args = list(good) + [good_value(q, kk) for q, kk in params[len(good):i + 1]]
            args[i] = bad
            yield p.name, bad, args
    arrays = [i for i, (p, kind) in enumerate(params) if kind.startswith("array") and i < len(good)
              and np.ndim(good[i]) == 1]
    for a, b in zip(arrays, arrays[1:]):
        for la, lb in ((N_GOOD, N_GOOD // 2), (N_GOOD // 2, N_GOOD), (0, 0)):
            args = list(good)
            args[a], args[b] = np.asarray(good[a])[:la], np.asarray(good[b])[:lb]
            yield "%s,%s" % (params[a][0].name, params[b][0].name), (la, lb), args


# Handlers the toolkit calls (Qt slots and virtuals), no setters.
SLOTS = {"onChanged", "selectionChange", "myAction", "processBuffer", "processVideo", "message", "tab_change"}


def is_setter(name, params):
    return (name != "__init__" and params and not name.startswith(("get", "is", "addCallBack", "on_"))
            and not name.endswith("Event") and name not in SLOTS and not any(p.name in HANDLER for p, _ in params))


# ---------------------------------------------------------------- looks
# What an attribute shows, so two instances compare by value: arrays by
# their items, widgets by their options and items, figures by their artists.

def _float(v):
    return "nan" if v != v else v


def _array(a):
    a = np.asarray(a)
    if a.dtype == object:
        return ("objects", a.shape, tuple(look(x, None) for x in a.ravel()[:64]))
    if a.dtype.kind in "fc":
        return ("array", a.shape, a.dtype.str, np.isnan(a).tobytes(), np.nan_to_num(a, nan=0.0).tobytes())
    return ("array", a.shape, a.dtype.str, a.tobytes())


_PY_VAR = re.compile(r"PY_VAR\d+")
_PYIMAGE = re.compile(r"pyimage\d+")
_FONT = re.compile(r"font\d+")
_NUMBERED = re.compile(r"\d+\w*")


def _tk_value(w, key, value):
    """A Tk option value without the names that differ between instances."""
    s = str(value)
    # cheap prefix tests first: a canvas of thousands of items is looked at after every call
    if s[:1] == "P" and _PY_VAR.fullmatch(s):
        try:
            return ("var", str(w.getvar(s)))
        except Exception:
            return ("var",)
    if s[:1] == "p" and _PYIMAGE.fullmatch(s):
        return ("image", w.tk.call("image", "width", s), w.tk.call("image", "height", s))
    if s[:1] == "f" and _FONT.fullmatch(s):
        return ("font", str(w.tk.call("font", "actual", s)))
    if key.endswith("command") and _NUMBERED.match(s) or s.startswith("."):
        return "<name>"
    return s


# Each item of a canvas: its type, its coordinates and the options whose value is not the default, all
# in one Tcl call (a colour bar holds thousands of items, looked at after every call).  Two items differ
# in an option exactly when they differ here: no default is a name _tk_value rewrites.
_ITEMS = """proc ::vexa_canvas_items {w} {
    set r {}
    foreach i [$w find all] {
        set o {}
        foreach c [$w itemconfigure $i] {
            if {[lindex $c 3] ne [lindex $c 4]} {lappend o [string range [lindex $c 0] 1 end] [lindex $c 4]}
        }
        lappend r [list [$w type $i] [$w coords $i] $o]
    }
    return $r
}"""


def _canvas_items(w):
    """A canvas's items: type, coordinates and options set, the values by _tk_value."""
    if not w.tk.call("info", "procs", "::vexa_canvas_items"):
        w.tk.eval(_ITEMS)
    split, seen, items = w.tk.splitlist, {}, []
    for item in split(w.tk.call("::vexa_canvas_items", w._w)):
        kind, coords, config = split(item)
        config = [str(v) for v in split(config)]
        opts = []
        for key in zip(config[0::2], config[1::2]):
            if key not in seen:  # the same option value looks the same throughout one look
                seen[key] = _tk_value(w, *key)
            opts.append((key[0], seen[key]))
        items.append((str(kind), tuple(round(w.tk.getdouble(c), 3) for c in split(coords)), tuple(sorted(opts))))
    return tuple(items)


def tk_look(w):
    if not w.winfo_exists():
        return ("tk", "destroyed")
    out = [w.winfo_class(), tuple(sorted((k, _tk_value(w, k, w.cget(k))) for k in w.keys()))]
    try:
        out.append(tuple(sorted((k, str(v)) for k, v in w.place_info().items() if k != "in")))
    except Exception:
        pass
    if w.winfo_class() == "Canvas":
        out.append(_canvas_items(w))
    if w.winfo_class() in ("Text",):
        out.append(w.get("1.0", "end"))
    if w.winfo_class() in ("Entry", "TEntry", "Spinbox", "TCombobox", "TSpinbox"):
        out.append(w.get())
    if w.winfo_class() == "Listbox":
        out.append(tuple(w.get(0, "end")))
        out.append(tuple(w.curselection()))
    return tuple(out)


def mpl_look(a, depth=0):
    """A matplotlib artist by the data it draws."""
    import matplotlib.artist as ma
    import matplotlib.collections as mc
    import matplotlib.image as mi
    import matplotlib.lines as ml
    import matplotlib.patches as mp
    import matplotlib.text as mt
    from matplotlib.axes import Axes
    from matplotlib.axis import Axis
    from matplotlib.figure import Figure

    t = type(a).__name__
    if isinstance(a, Figure):
        return (t, tuple(a.get_size_inches()), look(a.get_facecolor(), None),
                tuple(mpl_look(x, depth + 1) for x in a.axes), tuple(mpl_look(x, depth + 1) for x in a.texts))
    if isinstance(a, Axes):
        out = [t, a.get_xlim(), a.get_ylim(), a.get_xscale(), a.get_yscale(), a.get_title(), a.get_xlabel(),
               a.get_ylabel(), look(a.get_facecolor(), None), a.get_visible()]
        if hasattr(a, "get_zlim"):
            out.append(a.get_zlim())
        out.append(tuple(mpl_look(c, depth + 1) for c in a.get_children() if not isinstance(c, Axis)))
        return look(tuple(out), None)
    if isinstance(a, ml.Line2D):
        return look((t, a.get_xydata(), a.get_color(), a.get_linewidth(), a.get_linestyle(), a.get_marker(),
                     a.get_visible()), None)
    if isinstance(a, mc.Collection):
        arr = a.get_array()
        paths = a.get_paths()
        return look((t, a.get_offsets(), None if arr is None else np.asarray(arr), len(paths),
                     paths[0].vertices if len(paths) else None, a.get_facecolor(), a.get_visible()), None)
    if isinstance(a, mi.AxesImage):
        return look((t, np.asarray(a.get_array()), a.get_extent(), a.get_cmap().name, a.get_visible()), None)
    if isinstance(a, mt.Text):
        return (t, a.get_text(), look(a.get_position(), None), a.get_visible())
    if isinstance(a, mp.Patch):
        return look((t, a.get_path().vertices, a.get_patch_transform().get_matrix(), a.get_facecolor(),
                     a.get_visible()), None)
    if isinstance(a, ma.Artist):
        return (t, a.get_visible())
    return t


def qt_look(o):
    from PyQt5.QtWidgets import QWidget

    out = [type(o).__name__]
    try:
        from PyQt5.QtChart import QXYSeries

        if isinstance(o, QXYSeries):
            from PyQt5.QtCore import QPointF

            points = o.pointsVector()  # a waterfall's series hold thousands of points
            out.append(tuple(zip(map(QPointF.x, points), map(QPointF.y, points))))
            out.append(o.pen().color().name())
    except ImportError:
        pass
    for g in ("text", "value", "isChecked", "currentIndex", "count", "minimum", "maximum", "min", "max",
              "isActive", "interval", "styleSheet", "title", "toPlainText", "currentText", "intValue"):
        f = getattr(o, g, None)
        if f is None:
            continue
        try:
            v = f()
        except Exception:  # an overload that wants arguments
            continue
        out.append((g, v if isinstance(v, (int, float, str, bool)) or v is None else str(type(v).__name__)))
    if isinstance(o, QWidget):
        r = o.geometry()
        out.append((r.x(), r.y(), r.width(), r.height(), o.isVisibleTo(o.parentWidget()) if o.parentWidget()
                    else o.isVisible()))
    return tuple(out)


def look(v, owner, depth=0):
    """What v shows, comparable between two instances (owner: the instance
    whose attribute v is; a reference back to it reads "<self>")."""
    import threading

    if owner is not None and v is owner:
        return "<self>"
    if v is None or isinstance(v, (bool, int, str, bytes)):
        return v
    if isinstance(v, float):
        return _float(v)
    if isinstance(v, complex):
        return (_float(v.real), _float(v.imag))
    if isinstance(v, np.generic):
        return (type(v).__name__, look(v.item(), None, depth))
    if isinstance(v, np.ndarray):
        return _array(v)
    if depth > 8:
        return type(v).__name__
    if isinstance(v, (list, tuple)):
        return (type(v).__name__,) + tuple(look(x, owner, depth + 1) for x in v[:4096])
    if isinstance(v, dict):
        return ("dict",) + tuple((look(a, owner, depth + 1), look(b, owner, depth + 1)) for a, b in v.items())
    mod = type(v).__module__ or ""
    if mod.startswith("tkinter"):
        import tkinter as tk

        if isinstance(v, tk.Variable):
            try:
                return ("tkvar", v.get())
            except Exception:
                return ("tkvar",)
        if isinstance(v, tk.Misc):
            return tk_look(v)
        if isinstance(v, tk.Image):
            return ("image", v.width(), v.height())
        return type(v).__name__
    if mod.startswith("matplotlib") or mod.startswith("mpl_toolkits"):
        import matplotlib.artist as ma

        if isinstance(v, ma.Artist):
            return mpl_look(v)
        return type(v).__name__
    if mod.startswith("PyQt5"):
        return qt_look(v)
    if mod.startswith("xml.dom"):
        try:
            return ("xml", v.toxml())
        except Exception as e:  # a node holding what XML cannot write
            return ("xml", "unwritable", type(e).__name__)
    if mod.startswith("PIL"):
        return ("PIL", getattr(v, "size", None), getattr(v, "mode", None))
    if hasattr(v, "__self__") and hasattr(v, "__func__"):  # a bound method
        return ("method", v.__func__.__qualname__, look(v.__self__, owner, depth + 1))
    if isinstance(v, threading.Thread):
        return (type(v).__name__,) + tuple(sorted((k, look(x, owner, depth + 1)) for k, x in vars(v).items()
                                                  if not k.startswith("_")))
    if mod.startswith("vexa") and hasattr(v, "__dict__") and depth < 3:
        return (type(v).__name__,) + tuple(sorted((k, look(x, owner, depth + 1)) for k, x in vars(v).items()))
    if callable(v):
        return ("callable", getattr(v, "__qualname__", type(v).__name__))
    return type(v).__name__


def _own(obj, k, v):
    """An attribute as it belongs to obj: a thread's default name without the
    number threading gives every Thread made (a refused constructor uses one)."""
    import re
    import threading

    if k == "_name" and isinstance(obj, threading.Thread) and isinstance(v, str):
        return re.sub(r"^Thread-\d+", "Thread-N", v)
    return v


def snapshot(obj, picture):
    return (tuple(sorted((k, look(_own(obj, k, v), obj)) for k, v in vars(obj).items())), picture(obj))


def first_difference(a, b, path="state"):
    """Where two looks differ first (for the message)."""
    pairs = lambda t: isinstance(t, tuple) and all(  # noqa: E731
        isinstance(x, tuple) and len(x) == 2 and isinstance(x[0], str) for x in t)
    if pairs(a) and pairs(b) and a and b and dict(a).keys() != dict(b).keys():
        da, db = dict(a), dict(b)
        return "%s: attributes %s here, %s on the twin" % (
            path, sorted(set(da) - set(db)) or "-", sorted(set(db) - set(da)) or "-")
    if isinstance(a, tuple) and isinstance(b, tuple) and len(a) == len(b):
        for i, (x, y) in enumerate(zip(a, b)):
            if x != y:
                name = x[0] if isinstance(x, tuple) and len(x) == 2 and isinstance(x[0], str) else i
                return first_difference(x, y, "%s/%s" % (path, name))
    return "%s: %s != %s" % (path, repr(a)[:160], repr(b)[:160])


# ---------------------------------------------------------------- the runner



def slow(obj):
    """obj draws a matplotlib figure (each of its calls takes a draw): the
    sweep tries fewer values on it."""
    return any((type(v).__module__ or "").startswith("matplotlib") for v in vars(obj).values())

# Each call written to stderr before it runs (to find one that crashes).
TRACE = bool(os.environ.get("VEXA_SWEEP_TRACE"))


class Tally:
    """The sweep's counts and findings."""

    def __init__(self):
        self.covered, self.tried, self.refused, self.taken = set(), 0, 0, 0
        self.faults = []  # (where, argument, value, what)
        self.no_good = []

    def fault(self, where, arg, bad, what):
        self.faults.append((where, arg, bad, what))

    def __str__(self):
        return "covered %d, calls %d, refused %d, taken %d, faults %d" % (
            len(self.covered), self.tried, self.refused, self.taken, len(self.faults))


def attempt(f, args):
    """Calls f(*args) quietly; returns the exception it raised, or None."""
    import warnings

    with contextlib.redirect_stdout(io.StringIO()), warnings.catch_warnings():
        warnings.simplefilter("ignore")
        try:
            f(*args)
        except Exception as e:
            return e
    return None


def in_worker(f, args):
    """Calls f(*args) on a worker thread; returns what it raised, or None."""
    import threading

    out = []
    th = threading.Thread(target=lambda: out.append(attempt(f, args)), daemon=True)
    th.start()
    th.join(60)
    return out[0] if out else TimeoutError("the worker's call did not return")


def worker_mismatch(fn, f, args, err):
    """A setter handed over from workers refuses on the calling thread what
    its body refuses, with the same exception: what differs, or None."""
    if not getattr(fn, "__vexa_handover__", None):
        return None
    got = in_worker(f, args)
    if got is None:
        return "a worker's call was taken, where the GUI thread's raised %s: %s" % (type(err).__name__, err)
    if type(got) is not type(err):
        return "a worker's call raised %s: %s, the GUI thread's %s: %s" % (type(got).__name__, got,
                                                                       type(err).__name__, err)
    return None


def short(v):
    if isinstance(v, np.ndarray):
        return "array%s%s" % (v.shape, "" if v.size == 0 else " of %s" % v.dtype)
    r = repr(v)
    return r if len(r) < 40 else r[:37] + "..."


class Pair:
    """Two instances made alike: one takes the refused calls ("refused"), the
    other ("twin") only the good ones."""

    def __init__(self, make, dispose):
        self.make, self.dispose = make, dispose
        self.refused = self.twin = None

    def renew(self):
        self.drop()
        self.refused, self.twin = self.make(), self.make()

    def drop(self):
        for o in (self.refused, self.twin):
            if o is not None:
                self.dispose(o)
        self.refused = self.twin = None


def compare(a, b, picture, settle):
    settle()
    sa, sb = snapshot(a, picture), snapshot(b, picture)
    return None if sa == sb else first_difference(sa, sb)


def sweep_setters(cls, pair, picture, settle, tally, fixed=None, skip=(), k=3, workers=False):
    """After each refused call of each setter, the good call gives the
    refused instance the twin's state and picture (k values of each
    argument, and the big ints; fewer for a chart that draws a figure).  With
    workers, a setter that hands workers' calls over refuses the same call
    made on a worker thread, on that thread, with the same exception."""
    fixed = fixed or {}
    pair.renew()
    try:
        for name, fn in public_callables(cls):
            params = parameters(fn)
            where = "%s.%s" % (cls.__name__, name)
            if not is_setter(name, params) or name in skip:
                continue
            good = good_args(params, fixed.get(name))
            err = attempt(getattr(pair.twin, name), good)
            quick = not slow(pair.twin)
            if err is None:
                err = attempt(getattr(pair.refused, name), good)
            if err is not None:
                tally.no_good.append("%s: %s: %s" % (where, type(err).__name__, err))
                pair.renew()
                continue
            tally.covered.add(where)
            todo = list(bad_calls(where, params, good, k if quick else 1))
            if not quick:  # a slow setter: two pairs of lengths and two other values
                pairs = [c for c in todo if "," in c[0]]
                todo = pairs[:2] + Seeded(where).sample([c for c in todo if "," not in c[0]], 4 - len(pairs[:2]))
            for arg, bad, args in todo:
                tally.tried += 1
                if TRACE:
                    print("%s(%s=%s)" % (where, arg, short(bad)), file=sys.stderr, flush=True)
                err = attempt(getattr(pair.refused, name), args)
                if err is None:  # taken: the twin takes the good call alike, or both go
                    tally.taken += 1
                    if (attempt(getattr(pair.refused, name), good) or attempt(getattr(pair.twin, name), good)
                            or compare(pair.refused, pair.twin, picture, settle)):
                        pair.renew()
                    continue
                tally.refused += 1
                mismatch = workers and worker_mismatch(fn, getattr(pair.refused, name), args, err)
                if mismatch:  # the call a worker had queued runs, or is dropped, with the pair
                    tally.fault(where + " (worker)", arg, short(bad), mismatch)
                    settle()
                    pair.renew()
                    continue
                what = compare(pair.refused, pair.twin, picture, settle)
                if what is None:
                    err = attempt(getattr(pair.refused, name), good)
                    if err is not None:
                        what = "the good call then raised %s: %s" % (type(err).__name__, err)
                    else:
                        err = attempt(getattr(pair.twin, name), good)
                        assert err is None, "%s: the good call failed on the twin: %r" % (where, err)
                        what = compare(pair.refused, pair.twin, picture, settle)
                        if what is not None:
                            what = "after the good call: " + what
                else:
                    what = "the refusal changed " + what
                if what is not None:
                    tally.fault(where, arg, short(bad), what)
                    pair.renew()
    finally:
        pair.drop()


def build(cls, args):
    """(instance, None) or (None, the exception the constructor raised)."""
    made = []
    err = attempt(lambda *a: made.append(cls(*a)), args)
    return (made[0] if made else None), err


def sweep_constructor(cls, good, children, destroy, dispose, picture, settle, tally, k=2):
    """A refused constructor leaves no widget behind, and the good
    constructor then gives what it gave before any refusal (checked after
    each refusal for quick classes, after them all for slow ones)."""
    params = parameters(vars(cls)["__init__"])
    where = cls.__name__
    ref, err = build(cls, good)
    if err is not None:
        tally.no_good.append("%s: %s: %s" % (where, type(err).__name__, err))
        return
    each = not slow(ref)
    if not each:
        k = 1
    settle()
    s_ref = snapshot(ref, picture)
    tally.covered.add(where)

    def again(arg, bad):
        obj, err = build(cls, good)
        if err is not None:
            tally.fault(where, arg, short(bad), "the good constructor then raised %s: %s" % (type(err).__name__, err))
            return
        settle()
        s = snapshot(obj, picture)
        if s != s_ref:
            tally.fault(where, arg, short(bad), "after the good constructor: " + first_difference(s, s_ref))
        dispose(obj)

    try:
        todo = list(bad_calls(where, params, good, k))
        if not each:  # a slow constructor: six of them
            todo = Seeded(where).sample(todo, 6)
        for arg, bad, args in todo:
            tally.tried += 1
            before = children()
            obj, err = build(cls, args)
            if err is None:
                tally.taken += 1
                dispose(obj)
                continue
            tally.refused += 1
            left = [w for w in children() if w not in before]
            if left:
                tally.fault(where, arg, short(bad), "a refused constructor left %d widget(s)" % len(left))
                for w in left:
                    destroy(w)
            if each:
                again(arg, bad)
        if not each:
            again("(any)", "(each of the above)")
    finally:
        dispose(ref)


def ctor_args(cls, parent):
    """The positional arguments protocol_cases.make gives cls."""
    from tests.protocol_cases import VALUES

    args = []
    for p in inspect.signature(cls).parameters.values():
        if p.default is not inspect.Parameter.empty:
            break
        if p.name in ("win", "root", "parent", "widget"):
            args.append(parent)
        else:
            args.append(VALUES.get(p.name, "#102030"))
    return args


def sweep_control(cls, parent, children, destroy, picture, settle, tally, fixed=None, skip=(), workers=False,
                  prepare=None):
    """Sweeps the constructor and setters of a control made on parent
    (children(): parent's children; destroy(widget) removes one; prepare(obj)
    readies each instance of the setters' pair)."""
    made = {}
    base = set(children())

    def make():
        before = set(children())
        obj = cls(*ctor_args(cls, parent))
        made[id(obj)] = [w for w in children() if w not in before]
        if prepare:
            prepare(obj)
        return obj

    def dispose(obj):
        for w in made.pop(id(obj), []):
            destroy(w)
        settle()

    def dispose_all(obj):
        for w in children():
            if w not in base:
                destroy(w)
        settle()

    sweep_constructor(cls, ctor_args(cls, parent), children, destroy, dispose_all, picture, settle, tally)
    sweep_setters(cls, Pair(make, dispose), picture, settle, tally, fixed, skip, workers=workers)


def findings(tally, known, start=0, swept=None):
    """(findings not known, reasons of the known ones, known entries of the
    swept classes that no longer fail) since start."""
    found = tally.faults[start:]
    new = ["%s(%s=%s): %s" % f for f in found if f[0] not in known]
    seen = {f[0] for f in found}
    stale = sorted(k for k in known if swept is not None and k.split(" ")[0].split(".")[0] in swept and k not in seen)
    return new, sorted({"%s: %s" % (f[0], known[f[0]]) for f in found if f[0] in known}), stale


def verdict(new, known_reasons, stale=()):
    """Fails on a finding not known, and on a known one that no longer fails
    (its entry goes); a known one (another change mends it) marks the test as
    expected to fail, so it passes once that is merged."""
    import pytest

    assert not new, "\n".join(new)
    assert not stale, "known findings that no longer fail (remove them): " + ", ".join(stale)
    if known_reasons:
        pytest.xfail("; ".join(known_reasons))


# The X setters of the line charts take one value (of these kinds) as the
# one-sample list; an int x is left out (no length on Tk, no data on Qt).
X_CHARTS = ["QvPlot", "QvStem", "QvSemilogX", "QvSemilogY", "QvLoglog"]
ONE_VALUE = [3.0, np.float64(3.0), np.float32(3.0), np.float16(3.0), np.array(3.0)]


def x_setters_take_one_value(C, parent):
    """Each X setter of chart class C, given one value of every ONE_VALUE
    kind, draws what it draws for [3.0]."""
    for setter in ("setValue2DX", "addValue2DX", "setValue2DXFast", "addValue2DX1"):
        if not hasattr(C, setter):
            continue
        more = ("r",) if setter == "addValue2DX1" else ()  # its colour
        ref = make(C, parent)
        getattr(ref, setter)(0.5, [3.0], *more)
        for v in ONE_VALUE:
            obj = make(C, parent)
            getattr(obj, setter)(0.5, v, *more)
            assert mpl_look(obj.ax) == mpl_look(ref.ax), (setter, v)
