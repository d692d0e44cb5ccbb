"""Timing shared by the benchmarks: a best-of-N timer, a paired-difference
timer for one stage of a call, the row that prints two times and their
ratio, and the live charts' test signal."""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import statistics
import time

import numpy as np

UNITS = {"s": 1.0, "ms": 1e3, "us": 1e6}


def best(fn, *args, repeat=7, number=1):
    """Seconds per call of fn(*args): the fastest of `repeat` runs of `number` calls."""
    times = []
    for _ in range(repeat):
        t0 = time.perf_counter()
        for _ in range(number):
            fn(*args)
        times.append((time.perf_counter() - t0) / number)
    return min(times)


def rate(frame, seconds):
    """Updates per second of frame(i) over at least `seconds` and 3 frames,
    after two warm-up frames."""
    frame(0)
    frame(1)
    n, t0 = 0, time.perf_counter()
    while True:
        frame(n)
        n += 1
        dt = time.perf_counter() - t0
        if dt >= seconds and n >= 3:
            return n / dt


def stage(with_stage, without, number, repeat=15):
    """Seconds per call that with_stage() spends beyond without(): the median
    over paired runs of `number` calls each."""
    diffs = []
    for _ in range(repeat):
        a = best(with_stage, repeat=1, number=number)
        b = best(without, repeat=1, number=number)
        diffs.append(a - b)
    return statistics.median(diffs)


def row(name, native, ref, target=None, unit="ms", ref_name="numpy", width=34):
    """Prints both times per call and ref / native; with a target such as
    "5x", whether the ratio meets it.  Returns the ratio."""
    ratio = ref / native
    note = ""
    if target is not None:
        note = "  (target %s: %s)" % (target, "met" if ratio >= float(target.rstrip("x")) else "NOT met")
    k = UNITS[unit]
    print("%-*s native %9.3f %s   %s %9.3f %s   ratio %6.1fx%s"
          % (width, name, native * k, unit, ref_name, ref * k, unit, ratio, note))
    return ratio


def signals(n):
    """Two frames of n samples: 0.6 sin (5 periods) + 0.2 Gaussian noise."""
    rng = np.random.default_rng(n)
    t = np.arange(n) / n
    base = 0.6 * np.sin(2 * np.pi * 5 * t)
    return [base + 0.2 * rng.standard_normal(n) for _ in range(2)]
