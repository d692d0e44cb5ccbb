"""The microphone and the player on real devices: a PulseAudio daemon of the
test's own (a sine source as the default input, a null sink as the output)
and GStreamer decoding files made by ffmpeg.  Each case runs in a fresh
interpreter that talks to that daemon only."""
import os
import shutil
import subprocess
import time

import pytest

pytestmark = pytest.mark.skipif(not shutil.which("pulseaudio") or not shutil.which("pactl"),
                                reason="PulseAudio is not installed")

SINE_HZ = 1000


@pytest.fixture(scope="module")
def pulse(tmp_path_factory):
    """The environment of a running daemon; the daemon is ended afterwards."""
    d = tmp_path_factory.mktemp("pulse")
    os.chmod(d, 0o700)
    sock = str(d / "native")
    env = dict(os.environ, XDG_RUNTIME_DIR=str(d), HOME=str(d), PULSE_SERVER="unix:" + sock)
    env.pop("DISPLAY", None)
    daemon = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=false",
         "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % sock,
         "-L", "module-null-sink sink_name=nullsink",
         "-L", "module-sine-source source_name=sine frequency=%d rate=44100" % SINE_HZ],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    up = False
    for _ in range(50):
        if daemon.poll() is not None:
            break
        if subprocess.run(["pactl", "info"], env=env, capture_output=True).returncode == 0:
            up = True
            break
        time.sleep(0.1)
    if not up:
        daemon.kill()
        pytest.skip("the PulseAudio daemon did not start: " + daemon.stderr.read().decode()[-500:])
    for cmd in (["set-default-source", "sine"], ["set-default-sink", "nullsink"]):
        subprocess.run(["pactl"] + cmd, env=env, check=True)
    yield {k: env[k] for k in ("XDG_RUNTIME_DIR", "HOME", "PULSE_SERVER")}
    daemon.terminate()
    try:
        daemon.wait(5)
    except subprocess.TimeoutExpired:
        daemon.kill()
        daemon.wait()


PUMP = """
    from PyQt5.QtWidgets import QApplication, QWidget
    from PyQt5.QtCore import QEventLoop, QTimer
    import numpy as np
    app = QApplication([])
    import vexa.vexaQTControlls as qv
    def pump(ms):
        loop = QEventLoop(); QTimer.singleShot(int(ms), loop.quit); loop.exec_()
    def wait_for(cond, ms=8000):
        for _ in range(int(ms / 20)):
            if cond():
                return True
            pump(20)
        return cond()
    def peak(dx, x):
        s = np.abs(np.fft.rfft(x * np.hanning(len(x))))
        return np.fft.rfftfreq(len(x), dx)[s.argmax()]
"""


def test_microphone_wave_peaks_at_the_sine(snippet, pulse):
    rc, out, err = snippet(PUMP + """
    a = qv.QvAudioIn(nChunk=8)
    waves, times = [], []
    a.addCallBack2DX(lambda dx, x: waves.append((dx, x)))
    a.addCallBackSingle(times.append)
    a.setValueSingle(0)
    got = wait_for(lambda: len(waves) >= 2)
    a.setValueSingle(1)
    assert got, ("no wave", a.first)
    dx, x = waves[-1]
    assert dx == 1 / 44100 and x.dtype == np.float32 and x.ndim == 1
    assert abs(peak(dx, x) - %d) < 30, peak(dx, x)
    assert times == sorted(times) and a.st == 0 and a.first == 0
    print("ok")
    """ % SINE_HZ, env=pulse)
    assert rc == 0 and "ok" in out, err[-3000:]


def test_no_sound_server_no_start(snippet, tmp_path):
    env = {"PULSE_SERVER": "unix:" + str(tmp_path / "none"), "XDG_RUNTIME_DIR": str(tmp_path)}
    rc, out, err = snippet(PUMP + """
    for make in (lambda: qv.QvAudioIn(), lambda: qv.QvRecorder(QWidget(), 0, 0, 50, 20)):
        a = make()
        a.addCallBack2DX(print)
        try:
            a.setValueSingle(0)
        except RuntimeError as e:
            print("refused:", e)
        assert a.st == 0 and not hasattr(a, "audioInput")
    """, env=env)
    assert rc == 0 and out.count("refused:") == 2, err[-3000:]
