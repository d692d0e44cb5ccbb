"""A fake PyAudio bound as the module's pyaudio: input streams whose blocks
are counted int16 ramps, handed out freely or one per feed()."""
import threading
import types

import numpy as np
import pytest

import vexa.vexaAudio as qa


class FakeStream:
    def __init__(self, pa, kw):
        self.pa, self.kw = pa, kw
        self.reads = 0

    def get_read_available(self):
        with self.pa.lock:
            if self.pa.credit is None or self.pa.credit > 0:
                return self.kw["frames_per_buffer"]
            return 0

    def read(self, n):
        with self.pa.lock:
            if self.pa.credit is not None:
                assert self.pa.credit > 0, "read without frames"
                self.pa.credit -= 1
        self.reads += 1
        self.pa.log.append("read")
        return ((np.arange(n) + 100 * self.reads) % 30000).astype(np.int16).tobytes()

    def stop_stream(self):
        self.pa.log.append("stop_stream")

    def close(self):
        self.pa.log.append("close")


class FakePA:
    def __init__(self, audio):
        self.log = []
        self.lock = threading.Lock()
        self.credit = audio.credit
        self.fail_open = audio.fail_open
        self.stream = None
        audio.instances.append(self)

    def open(self, **kw):
        self.log.append(("open", kw))
        if self.fail_open:
            raise OSError(-9996, "Invalid input device (no default output device)")
        self.stream = FakeStream(self, kw)
        return self.stream

    def terminate(self):
        self.log.append("terminate")

    def feed(self, n=1):
        with self.lock:
            self.credit += n


class FakeAudio(types.SimpleNamespace):
    """Stands for the pyaudio module.  credit None: blocks without end;
    a number: that many blocks, then one more per feed()."""

    def __init__(self):
        super().__init__(paInt16=8, credit=None, fail_open=False, instances=[])
        self.PyAudio = lambda: FakePA(self)


@pytest.fixture
def fake_audio(monkeypatch):
    a = FakeAudio()
    monkeypatch.setattr(qa, "pyaudio", a)
    return a


def ramp(block, n):
    """The samples of the fake's block number `block` (from 1)."""
    return ((np.arange(n) + 100 * block) % 30000).astype(np.int16)
