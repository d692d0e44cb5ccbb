"""The microphone and the player on real devices: a PulseAudio daemon of the
test's own (a sine source as the default input, a null sink as the output)
and GStreamer decoding files made by ffmpeg.  Each case runs in a fresh
interpreter that talks to that daemon only."""
import os
import shutil
import subprocess
import time

import pytest

from tests.helpers import HANG, Tethered, lacks, wait_until

SINE_HZ = 1000


@pytest.fixture(scope="module")
def pulse(tmp_path_factory):
    """The environment of a running daemon; the daemon is ended afterwards."""
    if not shutil.which("pulseaudio") or not shutil.which("pactl"):
        lacks("PulseAudio is not installed")
    d = tmp_path_factory.mktemp("pulse")
    os.chmod(d, 0o700)
    sock = str(d / "native")
    env = dict(os.environ, XDG_RUNTIME_DIR=str(d), HOME=str(d), PULSE_SERVER="unix:" + sock)
    env.pop("DISPLAY", None)
    daemon = Tethered(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=false",
         "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % sock,
         "-L", "module-null-sink sink_name=nullsink",
         "-L", "module-sine-source source_name=sine frequency=%d rate=44100" % SINE_HZ],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    def settled():  # the daemon answers, or it has ended
        return daemon.poll() is not None or subprocess.run(["pactl", "info"], env=env,
                                                            capture_output=True).returncode == 0

    # however long a loaded machine takes to start it: only a hang ends the wait
    if not (wait_until(settled, lambda: time.sleep(0.1), timeout=HANG) and daemon.poll() is None):
        daemon.kill()
        lacks("the PulseAudio daemon did not start: " + daemon.stderr.read().decode()[-500:])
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
    def wait_for(cond, seconds=60):  # however slow the machine
        import time
        end = time.monotonic() + seconds
        while not cond() and time.monotonic() < end:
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


def test_microphone_waves_are_never_empty(snippet, null_sink):
    """A null sink's monitor as the input: right after a start some reads
    hold no sample; none of them is a wave."""
    rc, out, err = snippet(PUMP + """
    a = qv.QvAudioIn(nChunk=1)
    waves = []
    a.addCallBack2DX(lambda dx, x: waves.append(len(x)))
    a.setValueSingle(0)
    got = wait_for(lambda: len(waves) >= 40)
    a.setValueSingle(1)
    assert got, ("no waves", waves, a.first)
    assert min(waves) > 0, waves
    print("ok")
    """, env=null_sink)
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


@pytest.fixture(scope="module")
def media(tmp_path_factory):
    """A 1 s and a 20 s int16 mono 44.1 kHz 440 Hz WAV, a 6 s 160x120 MP4 with a stereo
    440 Hz AAC track, a red-over-blue clip and a file that is no media."""
    if not shutil.which("ffmpeg"):
        lacks("ffmpeg is not installed")
    d = tmp_path_factory.mktemp("media")
    jobs = {
        "sine.wav": ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1", "-ac", "1",
                     "-c:a", "pcm_s16le"],
        "long.wav": ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=20", "-ac", "1",
                     "-c:a", "pcm_s16le"],
        "clip.mp4": ["-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=6", "-f", "lavfi", "-i",
                     "sine=frequency=440:sample_rate=48000:duration=6", "-ac", "2", "-c:v", "libx264",
                     "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"],
        "redblue.mp4": ["-f", "lavfi", "-i", "color=c=red:size=160x60:rate=25:duration=1", "-f", "lavfi", "-i",
                        "color=c=blue:size=160x60:rate=25:duration=1", "-filter_complex", "vstack",
                        "-c:v", "libx264", "-pix_fmt", "yuv420p"],
    }
    for name, args in jobs.items():
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y"] + args + [str(d / name)], check=True, timeout=HANG)
    (d / "broken.mp4").write_text("no media here\n")
    return d


FIT = """
    def sine_error(dx, x, hz):
        t = np.arange(len(x)) * dx
        m = np.column_stack([np.sin(2 * np.pi * hz * t), np.cos(2 * np.pi * hz * t)])
        coef = np.linalg.lstsq(m, x, rcond=None)[0]
        return np.abs(m @ coef - x).max(), np.hypot(*coef)
"""


def test_player_wav_waves_counts_and_dock(snippet, pulse, media):
    rc, out, err = snippet(PUMP + FIT + """
    w = QWidget(); w.show()
    p = qv.QvPlay(w, 0, 0, 100, 30, mfile=%r, nChunk=1)  # the probe may skip buffers: one wave a buffer
    waves, counts = [], []
    p.addCallBack2DX(lambda dx, x: waves.append((dx, x)))
    p.addCallBackVSTime(counts.append)
    p.setValueSingle(0)
    assert p.st == 1 and p.dock.isVisible()
    assert wait_for(lambda: len(waves) >= 3), counts
    assert counts == list(range(1, len(counts) + 1)) and p.ax.text() == str(counts[-1])
    for dx, x in waves:
        assert dx == 1 / 44100 and x.ndim == 1 and x.dtype == np.float32
        e, amp = sine_error(dx, x, 440)
        assert e < 1e-3 and abs(amp - 0.125) < 1e-3, (e, amp)
    # the end of the media keeps it running; a stop hides the dock, the label keeps its count
    assert wait_for(lambda: p.mediaPlayer.mediaStatus() == p.mediaPlayer.EndOfMedia)
    pump(100)
    assert p.st == 1
    shown = p.ax.text()
    p.setValueSingle(1)
    assert (p.st, p.sum, p.dock.isVisible(), p.ax.text()) == (0, 0, False, shown)
    p.mShow = 1
    p.setValueSingle(0)
    assert wait_for(lambda: p.sum > 0) and not p.dock.isVisible() and p.ax.text() != shown
    p.setValueSingle(1)
    print("ok")
    """ % str(media / "sine.wav"), env=pulse)
    assert rc == 0 and "ok" in out, err[-3000:]


def test_player_waves_hold_no_jump_while_the_gui_thread_is_busy(snippet, pulse, media):
    rc, out, err = snippet(PUMP + FIT + """
    import time
    w = QWidget(); w.show()
    p = qv.QvPlay(w, 0, 0, 100, 30, mfile=%r, nChunk=3, mShow=1)
    waves, counts = [], []
    p.addCallBack2DX(lambda dx, x: waves.append((dx, x)))
    p.addCallBackVSTime(counts.append)
    busy = QTimer()
    busy.timeout.connect(lambda: time.sleep(0.06))  # busy 60 ms of every 100 ms: the probe drops buffers
    busy.start(100)
    p.setValueSingle(0)
    wait_for(lambda: len(waves) >= 4 or p.mediaPlayer.mediaStatus() == p.mediaPlayer.EndOfMedia)
    busy.stop()
    p.setValueSingle(1)
    assert len(waves) >= 2, (len(waves), len(counts))
    for dx, x in waves:
        e, amp = sine_error(dx, x, 440)
        assert e < 1e-3 and abs(amp - 0.125) < 1e-3, (e, amp, len(waves))
    print("ok")
    """ % str(media / "long.wav"), env=pulse)
    assert rc == 0 and "ok" in out, err[-3000:]


def test_player_mp4_stereo_waves_and_upright_frames(snippet, pulse, media):
    rc, out, err = snippet(PUMP + FIT + """
    w = QWidget(); w.show()
    p = qv.QvPlay(w, 0, 0, 100, 30, mfile=%r, nFrame=5, nChunk=2)  # a dropped buffer ends a wave
    waves, times, frames = [], [], []
    p.addCallBack2DX(lambda dx, x: waves.append((dx, x)))
    p.addCallBack2D(lambda t, x: times.append((t, x)))
    p.addCallBackImage(frames.append)
    p.setValueSingle(0)
    assert wait_for(lambda: len(waves) >= 3 and len(frames) >= 3), (len(waves), len(frames))
    for (dx, x), (t, x2) in zip(waves, times):
        assert x2 is x and x.ndim == 2 and x.shape[1] == 2 and len(t) == len(x) and t[0] == 0.0
        assert dx == 1 / 48000 and np.abs(x).max() <= 1.0
        assert abs(peak(dx, x[:, 0]) - 440) < 30 and abs(peak(dx, x[:, 1]) - 440) < 30
    assert all(f.shape == (120, 160, 4) and f.dtype == np.uint8 for f in frames)
    p.setValueSingle(1)
    q = qv.QvPlay(w, 0, 0, 100, 30, mfile=%r, nFrame=1)
    got = []
    q.addCallBackImage(got.append)
    q.setValueSingle(0)
    assert wait_for(lambda: len(got) >= 2)
    q.setValueSingle(1)
    b, g, r = (int(v) for v in got[-1][5, 80, :3])
    assert r > 200 and b < 60, (b, g, r)  # red on top
    b, g, r = (int(v) for v in got[-1][-5, 80, :3])
    assert b > 200 and r < 60, (b, g, r)
    print("ok")
    """ % (str(media / "clip.mp4"), str(media / "redblue.mp4")), env=pulse)
    assert rc == 0 and "ok" in out, err[-3000:]


def test_player_undecodable_file_returns_to_stopped(snippet, pulse, media):
    rc, out, err = snippet(PUMP + """
    w = QWidget(); w.show()
    p = qv.QvPlay(w, 0, 0, 100, 30, mfile=%r)
    p.setValueSingle(0)
    assert wait_for(lambda: p.st == 0)
    assert not p.dock.isVisible()
    pump(300)
    print("ok")
    """ % str(media / "broken.mp4"), env=pulse)
    assert rc == 0 and "ok" in out, err[-3000:]
    assert out.count("cannot play") == 1, out


@pytest.mark.parametrize("how", ["deleted", "closed"])
def test_recorder_stops_and_closes_the_microphone_with_its_window(snippet, null_sink, how):
    rc, out, err = snippet(PUMP + """
    import subprocess
    from PyQt5 import sip
    from PyQt5.QtMultimedia import QAudio
    def inputs():  # the microphone as the sound server sees it
        return subprocess.run(["pactl", "list", "source-outputs", "short"], capture_output=True, text=True).stdout
    win = QWidget()
    r = qv.QvRecorder(win, 0, 0, 100, 30, nChunk=1)
    waves = []
    r.addCallBack2DX(lambda dx, x: waves.append(len(x)))
    win.show()
    r.setValueSingle(0)
    assert wait_for(lambda: len(waves) >= 3 and inputs()), ("no recording", r.first)
    mic = r.audioInput
    if %r == "deleted":
        sip.delete(win)
    else:
        win.close()
    assert wait_for(lambda: r.st == 0, 10), "still recording"
    assert mic.state() == QAudio.StoppedState and wait_for(lambda: not inputs(), 10), inputs()
    n = len(waves)
    if %r == "closed":  # shown again, it records again
        win.show()
        r.setValueSingle(0)
        assert wait_for(lambda: len(waves) >= n + 3), "no recording after a new start"
        r.setValueSingle(1)
    print("ok")
    """ % (how, how), env=null_sink)
    assert rc == 0 and "ok" in out, err[-3000:]
    assert "Traceback" not in err and "has been deleted" not in err, err[-3000:]
