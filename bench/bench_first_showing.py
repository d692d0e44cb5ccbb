"""The first showing with data of a live instrument's chart, beside its plain
twin, each in a fresh process (what a process pays once counts).

vexa: the chart is built as the live instruments build it (a QvSemilogX from
0 Hz with fixed limits, a QvStem of 257 values, a QvPlotBar of 32 bars),
shown and settled; then the time from its first setValue2D to the picture
that shows it (its draw event or blit), and from its second.  The twin: a
plain matplotlib figure of the same size on the same toolkit
(FigureCanvasTkAgg / FigureCanvasQTAgg) built with the same kind of artists
and drawn, then set_data (set_segments, set_height) and canvas.draw() for
its first and second data.  The sides take turns REPS times; medians.

Options: --toolkit=tk|qt (both by default), --chart=semilogx,stem,bar,
--reps=N (5).  VEXA_BENCH_ROOT=DIR times the vexa of another checkout or a
copy of an earlier build (a before figure).
Run: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/bench_first_showing.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run
import json
import os
import statistics
import subprocess
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
W, H = 560, 260


def option(name, default):
    for a in sys.argv[1:]:
        if a.startswith("--%s=" % name):
            return type(default)(a.split("=", 1)[1])
    return default


def data(chart, k):
    import numpy as np
    rng = np.random.default_rng(k + 1)
    if chart == "semilogx":
        f = np.fft.rfftfreq(4096, 1 / 8000)
        return f, 0.3 * np.abs(rng.standard_normal(f.size))
    if chart == "stem":
        return np.arange(257.0), rng.uniform(-1, 1, 257)
    return np.arange(32.0), rng.uniform(0, 1, 32)


def child(toolkit, chart, side):
    sys.path.insert(0, os.environ.get("VEXA_BENCH_ROOT", ROOT))
    import numpy as np
    if toolkit == "qt":
        os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
        from PyQt5.QtWidgets import QApplication, QWidget
        app = QApplication([sys.argv[0]])
        win = QWidget()
        win.resize(W + 40, H + 40)
        win.show()
        pump = app.processEvents
    else:
        import tkinter as tk
        win = tk.Tk()
        win.geometry("%dx%d+0+0" % (W + 40, H + 40))
        pump = win.update
    pictures = []
    if side == "vexa":
        if toolkit == "qt":
            import vexa.vexaQTControlls as qv
        else:
            import vexa.vexaControlls as qv
        if chart == "semilogx":
            ch = qv.QvSemilogX(win, 10, 10, W, H, "Spectrum", xlow=0, xhigh=4000, ylow=0, yhigh=1.2)
        elif chart == "stem":
            ch = qv.QvStem(win, 10, 10, W, H, "Stem")
        else:
            ch = qv.QvPlotBar(win, 10, 10, W, H, "Bars")
        canvas = ch.chart
        blit = canvas.blit

        def blitted(*a, **k):
            out = blit(*a, **k)
            pictures.append(1)
            return out
        canvas.blit = blitted

        def update(d):
            ch.setValue2D(*d)
    else:
        from matplotlib.figure import Figure
        fig = Figure(figsize=(W / 100, H / 100), dpi=100, facecolor="#003355")
        ax = fig.add_subplot(111, facecolor="#000000")
        d0 = data(chart, -1)
        if chart == "semilogx":
            (line,) = ax.semilogx([1.0, 4000.0], [0, 0], color="#ffff00")
            ax.set_xlim(None, 4000)
            ax.set_ylim(0, 1.2)
        elif chart == "stem":
            stem = ax.stem(*d0)
        else:
            bars = ax.bar(*d0, color="#ffff00")
        ax.grid(True, color="#00eeff", linestyle="-.", linewidth=0.5)
        if toolkit == "qt":
            from matplotlib.backends.backend_qt5agg import FigureCanvasQTAgg
            canvas = FigureCanvasQTAgg(fig)
            canvas.setParent(win)
            canvas.setGeometry(10, 10, W, H)
            canvas.show()  # made after its parent was shown
        else:
            from matplotlib.backends.backend_tkagg import FigureCanvasTkAgg
            canvas = FigureCanvasTkAgg(fig, master=win)
            canvas.get_tk_widget().place(x=10, y=10, width=W, height=H)

        def update(d):
            if chart == "semilogx":
                line.set_data(*d)
            elif chart == "stem":
                stem.markerline.set_data(*d)
                stem.stemlines.set_segments([[(x, 0), (x, y)] for x, y in zip(*d)])
                ax.relim()
                ax.autoscale_view()
            else:
                for r, v in zip(bars, d[1]):
                    r.set_height(v)
                ax.relim()
                ax.autoscale_view()
            canvas.draw()
    canvas.mpl_connect("draw_event", lambda _e: pictures.append(1))
    t = time.perf_counter()
    while not pictures and time.perf_counter() - t < 30:  # shown and settled
        pump()
    for _ in range(10):
        pump()
    out = []
    for k in range(2):
        n = len(pictures)
        t = time.perf_counter()
        update(data(chart, k))
        while len(pictures) == n and time.perf_counter() - t < 30:
            pump()
        out.append(time.perf_counter() - t)
        for _ in range(5):
            pump()
    print(json.dumps(out))


def main():
    if len(sys.argv) >= 4 and not sys.argv[1].startswith("--"):
        return child(*sys.argv[1:4])
    reps = option("reps", 5)
    toolkits = [option("toolkit", "")] if option("toolkit", "") else ["tk", "qt"]
    charts = option("chart", "semilogx,stem,bar").split(",")
    print("first showing with data, a fresh process a run, %d runs a side; load %.1f %.1f %.1f"
          % ((reps,) + os.getloadavg()))
    for toolkit in toolkits:
        for chart in charts:
            got = {"vexa": [], "plain": []}
            for _ in range(reps):
                for side in got:
                    p = subprocess.run([sys.executable, os.path.abspath(__file__), toolkit, chart, side],
                                       capture_output=True, text=True, timeout=300)
                    if p.returncode:
                        raise SystemExit("%s %s %s failed:\n%s" % (toolkit, chart, side, p.stderr[-3000:]))
                    got[side].append(json.loads(p.stdout.strip().splitlines()[-1]))
            m = {s: [1e3 * statistics.median(r[i] for r in rs) for i in (0, 1)] for s, rs in got.items()}
            print("%-2s %-8s first data shown after: vexa %4.0f ms (runs: %s), twin %4.0f ms;  second: vexa %4.0f ms,"
                  " twin %4.0f ms;  first / twin %.2f" % (
                      toolkit, chart, m["vexa"][0], " ".join("%.0f" % (1e3 * r[0]) for r in got["vexa"]),
                      m["plain"][0], m["vexa"][1], m["plain"][1], m["vexa"][0] / m["plain"][0]))
    print("load at end: %.1f %.1f %.1f" % os.getloadavg())


if __name__ == "__main__":
    main()
