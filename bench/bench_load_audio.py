"""load_audio: the native pipe reader (one growing buffer, one conversion
pass) against the Python loop it replaces (raw += chunk, frombuffer, astype,
divide), on the same stream, in one run.

Run: /usr/bin/python3 bench/bench_load_audio.py
A fake ffmpeg prints the raw PCM of a 5-minute stereo file (made once with
the real ffmpeg), so both sides read the same bytes from a real pipe.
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
import vexa.qvffmpeg as qf  # noqa: E402

SECONDS = 300
SR = 44100


def python_loop(fpath, filename, sr=44100, mono=False, in_type=np.int16, out_type=np.float32):
    """The reference: the pipe read a second at a time into a growing bytes object."""
    channels = 1 if mono else 2
    format_strings = {np.float64: "f64le", np.float32: "f32le", np.int16: "s16le", np.int32: "s32le",
                      np.uint32: "u32le"}
    format_string = format_strings[in_type]
    command = [fpath, "-i", filename, "-f", format_string, "-acodec", "pcm_" + format_string, "-ar", str(sr),
               "-ac", str(channels), "-"]
    p = subprocess.Popen(command, stdout=subprocess.PIPE, bufsize=4096)
    chunk_size = np.dtype(in_type).itemsize * channels * sr
    raw = b""
    with p.stdout as stdout:
        while True:
            data = stdout.read(chunk_size)
            if not data:
                break
            raw += data
    audio = np.frombuffer(raw, dtype=in_type).astype(out_type)
    if channels == 2:
        audio = audio.reshape((-1, 2))
    audio = audio / 32768
    p.wait()
    return sr, audio.size / channels, channels, audio


def best(fn, reps=3):
    times, result = [], None
    for _ in range(reps):
        t0 = time.perf_counter()
        result = fn()
        times.append(time.perf_counter() - t0)
    return min(times), result


def main():
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "five-minutes.raw")
        subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                        "aevalsrc=0.8*sin(440*2*PI*t)|0.5*sin(660*2*PI*t):s=%d:d=%d" % (SR, SECONDS),
                        "-f", "s16le", "-acodec", "pcm_s16le", raw], check=True, stdin=subprocess.DEVNULL)
        fake = os.path.join(tmp, "ffmpeg")
        with open(fake, "w") as f:
            f.write('#!/bin/sh\nexec cat "%s"\n' % raw)
        os.chmod(fake, 0o755)
        size_mb = os.path.getsize(raw) / 1e6

        t_native, r_native = best(lambda: qf.load_audio(fake, "in.wav"))
        t_python, r_python = best(lambda: python_loop(fake, "in.wav"), reps=1)  # quadratic: one run is enough
        assert r_native[:3] == r_python[:3] and np.array_equal(r_native[3], r_python[3])

        print("load_audio, %d s stereo s16 at %d Hz (%.1f MB through a pipe)" % (SECONDS, SR, size_mb))
        print("  native buffer + one pass : %8.1f ms best of 3  (%6.0f MB/s)" % (t_native * 1e3, size_mb / t_native))
        print("  Python raw += chunk loop : %8.1f ms one run    (%6.0f MB/s)" % (t_python * 1e3, size_mb / t_python))
        print("  ratio                    : %8.1f x  (target >= 10 x)" % (t_python / t_native))


if __name__ == "__main__":
    main()
