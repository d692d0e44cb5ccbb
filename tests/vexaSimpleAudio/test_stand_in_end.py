"""The end of play(v = 1) in the sounddevice stand-in over a fake PyAudio
whose back end gives no stream time (PortAudio's 0 where a host API has
none), or whose callbacks stop coming: it returns within the page's bounds (3 s
after the last sample was handed out, or after the last callback), with the
whole sound handed out."""
import threading
import time

import numpy as np
import pytest

import vexa.vexaSimpleAudio as ply
from tests.helpers import not_here

LATENCY = 0.05


class FakeStream:
    def __init__(self, kw, stall_after):
        self.kw, self.fed, self.active, self.closed = kw, bytearray(), True, False
        self.stall_after = stall_after
        threading.Thread(target=self.run, daemon=True).start()

    def run(self):
        n, rate, calls = self.kw["frames_per_buffer"], self.kw["rate"], 0
        while self.active and not self.closed:
            if calls == self.stall_after:
                return  # the back end goes quiet, the stream stays active
            data, flag = self.kw["stream_callback"](None, n, {"input_buffer_adc_time": 0.0, "current_time": 0.0,
                                                              "output_buffer_dac_time": 0.0}, 0)
            calls += 1
            self.fed += data
            if flag == FakeAudio.paComplete:
                self.active = False
            time.sleep(n / rate)

    def get_output_latency(self):
        return LATENCY

    def is_active(self):
        return self.active

    def stop_stream(self):
        self.active = False

    def close(self):
        self.closed = True


class FakeAudio:
    paFloat32, paInt32, paInt16, paInt8, paUInt8 = 1, 2, 8, 16, 32
    paContinue, paComplete = 0, 1

    def __init__(self, stall_after):
        self.stall_after, self.streams = stall_after, []

    def get_default_output_device_info(self):
        return {"index": 0}

    def open(self, **kw):
        self.streams.append(FakeStream(kw, self.stall_after))
        return self.streams[-1]

    def terminate(self):
        pass


@pytest.mark.parametrize("stall_after", [None, 2], ids=["no stream time", "callbacks stop"])
def test_play_and_wait_ends_within_the_bound(monkeypatch, stall_after):
    sd = ply.sd
    if sd.__name__ != "vexa._sounddevice":
        not_here("sounddevice is installed: its own play runs")
    sd.stop()
    fake = FakeAudio(stall_after)
    monkeypatch.setattr(sd, "pyaudio", fake)
    monkeypatch.setattr(sd, "_pa", fake)
    x = np.sin(np.arange(800) / 3)  # 0.1 s at 8000 Hz
    done = []
    t0 = time.monotonic()
    th = threading.Thread(target=lambda: done.append(ply.play(1, 8000, x, 1)), daemon=True)
    th.start()
    th.join(10)
    took = time.monotonic() - t0
    if th.is_alive():
        sd.stop()  # lets the hung wait go
        th.join(10)
    assert done == [sd], "play(v=1) did not return"
    s = fake.streams[0]
    assert s.closed and sd._stream is None
    assert took <= 0.1 + LATENCY + 3.0 + 1.0  # the bounds, and a second for a busy machine
    if stall_after is None:
        # the whole sound went out, then silence until it had played; it ends
        # once the stream's latency has passed, not at once
        fed = np.frombuffer(bytes(s.fed), np.int16)
        assert len(fed) >= 800 + LATENCY * 8000
        assert np.array_equal(fed[:800], (x * 32767 / np.abs(x).max()).astype(np.int16)) and not fed[800:].any()
        assert took >= 0.1 + LATENCY
