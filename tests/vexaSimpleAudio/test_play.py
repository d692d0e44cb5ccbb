"""QvPlay: loading, run codes, the tick's slices and labels, the end of the
sound, the file dialog, and the tick chain across stops and restarts."""
import numpy as np
import pytest

import vexa.vexaSimpleAudio as ply
from tests.helpers import pending, wait_for
from tests.vexaSimpleAudio.conftest import halt, tick


@pytest.fixture
def player(win, fake_sd, media):
    p = ply.QvPlay(win, 10, 20, 100, 30, mfile=str(media["wav"]))
    yield p
    halt(p)


def test_construction_without_a_file(win):
    p = ply.QvPlay(win, 10, 20, 100, 30, rx=2, ry=0.5)
    assert p.ax.cget("text") == "Play: 0"
    assert (p.x0, p.y0, p.w, p.h, p.bg, p.fg, p.T) == (20, 10, 200, 15, "#00aacc", "#eeee00", 200)
    for a in ("st", "sum", "data", "dt", "FsPlay", "NPlay", "CHPlay", "dataPlay", "mPlay"):
        assert getattr(p, a) == 0, a
    assert p.callBack == p.callBack1 == p.callBack2 == p.callBackAll == []
    assert p.getArrayTwoX() == (0, 0)
    assert not hasattr(p, "mfile")
    seen = []
    p.addCallBack2DXAll(lambda *a: seen.append(a))
    assert p.setValueString("") is None and seen == []  # nothing loaded: nothing reported
    assert p.setWork(0) is None and p.st == 0 and p.tid is None  # nothing to play
    p.st, p.sum = 1, 5
    p.setWork(1)
    assert (p.st, p.sum) == (0, 0)


def test_loading_reports_the_whole_sound(player, media):
    assert (player.FsPlay, player.NPlay, player.CHPlay) == (44100, 132300, 1)
    assert player.dataPlay.dtype == np.float32 and player.dataPlay.shape == (132300,)
    seen = []
    player.addCallBack2DXAll(lambda dt, x: seen.append((dt, x)))
    player.setValueString("")  # keeps the sound and reports it again
    player.setValueString(str(media["mp3"]))
    (dt0, x0), (dt1, x1) = seen
    assert dt0 == dt1 == 1.0 / 44100 and x0 is not x1 and x1 is player.dataPlay
    assert player.FsPlay == 44100 and abs(player.NPlay - 132300) < 2048
    before = (player.dataPlay, player.FsPlay, player.NPlay)
    with pytest.raises(FileNotFoundError):
        player.setValueString(str(media["dir"] / "missing.wav"))
    assert (player.dataPlay, player.FsPlay, player.NPlay) == before and len(seen) == 2


def test_ticks_on_the_real_timer(player, fake_sd, tkpump):
    slices, times = [], []
    player.addCallBack2DX(lambda dt, x: slices.append((dt, x)))
    player.addCallBack2D(lambda t, x: times.append(t))
    player.addCallBackImage(lambda *a: pytest.fail("the player makes no images"))
    labels = []
    player.addCallBack2DX(lambda dt, x: labels.append(player.ax.cget("text")))
    assert player.setValueSingle(0) is None
    assert fake_sd.names() == ["play"] and player.mPlay is fake_sd and player.st == 1
    sent = fake_sd.calls[0][1]
    assert sent.dtype == np.int16 and sent.shape == (132300,) and np.abs(sent).max() == 32767
    assert wait_for(lambda: len(labels) >= 5, tkpump)
    assert labels[:5] == ["Play: 0"] * 4 + ["Play: 1"]
    dt, first = slices[0]
    assert dt == 1 / 44100 and np.array_equal(first, player.dataPlay[8820:17640])
    assert first.base is not None  # a view of dataPlay
    assert times[0].dtype == np.float64 and len(times[0]) == 8820 and times[0][0] == 0
    assert np.allclose(times[0], np.arange(8820) / 44100)
    assert player.getArrayTwoX()[1] is slices[-1][1]


@pytest.mark.parametrize("T, dn", [(200, 8820), (350, 15434), (290, 12789)])
def test_samples_per_tick(player, T, dn):
    player.T = T
    player.setWork(0)
    tick(player)
    assert len(player.data) == dn
    assert np.array_equal(player.data, player.dataPlay[dn:2 * dn])


def test_label_counts_whole_seconds(player):
    player.T = 290
    player.setWork(0)
    player.sum = 99
    tick(player)  # the hundredth tick: int(100 * 0.29) = 28
    assert player.ax.cget("text") == "Play: 28"


@pytest.mark.parametrize("k, r, delivered", [(4, 0, 3), (4, 100, 3), (2, 0, 1), (1, 8000, 0)])
def test_end_of_the_sound(player, fake_sd, k, r, delivered):
    player.dataPlay = np.ones(k * 8820 + r, np.float32)
    player.NPlay = len(player.dataPlay)
    got = []
    player.addCallBack2DX(lambda dt, x: got.append(len(x)))
    player.setWork(0)
    for _ in range(k):
        assert player.st == 1
        tick(player)
    assert got == [8820] * delivered
    assert (player.st, player.sum, player.tid) == (0, 0, None)
    assert fake_sd.names() == ["play"]  # the ticks end; the sound plays out to its last sample


def test_run_codes(player, fake_sd, dialog):
    assert player.setValueSingle(3) is None and player.st == 1  # toggle: start
    player.setWork(0)
    assert fake_sd.names() == ["play"]  # no restart while playing
    assert player.setWork(2) is None and dialog.asked == []  # no dialog while playing
    assert player.setVSOnOff(7) is None and player.st == 0  # toggle: stop
    assert fake_sd.names() == ["play", "stop"] and player.tid is None
    player.setVSOnOff(0)
    assert player.st == 1
    player.setValueSingle(1)
    player.setValueSingle(2.5)  # neither a code below 3 that setWork knows nor a toggle
    player.setValueSingle(-1)
    assert player.st == 0 and fake_sd.names() == ["play", "stop", "play", "stop"]


def test_file_dialog(player, dialog, media):
    chosen = []
    player.addCallBackStrFile(lambda name: chosen.append((name, player.FsPlay)))
    dialog.answers = ["", str(media["mp3"])]
    old = player.dataPlay
    assert player.setWork(2) == 1  # cancelled: nothing changes
    assert chosen == [] and player.dataPlay is old
    assert player.setSelectfile("ignored") is None
    assert dialog.asked[0] == {"title": "选择文件", "filetypes": (("MP3 files", "*.mp3"), ("WAV files", "*.wav"),
                                                                ("all files", "*.*"))}
    assert chosen == [(str(media["mp3"]), 44100)]  # told before the file is loaded
    assert player.dataPlay is not old


def test_stop_cancels_the_tick_and_a_quick_restart_runs_one_chain(player, tkpump):
    ticks = []
    player.addCallBack2DX(lambda dt, x: ticks.append(player.sum))
    player.setWork(0)
    assert wait_for(lambda: ticks, tkpump)
    armed = player.tid
    player.setWork(1)
    assert player.tid is None and armed not in pending(player.ax)
    n, shown = len(ticks), player.ax.cget("text")
    tkpump(300)
    assert len(ticks) == n and player.ax.cget("text") == shown  # nothing after the stop
    player.setWork(0)
    tkpump(50)
    armed = player.tid
    player.setWork(1)
    player.setWork(0)  # within one period
    assert armed not in pending(player.ax) and player.tid in pending(player.ax)
    tkpump(1050)
    player.setWork(1)
    # one chain: five ticks a second, counting from 1 (two chains would give ten)
    assert 3 <= len(ticks) - n <= 6 and ticks[n:] == list(range(1, len(ticks) - n + 1))


def test_a_raising_entry_goes_to_tk_and_the_chain_goes_on(player, tk_root, tkpump, monkeypatch):
    reported = []
    monkeypatch.setattr(tk_root, "report_callback_exception", lambda *a: reported.append(a[1]))
    later = []
    player.addCallBack2DX(lambda dt, x: 1 / 0)
    player.addCallBack2DX(lambda dt, x: later.append(1))
    player.setWork(0)
    assert wait_for(lambda: len(reported) >= 3, tkpump)
    player.setWork(1)
    assert all(isinstance(e, ZeroDivisionError) for e in reported)
    assert later == []


def test_resize_from_the_stored_geometry(player):
    player.resize(2, 3)
    player.ax.update_idletasks()
    info = player.ax.place_info()
    assert (info["x"], info["y"], info["width"], info["height"]) == ("20", "60", "200", "90")
    player.resize(1, 1)
    info = player.ax.place_info()
    assert (info["x"], info["y"], info["width"], info["height"]) == ("10", "20", "100", "30")
