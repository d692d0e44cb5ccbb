"""The ffmpeg same-file check on long concat lists: 10**6 list lines checked
(target: under a second), through doFfmpeg as a script calls it.  The last
line names the output, so the check ends in its refusal and no ffmpeg runs.

Run: /usr/bin/python3 bench/bench_ffmpeg_lists.py
Lists: one existing file named on every line; every line a different name
(none exists); every line a different existing file (1,000 files named
1,000 times each).
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexa.qvffmpeg as qf  # noqa: E402

LINES = 10**6
TARGET = 1.0


def timed(folder, name, lines):
    with open(os.path.join(folder, name), "w") as f:
        f.write("ffconcat version 1.0\n")
        f.writelines(lines)
        f.write("file o.wav\n")
    best = None
    for _ in range(3):
        t0 = time.perf_counter()
        try:
            qf.QvffmpegFilter("nowhere").doFfmpeg(name, "", "o.wav")
        except ValueError:
            pass
        else:
            raise SystemExit("the output in the list was not seen")
        t = time.perf_counter() - t0
        best = t if best is None else min(best, t)
    return best


def main():
    with tempfile.TemporaryDirectory() as folder:
        os.chdir(folder)
        open("o.wav", "w").write("keep")
        open("a.wav", "w").write("a")
        for k in range(1000):
            open("f%d.wav" % k, "w").write("f")
        cases = [
            ("one existing file", ("file a.wav\n" for _ in range(LINES))),
            ("all names different, none exists", ("file n%d.wav\n" % k for k in range(LINES))),
            ("1,000 existing files", ("file f%d.wav\n" % (k % 1000) for k in range(LINES))),
        ]
        failed = False
        for label, lines in cases:
            t = timed(folder, "list.txt", lines)
            met = t < TARGET
            failed |= not met
            print("%-34s %9d lines  %6.3f s  (target < %.1f s: %s)" % (label, LINES, t, TARGET,
                                                                      "met" if met else "NOT met"))
        os.chdir("/")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
