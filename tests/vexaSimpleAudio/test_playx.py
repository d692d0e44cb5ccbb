"""QvPlayX: the decoded stereo sound, the ticks with both columns, the
picture window started through the launcher (argument list, the file name
whole), the dialog, decoding failures, and once the real ffplay."""
import shutil
import subprocess

import numpy as np
import pytest

import vexa.vexaSimpleAudio as ply
from tests.helpers import FAKE, Fake, lacks
from tests.vexaSimpleAudio.conftest import halt, tick


@pytest.fixture
def launcher(tmp_path, monkeypatch):
    """<tmp>/ffmpeg511 with a recording ffplay only (ffmpeg is the real one)."""
    f = Fake(tmp_path)
    f.folder.mkdir()
    prog = f.folder / "ffplay"
    prog.write_text(FAKE.format(log=str(f.log)))
    prog.chmod(0o755)
    monkeypatch.chdir(tmp_path)
    return f


@pytest.fixture
def playerx(win, fake_sd, media, launcher):
    p = ply.QvPlayX(win, 10, 20, 100, 30, mfile=str(media["mp4"]))
    yield p
    halt(p)


def test_construction_decodes_stereo(playerx, media):
    p = playerx
    assert p.ax.cget("text") == "PlayX: 0"
    assert (p.mPath, p.abc.fpath, p.mfile, p.T) == ("ffmpeg511", "ffmpeg511", str(media["mp4"]), 200)
    assert p.FsPlay == 44100 and p.CHPlay == 2
    assert isinstance(p.NPlay, float) and abs(p.NPlay - 88200) < 2048
    assert p.dataPlay.dtype == np.float32 and p.dataPlay.shape == (int(p.NPlay), 2)
    # left 300 Hz, right 500 Hz
    spectrum = np.abs(np.fft.rfft(p.dataPlay[4410:48510], axis=0))
    assert list(np.argmax(spectrum, axis=0)) == [300, 500]


def test_first_tick_hands_out_both_columns(playerx, fake_sd):
    slices, times = [], []
    playerx.addCallBack2DX(lambda dt, x: slices.append((dt, x)))
    playerx.addCallBack2D(lambda t, x: times.append(t))
    playerx.setWork(0)
    assert fake_sd.calls[0][1].shape == playerx.dataPlay.shape
    tick(playerx)
    dt, x = slices[0]
    assert dt == 1 / 44100 and x.shape == (8820, 2)
    assert np.array_equal(x, playerx.dataPlay[8820:17640])
    assert len(times[0]) == 8820 and times[0][0] == 0
    assert playerx.ax.cget("text") == "PlayX: 0"


@pytest.mark.parametrize("name", ["my clip; rm -rf x.mp4", "Bob's \\ clip.mp4", "-dash.mp4"])
def test_start_launches_the_picture_once_with_the_name_whole(win, fake_sd, media, launcher, name):
    shutil.copy(media["mp4"], launcher.root / name)
    p = ply.QvPlayX(win, 10, 20, 100, 30, mfile=name)
    p.setWork(0)
    p.setWork(0)  # playing: no second window
    p.setWork(1)
    calls = launcher.calls(1)
    prog, args, _ = calls[0]
    want = name if not name.startswith("-") else "./" + name
    assert prog == "ffplay" and args == ["-an", "-x", "480", "-y", "320", want]
    assert fake_sd.names() == ["play", "stop"]
    p.setWork(0)  # stop, then start: a second window
    p.setWork(1)
    assert len(launcher.calls(2)) == 2


def test_a_double_quote_in_the_name_is_part_of_it(win, fake_sd, media, launcher):
    name = 'say "hi" there.mp4'
    shutil.copy(media["mp4"], launcher.root / name)
    p = ply.QvPlayX(win, 10, 20, 100, 30, mfile=name)
    p.setWork(0)
    assert launcher.calls(1)[0][1][-1] == name
    p.setWork(1)


def test_no_file_no_window(win, fake_sd, media, launcher):
    p = ply.QvPlayX(win, 10, 20, 100, 30)
    p.setWork(0)
    assert p.st == 0 and fake_sd.calls == []
    p.setValueString(str(media["mp4"]))
    p.setValueString("")  # the decoded sound stays, the name goes
    assert p.mfile == "" and p.FsPlay == 44100
    p.setWork(0)
    halt(p)
    assert p.st == 1 and fake_sd.names() == ["play"]
    assert launcher.settled() == []


def test_file_dialog_keeps_the_chosen_name(playerx, dialog, media):
    old = (playerx.mfile, playerx.dataPlay)
    names = []
    playerx.addCallBackStrFile(names.append)
    dialog.answers = [(), str(media["mp4"])]
    assert playerx.setSelectfile(0) is None  # cancelled (Tk's empty tuple)
    assert playerx.setWork(2) is None
    assert dialog.asked[0]["filetypes"] == (("MP4 files", "*.mp4"), ("all files", "*.*"))
    assert dialog.asked[0]["title"] == "选择文件"
    assert names == [str(media["mp4"])] and playerx.mfile == str(media["mp4"])
    assert playerx.dataPlay is not old[1]


def test_a_file_ffmpeg_cannot_decode_raises_and_keeps_the_sound(playerx, launcher):
    (launcher.root / "text.mp4").write_text("no media here")
    before = (playerx.FsPlay, playerx.NPlay, playerx.CHPlay, playerx.dataPlay)
    reported = []
    playerx.addCallBack2DXAll(lambda *a: reported.append(a))
    with pytest.raises(OSError):
        playerx.setValueString("text.mp4")
    assert (playerx.FsPlay, playerx.NPlay, playerx.CHPlay, playerx.dataPlay) == before
    assert playerx.mfile == "text.mp4" and reported == []


def test_the_real_ffplay_shows_the_picture(tmp_path, media, snippet):
    if not shutil.which("ffplay"):
        lacks("ffplay is not installed")
    clip = tmp_path / "a clip; x.mp4"
    shutil.copy(media["mp4"], clip)
    rc, out, err = snippet("""
        import os, time, signal, tkinter as tk
        import vexa.vexaSimpleAudio as ply
        from tests.helpers import children
        class Sd:
            def play(self, data, fs): pass
            def stop(self): pass
        ply.sd = Sd()
        root = tk.Tk()
        p = ply.QvPlayX(root, 0, 0, 100, 30, vPlayer="no-such-folder", mfile=%r)
        p.setWork(0)
        found = None
        for _ in range(400):
            for k in children(os.getpid()):
                with open("/proc/%%d/cmdline" %% k, "rb") as f:
                    argv = f.read().split(b"\\0")[:-1]
                if argv and argv[0].endswith(b"ffplay"):
                    found = (k, argv)
            if found:
                break
            time.sleep(0.05)
        time.sleep(1.0)
        # still running (the launcher's thread reaps it once it ends)
        alive = found is not None and found[0] in children(os.getpid())
        print("argv", [a.decode() for a in found[1][1:]] if found else None, flush=True)
        print("alive", alive, flush=True)
        if alive:
            os.kill(found[0], signal.SIGKILL)
        p.setWork(1)
        os._exit(0)  # never wait for the launcher's thread
    """ % str(clip), env={"SDL_AUDIODRIVER": "dummy"}, timeout=60)
    assert rc == 0, err
    lines = dict(line.split(" ", 1) for line in out.splitlines())
    assert lines["argv"] == str(["-an", "-x", "480", "-y", "320", str(clip)]), err
    assert lines["alive"] == "True", err  # the window is up and playing
