"""Sound on a busy machine: how much of a 0.1 s tone reaches a private
PulseAudio null sink through vexaSimpleAudio.play (v = 1), beside a PortAudio
twin (a blocking PyAudio write of the same samples, then its drain) in the
same run, with busy loops beside them.  For each rate and run it prints the
energy the sink's monitor recorded in each tone's band, as a fraction of a
whole tone (the band holds about 0.85 of a gated tone's energy, so a whole
tone reads near 0.85), the ratio of the two, and how long after the tone's
end play returned.  Figures are printed whether or not they meet the aim:
play's energy at least 0.8 of the twin's at every rate, and a return within
3 s of the last sample.

    /usr/bin/python3 bench/bench_sound_load.py [runs] [busy loops]
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, ROOT)
sys.path.insert(0, os.path.join(ROOT, "bench"))

from bench_play_memory import start_sink  # noqa: E402
from tests.helpers import MONITOR, TWIN, run_snippet  # noqa: E402

RATES = [8000, 11025, 22050, 44100, 48000, 88200, 96000]

CHILD = """
import time
import numpy as np
import vexa.vexaSimpleAudio as ply

R = 16000
%(monitor)s
%(twin)s

def tone(fs, f):
    return np.sin(2 * np.pi * f * np.arange(fs // 10) / fs)

recorded_for(0.05)
ply.play(1, 8000, np.zeros(80) + 1, 1)  # the first play probes the devices: not timed
recorded_for(0.2)
rows = []
for i, fs in enumerate(%(rates)r):
    f1, f2 = 300 + 800 * i, 700 + 800 * i
    t = time.monotonic()
    ply.play(1, fs, tone(fs, f1), 1)
    late = time.monotonic() - t - 0.1
    recorded_for(0.3)
    twin(fs, tone(fs, f2))
    recorded_for(0.3)
    rows.append((fs, f1, f2, late))
rec.terminate()
d = np.frombuffer(bytes(got[:len(got) // 2 * 2]), np.int16) / 32768
F = np.abs(np.fft.rfft(d)) ** 2
fr = np.fft.rfftfreq(len(d), 1 / R)
ideal = 0.5 * 0.1 * R * len(d) / 2
def energy(f):
    return F[(fr > f - 100) & (fr < f + 100)].sum() / ideal
for fs, f1, f2, late in rows:
    print(fs, "%%.3f %%.3f %%.2f" %% (energy(f1), energy(f2), late))
"""


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    loops = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    sink = start_sink()
    busy = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(loops)]
    table = {fs: [] for fs in RATES}
    try:
        for _ in range(runs):
            rc, out, err = run_snippet(CHILD % {"monitor": MONITOR, "twin": TWIN, "rates": RATES}, timeout=600)
            if rc:
                raise SystemExit(err[-2000:])
            for line in out.splitlines():
                fs, ours, twin, late = line.split()
                table[int(fs)].append((float(ours), float(twin), float(late)))
    finally:
        for p in busy:
            p.kill()
            p.wait()
        sink.terminate()
        sink.wait(10)
    print("0.1 s tones into a null sink, %d busy loops beside them, %d runs" % (loops, runs))
    print("%7s  %-26s %-26s %-20s %s" % ("rate", "play (band energy)", "twin", "play / twin", "returned after end (s)"))
    worst = 10.0
    for fs, rows in table.items():
        ratio = [o / t if t > 0 else float("inf") for o, t, _ in rows]
        worst = min(worst, min(ratio))
        print("%7d  %-26s %-26s %-20s %s" % (fs, " ".join("%.2f" % r[0] for r in rows),
                                              " ".join("%.2f" % r[1] for r in rows),
                                              " ".join("%.2f" % r for r in ratio),
                                              " ".join("%.2f" % r[2] for r in rows)))
    lates = [r[2] for rows in table.values() for r in rows]
    print("worst play / twin %.2f (aim 0.8: %s); longest return after the end %.2f s (aim 3 s: %s)"
          % (worst, "met" if worst >= 0.8 else "not met", max(lates), "met" if max(lates) <= 3 else "not met"))


if __name__ == "__main__":
    main()
