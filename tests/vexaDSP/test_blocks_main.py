"""The timer thread, VEXATimer, QvGenerator, QvSpectrum and QvWavePar."""
import contextlib
import threading
import time

import numpy as np
import pytest
from scipy import signal

import vexa.vexaDSP as dsp
from tests.helpers import wait_until

SQUARE12 = np.tile([-1.0, 1, 1, -1], 3)


@contextlib.contextmanager
def thread_errors():
    """Exceptions that end worker threads, collected instead of printed (set inside
    the test body: pytest installs its own hook around each test call)."""
    errors = []
    old = threading.excepthook
    threading.excepthook = lambda args: errors.append(args.exc_type)
    try:
        yield errors
    finally:
        threading.excepthook = old


def wait_for(cond):
    return wait_until(cond)


# ---------------------------------------------------------------- timer thread and VEXATimer

def test_time_interval_thread_loop():
    calls = []
    w = dsp.timeIntervalThread(20, lambda: calls.append(time.time()))
    assert (w.st, w.msec) == (0, 20) and w.daemon and not w.is_alive()
    start = time.time()
    w.start()
    assert wait_for(lambda: len(calls) >= 3)
    assert calls[0] - start >= 0.015  # the first call comes one interval after the start
    w.st = 1
    assert wait_for(lambda: not w.is_alive())
    n = len(calls)
    time.sleep(0.06)
    assert len(calls) == n


def test_timer_ticks_and_stop():
    tm = dsp.VEXATimer(100)
    got = []
    tm.addCallBackSingle(got.append)
    tm.setValueSingle(0)
    assert tm.st == 1 and tm.TT == 0
    assert wait_for(lambda: len(got) >= 3)
    tm.setValueSingle(1)
    n = len(got)
    assert tm.st == 0 and tm.Rec.st == 1
    assert wait_for(lambda: not tm.Rec.is_alive())
    assert n <= len(got) <= n + 1  # the tick of the sleep in progress still arrives
    assert got[:2] == [0.1, 0.2]
    assert got[2] == pytest.approx(0.3)
    assert not tm.Rec.is_alive()


def test_timer_start_stop_rules():
    tm = dsp.VEXATimer(200)
    for v in (1, -3, None):
        tm.setValueSingle(v)  # never started: nothing happens
    assert tm.st == 0 and not hasattr(tm, "Rec")
    tm.setValueSingle(0)
    first = tm.Rec
    assert wait_for(lambda: tm.TT > 0)
    tt = tm.TT
    tm.setValueSingle(0)  # running: no second worker, TT untouched
    assert tm.Rec is first and tm.TT >= tt
    tm.setValueSingle("stop")
    tm.setValueSingle(0)
    assert tm.Rec is not first and tm.TT in (0, 0.2)  # the old worker may still deliver its last tick
    tm.setValueSingle(1)


def test_raising_subscriber_ends_worker_and_next_start_works():
    with thread_errors() as errors:
        check_raising_subscriber(errors)


def check_raising_subscriber(thread_errors):
    tm = dsp.VEXATimer(20)
    got = []

    def bad(tt):
        raise RuntimeError("subscriber")

    tm.addCallBackSingle(bad)
    tm.addCallBackSingle(got.append)
    tm.setValueSingle(0)
    first = tm.Rec
    assert wait_for(lambda: not first.is_alive())
    assert thread_errors == [RuntimeError] and got == [] and tm.st == 1
    tm.callBack.remove(bad)
    tm.setValueSingle(0)  # the dead worker counts as stopped
    assert tm.Rec is not first
    assert wait_for(lambda: len(got) >= 2)
    tm.setValueSingle(1)


@pytest.mark.parametrize("run", range(3))
def test_interpreter_exits_while_timers_run(snippet, run):
    # Busy workers (msec 0) inside C++ block methods and Python subscribers, and a
    # slow one asleep: the interpreter exits at once and cleanly, every time.
    rc, out, err = snippet("""
        import time, numpy as np, vexa.vexaDSP as dsp
        for i in range(6):
            tm = dsp.VEXATimer(0)
            tm.addCallBackSingle(lambda tt: np.sin(np.arange(200)).sum())
            tm.setValueSingle(0)
        slow = dsp.VEXATimer(10000)
        slow.setValueSingle(0)
        g = dsp.QvGenerator(0, 8000, 512, 1, 10, 0, 1)
        sp = dsp.QvSpectrum()
        g.addCallBack2D(sp.setValue2D)
        sp.addCallBack2DAmpA(lambda f, a: a.max())
        g.setValueSingle(0)
        time.sleep(0.2)
        print("end", g.dP > 0, flush=True)
    """, timeout=30)
    assert rc == 0, err
    assert out.split() == ["end", "True"]
    assert "Traceback" not in err


def test_exit_is_not_held_up_by_a_sleeping_worker(snippet):
    rc, out, err = snippet("""
        import time, vexa.vexaDSP as dsp
        tm = dsp.VEXATimer(20000)
        tm.addCallBackSingle(print)
        tm.setValueSingle(0)
        print(time.monotonic(), flush=True)
    """, timeout=30)
    assert rc == 0, err
    # the 20 s sleep is not waited for (less than the interval it would take, however loaded the
    # machine), and no last tick
    assert time.monotonic() - float(out) < 20


# ---------------------------------------------------------------- QvGenerator

def test_generator_defaults_and_waveforms():
    g = dsp.QvGenerator()
    k = np.arange(4096)
    assert g.data == pytest.approx(0.6 * np.sin(2 * np.pi * 100 * k / 44100))
    assert (g.st, g.msec, g.dP, g.callBack, g.callBack1) == (0, 250, 0, [], [])
    t, d = g.getValue2D()
    assert t is g.t and d is g.data
    assert dsp.QvGenerator(1, 1000, 100, 2).data[0] == 2  # square starts at +A
    assert dsp.QvGenerator(2, 1000, 100, 2).data[0] == -2  # triangle starts at -A
    dx, d = g.getArrayTwoX()
    assert dx == 1 / 44100 and d is g.data


def test_generator_setters_push_both_lists_in_order():
    g = dsp.QvGenerator(0, 1000, 200, 1, 10, 0)
    seen = []
    g.addCallBack2DX(lambda dx, y: seen.append(("2DX", dx, len(y))))
    g.addCallBack2D(lambda t, y: seen.append(("2D", len(t), len(y))))
    g.setVSFs(8000)
    assert seen == [("2D", 200, 200), ("2DX", 1 / 8000, 200)]
    assert g.t[1] - g.t[0] == pytest.approx(1 / 8000)
    seen.clear()
    g.setVSLen(1024)
    assert seen == [("2D", 1024, 1024), ("2DX", 1 / 8000, 1024)]
    g.setVSAmp(3)
    g.setVSFre(50)
    g.setVSPha(90)
    assert g.data == pytest.approx(3 * np.cos(2 * np.pi * 50 * g.t))
    g.setVSType(3)
    a = g.data.copy()
    g.genData()
    assert not np.array_equal(a, g.data) and np.std(g.data) == pytest.approx(0.3333 * 3, rel=0.15)
    g.setVSType(7)  # unknown type: the previous block again
    before = g.data
    seen.clear()
    g.genData()
    assert g.data is before and len(seen) == 2


def test_generator_ticks_advance_phase():
    g = dsp.QvGenerator(0, 1000, 100, 1, 10, 5)
    for _ in range(3):
        g.timeIntervalEvent()
    assert g.dP == 30
    assert g.data == pytest.approx(np.sin(2 * np.pi * 10 * g.t + 35 * np.pi / 180))


def test_generator_block_from_its_own_state(monkeypatch):
    """genData makes the block itself: a rebound module-level signalGenerator is
    never called, the stored t and dP enter the phase, a noise block computes none."""
    monkeypatch.setattr(dsp, "signalGenerator", lambda *a: pytest.fail("signalGenerator called"))
    g = dsp.QvGenerator(2, 1000, 100, 2, 10, 0)
    g.t = np.linspace(0, 1, 100)
    g.dP = 90
    g.genData()
    assert g.data == pytest.approx(2 * signal.sawtooth(2 * np.pi * 10 * g.t + 90 * np.pi / 180, 0.5))
    g.F = "no number"
    g.setVSType(3)
    assert len(g.data) == 100 and np.std(g.data) == pytest.approx(0.3333 * 2, rel=0.3)


def test_generator_raising_subscriber_skips_the_rest():
    g = dsp.QvGenerator(0, 1000, 100, 1, 10, 0)
    later = []
    g.addCallBack2D(lambda t, y: 1 / 0)
    g.addCallBack2DX(lambda dx, y: later.append(dx))
    with pytest.raises(ZeroDivisionError):
        g.setVSFre(20)
    assert later == [] and g.data == pytest.approx(np.sin(2 * np.pi * 20 * g.t))


def test_generator_timer_toggles_and_pushes_on_worker():
    with thread_errors() as errors:
        check_generator_timer(errors)


def check_generator_timer(thread_errors):
    g = dsp.QvGenerator(0, 1000, 100, 1, 10, 0, 20)
    threads = []
    g.addCallBack2D(lambda t, y: threads.append(threading.current_thread()))
    g.setVSOnOff(0)
    assert g.st == 1 and g.Rec.daemon
    assert wait_for(lambda: len(threads) >= 3)
    assert all(t is g.Rec for t in threads)
    g.setValueSingle(0)  # the value is ignored: this call stops
    assert g.st == 0 and g.Rec.st == 1
    assert wait_for(lambda: not g.Rec.is_alive())
    dp = g.dP
    time.sleep(0.08)
    assert g.dP == dp and dp >= 30


def test_generator_after_a_failed_tick_next_toggle_only_stops():
    with thread_errors() as errors:
        check_generator_failed_tick(errors)


def check_generator_failed_tick(thread_errors):
    # A subscriber raises on the first tick: the worker ends, st stays 1; the
    # next toggle only clears the state, the one after starts a new worker.
    g = dsp.QvGenerator(0, 1000, 100, 1, 10, 0, 20)
    g.addCallBack2DX(lambda dx, y: 1 / 0)
    g.setValueSingle(0)
    first = g.Rec
    assert wait_for(lambda: not first.is_alive()) and thread_errors == [ZeroDivisionError]
    assert g.st == 1 and g.dP == 10
    g.callBack1.clear()
    g.setValueSingle(0)
    assert g.st == 0 and g.Rec is first and first.st == 1
    time.sleep(0.08)
    assert g.dP == 10  # nothing restarted
    g.setValueSingle(0)
    assert g.st == 1 and g.Rec is not first
    assert wait_for(lambda: g.dP >= 30)
    g.setValueSingle(0)
    assert g.st == 0


# ---------------------------------------------------------------- QvSpectrum

def test_generator_into_spectrum_shows_peak_at_generator_frequency():
    g = dsp.QvGenerator(0, 8000, 4096, 0.5, 100, 0)
    sp = dsp.QvSpectrum()
    g.addCallBack2D(sp.setValue2D)
    got = []
    sp.addCallBack2DAmpA(lambda f, a: got.append(("A", f[np.argmax(a)], a.max())))
    sp.addCallBack2DAmp(lambda f, a: got.append(("amp", f[np.argmax(a)], a.max())))
    g.setVSFre(1234.5)
    assert [k for k, _, _ in got] == ["A", "amp"]
    assert got[0][1] == pytest.approx(1234.5, abs=0.5) and got[0][2] == pytest.approx(0.5, abs=0.01)
    assert abs(got[1][1] - 1234.5) <= 8000 / 4096
    assert sp.N == 4096 and sp.Fs == pytest.approx(8000)


def test_spectrum_push_order_and_lazy_computation(monkeypatch):
    calls = []
    real_x, real = dsp.AmpSpetrumX, dsp.AmpSpetrum
    monkeypatch.setattr(dsp, "AmpSpetrumX", lambda *a: calls.append("X") or real_x(*a))
    monkeypatch.setattr(dsp, "AmpSpetrum", lambda *a: calls.append("plain") or real(*a))
    sp = dsp.QvSpectrum()
    x = np.sin(np.arange(1024) * 0.3)
    sp.setValue2DX(0.001, x)  # no subscribers: stored, nothing computed
    assert calls == [] and sp.data is x and sp.Fs == 1000
    order = []
    sp.addCallBack2DPower(lambda f, p: order.append(("power", p)))
    sp.setValue2DX(0.001, x)
    assert calls == ["plain"]
    sp.addCallBack2DAmp(lambda f, a: order.append(("amp", a)))
    sp.addCallBack2DAmpA(lambda f, a: order.append(("ampA", a)))
    order.clear(), calls.clear()
    sp.setValue2DX(0.001, x)
    assert calls == ["X", "plain"]
    assert [k for k, _ in order] == ["ampA", "amp", "power"]
    assert order[2][1] == pytest.approx(order[1][1] ** 2)
    f, p = sp.getArrayTwoPower()
    f2, a = sp.getArrayTwoAmp()
    assert np.array_equal(f, f2) and np.array_equal(p, a ** 2)


def test_spectrum_input_rules():
    sp = dsp.QvSpectrum(1024)
    x = np.random.default_rng(0).normal(size=(4096, 2))
    sp.setValue2D(np.array([5, 0.001, 0.002, 0.003]), x)
    assert sp.Fs == pytest.approx(1000) and sp.N == 1024 and len(sp.data) == 4096
    assert np.shares_memory(sp.data, x) and np.array_equal(sp.data, x[:, 0])
    f, a = sp.getArrayTwoAmpA()
    assert len(f) == 512 and f[1] == pytest.approx(1000 / 1024)
    for cap in (8192, 0):
        s = dsp.QvSpectrum(cap)
        s.setValue2DX(0.5, x[:, 1])
        assert s.N == 4096
    with pytest.raises(ValueError, match="^QvSpectrum: N must "):
        dsp.QvSpectrum(-5)  # no cap is 0
    with pytest.raises(AttributeError):
        dsp.QvSpectrum().getArrayTwoAmp()


def test_failed_spectrum_input_leaves_block_as_it_was():
    sp = dsp.QvSpectrum()
    x = np.ones(64)
    sp.setValue2DX(0.5, x)
    for bad in (lambda: sp.setValue2D([0.1, 0.2], np.ones(32)),
                lambda: sp.setValue2DX(0, np.ones(32)),
                lambda: sp.setValue2DX(0.1, "1.0, 2.0")):
        with pytest.raises((IndexError, ZeroDivisionError, TypeError)):
            bad()
        assert (sp.N, sp.Fs) == (64, 2) and sp.data is x


def test_spectrum_raising_entry_ends_push():
    sp = dsp.QvSpectrum()
    later = []
    sp.addCallBack2DAmp(lambda f, a: [][1])
    sp.addCallBack2DPower(lambda f, p: later.append(1))
    with pytest.raises(IndexError):
        sp.setValue2DX(0.01, np.ones(64))
    assert later == [] and sp.N == 64


# ---------------------------------------------------------------- QvWavePar

LISTS = ["Fre", "T", "PP", "RMS", "Std", "Mean", "Kurtosis"]


def wired(block):
    got = []
    for name in LISTS:
        getattr(block, "addCallBackVS" + name)(lambda v, name=name: got.append((name, v)))
    return got


def test_wave_par_example_and_slots():
    w = dsp.QvWavePar()
    wp = w.getArrayWavePar()
    assert wp == [0] * 8
    got = wired(w)
    w.setValue2DX(0.25, SQUARE12)
    assert (w.Fs, w.N) == (4, 12)
    assert got == list(zip(LISTS, [1.0, 1.0, 2.0, 1.0, 1.0, 0.0, 1.0]))
    assert w.getArrayWavePar() is wp and wp == [1.0, 1.0, 2.0, 1.0, 1.0, 0.0, 1.0, 0]
    got.clear()
    w.setValue2D(np.arange(12) * 0.25, SQUARE12)
    assert [v for _, v in got] == [1.0, 1.0, 2.0, 1.0, 1.0, 0.0, 1.0]


def test_wave_par_cap_and_columns():
    w = dsp.QvWavePar(5)
    got = wired(w)
    w.setValue2DX(0.25, SQUARE12)
    vals = dict(got)
    assert (vals["Fre"], vals["T"], vals["PP"], vals["RMS"]) == (0, 0, 2.0, 1.0)
    assert vals["Mean"] == pytest.approx(-0.2) and len(w.data) == 5
    w2 = dsp.QvWavePar()
    w2.setValue2DX(0.25, np.stack([SQUARE12, np.ones(12)], axis=1))
    assert w2.getArrayWavePar()[:3] == [1.0, 1.0, 2.0]


def test_wave_par_raising_entry_and_failed_input():
    w = dsp.QvWavePar()
    w.setValue2DX(0.25, SQUARE12)
    before = list(w.getArrayWavePar())
    later = []
    w.addCallBackVSPP(lambda v: 1 / 0)
    w.addCallBackVSMean(later.append)
    with pytest.raises(ZeroDivisionError):
        w.setValue2DX(0.5, np.ones(12))
    assert later == [] and w.getArrayWavePar() == before and w.Fs == 2
    data = w.data
    with pytest.raises(IndexError):
        w.setValue2D([0, 1], np.ones(20))
    assert w.N == 12 and w.data is data and w.Fs == 2
    with pytest.raises(AttributeError):
        dsp.QvWavePar().working()


def test_callback_added_during_push_runs_next_time():
    w = dsp.QvWavePar()
    got = []
    w.addCallBackVSRMS(lambda v: w.addCallBackVSRMS(got.append))
    w.setValue2DX(0.25, SQUARE12)
    assert got == []
    w.setValue2DX(0.25, SQUARE12)
    assert got == [1.0]
