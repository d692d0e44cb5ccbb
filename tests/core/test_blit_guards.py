"""The blit road where the plain road's picture depends on more than the
chart's artists: a panel's line and a monitor's trace that take new points
in place where the axes' property cycle gives a new line more than a
colour (the plain road's new line takes the cycle's next style); a titled
polar chart whose radial axis gains or loses its multiplier (the title is
placed above it); axes far wider than the canvas."""
import matplotlib
import numpy as np
import pytest
from cycler import cycler
from matplotlib.lines import Line2D

from tests.helpers import drawn_picture, toolkit_parent
from tests.plotlive import picture

from .test_blit_charts import kit, wave  # noqa: F401 - kit is a fixture
from .test_monitor_reuse import monitor_on
from .test_monitor_reuse import picture as mon_picture
from .test_monitor_reuse import trace as mon_trace

CYCLES = {
    "colour": cycler(color=["#1f77b4", "#ff7f0e", "#2ca02c"]),
    "colour and style": cycler(color=["#1f77b4", "#ff7f0e", "#2ca02c"]) + cycler(linestyle=["-", "--", ":"]),
    "style": cycler(linestyle=["-", "--", ":"]),
    "width": cycler(color=["#1f77b4", "#ff7f0e", "#2ca02c"]) + cycler(linewidth=[1, 4, 8]),
}


@pytest.mark.parametrize("cycle", CYCLES)
def test_a_panels_line_taking_new_points_looks_as_the_plain_roads_new_line(kit, cycle):  # noqa: F811
    make, settle = kit
    with matplotlib.rc_context({"axes.prop_cycle": CYCLES[cycle]}):
        p, ref = make("sub-plot"), make("sub-plot")
        # an invisible line of the reference's: its panel never reuses its line (the plain road)
        ref.axes[0].add_line(Line2D([], [], visible=False))
        for k in range(4):
            for chart in (p, ref):
                chart.setValue2D1(*wave(k))
            settle()
            assert [(l.get_linestyle(), l.get_linewidth(), l.get_color()) for l in p.axes[0].lines] == \
                [(l.get_linestyle(), l.get_linewidth(), l.get_color()) for l in ref.axes[0].lines if l.get_visible()]
            assert np.array_equal(picture(p), picture(ref)), k


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
@pytest.mark.parametrize("cycle", CYCLES)
def test_a_monitor_trace_taking_new_points_looks_as_the_plain_roads_new_line(toolkit, win, qapp, cycle):
    with matplotlib.rc_context({"axes.prop_cycle": CYCLES[cycle]}):
        a, run = monitor_on(toolkit, win, qapp)
        b, _ = monitor_on(toolkit, win, qapp)
        for r in range(4):
            if r:
                b.ccc[0].remove()  # the reference's line gone: it draws a new one, as the plain road does
            for m in (a, b):
                mon_trace(m, r, 0)
            run(20)
            assert len(a.ax.lines) == len(b.ax.lines)
            assert (a.ccc[0].get_linestyle(), a.ccc[0].get_linewidth()) == \
                (b.ccc[0].get_linestyle(), b.ccc[0].get_linewidth())
            assert np.array_equal(mon_picture(a), mon_picture(b)), r


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
@pytest.mark.parametrize("span", [3e5, 1e12, 1e19, 1e300])
def test_a_line_on_axes_spanning_very_many_pixels_shows_a_fresh_charts_picture(toolkit, win, qapp, span):
    """The script places the axes far wider than the canvas: the visible
    part of a long line is drawn as a fresh chart draws it."""
    t = np.linspace(0, 10, 400001)
    with toolkit_parent(toolkit, win) as (qv, parent):
        made = []

        def chart():
            p = qv.QvPlot(parent, 0, 0, 420, 300, xlow=0, xhigh=10, ylow=-1.2, yhigh=1.2)
            made.append(p)
            p.ax.set_position([-span / 2e3, 0.1, span / 1e3, 0.8])  # a box of about span pixels
            return p

        p = chart()
        for k in range(3):
            p.setValue2D(t, np.sin(t * (3 + k)))
        ref = chart()
        ref.setValue2D(t, np.sin(t * 5))
        assert np.array_equal(drawn_picture(p), drawn_picture(ref))


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
@pytest.mark.parametrize("radii", [(4e5, 5e5, 6e5, 2e6), (2e6, 2.5e6, 3e6, 5e5)],
                         ids=["multiplier shown", "multiplier gone"])
def test_a_titled_polar_charts_title_moves_with_the_radial_multiplier_as_on_a_fresh_chart(toolkit, win, qapp, radii):
    """The angle labels hidden by the script, a long title overlaps the
    place of the radial axis' multiplier: a whole drawing puts the title
    above the multiplier when there is one.  Only the outer radius moves,
    so the later calls may be shown over the radius' background."""
    th = np.linspace(0, 2 * np.pi, 200)
    with toolkit_parent(toolkit, win) as (qv, parent):
        def settle():
            win.update() if toolkit == "tk" else qapp.processEvents()

        def chart(rs):
            p = qv.QvPlotPolar(parent, 0, 0, 420, 300, title="A title as wide as the whole chart, over the radial axis")
            p.ax.tick_params(axis="x", labelbottom=False, labeltop=False)
            for r in rs:
                p.setValue2D(th, r * (0.5 + 0.5 * np.cos(th) ** 2))
                settle()
            return p

        p, ref = chart(radii), chart(radii[-1:])
        assert p.ax.get_ylim() == ref.ax.get_ylim()
        assert np.array_equal(picture(p), drawn_picture(ref))
