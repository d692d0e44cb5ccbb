"""Import of the signal module: banner, aliases, the names built here in order, bases."""
import subprocess
import sys
import threading

import numpy as np
import pytest

import vexa.vexaDSP as dsp


def test_banner_aliases_and_bases():
    assert dsp.__doc__.startswith("\n# Moltara")
    import matplotlib.pyplot as plt
    import scipy.linalg
    import scipy.signal

    assert dsp.np is np and dsp.signal is scipy.signal and dsp.la is scipy.linalg and dsp.plt is plt
    assert dsp.Popen is subprocess.Popen and dsp.time is __import__("time")
    assert not hasattr(dsp, "__all__")
    assert issubclass(dsp.timeIntervalThread, threading.Thread)
    assert issubclass(dsp.runCMD, threading.Thread)
    for cls in (dsp.VEXATimer, dsp.QvGenerator, dsp.QvSpectrum, dsp.QvWavePar):
        assert cls.__bases__ == (object,) and type(cls) is type
    # sd: sounddevice when importable, else the package's stand-in with play and wait.
    assert callable(dsp.sd.play) and callable(dsp.sd.wait)


def test_creation_order_of_own_names():
    names = list(vars(dsp))
    order = ["time", "sd", "plt", "cm", "runCMD", "integral", "differential", "getWavPar", "ADSREnvelop",
             "chirpGenerator", "noiseGenerator", "sawtoothGenerator", "squareGenerator", "sinGenerator",
             "playSound", "timeIntervalThread", "VEXATimer", "QvGenerator", "Kurtosis", "lorenzAttractor",
             "getPythonPath", "getIDLEPath", "isNumber", "sinWave", "signalGenerator", "AmpSpetrum",
             "AmpSpetrumX", "findPeriod", "QvSpectrum", "QvWavePar"]
    pos = [names.index(n) for n in order]
    assert pos == sorted(pos)


def test_second_import_returns_same_module():
    import importlib

    assert importlib.import_module("vexa.vexaDSP") is dsp


@pytest.mark.parametrize("call", [
    lambda: dsp.AmpSpetrum(8, 8000),
    lambda: dsp.findPeriod(1, 2, [0, 1], 4),
    lambda: dsp.getWavPar(Fs=4, N=12, x=None),
    lambda: dsp.lorenzAttractor(1),
    lambda: dsp.QvWavePar(M=3),
])
def test_argument_errors(call):
    with pytest.raises(TypeError):
        call()


def test_keyword_arguments():
    f, a = dsp.AmpSpetrum(x=np.ones(8), Fs=8000, N=8)
    assert f.tolist() == [0, 1000, 2000, 3000]


def test_interpreter_command_lines():
    assert dsp.getPythonPath() == '"' + sys.executable + '"'
    assert dsp.getIDLEPath() == '"' + sys.executable + '" -m idlelib'


def test_run_cmd_runs_shell_line_on_its_own_thread(tmp_path):
    out = tmp_path / "out.txt"
    r = dsp.runCMD("sleep 0.3; echo done > '%s'" % out)
    assert r.cmd.startswith("sleep") and not r.daemon
    r.start()
    assert r.is_alive() and not out.exists()  # start returns at once
    r.join(5)
    assert out.read_text() == "done\n"
    with pytest.raises(RuntimeError):
        r.start()  # one start per object
    # run() directly blocks on the caller's thread; a failing command leaves no trace.
    assert dsp.runCMD("exit 3").run() is None


def test_rebinding_module_alias_changes_behaviour(monkeypatch):
    calls = []

    class FakeNp:
        def __getattr__(self, name):
            calls.append(name)
            return getattr(np, name)

    monkeypatch.setattr(dsp, "np", FakeNp())
    dsp.AmpSpetrum(8, 8, np.ones(8))
    assert "fft" in calls and "abs" in calls


def test_sd_is_sounddevice_when_importable_else_stand_in(snippet):
    rc, out, err = snippet("""
        import sys, types
        fake = types.ModuleType("sounddevice")
        sys.modules["sounddevice"] = fake
        import vexa.vexaDSP as dsp
        print(dsp.sd is fake)
    """)
    assert rc == 0 and out.split() == ["True"], err
    rc, out, err = snippet("""
        import sys
        sys.modules["sounddevice"] = None      # not importable
        import vexa.vexaDSP as dsp
        print(dsp.sd.__name__, sorted(n for n in vars(dsp.sd) if not n.startswith("_")))
    """)
    assert rc == 0, err
    assert out.splitlines()[0] == "vexa._sounddevice ['PortAudioError', 'np', 'play', 'pyaudio', 'stop', 'wait']"
