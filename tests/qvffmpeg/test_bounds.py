"""Bounded decoding: load_audio and the librosa stand-in refuse rates above
768 kHz before anything starts, and sound that would not fit in the memory the
process may take raises MemoryError with ffmpeg gone and the process intact
(child processes under a data limit)."""
import pytest

import vexa._librosa as lr
import vexa.qvffmpeg as qf

from tests.helpers import lavfi


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    d = tmp_path_factory.mktemp("bounds")
    return {
        "wav": lavfi(d / "a.wav", "sine=frequency=440:sample_rate=44100:duration=2"),
        "minute": lavfi(d / "m.wav", "sine=frequency=440:sample_rate=44100:duration=60"),
        # 10 minutes of silence in a small file: 106 MB of 16-bit stereo PCM
        "flac": lavfi(d / "quiet.flac", "anullsrc=r=44100:cl=stereo", "-t", "600", "-c:a", "flac"),
    }


@pytest.mark.parametrize("sr, exc", [(10**9, ValueError), (768001, ValueError), (0, ValueError),
                                     (-44100, ValueError), (float("nan"), TypeError), ("1e9", TypeError)])
def test_rates_out_of_bounds_are_refused_before_ffmpeg_starts(files, sr, exc, monkeypatch):
    started = []
    monkeypatch.setattr(qf.subprocess, "Popen", lambda *a, **k: started.append(a))
    with pytest.raises(exc, match="sr"):
        qf.load_audio("ffmpeg", str(files["wav"]), sr=sr)
    assert not started
    with pytest.raises(exc, match="sr"):
        lr.load(str(files["wav"]), sr=sr)


def test_the_top_rate_still_decodes(files):
    sr, frames, channels, audio = qf.load_audio("ffmpeg", str(files["wav"]), sr=768000, mono=True)
    assert (sr, frames, channels) == (768000, 1536000.0, 1)
    y, rate = lr.load(str(files["wav"]), sr=768000)
    assert rate == 768000 and abs(len(y) - 1536000) <= 1


LIMITED = """
import os, resource
import numpy as np
import vexa._librosa as lr
import vexa.qvffmpeg as qf

def data_kb():
    with open("/proc/self/status") as f:
        return next(int(l.split()[1]) for l in f if l.startswith("VmData:"))

# 200 MB more than the process holds now: 150 MB of budget
limit = data_kb() * 1024 + 200 * 2**20
resource.setrlimit(resource.RLIMIT_DATA, (limit, limit))
for call in (lambda: qf.load_audio("ffmpeg", %(flac)r), lambda: lr.load(%(minute)r, sr=768000),
             lambda: lr.load(%(wav)r, sr=3 * 44100), lambda: lr.load(%(flac)r), lambda: lr.load(%(flac)r, mono=False)):
    try:
        call()
        print("loaded")
    except MemoryError as e:
        print("MemoryError", "may take" in str(e))  # refused before decoding, not a failed allocation
children = [c for t in os.listdir("/proc/self/task")
            for c in open("/proc/self/task/%%s/children" %% t).read().split()]
print("children", children)
print("small", qf.load_audio("ffmpeg", %(wav)r, mono=True)[1])
"""


def test_sound_beyond_the_memory_budget_raises_memory_error(files, snippet, tmp_path):
    # a minute resampled to 768 kHz needs about 550 MB; 2 s to 132.3 kHz is small
    rc, out, err = snippet(LIMITED % {k: str(v) for k, v in files.items()}, timeout=120)
    assert rc == 0, err[-2000:]
    # the soundfile road: 10 minutes of float32 stereo and its mix need about 320 MB
    assert out.splitlines() == ["MemoryError True", "MemoryError True", "loaded", "MemoryError True",
                                "MemoryError True", "children []", "small 88200.0"]
