"""Real sound: play and QvPlay into a PulseAudio null sink (the stand-in for
sounddevice plays through PyAudio and ALSA's pulse device)."""
import pytest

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
