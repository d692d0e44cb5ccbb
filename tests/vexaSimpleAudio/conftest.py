"""Media files made once with ffmpeg's lavfi sources, a recording stand-in
for sd, and a patched file dialog."""
import pytest

import tests.helpers
import vexa.vexaSimpleAudio as ply
from tests.helpers import lavfi


@pytest.fixture(scope="session")
def media(tmp_path_factory):
    d = tmp_path_factory.mktemp("media")
    return {
        # 3 s of 440 Hz at 44100 Hz, 16-bit mono
        "wav": lavfi(d / "tone.wav", "sine=frequency=440:sample_rate=44100:duration=3"),
        "mp3": lavfi(d / "tone.mp3", "sine=frequency=440:sample_rate=44100:duration=3"),
        # picture and stereo sound, left 300 Hz, right 500 Hz
        "mp4": lavfi(d / "clip.mp4", "testsrc=size=160x120:rate=10:duration=2", "-f", "lavfi", "-i",
                     "aevalsrc=sin(2*PI*300*t)|0.5*sin(2*PI*500*t):s=44100:d=2", "-shortest"),
        "dir": d,
    }


class RecordingSd(tests.helpers.RecordingSd):
    """Stands for sounddevice: records play, wait and stop."""

    def stop(self):
        self.calls.append(("stop",))

    def names(self):
        return [c[0] for c in self.calls]


@pytest.fixture
def fake_sd(monkeypatch):
    sd = RecordingSd()
    monkeypatch.setattr(ply, "sd", sd)  # looked up when called
    return sd


class Dialog:
    """Stands for tkinter.filedialog: returns the queued answers in turn."""

    def __init__(self):
        self.answers = []
        self.asked = []

    def askopenfilename(self, **kw):
        self.asked.append(kw)
        return self.answers.pop(0)


@pytest.fixture
def dialog(monkeypatch):
    d = Dialog()
    monkeypatch.setattr(ply, "filedialog", d)
    return d


def tick(p):
    """Runs the pending tick now, as the after timer would."""
    if p.tid is not None:
        p.ax.after_cancel(p.tid)
        p.tid = None
    p.eTimer()


def halt(p):
    """Cancels a pending tick left by a test that drove the ticks itself."""
    if p.tid is not None:
        p.ax.after_cancel(p.tid)
        p.tid = None
