"""Several calls of one chart in one GUI-thread callback, then one turn of
the event loop, against plain matplotlib on the same figure in one run, Tk
and Qt (each toolkit in a process of its own, real canvases on a shown
window).

Rows:
- QvMonitor: setValue2DX1 .. setValue2DX4 (fixed ranges) against four
  set_ydata on the lines of a second monitor's screen and one canvas draw;
- QvSubPlot: setValue2D1 .. setValue2D4 on a 2 x 2 grid with both pairs of
  every panel set, against set_data on the panels of a second grid and one
  draw;
- QvSubPlots (Tk): plot, stem, semilogx, semilogy and draw() with automatic
  limits, against the artists of a second grid given the data and one draw;
- the growing logger (argument: logger): QvPlot.addValue2D of a 100-sample
  segment a frame with automatic limits, against plot of the segment,
  relim, autoscale_view and one draw on a second QvPlot, both a curve more
  each frame;
- automatic limits: QvPlot, QvStem, QvSemilogX, QvSemilogY, QvLoglog,
  QvScatter setValue2D with no limits set, against set_data (set_segments
  and the base line for a stem, set_offsets for a scatter), relim and
  autoscale_view and one draw on a second chart of the class; at 257 and
  2049 points.  The twin's axes scale themselves as the chart's view does
  (Tk's QvPlot: to the data's range, no margins; a scatter: to its new points
  only), so both draw the same limits in every frame; a row says so when
  the last frames' limits differ.
Each frame is the calls followed by one turn of the loop (Tk update(), Qt
processEvents()), the two sides alternating.  Printed: the medians, the
cost ratio vexa / matplotlib of the medians and of the fastest frames
(target at most 1.0), and the drawings of the canvas per frame (draw or
blit).  VEXA_BENCH_ROOT=DIR times the charts of another checkout, built
there (an earlier version, for a before figure).

Run: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/bench_draw_once.py [tk|qt]
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run
import os
import statistics
import subprocess
import time

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
W, H = 600, 400
FRAMES = 60
POINTS = 1024
AUTO = ("QvPlot", "QvStem", "QvSemilogX", "QvSemilogY", "QvLoglog", "QvScatter")
SIZES = (257, 2049)
SEGMENT = 100  # the logger's samples a frame


def counted(canvas):
    """A list whose first item counts the drawings (draw or blit) of canvas."""
    n = [0]
    draw, blit = canvas.draw, canvas.blit

    def drawn(*a, **k):
        n[0] += 1
        return draw(*a, **k)

    def blitted(*a, **k):
        n[0] += 1
        return blit(*a, **k)

    canvas.draw, canvas.blit = drawn, blitted
    return n


def compare(name, calls, hand, turn, counts):
    """Frames alternating between the chart's calls and the hand-driven twin,
    each followed by one turn of the loop; prints both medians and ratios."""
    sides = (calls, hand)
    times = ([], [])
    before = [c[0] for c in counts]
    for i in range(FRAMES):
        for k, side in enumerate(sides):
            t0 = time.perf_counter()
            side(i)
            turn()
            if i >= 2:
                times[k].append(time.perf_counter() - t0)
    draws = [(c[0] - b) / FRAMES for c, b in zip(counts, before)]
    native, ref = statistics.median(times[0]), statistics.median(times[1])
    ratio, fastest = native / ref, min(times[0]) / min(times[1])
    met = "met" if max(ratio, fastest) <= 1.0 else "NOT met"
    print("%-28s vexa %8.2f ms   matplotlib %8.2f ms   cost ratio %5.2f, fastest %5.2f (target <= 1.0: %s)"
          "   drawings/frame %.1f vs %.1f" % (name, native * 1e3, ref * 1e3, ratio, fastest, met, draws[0], draws[1]),
          flush=True)


def monitor_rows(qv, win, turn, show):
    DT, LOW, HIGH = 1 / 20480, -2.0, 2.0
    t = np.arange(POINTS) * DT
    blocks = [[np.sin(2 * np.pi * 200 * (j + 1) * t + 0.3 * k) for j in range(4)] for k in range(2)]
    a, b = qv.QvMonitor(win, 0, 0, W, H), qv.QvMonitor(win, W + 10, 0, W, H)
    setters = [getattr(a, "setValue2DX%d" % (j + 1)) for j in range(4)]
    for j in range(4):
        getattr(b, "setValue2DX%d" % (j + 1))(DT, blocks[0][j], "#ffff00", 0, LOW, HIGH)
        setters[j](DT, blocks[0][j], "#ffff00", 0, LOW, HIGH)
    show(a, b)
    lines = [b.ccc[j] for j in range(4)]
    ky = 10 / (HIGH - LOW) / 4

    def calls(i):
        for j in range(4):
            setters[j](DT, blocks[i % 2][j], "#ffff00", 0, LOW, HIGH)

    def hand(i):
        for j, line in enumerate(lines):
            line.set_ydata(ky * (blocks[i % 2][j] - LOW) + (10 - (j + 1) * 10 / 4))
        b.chart.draw()

    compare("QvMonitor 4 traces", calls, hand, turn, [counted(a.chart), counted(b.chart)])
    return a, b


def subplot_rows(qv, win, turn, show):
    x = np.linspace(0, 1, POINTS)
    ys = [[np.sin(2 * np.pi * (j + 1) * x + k) for j in range(4)] for k in range(2)]
    a, b = (qv.QvSubPlot(win, x0, 0, W, H, N=2, M=2, style=[0, 0, 0, 0]) for x0 in (0, W + 10))
    for p in (a, b):
        for j in range(4):
            p.setXlim(j + 1, 0, 1)
            p.setYlim(j + 1, -1.5, 1.5)
            getattr(p, "setValue2D%d" % (j + 1))(x, ys[0][j])
    show(a, b)
    lines = [ax.lines[0] for ax in b.axes]
    setters = [getattr(a, "setValue2D%d" % (j + 1)) for j in range(4)]

    def calls(i):
        for j in range(4):
            setters[j](x, ys[i % 2][j])

    def hand(i):
        for j, line in enumerate(lines):
            line.set_data(x, ys[i % 2][j])
        b.chart.draw()

    compare("QvSubPlot 2 x 2 panels", calls, hand, turn, [counted(a.chart), counted(b.chart)])
    return a, b


def subplots_rows(qv, win, turn, show):
    """Tk's QvSubPlots: plot, stem, semilogx and semilogy into the four axes
    (automatic limits), then draw(), against the drawn artists of a second
    grid given the data (the stems: heads, segments and base line, their
    corners added to the data limits as vlines adds them), scaled, one draw."""
    x = np.linspace(1e-3, 1, POINTS)
    ys = [[np.abs(np.sin(2 * np.pi * (j + 1) * x + k)) * (1 + k) + 0.01 for j in range(4)] for k in range(2)]
    names = ("plot", "stem", "semilogx", "semilogy")
    a, b = (qv.QvSubPlots(win, x0, 0, W, H, "#003355", "#000000", "#ffffff", "#00eeff", "#ffff00", 2, 2)
            for x0 in (0, W + 10))

    def calls(i, p=a):
        for j, n in enumerate(names):
            getattr(p, n)(j + 1, x, ys[i % 2][j])
        p.draw()
    calls(0, b)
    show(a, b)

    def hand(i):
        for j, ax in enumerate(b.axes):
            y = ys[i % 2][j]
            if j == 1:
                s = b.curve[1]
                s.markerline.set_data(x, y)
                s.stemlines.set_segments(np.stack([np.column_stack([x, 0 * y]), np.column_stack([x, y])], axis=1))
                s.baseline.set_data([x.min(), x.max()], [0, 0])
                ax.relim()
                ax.update_datalim([(x.min(), min(0, y.min())), (x.max(), max(0, y.max()))])
            else:
                ax.lines[0].set_data(x, y)
                ax.relim()
            ax.autoscale_view()
        b.chart.draw()

    compare("QvSubPlots 4 drawings + draw", calls, hand, turn, [counted(a.chart), counted(b.chart)])
    return a, b


def auto_hand(p, cls):
    """The chart's drawn artists given the data, the limits scaled to it, one draw.
    The twin's axes scale themselves as the chart's view does (Tk's QvPlot: to
    the data's range, no margins; the others: matplotlib's own autoscaling);
    same_view checks that both show the same limits."""
    ax = p.ax
    # Tk's QvPlot makes its view the data's range (autoscaling off): the twin
    # autoscales with no margins; Qt's autoscales with matplotlib's margins
    if cls == "QvPlot" and not ax.get_autoscaley_on():
        ax.margins(0)
        ax.set_autoscale_on(True)
    if cls == "QvStem":
        markers, stems, base = ax.containers[0]

        def frame(t, x):
            markers.set_data(t, x)
            stems.set_segments(np.stack([np.column_stack([t, np.zeros_like(x)]), np.column_stack([t, x])], 1))
            base.set_xdata([t.min(), t.max()])
            ax.relim()
            ax.autoscale_view()
            p.chart.draw()
        return frame
    if cls == "QvScatter":
        points = ax.collections[0]

        def frame(t, x):
            points.set_offsets(np.column_stack([t, x]))
            ax.ignore_existing_data_limits = True  # the limits of these points only, as relim gives a line's
            ax.update_datalim(points.get_offsets())
            ax.autoscale_view()
            p.chart.draw()
        return frame
    line = ax.lines[0]

    def frame(t, x):
        line.set_data(t, x)
        ax.relim()
        ax.autoscale_view()
        p.chart.draw()
    return frame


def auto_rows(qv, win, turn, show, classes):
    for cls in classes:
        for n in SIZES:
            f = np.linspace(1, 24000, n)
            rng = np.random.default_rng(n)
            xs = [1e-3 + np.abs(np.sinc((f - 3000) / 500)) * (1 + k) + 1e-3 * rng.random(n) for k in range(2)]
            a, b = (getattr(qv, cls)(win, x0, 0, W, H) for x0 in (0, W + 10))
            for c in (a, b):
                c.setValue2D(f, xs[0])
            show(a, b)
            hand = auto_hand(b, cls)
            compare("%s auto %d" % (cls, n), lambda i: a.setValue2D(f, xs[i % 2]), lambda i: hand(f, xs[i % 2]),
                    turn, [counted(a.chart), counted(b.chart)])
            same_view(a.ax, b.ax)
            yield a, b


def logger_rows(qv, win, turn, show):
    """The growing logger: QvPlot.addValue2D of a 100-sample segment a frame
    (automatic limits) against plot of the segment, relim, autoscale_view and
    one draw on a second chart, both growing by a curve each frame."""
    rng = np.random.default_rng(7)
    segs = [((k * SEGMENT + np.arange(SEGMENT)) / 1000.0, rng.uniform(-1, 1, SEGMENT)) for k in range(FRAMES + 1)]
    a, b = (qv.QvPlot(win, x0, 0, W, H) for x0 in (0, W + 10))
    for c in (a, b):
        c.setValue2D(*segs[0])
    a.addValue2D(*segs[0])
    look = dict(color=a.ax.lines[-1].get_color(), linewidth=a.ax.lines[-1].get_linewidth())
    b.ax.plot(*segs[0], **look)
    show(a, b)
    ax = b.ax
    if not ax.get_autoscaley_on():  # Tk's QvPlot: the data's range, no margins
        ax.margins(0)
        ax.set_autoscale_on(True)

    def hand(i):
        ax.plot(*segs[i + 1], **look)
        ax.relim()
        ax.autoscale_view()
        b.chart.draw()

    compare("QvPlot addValue2D growing", lambda i: a.addValue2D(*segs[i + 1]), hand, turn,
            [counted(a.chart), counted(b.chart)])
    same_view(a.ax, b.ax)
    return a, b


def same_view(ax, twin):
    """Says so where the twin's last frame shows other limits than the chart's."""
    for get in ("get_xlim", "get_ylim"):
        mine, its = getattr(ax, get)(), getattr(twin, get)()
        if not np.allclose(mine, its, rtol=1e-9, atol=0):
            print("    the twin's view differs: %s %s against %s" % (get, its, mine), flush=True)


def child(toolkit, only):
    sys.path.insert(0, os.environ.get("VEXA_BENCH_ROOT", ROOT))
    if toolkit == "qt":
        os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
        from PyQt5.QtWidgets import QApplication, QWidget

        import vexa.vexaQTControlls as qv
        app = QApplication.instance() or QApplication([sys.argv[0]])
        win = QWidget()
        win.resize(2 * W + 20, H + 20)
        win.show()
        turn = app.processEvents

        def show(*charts):
            for c in charts:
                c.wdi.show()
            turn()

        def gone(*charts):
            for c in charts:
                c.wdi.deleteLater()
            turn()
    else:
        import tkinter as tk

        import vexa.vexaControlls as qv
        win = tk.Tk()
        win.geometry("%dx%d+0+0" % (2 * W + 20, H + 20))
        win.update()
        turn = win.update

        def show(*charts):
            turn()

        def gone(*charts):
            for c in charts:
                c.chart.get_tk_widget().destroy()
            turn()
    print("%s (%s)" % (toolkit, qv.__file__))
    if not only or "QvMonitor" in only:
        gone(*monitor_rows(qv, win, turn, show))
    if not only or "QvSubPlot" in only:
        gone(*subplot_rows(qv, win, turn, show))
    if toolkit == "tk" and (not only or "QvSubPlots" in only):
        gone(*subplots_rows(qv, win, turn, show))
    if not only or "logger" in only:
        gone(*logger_rows(qv, win, turn, show))
    for pair in auto_rows(qv, win, turn, show, [c for c in AUTO if not only or c in only]):
        gone(*pair)


def main():
    args = sys.argv[1:]
    if args and args[0] == "--child":
        return child(args[1], args[2:])
    toolkits = [a for a in args if a in ("tk", "qt")] or ["tk", "qt"]
    only = [a for a in args if a not in ("tk", "qt")]
    print("One callback's calls and one loop turn, vexa beside plain matplotlib; load average %.1f %.1f %.1f"
          % os.getloadavg())
    for tk in toolkits:
        p = subprocess.run([sys.executable, os.path.abspath(__file__), "--child", tk] + only, text=True,
                           capture_output=True, timeout=900)
        sys.stdout.write(p.stdout)
        if p.returncode:
            sys.stdout.write(p.stderr[-2000:])


if __name__ == "__main__":
    main()
