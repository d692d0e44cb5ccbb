"""What the live-path tests of both QvPlots compare: the canvas picture, the
axes' artists, limits and texts, and a counter of whole figure drawings."""
import numpy as np


def picture(ch):
    return np.asarray(ch.chart.buffer_rgba()).copy()


def state(ch):
    ax = ch.ax
    return ([(l.get_xdata().tolist(), l.get_ydata().tolist(), l.get_color(), l.get_linewidth(), l.get_linestyle())
             for l in ax.lines], ax.get_xlim(), ax.get_ylim(), ax.get_title(), ax.title.get_color(),
            ax.get_xscale(), ax.get_yscale(),
            [(g.get_visible(), g.get_color(), g.get_linestyle()) for g in ax.xaxis.get_gridlines()],
            len(ax.texts) + len(ax.patches) + len(ax.collections))


class Draws:
    """Counts the whole drawings of a chart's figure (its draw events)."""

    def __init__(self, ch):
        self.n = 0
        ch.chart.mpl_connect("draw_event", self.hit)

    def hit(self, _event):
        self.n += 1
