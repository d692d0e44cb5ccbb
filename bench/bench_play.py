"""play's normalisation to 16 bits (native: one pass for the peak, one for the
scaling) against the numpy expression of the same rule
((x * 32767) / max|x|, astype int16), on the same arrays, in one run: one
minute of 44100 Hz sound as the players hand it over (float32 mono from the
audio file, float32 stereo from a video's sound track) and a float64 array.
sd is a null stand-in, so only the conversion is timed.

    /usr/bin/python3 bench/bench_play.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexa.vexaSimpleAudio as ply  # noqa: E402
from timing import best, row  # noqa: E402


class NullSd:
    def play(self, data, fs):
        pass


def reference(x):
    return ((x * 32767) / np.max(np.abs(x))).astype(np.int16)


def main():
    ply.sd = NullSd()
    rng = np.random.default_rng(1)
    n = 44100 * 60
    cases = [
        ("mono float32, 1 min", (0.3 * rng.standard_normal(n)).astype(np.float32)),
        ("stereo float32, 1 min", (0.3 * rng.standard_normal((n, 2))).astype(np.float32)),
        ("mono float64, 1 min", 0.3 * rng.standard_normal(n)),
    ]
    for name, x in cases:
        native = best(ply.play, 1, 44100, x, 0, repeat=9)
        ref = best(reference, x, repeat=9)
        row(name, native, ref)


if __name__ == "__main__":
    main()
