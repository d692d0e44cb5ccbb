"""Call overhead of the binding layer's functions against plain Python defs.

A trivial module function and a trivial method, called positionally and by
keyword, against Python functions doing the same.  Run:
    /usr/bin/python3 bench/bench_binding.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import timeit

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from tests.core import _vxcoretest as core  # noqa: E402


def py_sig(a, b=1, c="s", d=2.5, e=None):
    return (a, b, c, d, e)


class PyThing:
    def __init__(self, x0, y0, w, h, rx=1, ry=1):
        self.v = 0

    def echo(self, a, b):
        return (a, b)


def best(stmt, glb, n=200000, repeat=7):
    return min(timeit.repeat(stmt, globals=glb, number=n, repeat=repeat)) / n * 1e9


def main():
    t = core.Thing(1, 2, 3, 4)
    p = PyThing(1, 2, 3, 4)
    g = {"core": core, "py_sig": py_sig, "t": t, "p": p}
    cases = [
        ("f(1)", "core.sig(1)", "py_sig(1)"),
        ("f(1, c=2, b=3)", "core.sig(1, c=2, b=3)", "py_sig(1, c=2, b=3)"),
        ("o.m(1, 2)", "t.echo(1, 2)", "p.echo(1, 2)"),
        ("o.m(1, b=2)", "t.echo(1, b=2)", "p.echo(1, b=2)"),
    ]
    print(f"{'call':18s} {'vexa ns':>9s} {'Python ns':>10s} {'ratio':>6s}")
    for label, native, plain in cases:
        a, b = best(native, g), best(plain, g)
        print(f"{label:18s} {a:9.1f} {b:10.1f} {a / b:6.2f}")
    print("target: ratio <= 1.2 (each body builds the same tuple)")


if __name__ == "__main__":
    main()
