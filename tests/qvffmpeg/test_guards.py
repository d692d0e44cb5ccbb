"""doFfplayTwo: the first window stays open on its own (a daemon's wait, as
the other windows), so a script whose last line opened both ends once the
second has closed."""
import os
import signal
import subprocess
import sys

from tests.helpers import DEADLINE, ROOT, wait_until

from .test_players_end import clip  # noqa: F401 - a fixture

# The first player (clip.mp4) stays open until killed; the second (two.mp4) closes at once.
FFPLAY = """#!/usr/bin/python3
import os, sys, time
if "two.mp4" in sys.argv:
    sys.exit(0)
pid = os.path.join(os.path.dirname(sys.argv[0]), "ffplay.pid")
open(pid + ".part", "w").write(str(os.getpid()))
os.rename(pid + ".part", pid)
time.sleep(600)
"""

SCRIPT = """
import vexa.qvffmpeg as qf
qf.QvffmpegFilter('ffmpeg511').doFfplayTwo('clip.mp4', 'two.mp4')
print('last line')
"""


def test_a_script_that_opened_two_players_ends_once_the_second_closes(tmp_path, clip):  # noqa: F811
    folder = tmp_path / "ffmpeg511"
    folder.mkdir()
    (folder / "ffplay").write_text(FFPLAY)
    (folder / "ffplay").chmod(0o755)
    os.symlink(clip, tmp_path / "clip.mp4")
    os.symlink(clip, tmp_path / "two.mp4")
    env = dict(os.environ, PYTHONPATH=ROOT)
    with open(tmp_path / "out", "w") as o, open(tmp_path / "err", "w") as e:
        child = subprocess.Popen([sys.executable, "-c", SCRIPT], cwd=tmp_path, env=env, stdout=o, stderr=e)
    pidfile = folder / "ffplay.pid"
    try:
        child.wait(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()
    finally:
        if wait_until(pidfile.exists):
            try:
                os.kill(int(pidfile.read_text()), signal.SIGKILL)
            except ProcessLookupError:
                pass
    out, err = (tmp_path / "out").read_text(), (tmp_path / "err").read_text()
    assert child.returncode == 0 and out == "last line\n", (child.returncode, out, err[-2000:])
