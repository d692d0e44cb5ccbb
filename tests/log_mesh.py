"""A log colour mesh of a spectrogram from 0 Hz, on either toolkit: the chirp
of a lab (2 s from 200 to 3800 Hz at 44.1 kHz) as dsp.spectgram gives it."""
import warnings

import numpy as np
import scipy.signal

import vexa.vexaDSP as dsp

RATE = 44100


def chirp_map():
    t = np.arange(2 * RATE) / RATE
    x = scipy.signal.chirp(t, 200, 2, 3800).astype(np.float32)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        f, tt, S = dsp.spectgram(x, RATE, 1024, 512, 2)
    return tt, f, S


def pixel(p, t, f):
    """The drawn colour at (t s, f Hz), or None outside the axes."""
    p.fig.canvas.draw()
    x, y = p.ax.transData.transform((t, f))
    if not p.ax.bbox.contains(x, y):
        return None
    img = np.asarray(p.fig.canvas.buffer_rgba())
    return img[int(img.shape[0] - y), int(x), :3].astype(int)


def check_band(p, redraw):
    """p: a QvColormesh with ylog=1; redraw() lets the toolkit draw."""
    tt, f, S = chirp_map()
    p.setValue3D(tt, f, S)
    redraw()
    half = f[1] / 2
    assert p.ax.get_ylim() == (half, RATE / 2 + half)  # the first positive bin's lower edge to Nyquist's upper one
    (mesh,) = p.ax.collections
    y = mesh.get_coordinates()[:, 0, 1]
    assert len(y) == len(f) and (y[0], y[-1]) == (half, RATE / 2 + half)  # the 0 Hz row left out, Nyquist's in
    # the ridge of the chirp at 1 s (2000 Hz) is hot, 8 kHz above it cold
    ridge, cold = pixel(p, 1.0, 2000), pixel(p, 1.0, 10000)
    assert ridge is not None and cold is not None
    assert ridge[0] > 200 and ridge[2] < 80 and cold[2] > cold[0]
    # a limit of the script's own still wins, and equal values give the span back
    p.setYlim(100, 5000)
    p.setValue3D(tt, f, S)
    assert p.ax.get_ylim() == (100, 5000)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", UserWarning)  # matplotlib: equal limits
        p.setYlim(0, 0)
    p.reDraw()
    assert p.ax.get_ylim() == (half, RATE / 2 + half)
