"""The end of play(v = 1) in the sounddevice stand-in where the back end
reports its stream times: the stream completes only once the output has
played what it still holds (PortAudio's output time less its current time),
however much that is beyond the stream's stated latency."""
import threading
import time

import numpy as np

import vexa.vexaSimpleAudio as ply
from tests.helpers import not_here

from .test_stand_in_end import LATENCY, FakeAudio

AHEAD = 1.5  # s the output holds beyond the buffer handed out: far more than LATENCY


class TimedAudio(FakeAudio):
    """A back end whose callbacks carry its times: output AHEAD after now."""

    def open(self, **kw):
        feed = kw["stream_callback"]

        def timed(data, n, info, status):
            now = time.monotonic() + 100  # a clock of its own
            return feed(data, n, {"input_buffer_adc_time": 0.0, "current_time": now,
                                  "output_buffer_dac_time": now + AHEAD}, status)

        kw["stream_callback"] = timed
        return super().open(**kw)


def test_play_and_wait_ends_once_the_output_has_played_what_it_holds(monkeypatch):
    sd = ply.sd
    if sd.__name__ != "vexa._sounddevice":
        not_here("sounddevice is installed: its own play runs")
    sd.stop()
    fake = TimedAudio(None)
    monkeypatch.setattr(sd, "pyaudio", fake)
    monkeypatch.setattr(sd, "_pa", fake)
    x = np.sin(np.arange(800) / 3)  # 0.1 s at 8000 Hz
    done = []
    t0 = time.monotonic()
    th = threading.Thread(target=lambda: done.append(ply.play(1, 8000, x, 1)), daemon=True)
    th.start()
    th.join(30)
    took = time.monotonic() - t0
    assert done == [sd], "play(v=1) did not return"
    assert fake.streams[0].closed and sd._stream is None
    # the last sample handed out plays AHEAD later: not cut at the stated latency
    assert took >= AHEAD + 0.1 and AHEAD > 10 * LATENCY
    fed = np.frombuffer(bytes(fake.streams[0].fed), np.int16)
    assert np.array_equal(fed[:800], (x * 32767 / np.abs(x).max()).astype(np.int16)) and not fed[800:].any()
