"""One update of a live map display against matplotlib's best path for the
same picture, on real Tk canvases of the same size, in one run.

Run under a display (xvfb-run -a /usr/bin/python3 bench/bench_map_update.py).
Rows: QvColormesh.setValue3D of a QvSpectgram dB map at nfft 2048 (1025 rows)
and 8192 (4097 rows), against set_array on one existing pcolormesh with its
colour scale fitted to the new map and a canvas draw; QvSpecgram.setValue2DX
of a block, against SciPy's spectrogram of it, the same dB map, set_array and
the colour limits on one existing mesh and a draw.  Each update brings a new
map (two alternate).  Cost ratio: native / matplotlib (target at most 1.2).
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import tkinter as tk
import warnings

import numpy as np
import scipy.signal
from matplotlib.backends.backend_tkagg import FigureCanvasTkAgg
from matplotlib.figure import Figure

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexa.vexaControlls as qv  # noqa: E402
import vexa.vexaDSP as dsp  # noqa: E402
from bench.timing import best  # noqa: E402

RATE, W, H = 48000, 600, 400


def block(seconds, seed):
    t = np.arange(int(seconds * RATE)) / RATE
    rng = np.random.default_rng(seed)
    tones = sum(0.25 * np.sin(2 * np.pi * f * t + rng.random()) for f in (750, 3000, 9000, 15000))
    return tones + 1e-3 * rng.standard_normal(len(t))


def maps(nfft, seconds):
    b = dsp.QvSpectgram(nfft, nfft // 2, 2)
    out = []
    for seed in (1, 2):
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", RuntimeWarning)
            b.setValue2DX(1 / RATE, block(seconds, seed))
        out.append(b.getArray3D())
    return out


def plain_canvas(root):
    fig = Figure(figsize=(W / 100, H / 100), dpi=100)
    chart = FigureCanvasTkAgg(fig, master=root)
    chart.get_tk_widget().place(x=10, y=H + 20, width=W, height=H)
    return fig, chart, fig.add_subplot(111)


def report(name, native, ref):
    ratio = native / ref
    print("%-36s native %8.2f ms   matplotlib %8.2f ms   cost ratio %5.2f (target <= 1.2: %s)"
          % (name, native * 1e3, ref * 1e3, ratio, "met" if ratio <= 1.2 else "NOT met"))


def mesh_row(root, nfft, seconds):
    two = maps(nfft, seconds)
    p = qv.QvColormesh(root, 10, 10, W, H)
    fig, chart, ax = plain_canvas(root)
    tt, ff, S = two[0]
    mesh = ax.pcolormesh(tt, ff, S, cmap="bwr")
    root.update()
    k = [0]

    def native():
        k[0] ^= 1
        p.setValue3D(*two[k[0]])

    def plain():
        k[0] ^= 1
        mesh.set_array(two[k[0]][2])
        mesh.autoscale()
        chart.draw()

    for _ in range(3):
        native()
        plain()
    report("QvColormesh nfft %d (%d x %d)" % (nfft, *S.shape), best(native, repeat=15), best(plain, repeat=15))
    p.chart.get_tk_widget().destroy()
    chart.get_tk_widget().destroy()


def specgram_row(root, nfft, seconds):
    x = [block(seconds, 1), block(seconds, 2)]
    p = qv.QvSpecgram(root, 10, 10, W, H, "#001122", "#000000", "#ffffff", 1 / RATE, x[0], nfft, 0, 60, "jet")
    fig, chart, ax = plain_canvas(root)
    f, t, Sxx = scipy.signal.spectrogram(x[0], RATE, nperseg=nfft, noverlap=0)
    mesh = ax.pcolormesh(t, f, 20 * np.log10(Sxx), cmap="jet")
    root.update()
    k = [0]

    def native():
        k[0] ^= 1
        p.setValue2DX(1 / RATE, x[k[0]])

    def plain():
        k[0] ^= 1
        Z = 20 * np.log10(scipy.signal.spectrogram(x[k[0]], RATE, nperseg=nfft, noverlap=0)[2])
        top = Z.max()
        mesh.set_array(Z)
        mesh.set_clim(top - 60, top)
        chart.draw()

    for _ in range(3):
        native()
        plain()
    report("QvSpecgram nfft %d (%d x %d)" % (nfft, *p.Z.shape), best(native, repeat=15), best(plain, repeat=15))
    p.chart.get_tk_widget().destroy()
    chart.get_tk_widget().destroy()


def main():
    root = tk.Tk()
    root.geometry("%dx%d+0+0" % (W + 20, 2 * H + 30))
    print("One map update, %d x %d charts on Tk" % (W, H))
    mesh_row(root, 2048, 1.0)
    mesh_row(root, 8192, 2.0)
    specgram_row(root, 4096, 4.0)
    root.destroy()


if __name__ == "__main__":
    main()
