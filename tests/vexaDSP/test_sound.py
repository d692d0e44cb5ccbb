"""playSound: scaling to 16 bits, the wait flag, and real output through a
PulseAudio null sink (skipped when no sound server can be started)."""

import numpy as np
import pytest

import vexa.vexaDSP as dsp
from tests.helpers import RecordingSd, not_here


@pytest.fixture
def fake_sd(monkeypatch):
    sd = RecordingSd()
    monkeypatch.setattr(dsp, "sd", sd)  # looked up when called
    return sd


def test_scaling_and_wait_flag(fake_sd):
    x = 0.5 * np.sin(2 * np.pi * 5 * np.arange(1000) / 1000)
    assert dsp.playSound(7, 1000, x, 1) == 0
    (_, data, fs), wait = fake_sd.calls
    assert wait == ("wait",) and fs == 1000
    assert data.dtype == np.int16 and data.shape == x.shape
    assert np.max(np.abs(data)) in (32766, 32767)
    assert np.array_equal(data, ((x * 32767) / np.max(np.abs(x))).astype(np.int16))
    fake_sd.calls.clear()
    dsp.playSound(1, 1000, x, 0)
    assert [c[0] for c in fake_sd.calls] == ["play"]


def test_stereo_and_silence(fake_sd):
    x = np.stack([np.linspace(-2, 1, 50), np.zeros(50)], axis=1)
    dsp.playSound(2, 8000, x, 2)
    data = fake_sd.calls[0][1]
    assert data.shape == (50, 2) and data[0, 0] == -32767
    fake_sd.calls.clear()
    with np.errstate(all="raise"):
        dsp.playSound(1, 8000, np.zeros(100), 1)  # silence, no division by zero
    data = fake_sd.calls[0][1]
    assert data.dtype == np.int16 and not data.any() and fake_sd.calls[1] == ("wait",)


def test_no_output_device_raises_in_plain_words_and_prints_nothing(snippet):
    # No sound server to reach and (here) no sound card: ALSA and JACK would
    # print a page while PortAudio probes; they print nothing, and they are
    # heard again after the probe.
    rc, out, err = snippet("""
        import ctypes, sys
        import numpy as np, vexa.vexaDSP as dsp
        if dsp.sd.__name__ != "vexa._sounddevice":
            print("real sounddevice"); raise SystemExit
        try:
            dsp.playSound(1, 44100, np.zeros(4410), 1)
            print("played")
        except dsp.sd.PortAudioError as e:
            print("raised:", e)
        sys.stderr.write("probed\\n")
        sys.stderr.flush()
        ctypes.CDLL("libasound.so.2").snd_pcm_open(ctypes.byref(ctypes.c_void_p()), b"nonexistent", 0, 0)
    """, env={"PULSE_SERVER": "unix:/nonexistent/native", "PULSE_RUNTIME_PATH": "/nonexistent"})
    assert rc == 0, err
    if "played" in out:
        not_here("this machine has a sound card")
    if "real sounddevice" in out:
        not_here("sounddevice is installed")
    assert out.splitlines() == ["raised: no sound output device found"]
    before, after = err.split("probed\n")
    assert before == ""
    assert "Unknown PCM nonexistent" in after  # ALSA's own handler is back


def test_plays_on_a_real_output(null_sink, snippet):
    rc, out, err = snippet("""
        import subprocess, time
        import numpy as np, vexa.vexaDSP as dsp
        x = 0.5 * np.sin(2 * np.pi * 440 * np.arange(8000) / 8000)   # one second
        r = dsp.playSound(1, 8000, np.tile(x, 5), 0)
        print("async", r, dsp.sd._stream.is_active())  # still playing
        inputs = subprocess.run(["pactl", "list", "sink-inputs", "short"], capture_output=True, text=True).stdout
        print("inputs", inputs.strip().replace("\\t", " "))
        dsp.sd.stop()
        t = time.time()
        r = dsp.playSound(1, 8000, x, 1)
        print("blocking", r, round(time.time() - t, 3))
        print("silence", dsp.playSound(1, 8000, np.zeros(800), 1))
        dsp.playSound(1, 8000, np.tile(x, 10), 0)  # still playing when the interpreter exits
    """, env=null_sink, timeout=180)
    assert rc == 0, err
    lines = dict(line.split(" ", 1) for line in out.splitlines())
    assert lines["async"] == "0 True"  # v = 0 returns while the sound plays
    assert "s16le 1ch 8000Hz" in lines["inputs"]  # the 16-bit stream reached the sound server
    r, dt = lines["blocking"].split()
    # v = 1 blocks until the one second has played (the bound only catches a hang).
    assert r == "0" and 0.95 <= float(dt) < 60
    assert lines["silence"] == "0"


def test_the_callback_thread_keeps_one_thread_state_while_its_stream_plays(null_sink, snippet):
    # A thread state made anew for each callback is made under the interpreter's head lock without
    # the GIL: a fork at that moment hangs the child.  A thread-local value set in the first callback
    # is still there in the later ones; closing the stream lets the state (and the value) go.
    rc, out, err = snippet("""
        import threading, time, weakref
        import numpy as np, vexa.vexaDSP as dsp
        from tests.helpers import DEADLINE
        sd, local, seen, freed = dsp.sd, threading.local(), [], threading.Event()
        class Mark: pass
        feed = sd._feed
        def counting(*a):
            if hasattr(local, "mark"):
                seen.append("kept")
            else:
                local.mark = Mark()
                weakref.finalize(local.mark, freed.set)
                seen.append("new")
            return feed(*a)
        sd._feed = counting  # looked up when the stream is opened
        dsp.playSound(1, 8000, np.sin(np.arange(8000 * 5)), 0)
        end = time.monotonic() + DEADLINE
        while len(seen) < 6 and time.monotonic() < end:
            time.sleep(0.01)
        sd.stop()
        print(seen[:6], freed.is_set())
    """, env=null_sink)
    assert rc == 0, err
    assert out.split() == ["['new',", "'kept',", "'kept',", "'kept',", "'kept',", "'kept']", "True"], out


# A child forked at a bad moment plays (or raises) at once instead of hanging;
# the parent's sound goes on.  The parent waits DEADLINE seconds for the child.
FORKED = """
import gc, os, threading, time, weakref
import numpy as np, vexa.vexaDSP as dsp
from tests.helpers import DEADLINE
sd = dsp.sd
x = 0.5 * np.sin(2 * np.pi * 440 * np.arange(8000 * 5) / 8000)
held, done = threading.Event(), threading.Event()
def hold():
    with sd._lock:
        held.set()
        done.wait()
%s
pid = os.fork()
if pid == 0:
    gc.collect()  # what the parent left here is collected, never closed
    try:
        dsp.playSound(1, 8000, x[:800], 1)
        print("child played", flush=True)
    except sd.PortAudioError:
        print("child raised", flush=True)
    os._exit(0)
done.set()
end = time.monotonic() + DEADLINE
while not os.waitpid(pid, os.WNOHANG)[0]:
    if time.monotonic() > end:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        print("child hung")
        break
    time.sleep(0.05)
print("parent", sd._stream is not None and sd._stream.is_active())
"""

NO_SERVER = {"PULSE_SERVER": "unix:/nonexistent/native", "PULSE_RUNTIME_PATH": "/nonexistent"}


def test_child_forked_while_another_thread_holds_the_sound_lock(snippet):
    rc, out, err = snippet(FORKED % "threading.Thread(target=hold).start(); held.wait()", env=NO_SERVER)
    assert rc == 0, err
    assert "child hung" not in out and ("child raised" in out or "child played" in out), out


def test_child_forked_while_the_parent_plays(null_sink, snippet):
    # a finaliser on the parent's stream tells whether a child let it be closed
    play = "dsp.playSound(1, 8000, x, 0); weakref.finalize(sd._stream, print, 'stream closed', flush=True).atexit = False"
    rc, out, err = snippet(FORKED % play, env=null_sink)
    assert rc == 0, err
    assert "child hung" not in out and ("child raised" in out or "child played" in out), out
    assert "stream closed" not in out, out
    assert "parent True" in out  # the child left the parent's stream alone
