"""Numbers outside an argument's domain (a period, a count, an order, a mode,
a level, a trace) are refused on the caller's thread, naming the call and
the argument, before anything changes; the value sweep throws such values
at every declared argument of every module's functions."""
import inspect
import threading

import numpy as np
import pytest

import vexa._librosa as lr
import vexa.qvffmpeg as qf
import vexa.vexaControlls as qv
import vexa.vexaDSP as dsp
from tests.helpers import lavfi
from tests.value_sweep import check_refused, good_of, wrong_values

X = np.sin(np.arange(4096) / 3.0)
NAN = float("nan")


def tick():
    pass


# (call, argument, exception, the call's code)
CASES = [
    ("QvGenerator", "T", ValueError, lambda: dsp.QvGenerator(0, 8000, 256, 1, 10, 0, -250)),
    ("QvGenerator", "T", ValueError, lambda: dsp.QvGenerator(T=0)),
    ("VEXATimer", "msec", ValueError, lambda: dsp.VEXATimer(-10)),
    ("timeIntervalThread", "msec", ValueError, lambda: dsp.timeIntervalThread(-10, tick)),
    ("AmplitudePhaseSpetrum", "N", ValueError, lambda: dsp.AmplitudePhaseSpetrum(2 ** 25, 1000, X)),
    ("AmplitudePhaseSpetrum", "N", ValueError, lambda: dsp.AmplitudePhaseSpetrum(-3, 1000, X)),
    ("AmplitudePhaseSpetrum", "N", ValueError, lambda: dsp.AmplitudePhaseSpetrum(0, 1000, X)),
    ("AmplitudeSpetrum", "N", ValueError, lambda: dsp.AmplitudeSpetrum(-3, 1000, X)),
    ("getWavPar", "N", ValueError, lambda: dsp.getWavPar(1000, -3, X)),
    ("findPeriod", "N", ValueError, lambda: dsp.findPeriod(1000, -3, X)),
    ("findPeriod", "N", ValueError, lambda: dsp.findPeriod(1000, -2 ** 70, X)),
    ("QvSpectrum", "N", ValueError, lambda: dsp.QvSpectrum(-3)),
    ("QvWavePar", "N", ValueError, lambda: dsp.QvWavePar(N=-3)),
    ("QvFilter.setFIR", "firM", ValueError, lambda: dsp.QvFilter().setFIR(-3, "hamming")),
    ("QvFilter.setIIR", "iirP", ValueError, lambda: dsp.QvFilter().setIIR(0, -3, 1, 40)),
    ("QvFilter", "iirP", ValueError, lambda: dsp.QvFilter(iirP=0)),
    ("QvPdfCdf.setPar", "M", ValueError, lambda: dsp.QvPdfCdf().setPar(-3, 0, 1)),
    ("spectgram", "m", TypeError, lambda: dsp.spectgram(X, 1000, 256, 64, "1")),
    ("spectgram", "m", TypeError, lambda: dsp.spectgram(X, 1000, m=None)),
    ("spectgram", "m", ValueError, lambda: dsp.spectgram(X, 1000, m=3)),
    ("spectgram", "nft", ValueError, lambda: dsp.spectgram(X, 1000, nft=0)),
    ("ADSREnvelop", "A, D and S", ValueError, lambda: dsp.ADSREnvelop(1000, 50, 50, 50, 50)),
    ("ADSREnvelop", "N", ValueError, lambda: dsp.ADSREnvelop(-10)),
    ("ADSREnvelop", "D", ValueError, lambda: dsp.ADSREnvelop(100, 20, -5)),
    ("QvSpectgram", "mclip", ValueError, lambda: dsp.QvSpectgram(mclip=0)),
    ("QvSpectgram", "mclip", ValueError, lambda: dsp.QvSpectgram(256, 64, 0, -140)),
]


@pytest.mark.parametrize("where, arg, exc, call", CASES, ids=["%s-%d" % (c[0], i) for i, c in enumerate(CASES)])
def test_signal_numbers_outside_their_domain_are_refused(where, arg, exc, call):
    with pytest.raises(exc) as e:
        call()
    assert str(e.value).startswith("%s: %s must " % (where, arg)), e.value


def test_refused_numbers_start_no_worker_and_the_next_good_call_works():
    before = threading.active_count()
    g = dsp.QvGenerator(0, 8000, 256, 1, 10, 0, 50)
    with pytest.raises(ValueError, match="^VEXATimer: msec "):
        dsp.VEXATimer(-10).setValueSingle(0)
    with pytest.raises(ValueError, match="^QvGenerator: T "):
        dsp.QvGenerator(T=-1)
    assert threading.active_count() == before
    assert len(g.data) == 256
    assert len(dsp.ADSREnvelop(1000, 50, 25, 25)) == 1000  # the shares fit exactly
    assert len(dsp.ADSREnvelop(1000.0)) == 1000  # a float length as numpy reads it
    f = dsp.QvFilter()
    with pytest.raises(ValueError):
        f.setFIR(0, "hamming")
    assert f.firM == 201
    f.setFIR(np.int64(31), "hamming")
    assert f.firM == 31
    p = dsp.QvPdfCdf()
    with pytest.raises(TypeError, match="^QvPdfCdf.setPar: M "):
        p.setPar(2.5, 0, 1)
    assert p.M == 100


class Whole:
    """A number that is only an index (its __index__): a count as Python takes one."""

    def __init__(self, v):
        self.v = v

    def __index__(self):
        return self.v


@pytest.mark.parametrize("n", [Whole(1024), np.int16(1024), np.uint64(1024)])
def test_a_count_reaches_the_call_as_the_int_it_was_checked_as(n):
    for call in (lambda N: dsp.AmplitudeSpetrum(N, 1000, X), lambda N: dsp.findPeriod(1000, N, X)):
        np.testing.assert_array_equal(np.asarray(call(n), dtype=object), np.asarray(call(1024), dtype=object))
    s = dsp.QvSpectrum(n)
    assert type(s.len) is int and s.len == 1024
    f = dsp.QvFilter()
    f.setFIR(Whole(31), "hamming")
    assert type(f.firM) is int and f.firM == 31


def test_modes_take_each_listed_value():
    ref = [dsp.spectgram(X, 1000, 256, 64, m)[2] for m in (0, 1, 2)]
    for m, want in zip((0.0, np.int64(1), np.float32(2)), ref):
        np.testing.assert_array_equal(dsp.spectgram(X, 1000, 256, 64, m)[2], want)


def test_tk_monitor_width_and_trace_index(win):
    m = qv.QvMonitor(win, 0, 0, 300, 200)
    for v in (-1, -0.5, NAN):
        with pytest.raises(ValueError, match="^QvMonitor.setXWidth: v must "):
            m.setXWidth(v)
    assert m.T == 0
    t, y = np.arange(50) / 50.0, np.sin(np.arange(50))
    for M, exc in ((1.0, TypeError), (True, TypeError), ("1", TypeError), (-1, IndexError)):
        with pytest.raises(exc, match="^QvMonitor.setValue2DM: M must "):
            m.setValue2DM(M, t, y)
        with pytest.raises(exc, match="^QvMonitor.setValue2DXM: M must "):
            m.setValue2DXM(M, 0.02, y)
    m.setValue2DM(np.int64(1), t, y)  # any integer type
    with pytest.raises(ValueError, match="^QvMonitor: T must "):
        qv.QvMonitor(win, 0, 0, 300, 200, T=-1)


def test_a_worker_gets_the_refusal_of_a_handed_over_setter(win):
    m = qv.QvMonitor(win, 0, 0, 300, 200)
    got = []

    def work():
        try:
            m.setXWidth(-1)
        except Exception as e:
            got.append(e)

    th = threading.Thread(target=work)
    th.start()
    th.join(30)
    assert len(got) == 1 and isinstance(got[0], ValueError), got
    assert str(got[0]).startswith("QvMonitor.setXWidth: v must ")
    assert m.T == 0


def test_tk_maps_levels_and_frames(win):
    x = np.sin(np.arange(4096) / 3.0)
    for mdb in (0, -60):
        with pytest.raises(ValueError, match="^QvSpecgram: mdb must "):
            qv.QvSpecgram(win, 0, 0, 200, 150, "#001122", "#000000", "#ffffff", 1e-3, x, 256, 0, mdb, "jet")
    w = qv.QvwaterFall(win, 0, 0, 200, 150)
    for M, exc in ((10 ** 19, IndexError), (0, IndexError), (2.0, TypeError), (True, TypeError)):
        with pytest.raises(exc, match="^QvwaterFall.addFrame: M must "):
            w.addFrame(M, np.arange(8.0), np.ones(8), 0)
    assert w.MM == 0


@pytest.fixture(scope="module")
def wav(tmp_path_factory):
    return str(lavfi(tmp_path_factory.mktemp("domains") / "a.wav", "sine=frequency=440:sample_rate=8000:duration=0.2"))


@pytest.mark.parametrize("sr, exc", [("8000", TypeError), (8000.5, TypeError), (NAN, TypeError), (0, ValueError),
                                     (True, TypeError)])
def test_decoding_rates_are_integers_above_0(wav, sr, exc):
    with pytest.raises(exc, match="^load_audio: sr must "):
        qf.load_audio("ffmpeg", wav, sr=sr)
    with pytest.raises(exc, match="^load: sr must "):
        lr.load(wav, sr=sr)
    assert qf.load_audio("ffmpeg", wav, sr=np.int64(4000))[0] == 4000
    assert lr.load(wav, sr=None)[1] == 8000


# The modules whose functions the sweep below throws values at.
MODULES = ["vexa.vexaDSP", "vexa.vexaControlls", "vexa.vexaSerial", "vexa.vexaAudio", "vexa.vexaSimpleAudio",
           "vexa.qvffmpeg", "vexa.qvOpenCV", "vexa.Qvhtml", "vexa.vexaCodeGenerator", "vexa.vexaAppendPath",
           "vexa._librosa", "vexa.vexaQTControlls"]


def module_functions():
    import importlib

    for name in MODULES:
        mod = importlib.import_module(name)
        for fname, fn in sorted(vars(mod).items()):
            if repr(type(fn)) == "<class 'vexa.function'>" and getattr(fn, "__module__", None) == name:
                yield "%s.%s" % (name.split(".")[-1], fname), fn


def test_the_sweep_refuses_what_lies_outside_every_declared_domain_of_the_functions(qapp):
    n = 0
    for label, fn in module_functions():
        params = [(p, k) for p, k in parameters_of(fn)]
        required = max([j + 1 for j, (q, _) in enumerate(params) if q.default is q.empty], default=0)
        for i, (p, kind) in enumerate(params):
            for bad in wrong_values(kind):
                if bad is None and kind.endswith(" or None"):
                    continue
                args = [bad if j == i else good_of(k) for j, (q, k) in enumerate(params[:max(i + 1, required)])]
                check_refused(lambda: fn(*args), fn.__name__, p.name, bad)
                n += 1
    assert n  # the sweep reached the declared arguments


def parameters_of(fn):
    """A function's regular parameters with their declared kinds."""
    kinds = getattr(fn, "__vexa_kinds__", {})
    return [(p, kinds.get(p.name, "undeclared")) for p in inspect.signature(fn).parameters.values()
            if p.kind not in (p.VAR_POSITIONAL, p.VAR_KEYWORD)]

