"""Shared fixtures: one Tk root and one QApplication per session, a pump for
Tk timers, pop-ups that never block, a subprocess runner, a PulseAudio null
sink for real sound output and fake ffmpeg programs.  Plain helpers are in
helpers.py."""
import os
import shutil
import subprocess
import sys
import time

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
if ROOT not in sys.path:
    sys.path.insert(0, ROOT)

from tests.helpers import FAKE, Fake, pump, run_snippet, wait_until  # noqa: E402

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

os.environ.setdefault("MPLBACKEND", "Agg")  # pyplot pop-ups render off screen

import matplotlib.pyplot as plt  # noqa: E402

plt.show = lambda *a, **k: None  # pop-up windows never block a test


@pytest.fixture(scope="session")
def tk_root():
    """The application's default root window, created once per session."""
    import tkinter as tk

    root = tk.Tk()
    root.geometry("1000x700+0+0")
    root.update()
    yield root
    try:
        root.destroy()
    except tk.TclError:
        pass


@pytest.fixture
def win(tk_root):
    """A fresh toplevel-sized frame on the root; destroyed after the test."""
    import tkinter as tk

    f = tk.Frame(tk_root, width=1000, height=700)
    f.place(x=0, y=0, width=1000, height=700)
    tk_root.update()
    yield f
    f.destroy()
    tk_root.update()


@pytest.fixture
def tkpump(tk_root):
    return lambda ms=50: pump(tk_root, ms)


@pytest.fixture(scope="session")
def qapp():
    from PyQt5.QtWidgets import QApplication

    app = QApplication.instance() or QApplication([sys.argv[0]])
    yield app


@pytest.fixture
def snippet():
    return run_snippet


@pytest.fixture(scope="session")
def null_sink(tmp_path_factory):
    """A private PulseAudio server whose only sink is a null sink."""
    if not shutil.which("pulseaudio") or not shutil.which("pactl"):
        pytest.skip("pulseaudio is not installed")
    rt = tmp_path_factory.mktemp("pulse")
    sock = rt / "native"
    env = dict(os.environ, PULSE_RUNTIME_PATH=str(rt), HOME=str(rt), PULSE_SERVER="unix:%s" % sock)
    plain = {k: v for k, v in env.items() if k != "LD_PRELOAD"}  # the server and pactl: no sanitizer runtime
    proc = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--system=false", "--disallow-exit",
         "--use-pid-file=false", "--load=module-null-sink sink_name=vexanull",
         "--load=module-native-protocol-unix socket=%s" % sock],
        env=plain, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    def settled():  # the server answers, or it has ended
        return proc.poll() is not None or subprocess.run(["pactl", "info"], env=plain, capture_output=True).returncode == 0

    ok = wait_until(settled, lambda: time.sleep(0.1)) and proc.poll() is None
    if not ok:
        proc.kill()
        proc.wait()
        pytest.skip("no sound server could be started")
    yield env
    proc.terminate()
    proc.wait(10)


@pytest.fixture
def fake(tmp_path, monkeypatch):
    """A fake ffmpeg and ffplay in <tmp>/ffmpeg511 that record their argument
    list and working folder; the test runs in <tmp>."""
    f = Fake(tmp_path)
    f.folder.mkdir()
    for prog in ("ffmpeg", "ffplay"):
        p = f.folder / prog
        p.write_text(FAKE.format(log=str(f.log)))
        p.chmod(0o755)
    monkeypatch.chdir(tmp_path)
    monkeypatch.setenv("DISPLAY", ":77")
    return f
