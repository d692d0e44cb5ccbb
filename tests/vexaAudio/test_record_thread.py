"""recordThread over a fake PyAudio: the block count, the stop request, the
end in every case (stream stopped and closed, PyAudio terminated, st 1),
errors, and a recording still running at interpreter exit."""
import threading

import numpy as np
import pytest

import vexa.vexaAudio as qa
from tests.helpers import thread_errors
from tests.vexaAudio.conftest import ramp


def test_module_binds_its_imports_in_order():
    import tkinter
    import tkinter.ttk
    import pyaudio

    names = list(vars(qa))
    order = ["tk", "ttk", "CENTER", "np", "threading", "pyaudio", "sd", "recordThread", "QvRecorder"]
    assert [names.index(n) for n in order] == sorted(names.index(n) for n in order)
    assert qa.tk is tkinter and qa.ttk is tkinter.ttk and qa.np is np and qa.pyaudio is pyaudio
    assert qa.threading is threading and qa.sd.__name__ in ("sounddevice", "vexa._sounddevice")
    assert qa.recordThread.__bases__ == (threading.Thread,) and qa.QvRecorder.__bases__ == (object,)


def test_construction_stores_and_opens_nothing(fake_audio):
    f = lambda: None  # noqa: E731
    t = qa.recordThread(44100, 8192, 200, f)
    assert (t.fs, t.chunk, t.time_in_seconds, t.fun) == (44100, 8192, 200, f)
    assert (t.sample_format, t.channels, t.np_type, t.samples_in, t.st, t.ready) == (8, 1, np.int16, 0, 0, 0)
    assert t.p is fake_audio.instances[0] and t.p.log == []
    assert t.daemon and not t.is_alive()
    with pytest.raises(TypeError):
        qa.recordThread(44100, 8192, 200)


def record(Fs, N, Sec, st=None):
    calls = []
    holder = {}
    t = qa.recordThread(Fs, N, Sec, lambda: calls.append(holder["t"].samples_in))
    holder["t"] = t
    if st is not None:
        t.st = st
    t.start()
    t.join(30)
    assert not t.is_alive()
    return t, calls


@pytest.mark.parametrize("Fs, N, Sec, blocks", [(44100, 8192, 200, 1076), (44100, 8192, 0, 0), (8000, 1000, 0.5, 4)])
def test_block_count_then_the_end(fake_audio, Fs, N, Sec, blocks):
    t, calls = record(Fs, N, Sec)
    assert len(calls) == blocks and t.st == 1 and t.ready == (1 if blocks else 0)
    log = t.p.log
    assert log[0] == ("open", {"format": 8, "channels": 1, "rate": Fs, "frames_per_buffer": N, "input": True})
    assert log[1:] == ["read"] * blocks + ["stop_stream", "close", "terminate"]
    if blocks:
        assert t.samples_in.dtype == np.int16 and np.array_equal(t.samples_in, ramp(blocks, N))
        assert calls[-1] is t.samples_in


@pytest.mark.parametrize("st, blocks", [(1, 1), (2, 40), (1.0, 1)])
def test_stop_request_is_read_after_each_block(fake_audio, st, blocks):
    t, calls = record(8000, 100, 0.5, st=st)  # 40 blocks unless stopped
    assert len(calls) == blocks and t.st == 1
    assert t.p.log[-3:] == ["stop_stream", "close", "terminate"]


def test_errors_end_the_thread_and_still_clean_up(fake_audio):
    # an input that cannot be opened: one error on the caller, no thread runs
    fake_audio.fail_open = True
    t = qa.recordThread(44100, 1024, 1, lambda: 1 / 0)
    with pytest.raises(RuntimeError, match="audio input could not be opened"):
        t.start()
    assert t.st == 1 and t.p.log[1:] == ["terminate"] and t.ident is None

    fake_audio.fail_open = False
    with thread_errors() as errors:
        t = qa.recordThread(44100, 1024, 1, lambda: 1 / 0)
        t.start()
        t.join(10)
    assert len(errors) == 1 and isinstance(errors[0], ZeroDivisionError)
    assert t.st == 1 and t.ready == 0 and t.p.log[1:] == ["read", "stop_stream", "close", "terminate"]

    with thread_errors() as errors:
        t, _ = record(44100, 0, 1)  # no block size: the count divides by zero
    assert isinstance(errors[0], ZeroDivisionError) and t.p.log[1:] == ["stop_stream", "close", "terminate"]


def test_waiting_for_frames_leaves_the_interpreter_free(fake_audio):
    fake_audio.credit = 0
    calls = []
    t = qa.recordThread(8000, 800, 1, lambda: calls.append(1))
    t.start()
    # The thread polls without the GIL: a busy main thread keeps its pace.
    import time

    t0 = time.perf_counter()
    n = 0
    while time.perf_counter() - t0 < 0.3:
        n += 1
    assert calls == [] and t.is_alive()
    t.p.feed(10)
    t.join(5)
    assert len(calls) == 10 and t.st == 1 and n > 10000


def test_a_recording_running_at_exit_is_ended(snippet):
    rc, out, err = snippet("""
        import atexit, time
        seen = {}   # registered first: runs after the module's exit hook
        atexit.register(lambda: print("log", seen["pa"].log[1:], seen["t"].st, flush=True))
        import vexa.vexaAudio as qa
        from tests.vexaAudio.conftest import FakeAudio
        a = FakeAudio()
        a.credit = 0          # no frames ever come
        qa.pyaudio = a
        t = qa.recordThread(44100, 1024, 10, lambda: None)
        t.start()
        time.sleep(0.2)
        seen.update(pa=a.instances[0], t=t)
        print("started", t.is_alive(), flush=True)
    """, timeout=30)
    assert rc == 0, err
    assert "started True" in out
    assert "log ['stop_stream', 'close', 'terminate'] 1" in out, out + err
