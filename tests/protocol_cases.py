"""Every class of a control module made once with its defaults, for the tests
of the control protocol (the widget attributes each class declares)."""
import contextlib
import inspect
import io

import numpy as np

# Values for the parameters without a default, by name.
VALUES = {"x0": 10, "y0": 10, "w": 300, "h": 200, "cc": "jet", "txt": "a", "data": "a", "items": "a,b", "v": 0,
          "ID": 1, "dt": 0.01, "xData": np.zeros(64), "nfft": 16, "over": 0, "mdb": 60, "mcolor": "jet",
          "N": 2, "M": 2}


def classes(mod):
    return {n: c for n, c in vars(mod).items() if isinstance(c, type) and c.__module__ == mod.__name__}


def make(cls, win):
    """An instance of cls on win, every parameter without a default filled."""
    args = []
    for p in inspect.signature(cls).parameters.values():
        if p.default is not inspect.Parameter.empty:
            break
        if p.name in ("win", "root", "parent", "widget"):
            args.append(win)
        elif p.name in VALUES:
            args.append(VALUES[p.name])
        else:
            args.append("#102030")  # the colours
    with contextlib.redirect_stdout(io.StringIO()):
        return cls(*args)


def declared(obj):
    """The widgets obj declares: (name, value) in order; a list gives its first widget."""
    out = []
    for name in type(obj).__widgets__:
        w = obj if name == "self" else getattr(obj, name)
        out.append((name, w[0] if isinstance(w, list) else w))
    return out
