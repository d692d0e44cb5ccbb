"""QvwaterFall of both toolkits fed frame by frame: a frame that changes only
the frames' outlines is shown by drawing the frames (and what the axes draw
above them) over the cached background, with no whole drawing; any other
change (the axes restyled, new colours, limits, factors, a frame the script
restyled, a new size, another frame count) draws the whole chart.  Either
way the canvas then holds, pixel for pixel, what a fresh chart given the
same map draws whole; a worker's frames run in one round show once."""
import threading

import numpy as np
import pytest

from tests.core import _vxcoretest as core
from tests.core.test_hand_over_batch import draws as showings
from tests.helpers import drawn_picture, toolkit_parent, wait_until
from tests.plotlive import Draws, picture

W, H = 400, 300
M = 6
FF = np.linspace(0, 24000, 129)


def spectrum(k):
    A = np.abs(np.random.default_rng(k).standard_normal(len(FF))) * (1 + k % 3)
    if k % 4 == 1:
        A[40] = np.nan  # a gap: that frame is drawn as two outlines
    return A


@pytest.fixture(params=["tk", "qt"])
def kit(request, win, tk_root, qapp):
    with toolkit_parent(request.param, win) as (qv, parent):
        made = []

        def make(**kw):
            p = qv.QvwaterFall(parent, 0, 0, W, H, **kw)
            if hasattr(p, "wdi"):
                p.wdi.show()
            made.append(p)
            return p

        def settle(ms=0):
            if request.param == "tk":
                tk_root.update()
            else:
                qapp.processEvents()

        yield make, settle
        for p in made:
            if request.param == "tk":
                p.chart.get_tk_widget().destroy()


def fresh(make, settle, p, change=None):
    """The picture a fresh chart of p's colours and factors draws whole for
    p's map (after `change`, where given)."""
    q = make(cb2=p.cb2, cf2=p.cf2)
    if change:
        change(q)
    q.xDist, q.yDist, q.zDist, q.fscale, q.flow, q.fhigh = p.xDist, p.yDist, p.zDist, p.fscale, p.flow, p.fhigh
    q.setValue3D(p.tt, p.ff, np.array(p.Z))
    settle()
    return drawn_picture(q)


def fed(make, settle, frames=3):
    p = make()
    for k in range(frames):
        p.addFrame(M, FF, spectrum(k), 0)
        settle()
    return p


def test_frames_are_blitted_and_show_a_fresh_charts_picture(kit):
    make, settle = kit
    p = fed(make, settle)
    kept = list(p.ccc[:p.cccM])
    for k, d in ((3, 0), (4, 0), (5, 1), (6, 0)):  # the map filling, rolled both ways
        draws = Draws(p)
        p.addFrame(M, FF, spectrum(k), d)
        settle()
        assert draws.n == 0  # the frames drawn over the background, no whole drawing
        assert list(p.ccc[:p.cccM]) == kept
        assert np.array_equal(picture(p), fresh(make, settle, p))


def resized(p):
    p.resize(1.25, 1.1)


def colours(p):
    p.cb2, p.cf2 = "#224400", "#ff8800"


def factors(p):
    p.zDist, p.fscale = 0.125, 0.8


def limits(p):
    p.flow, p.fhigh = 2000, 18000


# What changes between two frames; True where the fresh chart gets it too
# (a frame the script restyled is drawn anew as a fresh chart draws it).
CHANGES = [
    ("ticks restyled", lambda p: p.ax.tick_params(colors="r", length=9), True),
    ("axes colour", lambda p: p.ax.set_facecolor("#203040"), True),
    ("frame colours", colours, True),
    ("limits", limits, True),
    ("factors", factors, True),
    ("frame restyled", lambda p: p.ccc[2].set_linewidth(3), False),
    ("size", resized, True),
]


@pytest.mark.parametrize("what, change, both", CHANGES, ids=[c[0] for c in CHANGES])
def test_other_changes_draw_whole_and_show_a_fresh_charts_picture(kit, what, change, both):
    make, settle = kit
    p = fed(make, settle, 5)
    change(p)
    settle()
    draws = Draws(p)
    p.addFrame(M, FF, spectrum(7), 0)
    settle()
    assert draws.n >= 1  # the change is drawn
    assert np.array_equal(picture(p), fresh(make, settle, p, change if both else None))
    for k in (8, 9):  # then blitted again over the new background
        p.addFrame(M, FF, spectrum(k), 0)
        settle()
    draws = Draws(p)
    p.addFrame(M, FF, spectrum(10), 0)
    settle()
    assert draws.n == 0
    assert np.array_equal(picture(p), fresh(make, settle, p, change if both else None))


def test_a_new_frame_count_draws_whole_then_blits(kit):
    make, settle = kit
    p = make()
    for n, k in ((6, 0), (6, 1), (6, 2), (9, 3), (9, 4), (9, 5), (4, 6)):
        Z = np.stack([spectrum(k + j) for j in range(n)], axis=1)
        draws = Draws(p)
        p.setValue3D(np.arange(n) * 0.5, FF, Z)
        settle()
        # a new count drawn whole; the same count a third time blitted (the
        # second time too once the first showing's background was kept)
        if k in (0, 3, 6):
            assert draws.n >= 1
        elif k in (2, 5):
            assert draws.n == 0
        assert p.cccM == n
        assert np.array_equal(picture(p), fresh(make, settle, p))


def test_a_workers_frames_run_in_one_round_show_once(kit):
    make, settle = kit
    p = fed(make, settle)
    counted = showings(p)

    class Feeder(threading.Thread):
        st = 1  # a worker whose stop flag is set queues its calls: no wait

        def run(self):
            for k in range(3, 7):
                p.addFrame(M, FF, spectrum(k), 0)

    f = Feeder(daemon=True)
    f.start()
    f.join(30)
    assert core.pending(p) == 4
    tk = "qt" if hasattr(p, "wdi") else "tk"
    begun = core.rounds(tk)
    assert wait_until(lambda: core.pending(p) == 0, settle)
    settle()
    # once a round; a slow machine (a sanitizer's) may end the round at its
    # time bound and run the rest in the next
    assert 1 <= counted[0] <= core.rounds(tk) - begun, (counted[0], core.rounds(tk) - begun)
    assert np.array_equal(p.Sxx[:, -1], spectrum(6))
    assert np.array_equal(picture(p), fresh(make, settle, p))


def test_a_failed_redraw_leaves_the_next_showing_whole(kit):
    """A redraw refused part way, then a change of the axes: the next frame
    shows the change (the background is not reused)."""
    make, settle = kit
    p = fed(make, settle, 4)
    tt = p.tt
    p.tt = np.array([np.inf] * len(tt))
    with pytest.raises(ValueError, match="reDraw"):
        p.reDraw()
    p.tt = tt
    p.ax.set_facecolor("#203040")
    p.addFrame(M, FF, spectrum(9), 0)
    settle()
    assert np.array_equal(picture(p), fresh(make, settle, p, lambda q: q.ax.set_facecolor("#203040")))


def matplotlibs_own(p, draw):
    """draw() run with every frame drawn by its class's own draw (the
    frames' drawing of their own set aside meanwhile)."""
    own = [vars(c).pop("draw") for c in p.ccc[:p.cccM]]
    assert all(callable(d) for d in own)
    try:
        return draw()
    finally:
        for c, d in zip(p.ccc[:p.cccM], own):
            c.draw = d


def svg(p):
    import io

    import matplotlib

    out = io.BytesIO()
    with matplotlib.rc_context({"svg.hashsalt": "frames"}):  # ids alike from run to run
        p.fig.savefig(out, format="svg", metadata={"Date": None})
    return out.getvalue()


# Frames as matplotlib draws them: one outline that fits the figure as a
# marker, two outlines (a gap) or one wider than the figure as a path
# collection; restyled or colour-mapped frames by matplotlib's own draw.
FRAME_KINDS = [
    ("outlines", lambda p: None),
    ("wider than the figure", lambda p: setattr(p, "fscale", 0.3)),
    ("hatched", lambda p: p.ccc[1].set_hatch("/")),
    ("joins and dashes", lambda p: (p.ccc[2].set_joinstyle("miter"), p.ccc[3].set_linestyle("--"))),
    ("mapped colours", lambda p: (p.ccc[0].set_array(np.array([2.0])), p.ccc[0].set_clim(0, 4))),
    ("rasterized", lambda p: p.ccc[4].set_rasterized(True)),
]


@pytest.mark.filterwarnings("error::UserWarning")  # rasterising a frame is no news to matplotlib
@pytest.mark.parametrize("what, change", FRAME_KINDS, ids=[c[0] for c in FRAME_KINDS])
def test_frames_show_the_picture_matplotlibs_own_drawing_gives(kit, what, change):
    make, settle = kit
    p = fed(make, settle, M)
    change(p)
    for k in range(M, M + 3):  # drawn whole after the change, then blitted
        p.addFrame(M, FF, spectrum(k), 0)
        settle()
        shown = picture(p)
        assert np.array_equal(shown, matplotlibs_own(p, lambda: drawn_picture(p)))
    assert np.array_equal(drawn_picture(p), shown)
    assert all(not c.stale for c in p.ccc[:p.cccM])
    if what == "outlines":  # another renderer: matplotlib's own drawing
        assert svg(p) == matplotlibs_own(p, lambda: svg(p))
