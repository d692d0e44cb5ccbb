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
from tests.value_sweep import check_refused, good_of, numpy_twins, refused_naming, wrong_values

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



# ---------------------------------------------------------------- kinds as numpy takes them

S = np.sin(np.arange(64) / 3.0)


def same(a, b):
    """Two results alike: arrays by value, tuples item by item."""
    if isinstance(a, tuple):
        return isinstance(b, tuple) and len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return np.array_equal(np.asarray(a), np.asarray(b)) and type(a) is type(b)


# (name, the call with an ordinary number of another kind, the call with the plain one): refused before
TAKEN = [
    ("0-d float array, a size", lambda: dsp.winFunction(3, np.array(8.0)), lambda: dsp.winFunction(3, 8)),
    ("True, a mode holding 1", lambda: dsp.spectgram(S, 8, 16, 4, True), lambda: dsp.spectgram(S, 8, 16, 4, 1)),
    ("whole float, a window length", lambda: dsp.winFunction(2, 9.0), lambda: dsp.winFunction(2, 9)),
    ("whole floats, colour channels", lambda: qv.rgb(255.0, np.float32(0), np.array(16.0)), lambda: qv.rgb(255, 0, 16)),
]
# the same, taken before and kept by the declared kinds
KEPT = [
    ("0-d float array, a number", lambda: dsp.CFTPoint(8, 8, S[:8], np.array(1.0)), lambda: dsp.CFTPoint(8, 8, S[:8], 1.0)),
    ("0-d float array, a mode", lambda: dsp.spectgram(S, 8, 16, 4, np.array(2.0)), lambda: dsp.spectgram(S, 8, 16, 4, 2)),
    ("numpy True, a mode", lambda: dsp.winFunction(np.True_, 8), lambda: dsp.winFunction(1, 8)),
    ("False, a mode holding 0", lambda: dsp.winFunction(False, 8), lambda: dsp.winFunction(0, 8)),
    ("whole float, a signal length", lambda: dsp.sinGenerator(8, 8.0, 1, 1, 0), lambda: dsp.sinGenerator(8, 8, 1, 1, 0)),
    ("numpy ints, colour channels", lambda: qv.rgb(np.uint8(255), np.int64(0), True), lambda: qv.rgb(255, 0, 1)),
    ("an amplitude per sample", lambda: dsp.sinWave(8, 8, 1, np.arange(8), 0)[1],
     lambda: np.arange(8) * dsp.sinWave(8, 8, 1, 1, 0)[1]),
]


@pytest.mark.parametrize("name, call, plain", TAKEN + KEPT, ids=[c[0] for c in TAKEN + KEPT])
def test_ordinary_numbers_of_every_kind_are_taken(name, call, plain):
    assert same(call(), plain())


def declared_callables():
    """(label, function) of every module function and every class's constructor."""
    import importlib

    for name in MODULES:
        mod = importlib.import_module(name)
        for fname, fn in sorted(vars(mod).items()):
            if getattr(fn, "__module__", None) != name:
                continue
            if repr(type(fn)) == "<class 'vexa.function'>":
                yield "%s.%s" % (name, fname), fn
            elif isinstance(fn, type) and repr(type(vars(fn).get("__init__"))) == "<class 'vexa.function'>":
                yield "%s.%s" % (name, fname), fn.__init__


def numeric_arguments(fn):
    """(arguments up to the next refusable one, the numeric argument's place,
    its good number, the next one's place, a value it refuses) of each
    declared numeric argument that a later declared argument follows: with
    that value there the call is refused before its body runs, naming the
    argument that stopped it."""
    kinds = getattr(fn, "__vexa_kinds__", {})
    params = [p for p in inspect.signature(fn).parameters.values() if p.kind not in (p.VAR_POSITIONAL, p.VAR_KEYWORD)]
    for i, p in enumerate(params):
        try:
            good = good_of(kinds[p.name])
        except KeyError:
            continue
        if not isinstance(good, (int, float)):
            continue
        later = [j for j in range(i + 1, len(params)) if wrong_values(kinds.get(params[j].name, "any"))]
        if not later:
            continue
        j = later[0]
        stop = next(iter(wrong_values(kinds[params[j].name])))
        args = [None if q.name == "self" else good_of(kinds.get(q.name, "any")) if q.name in kinds else None
                for q in params[:j + 1]]
        args[j] = stop
        yield args, i, p.name, good, params[j].name


def test_numbers_of_numpy_kinds_are_taken_wherever_the_plain_number_is(qapp):
    """numpy's scalars, 0-d arrays and bools stand for the plain number
    they hold: none is refused where that number passes."""
    reached, wrong = 0, []
    for label, fn in declared_callables():
        for args, i, name, good, then in numeric_arguments(fn):
            def call(v):
                return lambda: fn(*args[:i], v, *args[i + 1:])

            if not refused_naming(call(good), then):  # the body would run, or something else stops it
                continue
            for kind, v, plain in numpy_twins(good):
                if refused_naming(call(plain), then) and not refused_naming(call(v), then):
                    wrong.append((label, name, kind))
                reached += 1
    assert reached and not wrong, wrong


def test_a_count_given_a_bool_reaches_the_body_as_its_int():
    for flag, n in ((True, 1), (np.True_, 1), (np.False_, 0)):
        s = dsp.QvSpectrum(flag)
        assert type(s.len) is int and s.len == n
        w = dsp.QvWavePar(flag)
        assert type(w.len) is int and w.len == n


# (call, argument, exception, the call's code): refused by name, each of which
# failed another way, or was taken, before it was declared
SIGNAL_REFUSALS = [
    ("DFT", "N", ValueError, lambda: dsp.DFT(-1, S)),
    ("DFT", "x", TypeError, lambda: dsp.DFT(4, np.ones(4, dtype=complex))),
    ("ceps", "N", TypeError, lambda: dsp.ceps("64", S)),
    ("chirpGenerator", "N", ValueError, lambda: dsp.chirpGenerator(1000, 0, 1, 10, 100, 0)),
    ("chirpGenerator", "k", ValueError, lambda: dsp.chirpGenerator(1000, 100, 1, 10, 100, 4)),
    ("iirBandFilter", "mt", ValueError, lambda: dsp.iirBandFilter(1000, 10, 100, S, mt=4)),
    ("iirBandFilter", "P", ValueError, lambda: dsp.iirBandFilter(1000, 10, 100, S, P=0)),
    ("firBandFilter", "M", ValueError, lambda: dsp.firBandFilter(1000, 10, 100, S, M=0)),
    ("doCorr", "N", ValueError, lambda: dsp.doCorr(1000, -1, S, S)),
    ("doCorr", "x1", TypeError, lambda: dsp.doCorr(1000, 4, "abc", S)),
    ("AmpSpetrum", "x", TypeError, lambda: dsp.AmpSpetrum(16, 8, S + 1j)),  # no complex form: refused
    ("spectgram", "y", TypeError, lambda: dsp.spectgram(S + 1j, 8, 16, 4)),
    ("decLWT", "L", TypeError, lambda: dsp.decLWT(0, S, "3")),
    ("decLWT", "L", TypeError, lambda: dsp.decLWT(0, S, None)),
    ("decLWT", "k", ValueError, lambda: dsp.decLWT(3, S, 2)),
    ("LWTPacket", "k", ValueError, lambda: dsp.LWTPacket(-1, S, 2)),
    ("LTHaar", "x", TypeError, lambda: dsp.LTHaar(S * 1j)),
    ("winFunction", "winT", ValueError, lambda: dsp.winFunction(6, 8)),
    ("winFunction", "N", TypeError, lambda: dsp.winFunction(2, 8.5)),
    ("signalGenerator", "mtype", ValueError, lambda: dsp.signalGenerator(4, 1000, 100, 1, 10, 0)),
    ("spectgram", "m", ValueError, lambda: dsp.spectgram(S, 8, 16, 4, 10 ** 400)),
    ("CFT", "M", ValueError, lambda: dsp.CFT(8, 0, 0, 4, 8, S)),
    ("CFT", "N", ValueError, lambda: dsp.CFT(8, 4, 0, 4, 0, S)),
    ("AmpSpetrumX", "N", ValueError, lambda: dsp.AmpSpetrumX(1, 8, S)),
    ("AmpSpetrum", "N", TypeError, lambda: dsp.AmpSpetrum(16.0, 8, S)),
    ("rfftBandFilter", "f2", ValueError, lambda: dsp.rfftBandFilter(16, 1, NAN, S)),
    ("sinWave", "A", TypeError, lambda: dsp.sinWave(8, 8, 1, "1", 0)),
    ("tfEstimate", "nfft", ValueError, lambda: dsp.tfEstimate(8, S, S, 0)),
    ("playSound", "x", TypeError, lambda: dsp.playSound(1, 8000, S + 1j, 0)),
    ("rgb", "r", ValueError, lambda: qv.rgb(-1, 0, 0)),
    ("rgb", "b", ValueError, lambda: qv.rgb(0, 0, 256)),
    ("rgb", "g", TypeError, lambda: qv.rgb(0, 0.5, 0)),
    ("hex2rgb", "rgb", TypeError, lambda: qv.hex2rgb(0xff0000)),
]


@pytest.mark.parametrize("where, arg, exc, call", SIGNAL_REFUSALS,
                         ids=["%s-%d" % (c[0], i) for i, c in enumerate(SIGNAL_REFUSALS)])
def test_numbers_of_the_module_functions_are_refused_by_name(where, arg, exc, call):
    with pytest.raises(exc) as e:
        call()
    assert str(e.value).startswith("%s: %s must " % (where, arg)), e.value


def test_the_selectors_keep_their_values_and_numbers_of_the_levels_keep_the_page_rule():
    assert dsp.LWT(3, S) is None and dsp.recLWT(0, dsp.decLWT(0, S, 2), 5) is None
    four = dsp.decLWT(0, S, 4)
    for L in (0, 7, -1, 4.0):  # every number but 1, 2 and 3 decomposes four levels
        assert all(same(a, b) for a, b in zip(dsp.decLWT(0, S, L), four))
    assert all(same(a, b) for a, b in zip(dsp.decLWT(np.float64(1.0), S, 2.0), dsp.decLWT(1, S, 2)))


# ---------------------------------------------------------------- control setters


def test_tk_spectrogram_refuses_a_step_whose_times_leave_the_floats(win):
    x = np.sin(np.arange(4096) / 3.0)
    s = qv.QvSpecgram(win, 0, 0, 300, 200, "#001122", "#000000", "#ffffff", 1e-3, x, 256, 0, 80, "jet")
    before = {k: v for k, v in vars(s).items() if isinstance(v, (int, float))}
    lims = (s.axes.get_xlim(), s.axes.get_ylim())
    for dt in (1e308, 1e305, 5e-324):
        with pytest.raises(ValueError, match="^QvSpecgram.setValue2DX: dt must "):
            s.setValue2DX(dt, x)
    assert {k: v for k, v in vars(s).items() if isinstance(v, (int, float))} == before
    assert (s.axes.get_xlim(), s.axes.get_ylim()) == lims
    s.setValue2DX(1e-4, x)
    assert s.Fs == pytest.approx(1e4)
    # a factor that leaves no room for the chart's margins moves nothing
    from tests.value_sweep import snapshot, tk_picture

    win.update()  # the step's picture shown first
    before = snapshot(s, tk_picture)
    for rx, ry, arg in ((0, 1, "rx"), (1, 0, "ry"), (0.2, 1, "rx"), (1, 0.25, "ry")):
        with pytest.raises(ValueError, match="^QvSpecgram.resize: %s must " % arg):
            s.resize(rx, ry)
        win.update()
        assert snapshot(s, tk_picture) == before
    s.resize(2, 2)
    assert (s.w1, s.h1) == (600, 400)


def test_tk_sizes_take_whole_floats(win):
    bar = qv.QvColorBar(win, 10, 10, 40, 200, "jet")
    assert bar.rgb(255.0, np.float64(16), 0) == "#ff1000"
    bar.reDraw(20, 20, 30.0, np.float64(100.0))
    assert (bar.w, bar.h) == (30, 100) and len(bar.axx) == 100
    for args, exc in (((256, 0, 0), ValueError), ((-1, 0, 0), ValueError), ((0.5, 0, 0), TypeError)):
        with pytest.raises(exc, match="^QvColorBar.rgb: r must "):
            bar.rgb(*args)
    d = qv.QvDigital(win, 0, 0, 200, 60, fSize=20.0)
    assert d.ax.cget("font").split()[1] == "20"
    with pytest.raises(TypeError, match="^QvDigital: fSize must "):
        qv.QvDigital(win, 0, 0, 200, 60, fSize=20.5)
