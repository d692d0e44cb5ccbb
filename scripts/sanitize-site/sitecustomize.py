"""Loaded by every Python process of scripts/sanitize's test run (pytest, its
workers, the children tests start): at exit it records the vexa modules the
process loaded from outside the instrumented package, so the lane fails
rather than run uninstrumented native code unnoticed.  The system's own
sitecustomize, which this one hides, runs after it."""
import atexit
import os
import sys

_TREE = os.path.realpath(os.environ.get("VEXA_SANITIZE_TREE", ""))
_REPORTS = os.environ.get("VEXA_SANITIZE_REPORTS", "")


def _borrowed():
    names = sorted(n for n, m in list(sys.modules.items())
                   if n.startswith("vexa.") and str(getattr(m, "__file__", "")).endswith(".so")
                   and os.path.dirname(os.path.realpath(m.__file__)) != _TREE)
    if names and _REPORTS:
        with open(os.path.join(_REPORTS, "borrowed.%d" % os.getpid()), "w") as f:
            f.write(" ".join(names) + "\n")


atexit.register(_borrowed)

_HERE = os.path.dirname(os.path.abspath(__file__))
for _d in sys.path:
    _p = os.path.join(os.path.abspath(_d or "."), "sitecustomize.py")
    if os.path.dirname(_p) != _HERE and os.path.exists(_p):
        with open(_p) as _f:
            exec(compile(_f.read(), _p, "exec"))
        break
