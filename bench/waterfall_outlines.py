"""The outlines a waterfall's redraw gives its frames, computed with numpy on
the whole map at once: the benchmarks' plain twins set them into collections
of their own."""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import numpy as np


def outlines(ff, tt, Z, p):
    """Every frame's filled outline, in drawing order (last frame first), as
    the redraw of chart p (its scales and distances) makes them."""
    N = len(tt)
    fmax, tmax, zmin, zmax = np.max(ff), np.max(tt), np.min(Z), np.max(Z)
    k = np.arange(N - 1, -1, -1)
    x = ff[None, :] + (k * (p.fscale * p.xDist * fmax / N))[:, None]
    y = p.zDist * tmax / (zmax - zmin) * (Z[:, k].T - zmin) + (k * (tmax * (1 - p.yDist) / N))[:, None]
    v = np.empty((N, 2 * len(ff) + 2, 2))
    F = len(ff)
    v[:, 0, 0], v[:, 0, 1] = x[:, 0], y[:, 0]
    v[:, 1:F + 1, 0], v[:, 1:F + 1, 1] = x, 0.0
    v[:, F + 1, 0], v[:, F + 1, 1] = x[:, -1], y[:, -1]
    v[:, F + 2:, 0], v[:, F + 2:, 1] = x[:, ::-1], y[:, ::-1]
    return v
