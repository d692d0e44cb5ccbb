"""QvwaterFall fed frame by frame: the update that reuses the drawn frames
shows the plain redraw's picture; bad frames and buttons before any map."""
import io
import threading

import numpy as np
import pytest

import vexa.vexaControlls as qv


@pytest.fixture
def waterfall(win, tkpump):
    made = []

    def make(**kw):
        p = qv.QvwaterFall(win, 10, 20, 400, 300, **kw)
        tkpump(20)
        made.append(p)
        return p

    yield make
    for p in made:
        p.chart.get_tk_widget().destroy()


def picture(p):
    p.chart.draw()
    return np.asarray(p.chart.buffer_rgba()).copy()


def plain(waterfall, p):
    """The picture of p's map drawn the plain way, on a fresh chart of p's
    colours and factors."""
    q = waterfall(cb2=p.cb2, cf2=p.cf2)
    q.xDist, q.yDist, q.zDist, q.fscale = p.xDist, p.yDist, p.zDist, p.fscale
    q.setValue3D(p.tt, p.ff, np.array(p.Z))
    return picture(q)


def spectra(rng, n, bins):
    out = [np.abs(rng.standard_normal(bins)) * rng.uniform(0.2, 3) for _ in range(n)]
    out[3][bins // 3] = np.nan  # a gap: that frame is drawn as two outlines
    return out


def test_frames_update_in_place_with_the_plain_picture(waterfall):
    rng = np.random.default_rng(89)
    ff = np.linspace(0, 24000, 257)
    frames = spectra(rng, 14, 257)
    p = waterfall()
    for d in (0, 1):
        for A in frames[:7]:
            p.addFrame(6, ff, A, d)
        kept = list(p.ccc[:p.cccM])
        for A in frames[7:]:
            p.addFrame(6, ff, A, d)
            assert np.array_equal(picture(p), plain(waterfall, p))
        assert list(p.ccc[:p.cccM]) == kept  # the frames were updated, not made again
    # the factors and the axes' limits change with the frames kept
    p.upZ(None)
    p.downF(None)
    p.addFrame(6, ff, frames[0], 0)
    assert list(p.ccc[:p.cccM]) == kept
    assert np.array_equal(picture(p), plain(waterfall, p))


def test_a_frame_changed_by_the_script_is_drawn_anew(waterfall):
    rng = np.random.default_rng(90)
    ff = np.linspace(0, 1000, 65)
    p = waterfall()
    for A in spectra(rng, 6, 65):
        p.addFrame(5, ff, A, 0)
    changes = [lambda: p.ccc[2].set_facecolor("#ff0000"), lambda: p.ccc[0].set_linewidth(4),
               lambda: p.ccc[4].set_visible(False), lambda: p.ccc[1].set_zorder(5),
               lambda: (p.ccc[3].set_edgecolor("#00ff00"), p.chart.draw()),  # drawn by the script: not stale
               lambda: (p.ax.patch.set_alpha(0.5), p.ccc[2].set_hatch("/"), p.fig.savefig(io.BytesIO())),
               lambda: p.ax.fill_between([0, 1000], [0, 0], [1, 1])]  # drawn over the frames until they are redrawn
    for change in changes:
        before = list(p.ccc[:p.cccM])
        change()
        p.addFrame(5, ff, np.abs(rng.standard_normal(65)), 0)
        assert not any(a is b for a, b in zip(before, p.ccc[:p.cccM]))
        extra = [c for c in p.ax.collections if not any(c is f for f in p.ccc[:p.cccM])]
        for c in extra:
            c.remove()
        assert np.array_equal(picture(p), plain(waterfall, p))
    before = list(p.ccc[:p.cccM])
    p.cb2, p.cf2 = "#224400", "#ff8800"  # new colours: new frames
    p.addFrame(5, ff, np.ones(65), 0)
    assert not any(a is b for a, b in zip(before, p.ccc[:p.cccM]))
    assert np.array_equal(picture(p), plain(waterfall, p))


@pytest.mark.parametrize("M, err", [("3", TypeError), (3.0, TypeError), (None, TypeError), ([3], TypeError),
                                    (np.float64(3), TypeError), (5, IndexError), (0, IndexError),
                                    (-1, IndexError)])
def test_a_bad_m_after_the_first_frame_changes_nothing(waterfall, M, err):
    p = waterfall()
    ff = np.linspace(0, 100, 5)
    p.addFrame(4, ff, np.arange(5.0), 0)
    kept, Sxx = list(p.ccc[:p.cccM]), p.Sxx.copy()
    with pytest.raises(err, match=r"QvwaterFall\.addFrame: M"):
        p.addFrame(M, ff, np.ones(5), 0)
    assert np.array_equal(p.Sxx, Sxx) and p.MM == 4 and list(p.ccc[:p.cccM]) == kept
    p.addFrame(4, ff, np.ones(5), 0)  # the next good frame works
    assert p.Sxx[:, 3].tolist() == [1.0] * 5 and p.Sxx[:, 2].tolist() == list(range(5))


@pytest.mark.parametrize("M", [0, -2, "4"])
def test_a_bad_m_on_the_first_frame_changes_nothing(waterfall, M):
    p = waterfall()
    with pytest.raises((IndexError, TypeError), match=r"QvwaterFall\.addFrame: M"):
        p.addFrame(M, np.arange(5.0), np.ones(5), 1)
    assert p.MM == 0 and not hasattr(p, "Sxx") and p.cccM == 0


def test_buttons_before_any_map_change_their_factor_quietly(waterfall, tkpump, tk_errors, monkeypatch):
    p = waterfall()
    asked = []
    monkeypatch.setattr(qv.simpledialog, "askstring", lambda *a: asked.append(a))
    for w in (p.ax1, p.ax4, p.ax5):
        w.event_generate("<ButtonPress-1>", x=5, y=5)
    tkpump(20)
    assert tk_errors == [] and asked == []
    assert p.zDist == pytest.approx(0.125) and p.fscale == pytest.approx(0.8)
    p.setValue3D(np.arange(3.0), np.linspace(0, 1000, 9), np.random.default_rng(1).random((9, 3)))
    assert p.ax.get_xlim() == (0, 800)
    p.ax0.event_generate("<ButtonPress-1>", x=5, y=5)
    tkpump(20)
    assert tk_errors == [] and p.ax.get_xlim() == (0, 1000)
    q = waterfall()
    with pytest.raises(AttributeError, match=r"QvwaterFall\.reDraw"):
        q.reDraw()


def test_a_bad_frame_behind_a_pending_first_frame_is_refused_on_the_worker(waterfall, tkpump, tk_errors, capfd):
    p = waterfall()
    ff = np.linspace(0, 100, 5)
    got = {}

    def worker():
        p.addFrame(4, ff, np.arange(5.0), 0)  # queued: the GUI thread runs no loop meanwhile
        for name, call in [("length", lambda: p.addFrame(4, ff[:3], np.ones(3), 0)),
                           ("M", lambda: p.addFrame("4", ff, np.ones(5), 0)),
                           ("column", lambda: p.addFrame(7, ff, np.ones(5), 0))]:
            try:
                call()
            except Exception as e:  # noqa: BLE001 - the refusal itself is checked
                got[name] = e
        p.addFrame(4, ff, np.full(5, 9.0), 0)  # a good frame behind it still arrives

    th = threading.Thread(target=worker, daemon=True)
    th.start()
    th.join(30)
    assert not th.is_alive()
    assert isinstance(got.get("length"), ValueError) and "addFrame" in str(got["length"])
    assert isinstance(got.get("M"), TypeError) and "addFrame: M" in str(got["M"])
    assert isinstance(got.get("column"), IndexError) and "addFrame: M" in str(got["column"])
    assert p.MM == 0  # nothing ran yet
    tkpump(50)
    while p.cccM == 0 or p.Sxx[0, 3] != 9.0:
        tkpump(20)
    assert p.MM == 4 and p.Sxx[:, 2].tolist() == list(range(5)) and tk_errors == []
    assert "Traceback" not in capfd.readouterr().err


def test_paths_a_script_replaced_are_made_again(waterfall):
    """A frame whose outline a script cut in two (a path of as many points)
    takes the next outline whole, as the plain redraw."""
    from matplotlib.path import Path

    rng = np.random.default_rng(91)
    ff = np.linspace(0, 1000, 65)
    p = waterfall()
    for _ in range(6):
        p.addFrame(5, ff, np.abs(rng.standard_normal(65)), 0)
    path = p.ccc[p.cccM - 1].get_paths()[0]  # the front frame
    codes = path.codes.copy()
    codes[3 * len(codes) // 4] = Path.MOVETO  # the top of the outline cut in two
    path.codes = codes
    p.addFrame(5, ff, np.abs(rng.standard_normal(65)), 0)
    assert np.array_equal(picture(p), plain(waterfall, p))


def test_a_limit_callback_hears_every_frame(waterfall):
    """The limits are set again on every frame (as the plain redraw does) for
    a script listening to them, and a limit the script moved is put back."""
    rng = np.random.default_rng(92)
    ff = np.linspace(0, 1000, 65)
    p = waterfall()
    for _ in range(3):
        p.addFrame(5, ff, np.abs(rng.standard_normal(65)), 0)
    heard = []
    p.ax.callbacks.connect("ylim_changed", lambda ax: heard.append(ax.get_ylim()))
    p.addFrame(5, ff, np.abs(rng.standard_normal(65)), 0)
    p.addFrame(5, ff, np.abs(rng.standard_normal(65)), 0)
    assert heard == [(0, 4), (0, 4)]
    p.ax.set_xlim(0, 10)
    p.addFrame(5, ff, np.abs(rng.standard_normal(65)), 0)
    assert np.array_equal(picture(p), plain(waterfall, p))
