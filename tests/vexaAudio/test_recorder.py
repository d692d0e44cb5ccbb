"""QvRecorder over the fake PyAudio: run codes, the 100 ms tick, the hand-over
of blocks, the time limit, the end of the recording thread, stop and restart."""
import numpy as np
import pytest

import vexa.vexaAudio as qa
from tests.helpers import DEADLINE, pending, thread_errors, wait_for
from tests.vexaAudio.conftest import ramp


@pytest.fixture
def rec(win, fake_audio):
    r = qa.QvRecorder(win, 10, 20, 100, 30, Fs=8000, N=800, T=200)
    r.labels = []

    def tick():  # the real tick, then what it showed
        qa.QvRecorder.eTimer(r)
        r.labels.append(r.ax.cget("text"))

    r.eTimer = tick  # the after timer calls self.eTimer
    yield r
    if r.tid is not None:
        r.ax.after_cancel(r.tid)
    if hasattr(r, "Rec"):
        r.Rec.st = 1
    for pa in fake_audio.instances:  # every thread waiting for a block ends, stopped ones too
        if pa.credit is not None:
            pa.feed(1)
    if hasattr(r, "Rec") and r.Rec.ident is not None:
        r.Rec.join(DEADLINE)


def test_construction(win, fake_audio):
    r = qa.QvRecorder(win, 10, 20, 100, 30, rx=2, ry=0.5)
    assert r.ax.cget("text") == "Rec: 0"
    assert (r.x0, r.y0, r.w, r.h, r.bg, r.fg) == (20, 10, 200, 15, "#00aacc", "#eeee00")
    assert (r.Fs, r.N, r.T, r.st, r.sum, r.data, r.Ready, r.TT) == (44100, 8192, 200, 0, 0, 0, 0, 200000)
    assert r.dt == 1.0 / 44100 and r.callBack == r.callBack1 == []
    assert not hasattr(r, "Rec") and fake_audio.instances == []  # no device, no thread
    assert r.getArrayTwoX() == (1.0 / 44100, 0)
    placed = len(win.place_slaves())
    for Fs, error in ((0, ZeroDivisionError), (-44100, ValueError)):
        with pytest.raises(error, match="^QvRecorder: Fs must be the sampling rate"):
            qa.QvRecorder(win, 10, 20, 100, 30, Fs=Fs)
    assert len(win.place_slaves()) == placed  # refused before anything is placed


def test_block_frames_take_every_integer_type_and_one_bound(win, fake_audio, tkpump):
    placed = len(win.place_slaves())
    for t in (int, np.int64, np.uint64):
        with pytest.raises(ValueError, match="frames"):
            qa.QvRecorder(win, 10, 20, 100, 30, Fs=8000, N=t(2**24 + 1))
        with pytest.raises(MemoryError):
            qa.recordThread(8000, t(2**50), 1, lambda: None)
    assert len(win.place_slaves()) == placed and fake_audio.instances == []  # refused before anything is made
    r = qa.QvRecorder(win, 10, 20, 100, 30, Fs=8000, N=np.int16(400), T=200)
    r.setValueSingle(2)  # start
    assert wait_for(lambda: isinstance(r.Rec.samples_in, np.ndarray), tkpump)
    assert len(r.Rec.samples_in) == 400
    r.setVSOnOff(0)  # stop
    r.Rec.join(DEADLINE)


def test_run_codes(rec, fake_audio):
    fake_audio.credit = 0
    for v in (0.5, -1):
        rec.setValueSingle(v)
        assert rec.st == 0 and not hasattr(rec, "Rec")
    rec.st, rec.sum = 1, 700
    rec.setValueSingle(1)  # no recording yet: only st and sum
    assert (rec.st, rec.sum) == (0, 0)
    rec.setValueSingle(2)  # toggle: start
    first = rec.Rec
    assert rec.st == 1 and first.is_alive() and rec.tid is not None
    rec.setValueSingle(0)  # recording already: ignored
    assert rec.Rec is first and len(fake_audio.instances) == 1
    rec.setVSOnOff("anything")  # toggle: stop
    assert rec.st == 0 and rec.tid is None and first.st == 1
    rec.setValueSingle(3)
    assert rec.st == 1 and rec.Rec is not first
    rec.setValueSingle(1.0)
    assert rec.st == 0


def test_ticks_hand_over_each_block(rec, fake_audio, tkpump):
    fake_audio.credit = 0
    got, got1 = [], []
    rec.addCallBack2DX(lambda dt, x: got.append((dt, x)))
    rec.addCallBack2D(lambda t, x: got1.append((t, x)))
    rec.addCallBackImage(lambda *a: pytest.fail("the recorder makes no images"))
    rec.setValueSingle(0)
    assert wait_for(lambda: len(rec.labels) >= 3, tkpump)
    assert rec.labels[:3] == ["Rec: 0.1", "Rec: 0.2", "Rec: 0.3"] and got == []
    rec.Rec.p.feed(1)
    assert wait_for(lambda: got, tkpump)
    dt, x = got[0]
    assert dt == 1 / 8000 and x.dtype == np.float64 and np.array_equal(x, ramp(1, 800) / 32768)
    t, x1 = got1[0]
    assert x1 is x and t.dtype == np.float64 and np.array_equal(t, np.arange(800) * (1 / 8000))
    assert rec.getArrayTwoX() == (dt, x) and rec.Ready == 0
    rec.Rec.p.feed(1)
    assert wait_for(lambda: len(got) == 2, tkpump)
    assert np.array_equal(got[1][1] * 32768, ramp(2, 800))


def test_time_limit_ends_the_recording(rec, fake_audio, tkpump):
    fake_audio.credit = 0
    rec.T, rec.TT = 0.25, 250
    rec.setValueSingle(0)
    assert wait_for(lambda: rec.st == 0, tkpump)
    tkpump(250)
    assert rec.labels == ["Rec: 0.1", "Rec: 0.2", "Rec: 0.3"]
    assert (rec.st, rec.sum, rec.tid) == (0, 0, None) and rec.Rec.st == 1


def test_the_tick_stops_once_the_thread_has_ended(rec, fake_audio, tkpump):
    got = []
    rec.addCallBack2DX(lambda dt, x: got.append(x))
    rec.T = 0.25  # 8000 / 800 * 0.25: two blocks, read at once
    rec.setValueSingle(0)
    rec.Rec.join(DEADLINE)
    assert wait_for(lambda: rec.st == 0, tkpump)
    tkpump(250)
    assert rec.labels == ["Rec: 0.1"]
    assert len(got) == 1 and np.array_equal(got[0] * 32768, ramp(2, 800))  # the last block still comes

    fake_audio.fail_open = True  # no input device: one error on the caller, no tick
    rec.labels.clear()
    with thread_errors() as errors:
        with pytest.raises(RuntimeError, match="audio input could not be opened"):
            rec.setValueSingle(0)
        tkpump(250)
    assert errors == [] and not rec.Rec.is_alive()
    assert rec.labels == [] and rec.st == 0 and rec.tid is None and len(got) == 1


def test_stop_cancels_the_tick_and_a_restart_counts_from_zero(rec, fake_audio, tkpump):
    def counted(labels):  # "Rec: 0.1", "Rec: 0.2", ...: one chain counting from zero
        return labels == ["Rec: %.1f" % (0.1 * i) for i in range(1, len(labels) + 1)]

    # A loop stalled for a period on a loaded machine runs two ticks in one
    # pump: the waits take at least, not exactly, the ticks they ask for.
    fake_audio.credit = 0
    rec.setValueSingle(0)
    assert wait_for(lambda: len(rec.labels) >= 2, tkpump)
    armed = rec.tid
    rec.setValueSingle(1)
    stopped = len(rec.labels)
    assert rec.tid is None and armed not in pending(rec.ax)
    tkpump(300)
    assert len(rec.labels) == stopped and counted(rec.labels)  # nothing after the stop
    rec.setValueSingle(0)
    tkpump(50)
    n = len(rec.labels)  # a loaded machine may have run a tick already
    armed = rec.tid
    rec.setValueSingle(1)
    rec.setValueSingle(0)  # within one period: still one chain
    assert armed not in pending(rec.ax) and rec.tid in pending(rec.ax)
    assert wait_for(lambda: len(rec.labels) >= n + 2, tkpump)
    assert rec.labels[stopped:n] == ["Rec: 0.1"] * (n - stopped) and counted(rec.labels[n:])


def test_a_late_block_of_a_stopped_recording_is_dropped(rec, fake_audio):
    rec.Rec = qa.recordThread(8000, 800, 1, rec.eRecDataReady)  # the current recording
    old = qa.recordThread(8000, 800, 0.1, rec.eRecDataReady)  # an older one, one block
    old.start()
    old.join(DEADLINE)
    assert old.ready == 1 and rec.Ready == 0 and rec.data == 0
    rec.Rec.samples_in = ramp(1, 800)
    rec.eRecDataReady()  # any other thread takes the block of Rec
    assert rec.Ready == 1 and np.array_equal(rec.data * 32768, ramp(1, 800))


def test_a_raising_entry_goes_to_tk_and_the_chain_goes_on(rec, fake_audio, tk_root, tkpump, monkeypatch):
    reported = []
    monkeypatch.setattr(tk_root, "report_callback_exception", lambda *a: reported.append(a[1]))
    later = []
    rec.addCallBack2DX(lambda dt, x: 1 / 0)
    rec.addCallBack2DX(lambda dt, x: later.append(1))
    fake_audio.credit = 0
    rec.setValueSingle(0)
    rec.Rec.p.feed(1)
    assert wait_for(lambda: reported, tkpump)
    n = len(rec.labels)
    assert wait_for(lambda: len(rec.labels) > n, tkpump)  # the chain goes on
    assert isinstance(reported[0], ZeroDivisionError) and later == [] and rec.Ready == 0 and rec.st == 1


def test_resize_from_the_stored_geometry(rec):
    rec.resize(2, 2)
    info = rec.ax.place_info()
    assert (info["x"], info["y"], info["width"], info["height"]) == ("20", "40", "200", "60")
    rec.resize(1, 1)
    info = rec.ax.place_info()
    assert (info["x"], info["y"], info["width"], info["height"]) == ("10", "20", "100", "30")


def test_a_failing_start_raises_to_the_caller(rec, fake_audio, tkpump):
    def no_audio():
        raise OSError("no audio system")

    fake_audio.PyAudio = no_audio
    with pytest.raises(OSError, match="no audio system"):
        rec.setValueSingle(0)
    tkpump(250)
    assert rec.st == 0 and rec.tid is None and rec.labels == []


def test_blocks_stored_while_a_tick_delivers_come_whole(rec):
    """The recording thread stores blocks of changing lengths while the GUI
    thread's tick hands them out: every entry gets a block and a time axis of
    the same length, and the entries of one tick the same block."""
    import random
    import sys
    import threading
    import time

    class Source:  # stands for the thread in Rec: its samples_in
        samples_in = np.zeros(10, np.int16)
        st, ident = 0, None

    src = Source()
    rec.Rec = src
    rec.eRecDataReady()
    got = []
    for _ in range(2):
        rec.addCallBack2D(lambda t, x: got.append((len(t), len(x), id(x))))
    stop = threading.Event()

    def record():
        r = random.Random(5)
        while not stop.is_set():
            src.samples_in = np.zeros(r.randrange(1, 400), np.int16)
            rec.eRecDataReady()

    saved = sys.getswitchinterval()
    sys.setswitchinterval(1e-5)
    t = threading.Thread(target=record, daemon=True)
    t.start()
    end = time.monotonic() + DEADLINE
    try:
        while len(got) < 20000 and time.monotonic() < end:
            rec.Ready = 1
            qa.QvRecorder.eTimer(rec)  # st 0: no next tick is armed
    finally:
        stop.set()
        sys.setswitchinterval(saved)
        t.join(DEADLINE)
    assert len(got) >= 20000
    assert [g for g in got if g[0] != g[1]] == []
    assert all(a[2] == b[2] for a, b in zip(got[::2], got[1::2]))


@pytest.mark.parametrize("how", ["window", "label"])
def test_a_recording_ends_with_its_window(tk_root, fake_audio, tkpump, tk_errors, how):
    """Closing the window (Tk's close destroys it) or destroying the label
    stops the recording, and the thread closes the microphone."""
    import tkinter as tk

    top = tk.Toplevel(tk_root)
    r = qa.QvRecorder(top, 10, 20, 100, 30, Fs=8000, N=800, T=200)
    fake_audio.credit = 0
    r.setValueSingle(0)
    rec, pa = r.Rec, fake_audio.instances[0]
    pa.feed(1)
    assert wait_for(lambda: isinstance(rec.samples_in, np.ndarray), tkpump)
    (top if how == "window" else r.ax).destroy()
    tkpump(50)
    assert (r.st, r.tid) == (0, None) and rec.st == 1 and tk_errors == []  # stopped at once, quietly
    pa.feed(1)  # the block being read when the window went is the last
    rec.join(DEADLINE)
    assert not rec.is_alive() and pa.log[-3:] == ["stop_stream", "close", "terminate"]
    if how == "label":
        top.destroy()
