"""Globals a module binds on first use (scipy): not imported with the module,
then the same object the eager import gave, on every road a script reads it."""
import pytest

from tests.helpers import run_snippet

# (module, {global: the expression an eager import bound it to})
LAZY = [
    ("vexa.vexaDSP", {"fft": "scipy.fftpack.fft", "ifft": "scipy.fftpack.ifft", "rfft": "scipy.fft.rfft",
                      "irfft": "scipy.fft.irfft", "wavfile": "scipy.io.wavfile", "signal": "scipy.signal",
                      "kurtosis": "scipy.stats.kurtosis", "argrelextrema": "scipy.signal.argrelextrema",
                      "splev": "scipy.interpolate.splev", "splrep": "scipy.interpolate.splrep",
                      "la": "scipy.linalg"}),
    ("vexa.vexaControlls", {"signal": "scipy.signal"}),
    ("vexa.vexaSimpleAudio", {"wavfile": "scipy.io.wavfile"}),
    ("vexa._control", {"signal": "scipy.signal"}),
    ("vexa._librosa", {"signal": "scipy.signal"}),
]


@pytest.mark.parametrize("road", ["attribute", "star", "from"])
@pytest.mark.parametrize("module, names", LAZY, ids=[m for m, _ in LAZY])
def test_a_lazy_global_is_what_the_import_bound(module, names, road):
    code = """
        import importlib, sys
        m = importlib.import_module(%r)
        names = %r
        assert not any(k == "scipy" or k.startswith("scipy.") for k in sys.modules), "scipy imported with the module"
        assert set(names) <= set(dir(m)) and not set(names) & set(vars(m))
        got = {}
        if %r == "attribute":
            got = {k: getattr(m, k) for k in names}
        elif %r == "star":
            ns = {}
            exec("from %%s import *" %% %r, ns)
            publics = {k for k in vars(m) if not k.startswith("_")}
            assert set(ns) - {"__builtins__"} == publics, "a star import takes every public global"
            got = {k: ns[k] for k in names}
        else:
            for k in names:
                ns = {}
                exec("from %%s import %%s" %% (%r, k), ns)
                got[k] = ns[k]
        import scipy.fft, scipy.fftpack, scipy.interpolate, scipy.io.wavfile, scipy.linalg, scipy.signal, scipy.stats
        for k, expr in names.items():
            assert got[k] is eval(expr), k
            assert vars(m)[k] is got[k], k  # bound once, then read as any global
        assert not hasattr(m, "__all__")
        try:
            m.nothing_here
        except AttributeError as e:
            assert str(e) == "module '%%s' has no attribute 'nothing_here'" %% %r
        else:
            raise AssertionError("no AttributeError")
        print("ok")
    """ % (module, names, road, road, module, module, module)
    rc, out, err = run_snippet(code)
    assert rc == 0 and "ok" in out, err


def test_a_body_reads_a_lazy_global_at_call_time():
    # A script's own binding before the first use is what the body takes;
    # a failed import is the import's own error, naming the global, and
    # leaves nothing bound, so a later call imports again.
    code = """
        import sys, types
        import numpy as np
        import vexa.vexaDSP as dsp
        x = np.arange(64.0)
        taps = []
        dsp.signal = types.SimpleNamespace(firwin=lambda *a, **k: taps.append(a) or np.ones(3) / 3)
        dsp.firBandFilter(1000, 10, 100, x, M=3)
        assert taps and "scipy.signal" not in sys.modules
        del dsp.signal
        sys.modules["scipy"] = None
        for use in (lambda: dsp.firBandFilter(1000, 10, 100, x, M=5), lambda: dsp.signal):
            try:
                use()
            except ModuleNotFoundError as e:
                assert "from scipy import signal" in "".join(e.__notes__) and "vexa.vexaDSP" in e.__notes__[0]
            else:
                raise AssertionError("no ImportError")
        assert "signal" not in vars(dsp)
        del sys.modules["scipy"]
        y = dsp.firBandFilter(1000, 10, 100, x, M=5)
        import scipy.signal
        assert dsp.signal is scipy.signal and len(y) == len(x)
        print("ok")
    """
    rc, out, err = run_snippet(code)
    assert rc == 0 and "ok" in out, err
