"""A script whose last line opened an ffplay window ends while the window is
still open, and the window stays open on its own (a fake ffplay in the
script's ffmpeg511 folder that waits to be killed)."""
import os
import signal
import subprocess
import sys
import textwrap

import pytest

from tests.helpers import DEADLINE, ROOT, lavfi, wait_until

FFPLAY = """#!/usr/bin/python3
import os, sys, time
open(os.path.join(os.path.dirname(sys.argv[0]), "ffplay.pid"), "w").write(str(os.getpid()))
time.sleep(600)
"""

OPEN = {
    "playVideo": "qf.Qvffmpeg('ffmpeg511').playVideo('clip.mp4')",
    "playVideoX": "qf.Qvffmpeg('ffmpeg511').playVideoX('clip.mp4', 480, 320, 1)",
    "doFfplayX": "qf.QvffmpegFilter('ffmpeg511').doFfplayX('clip.mp4', '-an')",
    # the Tk video player's start: the silent window, and the sound (here a
    # stand-in that plays nothing) decoded by the system's ffmpeg
    "QvPlayX": """
        import types, tkinter as tk
        import vexa.vexaSimpleAudio as ply
        ply.sd = types.SimpleNamespace(play=lambda x, fs: None, wait=lambda: None, stop=lambda: None)
        root = tk.Tk()
        p = ply.QvPlayX(root, 0, 0, 100, 30, mfile='clip.mp4')
        p.setValueSingle(0)
        """,
}

SCRIPT = """
import os, time
import vexa.qvffmpeg as qf
{open}
while not os.path.exists('ffmpeg511/ffplay.pid'):
    time.sleep(0.01)
print('last line')
"""


@pytest.fixture(scope="module")
def clip(tmp_path_factory):
    d = tmp_path_factory.mktemp("clip")
    return lavfi(d / "clip.mp4", "testsrc=size=160x120:rate=10:duration=1", "-f", "lavfi", "-i",
                 "sine=frequency=440:duration=1", "-shortest")


@pytest.mark.parametrize("how", list(OPEN))
def test_a_script_that_opened_ffplay_ends_and_the_window_stays(tmp_path, clip, how):
    folder = tmp_path / "ffmpeg511"
    folder.mkdir()
    (folder / "ffplay").write_text(FFPLAY)
    (folder / "ffplay").chmod(0o755)
    os.symlink(clip, tmp_path / "clip.mp4")
    code = SCRIPT.format(open=textwrap.dedent(OPEN[how]))
    env = dict(os.environ, PYTHONPATH=ROOT)
    out, err = tmp_path / "out", tmp_path / "err"
    with open(out, "w") as o, open(err, "w") as e:  # files: the player keeps a pipe of the script open
        child = subprocess.Popen([sys.executable, "-c", code], cwd=tmp_path, env=env, stdout=o, stderr=e)
    pidfile = folder / "ffplay.pid"
    try:
        child.wait(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()
    finally:
        player = int(pidfile.read_text()) if wait_until(lambda: pidfile.exists() and pidfile.read_text()) else None
        alive = False
        if player is not None:
            try:
                os.kill(player, 0)
                alive = True
            except ProcessLookupError:
                alive = False
            try:
                os.kill(player, signal.SIGKILL)
            except ProcessLookupError:
                pass
    out, err = out.read_text(), err.read_text()
    assert child.returncode == 0 and out == "last line\n", (child.returncode, out, err[-2000:])
    assert alive, "ffplay ended with the script"
