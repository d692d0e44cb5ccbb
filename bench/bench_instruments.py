"""Canvas instruments on a real Tk canvas: QvGKnob.resize (ticks, gradient
body rows, labels, pointer) against the same redraw with the old rows deleted
before the new ones are drawn, and the cost of one knob or slider drag event.

Run under a display (xvfb-run -a /usr/bin/python3 bench/bench_instruments.py).
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import time
import tkinter as tk

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexa.vexaControlls as qv  # noqa: E402


def best(fn, reps, rounds=5):
    out = []
    for _ in range(rounds):
        t0 = time.perf_counter()
        for _ in range(reps):
            fn()
        out.append((time.perf_counter() - t0) / reps)
    return min(out)


def delete_first(g):
    """The body step with the old rows deleted first, then the rest of resize
    as the real one does it."""
    for i in g.axx:
        g.ax.delete(i)
    g.axx = []
    g.resize(1, 1)  # no rows left to keep: draws as a delete-first redraw


def main():
    root = tk.Tk()
    root.geometry("900x700+0+0")
    root.update()
    print("QvGKnob.resize(1, 1), ms per call (real canvas)")
    print(f"{'side':>6} {'rows':>5} {'resize':>8} {'delete first':>13} {'ratio':>6}")
    for side in (100, 150, 300, 600):
        g = qv.QvGKnob(root, 0, 0, side, side)
        root.update()
        real = best(lambda: g.resize(1, 1), 20)
        ref = best(lambda: delete_first(g), 20)
        print(f"{side:>6} {len(g.axx):>5} {real * 1e3:>8.2f} {ref * 1e3:>13.2f} {ref / real:>6.1f}")
        g.ax.destroy()

    class Event:
        x, y = 50, 10

    k = qv.QvKnob(root, 0, 0, 100, 100)
    k.st = 1
    s = qv.QvHSlider(root, 0, 120, 200, 30)
    s.st = 1
    se = Event()
    se.x = 110
    print("drag motion, us per event: knob %.1f, slider %.1f"
          % (best(lambda: k.mouseMove(Event), 500) * 1e6, best(lambda: s.mouseMove(se), 500) * 1e6))
    root.destroy()


if __name__ == "__main__":
    main()
