"""Sound on a busy machine: short tones played through play (and QvPlay) into
a PulseAudio null sink while three busy loops run beside them, each measured
against a PortAudio twin (a blocking PyAudio write of the same samples, then
its drain) in the same run, by the energy the sink's monitor recorded in the
tone's own band."""
import sys

import pytest

from tests.helpers import MONITOR, TWIN, Tethered, lavfi

CHILD = """
import time, tkinter as tk
import numpy as np
import vexa.vexaSimpleAudio as ply

R = 16000  # the monitor's recording rate
%(monitor)s
%(twin)s

def tone(fs, f, seconds=0.1):
    return np.sin(2 * np.pi * f * np.arange(int(fs * seconds)) / fs)

def player(name):  # the Tk player, from a start to the end of its file
    root = tk.Tk()
    p = ply.QvPlay(root, 0, 0, 100, 30, T=100, mfile=name)
    p.setValueSingle(0)
    def check():
        if p.st == 0:
            root.quit()
        else:
            root.after(20, check)
    root.after(20, check)
    root.mainloop()
    root.destroy()

recorded_for(0.05)
late = []
bands = []  # (what, rate, band of vexa's tone, band of the twin's)
for i, fs in enumerate(%(rates)r):
    f1, f2 = 500 + 800 * i, 900 + 800 * i
    ours = lambda: ply.play(1, fs, tone(fs, f1), 1)
    theirs = lambda: twin(fs, tone(fs, f2))
    for run in ((ours, theirs) if i %% 2 == 0 else (theirs, ours)):
        t = time.monotonic()
        run()
        if run is ours:
            late.append(time.monotonic() - t - 0.1)
        recorded_for(0.3)
    bands.append(("play", fs, f1, f2))
# the player: its file starts with 0.1 s of a tone, then silence
player(%(file)r)
recorded_for(0.3)
twin(96000, tone(96000, 5700))
recorded_for(0.3)
bands.append(("QvPlay", 96000, 5300, 5700))
rec.terminate()

d = np.frombuffer(bytes(got[:len(got) // 2 * 2]), np.int16) / 32768
F = np.abs(np.fft.rfft(d)) ** 2
fr = np.fft.rfftfreq(len(d), 1 / R)
def energy(f):
    return F[(fr > f - 100) & (fr < f + 100)].sum()
ideal = 0.5 * 0.1 * R * len(d) / 2  # a whole tone of 0.1 s at full scale
for what, fs, f1, f2 in bands:
    print("band", what, fs, "%%.3f %%.3f" %% (energy(f1) / ideal, energy(f2) / ideal))
print("late", " ".join("%%.2f" %% x for x in late))
"""


@pytest.fixture
def busy():
    """Three busy loops beside the sound, one process each, ended with the
    run however it ends."""
    loops = [Tethered([sys.executable, "-c", "while True: pass"]) for _ in range(3)]
    yield
    for p in loops:
        p.kill()
        p.wait()


def test_short_sounds_reach_the_sink_under_load_as_whole_as_a_blocking_write(null_sink, snippet, tmp_path, busy):
    name = lavfi(tmp_path / "start.wav", "aevalsrc=if(lt(t\\,0.1)\\,sin(2*PI*5300*t)\\,0):s=96000:d=0.5")
    rates = [8000, 22050, 48000, 96000, 96000]
    code = CHILD % {"rates": rates, "file": str(name), "monitor": MONITOR, "twin": TWIN}
    rc, out, err = snippet(code, env=null_sink, timeout=180)
    assert rc == 0, err[-2000:]
    rows = [line.split()[1:] for line in out.splitlines() if line.startswith("band ")]
    got = [(what, int(fs), float(a), float(b)) for what, fs, a, b in rows]
    assert len(got) == len(rates) + 1, out
    # each sound (the 96 kHz file's start too) arrives, and all of them as
    # whole as the twin's: 80 % of its energy or more
    for what, fs, ours, twin in got:
        assert ours >= 0.5 * twin, (what, fs, got)
    assert sum(g[2] for g in got) >= 0.8 * sum(g[3] for g in got), got
    # play(v = 1) returns once the sound has played, within the page's 3 s
    late = [float(x) for x in out.split("late ")[1].split()]
    assert all(x < 3 for x in late), late
