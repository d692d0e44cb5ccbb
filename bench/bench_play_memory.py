"""Memory over 4,000 plays of the sounddevice stand-in (vexaSimpleAudio.play,
v = 0: each play ends the one before and opens a stream) into a private
PulseAudio null sink.  Resident memory is read after a warm-up of 500 plays
and every 500 plays after; the slope is printed in bytes per play.  For
contrast, the cycle play ran before (a PyAudio made, a stream opened and
closed, the PyAudio terminated, per call).

    /usr/bin/python3 bench/bench_play_memory.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import subprocess
import tempfile
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def rss():
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024


def start_sink():
    rt = tempfile.mkdtemp(prefix="vexapulse")
    sock = os.path.join(rt, "native")
    os.environ.update(PULSE_RUNTIME_PATH=rt, HOME=rt, PULSE_SERVER="unix:" + sock)
    proc = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--system=false", "--disallow-exit",
         "--use-pid-file=false", "--load=module-null-sink sink_name=vexanull",
         "--load=module-native-protocol-unix socket=%s" % sock],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if subprocess.run(["pactl", "info"], capture_output=True).returncode == 0:
            return proc
        time.sleep(0.1)
    proc.kill()
    raise SystemExit("no sound server")


def slope(label, step, total, warm=500, every=500):
    for _ in range(warm):
        step()
    marks = [(0, rss())]
    for i in range(1, total - warm + 1):
        step()
        if i % every == 0:
            marks.append((i, rss()))
    n = np.array([m[0] for m in marks], float)
    b = np.array([m[1] for m in marks], float)
    k = np.polyfit(n, b, 1)[0]
    print("%-34s RSS %s MB; slope %.0f B/call; +%.2f MB over %d calls after warm-up"
          % (label, " ".join("%.1f" % (x / 1e6) for x in b), k, (b[-1] - b[0]) / 1e6, total - warm))


def main():
    proc = start_sink()
    try:
        import pyaudio
        import vexa.vexaSimpleAudio as ply
        x = np.zeros(80)
        slope("play (one PyAudio per process)", lambda: ply.play(1, 8000, x, 0), 4000)
        ply.sd.wait()

        def fresh():
            pa = pyaudio.PyAudio()
            pa.get_default_output_device_info()
            s = pa.open(format=pyaudio.paInt16, channels=1, rate=8000, output=True, frames_per_buffer=1024,
                        stream_callback=lambda *a: (bytes(2048), pyaudio.paComplete))
            s.stop_stream()
            s.close()
            pa.terminate()
        slope("PyAudio per call (the old cycle)", fresh, 1500, warm=100, every=200)
    finally:
        proc.terminate()
        proc.wait(10)


if __name__ == "__main__":
    main()
