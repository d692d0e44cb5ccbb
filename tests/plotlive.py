"""What the live-path tests of both QvPlots compare: the canvas picture, the
axes' artists, limits and texts, and a counter of whole figure drawings."""
import numpy as np


def shown(ch):
    """The chart's showings asked for run: one turn of its event loop."""
    ch.chart.flush_events()


def picture(ch):
    shown(ch)
    return np.asarray(ch.chart.buffer_rgba()).copy()


def listed(v):
    """v as a list that compares equal to itself where it holds NaN."""
    return np.nan_to_num(np.asarray(v, dtype=float), nan=-1e300).tolist()


def state(ch):
    ax = ch.ax
    return ([(listed(l.get_xdata()), listed(l.get_ydata()), l.get_color(), l.get_linewidth(), l.get_linestyle())
             for l in ax.lines], ax.get_xlim(), ax.get_ylim(), ax.get_title(), ax.title.get_color(),
            ax.get_xscale(), ax.get_yscale(),
            [(g.get_visible(), g.get_color(), g.get_linestyle()) for g in ax.xaxis.get_gridlines()],
            len(ax.texts) + len(ax.patches) + len(ax.collections))


class Draws:
    """Counts the whole drawings of a chart's figure (its draw events), read
    after a turn of the event loop (where the chart shows its calls)."""

    def __init__(self, ch):
        self.ch, self.count = ch, 0
        ch.chart.mpl_connect("draw_event", self.hit)

    def hit(self, _event):
        self.count += 1

    @property
    def n(self):
        shown(self.ch)
        return self.count


def background(ch):
    """The chart's picture without its curve (drawn whole, then shown again)."""
    line = ch.ax.lines[0]
    line.set_visible(False)
    ch.chart.draw()
    bg = picture(ch)
    line.set_visible(True)
    ch.chart.draw()
    return bg


def assert_same_line(a, b, bg, level=32, reach=2):
    """A curve drawn reduced to its pixel columns (a) against the full drawing
    (b), both over the background bg.  The tolerance: away from the curve
    (more than `reach` px from any pixel either drawing touches) the pictures
    are equal; on it a pixel may differ by more than `level` (of 255) only
    within `reach` px of a pixel both drawings cover strongly (matplotlib's
    own path simplification moves the full curve by up to a pixel, and
    antialiasing shades its edge)."""
    from scipy import ndimage

    a, b, bg = (np.asarray(p, dtype=int) for p in (a, b, bg))
    far = lambda mask: ndimage.distance_transform_edt(~mask) > reach  # noqa: E731
    touched = lambda p, lv: np.abs(p - bg).max(axis=2) > lv  # noqa: E731
    diff = np.abs(a - b).max(axis=2)
    away = far(touched(a, 0) | touched(b, 0))
    assert not diff[away].any(), "pictures differ away from the curve"
    strong = diff > level
    assert not (strong & (far(touched(a, level)) | far(touched(b, level)))).any(), \
        "the curves differ by more than %d px" % reach


def _curve(ch):
    return ch.ax.lines[0]


def _tick_labels_red(ch):
    for t in ch.ax.get_xticklabels() + ch.ax.get_yticklabels():
        t.set_color("r")


def _outlined(ch):
    from matplotlib.patheffects import withStroke

    _curve(ch).set_path_effects([withStroke(linewidth=5, foreground="r")])


def _locator(ch):
    from matplotlib.ticker import MaxNLocator

    ch.ax.yaxis.set_major_locator(MaxNLocator(3))


def _formatter(ch):
    from matplotlib.ticker import FormatStrFormatter

    ch.ax.xaxis.set_major_formatter(FormatStrFormatter("%.3f"))


# What a script may change on a line chart's axes and curve between two of its
# updates: (name, change, of the curve).  A change of the curve cannot be made
# on a chart that has none yet; the others are made on the reference too, a
# fresh chart whose plain redraw keeps of them what it keeps.
SCRIPT_CHANGES = [
    ("hidden", lambda ch: _curve(ch).set_visible(False), True),
    ("steps", lambda ch: _curve(ch).set_drawstyle("steps-mid"), True),
    ("unclipped", lambda ch: _curve(ch).set_clip_on(False), True),
    ("alpha", lambda ch: _curve(ch).set_alpha(0.3), True),
    ("aliased", lambda ch: _curve(ch).set_antialiased(False), True),
    ("under the grid", lambda ch: _curve(ch).set_zorder(0.1), True),
    ("outlined", _outlined, True),
    ("tick label colours", _tick_labels_red, False),
    ("locator", _locator, False),
    ("formatter", _formatter, False),
    ("minor ticks", lambda ch: ch.ax.minorticks_on(), False),
    ("inverted", lambda ch: ch.ax.invert_yaxis(), False),
    ("margins", lambda ch: ch.ax.margins(0.3), False),
    ("tight", lambda ch: ch.ax.autoscale(tight=True), False),
    ("axis off", lambda ch: ch.ax.set_axis_off(), False),
    ("no background", lambda ch: ch.ax.patch.set_visible(False), False),
    ("spine moved", lambda ch: ch.ax.spines["left"].set_position(("outward", 10)), False),
    ("title size", lambda ch: ch.ax.title.set_fontsize(20), False),
    # kept by the plain redraw as well
    ("tick params", lambda ch: ch.ax.tick_params(labelcolor="r"), False),
    ("face", lambda ch: ch.ax.set_facecolor("#334455"), False),
]


def _cycle():
    from cycler import cycler

    return cycler(color=["#ff8800", "#00ff88", "#8800ff", "#ff0000"], linestyle=[":", "--", "-.", "-"])


# rcParams a script may change between two updates, which the plain redraw
# (axes cleared, data plotted anew) takes up: (name, values).
RC_CHANGES = [
    ("line width", {"lines.linewidth": 4}),
    ("line style", {"lines.linestyle": "--"}),
    ("cycle", {"axes.prop_cycle": _cycle()}),
    ("ticks", {"xtick.major.size": 12, "ytick.major.width": 3, "xtick.direction": "in"}),
    ("grid alpha", {"grid.alpha": 0.3}),
    ("bar edges", {"patch.force_edgecolor": True, "patch.linewidth": 3}),
]


def inset(ch):
    """An axes inside the chart's axes (which clearing them removes)."""
    ins = ch.ax.inset_axes([0.55, 0.55, 0.4, 0.4])
    ins.plot([0, 1], [1, 0], "r")
    return ins


def figure_axes(ch):
    """An axes of the figure over the chart's axes (which clearing them keeps)."""
    other = ch.ax.figure.add_axes([0.3, 0.3, 0.3, 0.3])
    other.plot([0, 1], [1, 0], "r")
    return other


EXTRA_AXES = [("inset", inset), ("figure axes", figure_axes)]
