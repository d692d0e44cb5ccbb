"""Generator -> spectrum -> QvPlotFast (400 x 300) updates per second against
numpy rfft + pyqtgraph setData, each in this process, every frame really
drawn (toolkit update plus an X round trip).  Rows: N = 1,024 and 8,192,
full band and 0-2 kHz.

Run under a display: xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/live_chain.py
"""
import os
import sys
import time
import tkinter as tk

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexa.vexaControlls as qv  # noqa: E402
import vexa.vexaDSP as dsp  # noqa: E402

W, H = 400, 300
FS = 44100
SECONDS = 1.0


def rate(frame):
    frame()
    frame()
    n, t0 = 0, time.perf_counter()
    while True:
        frame()
        n += 1
        dt = time.perf_counter() - t0
        if dt >= SECONDS and n >= 3:
            return n / dt


def vexa_chain(root, N, top):
    gen = dsp.QvGenerator(0, FS, N, 0.6, 1000, 0, 250)
    spec = dsp.QvSpectrum()
    plot = qv.QvPlotFast(root, 0, 0, W, H, xlow=0, xhigh=top, ylow=0, yhigh=1)
    gen.addCallBack2D(spec.setValue2D)
    spec.addCallBack2DAmp(plot.setValue2D)

    def frame():
        gen.genData()
        root.update()
        root.winfo_pointerxy()  # X round trip
    r = rate(frame)
    assert plot.L != 0
    plot.ax.destroy()
    return r


def numpy_pyqtgraph(pg, app, N, top):
    w = pg.PlotWidget()
    w.resize(W, H)
    w.setXRange(0, top, padding=0)
    w.setYRange(0, 1, padding=0)
    w.show()
    curve = w.plot(pen="y")
    app.processEvents()
    t = np.arange(N) / FS
    f = np.fft.rfftfreq(N, 1 / FS)
    band = f <= top
    gui = pg.QtGui.QGuiApplication

    def frame():
        x = 0.6 * np.sin(2 * np.pi * 1000 * t)
        A = np.abs(np.fft.rfft(x)) * 2 / N
        curve.setData(f[band], A[band])
        w.repaint()
        app.processEvents()
        if hasattr(gui, "sync"):
            gui.sync()
    r = rate(frame)
    w.close()
    return r


def main():
    try:
        import pyqtgraph as pg
    except ImportError:
        pg = None
    app = pg.mkQApp() if pg else None
    root = tk.Tk()
    root.geometry("%dx%d+0+0" % (W + 10, H + 10))
    root.update()
    print("generator -> spectrum -> chart, updates per second")
    print("%6s %10s %12s %16s %8s" % ("N", "band", "vexa", "rfft+pyqtgraph", "ratio"))
    ok = True
    for N in (1_024, 8_192):
        for top, name in ((FS / 2, "full"), (2000, "0-2 kHz")):
            v = vexa_chain(root, N, top)
            p = numpy_pyqtgraph(pg, app, N, top) if pg else None
            ratio = v / p if p else None
            if ratio is not None:
                ok = ok and ratio >= 1.0
            print("%6d %10s %12.1f %16s %8s" % (N, name, v, "%.1f" % p if p else "-",
                                                "%.2fx" % ratio if ratio else "-"))
    if pg is None:
        print("pyqtgraph absent: target not judged")
    else:
        print("target >= 1.0x in every row: %s" % ("met" if ok else "NOT met"))
    root.destroy()


if __name__ == "__main__":
    main()
