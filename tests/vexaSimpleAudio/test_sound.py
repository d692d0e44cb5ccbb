"""Real sound: play and QvPlay into a PulseAudio null sink (the stand-in for
sounddevice plays through PyAudio and ALSA's pulse device)."""
import pytest

from tests.helpers import MONITOR

PLAY = """
import subprocess, time, tkinter as tk
import numpy as np
import vexa.vexaSimpleAudio as ply

def inputs():
    out = subprocess.run(["pactl", "list", "sink-inputs", "short"], capture_output=True, text=True).stdout
    return out.strip().replace("\\t", " ")

x = 0.5 * np.sin(2 * np.pi * 440 * np.arange(8000) / 8000)   # one second
r1 = ply.play(1, 8000, np.tile(x, 5), 0)
print("async", ply.sd._stream.is_active())  # still playing
print("inputs", inputs())
ply.sd.stop()
t = time.time()
r2 = ply.play(1, 8000, 3 * x, 1)
print("blocking", round(time.time() - t, 3))
print("same", r1 is r2 is ply.sd)

root = tk.Tk()
p = ply.QvPlay(root, 0, 0, 100, 30, mfile=%r)
got = []
p.addCallBack2DX(lambda dt, x: got.append(len(x)))
p.setValueSingle(0)
root.after(600, lambda: print("player", inputs()))
def check():
    if p.st == 0:
        root.quit()
    else:
        root.after(50, check)
root.after(50, check)
root.after(20000, root.quit)
root.mainloop()
print("ended", p.st, len(got), set(got), p.ax.cget("text"))
"""


def test_play_and_the_player_reach_the_sink(null_sink, snippet, media):
    rc, out, err = snippet(PLAY % str(media["wav"]), env=null_sink, timeout=180)
    assert rc == 0, err
    lines = dict(line.split(" ", 1) for line in out.splitlines())
    assert lines["async"] == "True"  # v = 0 returns while the sound plays
    assert "s16le 1ch 8000Hz" in lines["inputs"]
    # v = 1 returns once the second has played (the bound only catches a hang)
    assert 0.95 <= float(lines["blocking"]) < 60
    assert lines["same"] == "True"
    assert "s16le 1ch 44100Hz" in lines["player"]
    # 3 s = 15 slices of 0.2 s: the first is playing before the first tick, the
    # fifteenth tick finds the end
    assert lines["ended"] == "0 14 {8820} Play: 3"


TONES = """
import subprocess
import numpy as np
import vexa.vexaSimpleAudio as ply

fs = %d
freqs = [300, 400, 500, 600, 700, 800, 900, 1000]  # eight tones of 125 ms: one second
t = np.arange(fs // 8) / fs
x = np.concatenate([0.5 * np.sin(2 * np.pi * f * t) for f in freqs])
R = 8000
%s
recorded(1)
ply.play(1, fs, x, 1)
recorded(len(got) + 2 * 8000 // 2)  # half a second more: what the monitor still held
rec.terminate()
data = np.frombuffer(bytes(got[:len(got) // 2 * 2]), np.int16) / 32768
heard = dict.fromkeys(freqs, 0)
w = 200  # windows of 25 ms: five to a tone
for i in range(0, len(data) - w, w):
    seg = data[i:i + w]
    if np.abs(seg).max() > 0.2:
        f = int(round(np.argmax(np.abs(np.fft.rfft(seg * np.hanning(w)))) * 8000 / w / 100) * 100)
        if f in heard:
            heard[f] += 1
print("heard", " ".join("%%d:%%d" %% kv for kv in heard.items()))
"""


@pytest.mark.parametrize("fs", [8000, 22050])
def test_play_and_wait_returns_after_the_last_tone_was_heard(null_sink, snippet, fs):
    rc, out, err = snippet(TONES % (fs, MONITOR), env=null_sink, timeout=120)
    assert rc == 0, err
    heard = dict(map(int, kv.split(":")) for kv in out.split("heard ")[1].split())
    # every tone, the last one too, for most of its 125 ms (a window across two tones aside)
    assert all(n >= 4 for n in heard.values()), heard


SWITCH = """
import subprocess, tkinter as tk
import numpy as np
import vexa.vexaSimpleAudio as ply

def inputs():
    return subprocess.run(["pactl", "list", "sink-inputs", "short"], capture_output=True, text=True).stdout

root = tk.Tk()
p = ply.QvPlay(root, 0, 0, 100, 30, T=100, mfile=%r)
got = []
p.addCallBack2DX(lambda dt, x: got.append((dt, x.copy())))
p.setValueSingle(0)
state = {}
def check():
    if "switched" not in state and len(got) >= 3:
        state["before"] = inputs()
        p.setValueString(%r)  # while playing
        state["switched"] = len(got)
        state["playing"] = p.st
    if "switched" in state and len(got) >= state["switched"] + 5 and "after" not in state:
        state["after"] = inputs()
        root.quit()
        return
    root.after(20, check)
root.after(20, check)
root.after(30000, root.quit)
root.mainloop()
p.setValueSingle(1)
def peak(dt, x):
    return round(np.argmax(np.abs(np.fft.rfft(x))) / (len(x) * dt))
print("before", sorted({round(1 / dt) for dt, x in got[:state["switched"]]}), "22050Hz" in state["before"])
print("after", sorted({round(1 / dt) for dt, x in got[state["switched"]:]}),
      sorted({peak(dt, x) for dt, x in got[state["switched"]:]}),
      "8000Hz" in state["after"], "22050Hz" in state["after"], state["playing"])
"""


def test_a_file_set_while_playing_plays_and_is_sliced_with_its_own_step(null_sink, snippet, tmp_path):
    from tests.helpers import lavfi

    a = lavfi(tmp_path / "a.wav", "sine=frequency=440:sample_rate=22050:duration=5")
    b = lavfi(tmp_path / "b.wav", "sine=frequency=2000:sample_rate=8000:duration=5")
    rc, out, err = snippet(SWITCH % (str(a), str(b)), env=null_sink, timeout=120)
    assert rc == 0, err
    lines = dict(line.split(" ", 1) for line in out.splitlines())
    assert lines["before"] == "[22050] True"
    # the new file plays in place of the old one, and every slice given is of it, with its step
    assert lines["after"] == "[8000] [2000] True False 1", out


# QvPlay with a 0.3 s file, started three times, each once the last has ended:
# the sink's monitor hears each play whole (5 ms windows above a twentieth of
# full scale).  The ticks end at 0.2 s; the sound plays out after them.
WHOLE = """
import time, tkinter as tk
import numpy as np, scipy.io.wavfile
import vexa.vexaSimpleAudio as ply
R = 8000
%s
fs = 44100
x = 0.5 * np.sin(2 * np.pi * 1000 * np.arange(int(0.3 * fs)) / fs)
scipy.io.wavfile.write(%r, fs, (x * 32767).astype(np.int16))
root = tk.Tk()
p = ply.QvPlay(root, 0, 0, 100, 30, mfile=%r)
recorded(1)
starts = []
for k in range(3):
    starts.append(len(got))
    p.setValueSingle(0)
    end = time.monotonic() + 60
    while p.st == 1 and time.monotonic() < end:
        root.update()
        time.sleep(0.005)
    recorded(len(got) + 2 * R)  # a second more: the sound has ended, silence follows
starts.append(len(got))
rec.terminate()
data = np.frombuffer(bytes(got[:len(got) // 2 * 2]), np.int16) / 32768
w = R // 200
heard = []
for a, b in zip(starts, starts[1:]):
    seg = data[a // 2:b // 2]
    n = len(seg) // w
    heard.append(round(float((np.abs(seg[:n * w].reshape(n, w)).max(axis=1) > 0.05).sum()) * w / R, 3))
print("heard", heard)
"""


def test_the_tk_player_plays_a_short_sound_whole_each_time(null_sink, snippet, tmp_path):
    wav = tmp_path / "short.wav"
    rc, out, err = snippet(WHOLE % (MONITOR, str(wav), str(wav)), env=null_sink, timeout=180)
    assert rc == 0, err
    heard = eval(out.split("heard ")[1])
    assert len(heard) == 3 and all(0.28 <= h <= 0.32 for h in heard), heard


# A playing QvPlayX (2 s of sound) in a window closed 0.5 s into its sound:
# the sound stops with it.  ffplay is a stand-in that shows nothing.
CLOSED = """
import os, time, tkinter as tk
import numpy as np
import vexa.vexaSimpleAudio as ply
R = 8000
%s
os.chdir(%r)
root = tk.Tk()
top = tk.Toplevel(root)
p = ply.QvPlayX(top, 0, 0, 100, 30, mfile=%r)
recorded(1)
w = R // 200
def loud(a, b):
    seg = np.frombuffer(bytes(got[a:b]), np.int16) / 32768
    n = len(seg) // w
    return round(float((np.abs(seg[:n * w].reshape(n, w)).max(axis=1) > 0.05).sum()) * w / R, 3)
start = len(got)
p.setValueSingle(0)
end = time.monotonic() + 60
while loud(start, len(got) // 2 * 2) < 0.5 and time.monotonic() < end:
    root.update()
    time.sleep(0.005)
closed = len(got) // 2 * 2
top.destroy()
root.update()
recorded(closed + 3 * 2 * R)  # three seconds: longer than what was left of the sound
rec.terminate()
print("before", loud(start, closed), "after", loud(closed, closed + 3 * 2 * R), "st", p.st)
"""


def test_closing_a_playing_video_players_window_stops_its_sound(null_sink, snippet, media, tmp_path):
    (tmp_path / "ffmpeg511").mkdir()
    ffplay = tmp_path / "ffmpeg511" / "ffplay"
    ffplay.write_text("#!/bin/sh\nexit 0\n")
    ffplay.chmod(0o755)
    rc, out, err = snippet(CLOSED % (MONITOR, str(tmp_path), str(media["mp4"])), env=null_sink, timeout=180)
    assert rc == 0, err
    f = out.split()
    before, after, st = float(f[1]), float(f[3]), f[5]
    assert before >= 0.5, out
    assert after <= 0.35, out  # what the output and the sound server held at the close
    assert st == "0", out
