"""The sweep of every public setter and constructor: built from the kinds the
classes declare (each vexa function's __vexa_kinds__), so a new setter is
swept without a new test.  Each declared argument is given values of the
wrong kinds; each must be refused with a message naming the call and the
argument, and the control must be as it was: attributes and picture."""
import contextlib
import inspect
import io
import os

import numpy as np

from tests.protocol_cases import classes, make

# Values of the wrong kind for each declared kind (None is left out where the
# argument takes None).
WRONG = {
    "number": ["50", "abc", None, float("nan"), [1.0], np.array([1.0, 2.0]), b"1"],
    "real": ["50", None, [1.0], np.array([1.0, 2.0])],
    "whole": ["5", None, 2.5, [1], float("nan")],
    "text": [42, None, 1.5, ["a"]],
    "array": ["12", "abc", None, ["a", "b"], [[1, 2], [3]], {"a": 1}],
    "callback": [1, "abc"],
}
# A value of each kind that passes its check (the body never runs: the
# refused argument stops the call first).
GOOD = {"number": 1, "real": 1.0, "whole": 1, "text": "a", "array": np.ones(4), "callback": print, "any": None,
        "undeclared": None}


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


def undeclared(mod):
    """'Class.method' of every public callable with an argument of no declared kind."""
    return {"%s.%s" % (cname, name) for cname, cls in classes(mod).items() for name, fn in public_callables(cls)
            if any(kind == "undeclared" for _, kind in parameters(fn))}


def calls(fn, where):
    """(argument, wrong value, positional arguments) for every wrong kind of every declared argument."""
    params = parameters(fn)
    required = max([j + 1 for j, (q, _) in enumerate(params) if q.default is q.empty], default=0)
    for i, (p, kind) in enumerate(params):
        base = kind.replace(" or None", "")
        for bad in WRONG.get(base, []):
            if bad is None and kind.endswith(" or None"):
                continue
            args = []
            for j, (q, k) in enumerate(params[:max(i + 1, required)]):
                args.append(bad if j == i else GOOD[k.replace(" or None", "")])
            yield p.name, bad, args


def check_refused(call, where, name, bad):
    try:
        call()
    except (TypeError, ValueError) as e:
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
