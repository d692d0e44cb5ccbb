"""Module initialisation, readWavFile, play and the librosa stand-in."""
import os
import sys

import numpy as np
import pytest
from scipy.io import wavfile

import vexa.qvffmpeg as qf
import vexa.vexaSimpleAudio as ply

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def test_imports_bound_in_order_then_the_definitions():
    import threading
    import tkinter
    import tkinter.messagebox
    import tkinter.ttk
    from tkinter import filedialog
    import subprocess

    expected = [("os", os), ("subprocess", subprocess), ("tk", tkinter), ("ttk", tkinter.ttk),
                ("CENTER", tkinter.CENTER), ("msgbox", tkinter.messagebox), ("filedialog", filedialog),
                ("np", np), ("wavfile", wavfile), ("sd", None), ("threading", threading), ("librosa", None),
                ("runCMD", qf.runCMD), ("Qvffmpeg", qf.Qvffmpeg),
                ("readWavFile", None), ("play", None), ("QvPlay", None), ("QvPlayX", None)]
    # (a global bound on first use joins the module's globals then: its value is checked below)
    names, lazy = list(vars(ply)), vars(ply).get("__vexa_lazy__", {})
    at = [names.index(n) for n, _ in expected if n not in lazy]
    assert at == sorted(at) and "wavfile" in lazy
    for n, obj in expected:
        if obj is not None:
            assert getattr(ply, n) is obj, n
    # Neither sounddevice nor librosa is installed here: the package's stand-ins.
    assert ply.sd.__name__ in ("sounddevice", "vexa._sounddevice")
    assert ply.librosa.__name__ in ("librosa", "vexa._librosa")
    assert ply.QvPlay.__bases__ == (object,) and ply.QvPlayX.__bases__ == (object,)


@pytest.mark.parametrize("setup, expect", [
    ("sys.path.insert(0, %r); import vexaSimpleAudio" % os.path.join(ROOT, "vexa"), "ImportError"),
    ("import types; m = types.ModuleType('vexa.qvffmpeg'); m.runCMD = m.load_audio = 1; sys.modules['vexa.qvffmpeg'] = m;"
     " import vexa.vexaSimpleAudio", "cannot import name 'Qvffmpeg'"),
])
def test_import_fails_outside_the_package_or_without_both_names(snippet, setup, expect):
    rc, out, err = snippet("import sys\ntry:\n    %s\nexcept ImportError as e:\n    print('ImportError', e)\n" % setup)
    assert rc == 0, err
    assert out.startswith("ImportError") and expect in out, out


def write(tmp_path, name, data, rate=8000):
    p = tmp_path / name
    wavfile.write(p, rate, data)
    return str(p)


@pytest.mark.parametrize("data, want", [
    (np.array([-32768, 32767, 0, 16384], np.int16), np.array([-1.0, 32767 / 32768, 0.0, 0.5])),
    (np.array([2147483647, -2147483648, 0], np.int32), np.array([1.0, -2147483648 / 2147483647, 0.0])),
    (np.array([0, 128, 255], np.uint8), np.array([0, 128, 255], np.uint8)),
    (np.array([0.25, -1.5, 3.0], np.float32), np.array([0.25, -1.5, 3.0], np.float32)),
])
def test_read_wav_scales_16_and_32_bit_integers_only(tmp_path, data, want):
    Fs, N, CH, x = ply.readWavFile(write(tmp_path, "a.wav", data, 22050))
    assert (Fs, N, CH) == (22050, len(data), 1)
    assert x.dtype == want.dtype and np.array_equal(x, want)


@pytest.mark.parametrize("channels, CH", [(2, 2), (4, 2)])
def test_read_wav_multichannel_keeps_frames_by_channels(tmp_path, channels, CH):
    data = (np.arange(1000 * channels).reshape(1000, channels) % 3000).astype(np.int16)
    Fs, N, ch, x = ply.readWavFile(write(tmp_path, "m.wav", data))
    assert (Fs, N, ch, x.shape) == (8000, 1000, CH, (1000, channels))
    assert np.array_equal(x, data / 32768)


def test_read_wav_errors_reach_the_caller(tmp_path):
    with pytest.raises(FileNotFoundError):
        ply.readWavFile(str(tmp_path / "missing.wav"))
    (tmp_path / "t.wav").write_text("not a wave file")
    with pytest.raises(ValueError):
        ply.readWavFile(str(tmp_path / "t.wav"))


@pytest.mark.parametrize("module", ["vexa.vexaSimpleAudio", "vexa.vexaDSP"])
def test_read_wav_refuses_what_is_no_path_and_closes_no_file_of_the_script(tmp_path, module):
    import importlib

    read = importlib.import_module(module).readWavFile
    name = write(tmp_path, "a.wav", np.array([1, 2, 3], np.int16))
    with open(tmp_path / "log.txt", "w") as log:
        log.write("kept")  # buffered: lost if its descriptor were closed
        for bad in (log.fileno(), np.int64(log.fileno()), True, 2.0, None, ["a.wav"]):
            with pytest.raises(TypeError, match=r"^readWavFile: name must be a file name"):
                read(bad)
        os.fstat(log.fileno())  # the script's file is still open
    assert (tmp_path / "log.txt").read_text() == "kept"
    with open(name, "rb") as f:  # an open file is read and left open
        assert read(f)[1] == 3 and not f.closed
    assert read(name)[1] == read(os.fsencode(name))[1] == read(__import__("pathlib").Path(name))[1] == 3


def sine(n=4410, peak=0.7):
    return peak * np.sin(2 * np.pi * 441 * np.arange(n) / 44100)  # reaches +-peak


def test_play_normalises_to_full_scale_whatever_the_factor(fake_sd):
    x = sine()
    r1 = ply.play(1, 44100, x, 0)
    r2 = ply.play(1, 44100, 3 * x, 0)
    r3 = ply.play(1, 44100, (x / 7).astype(np.float32), 0)
    assert r1 is r2 is r3 is fake_sd
    (_, a, fs), (_, b, _), (_, c, _) = fake_sd.calls
    assert fs == 44100 and a.dtype == np.int16 and a.shape == x.shape
    assert a.max() == 32767 and a.min() == -32767
    assert np.array_equal(a, b) and np.array_equal(a, c)
    # x * 32767 / peak truncated toward zero; a quotient that misses a whole
    # number only by rounding noise (the peaks) is that number
    q = (x * 32767) / np.max(np.abs(x))
    noise = np.abs(q - np.round(q)) <= 1e-9
    assert noise.sum() > 40 and np.array_equal(a[noise], np.round(q[noise]))
    assert np.array_equal(a[~noise], q.astype(np.int16)[~noise])


def test_play_stereo_scales_by_one_peak_and_waits_only_for_v_1(fake_sd):
    x = np.stack([np.linspace(-2, 1, 50), 0.5 * np.ones(50)], axis=1)
    ply.play(2, 8000, x, 1)
    ply.play(2, 8000, x, 0)
    ply.play(2, 8000, x, 1.0)
    assert fake_sd.names() == ["play", "wait", "play", "play", "wait"]
    data = fake_sd.calls[0][1]
    assert data.shape == (50, 2) and data[0, 0] == -32767 and data[0, 1] == int(0.5 * 32767 / 2)


def test_play_of_silence_sends_zeros(fake_sd):
    with np.errstate(all="raise"):
        ply.play(1, 8000, np.zeros((20, 2)), 0)
    data = fake_sd.calls[0][1]
    assert data.dtype == np.int16 and data.shape == (20, 2) and not data.any()


def pcm_rule(x):
    """The conversion in numpy: x * 32767 / peak in double precision (NaN
    skipped by the peak), a quotient within 1e-9 of a whole number taken as
    that number, else truncated; NaN gives 0."""
    x = np.asarray(x, np.float64)
    peak = np.nanmax(np.abs(x))
    with np.errstate(invalid="ignore"):
        q = np.clip(x * 32767 / peak, -32768, 32767)
        r = np.round(q)
        out = np.where(np.abs(q - r) <= 1e-9, r, np.trunc(q))
    return np.where(np.isnan(out), 0, out).astype(np.int16)


@pytest.mark.parametrize("dtype", [np.float32, np.float64])
def test_play_conversion_on_awkward_data(fake_sd, dtype):
    rng = np.random.default_rng(3)
    for n in (3, 4, 7, 4099, 20001):  # vector lanes and their tails
        x = rng.standard_normal(n).astype(dtype)
        x[n // 2] = np.nan
        x[-1] = np.float64(x[0]) * 7  # the peak, at the end of a tail
        ply.play(1, 8000, x, 0)
        assert np.array_equal(fake_sd.calls[-1][1], pcm_rule(x)), n
    y = np.array([1.0, -np.inf, 0.5, np.inf, 2.0])  # an infinite peak: only silence is left
    ply.play(1, 8000, y, 0)
    assert np.array_equal(fake_sd.calls[-1][1], pcm_rule(y))
    ply.play(1, 8000, x[::3], 0)  # strided views are read as float64
    assert np.array_equal(fake_sd.calls[-1][1], pcm_rule(x[::3]))


@pytest.mark.parametrize("fs, x, error", [(8000, np.zeros(0), ValueError), (8000, [0.1, 0.2], TypeError),
                                          (0, np.ones(8), ZeroDivisionError), (-8000, np.ones(8), ValueError)])
def test_play_refuses_empty_arrays_lists_and_rates_that_make_no_sound(fake_sd, fs, x, error):
    with pytest.raises(error):
        ply.play(1, fs, x, 0)
    assert fake_sd.calls == []


def test_librosa_stand_in_loads_at_the_files_own_rate(tmp_path, media):
    import vexa._librosa as lr

    stereo = np.stack([np.full(300, 8000), np.full(300, -16000)], axis=1).astype(np.int16)
    path = write(tmp_path, "s.wav", stereo, 11025)
    y, sr = lr.load(path)
    assert sr == 11025 and y.dtype == np.float32 and y.shape == (300,)
    assert np.allclose(y, (8000 - 16000) / 2 / 32768)
    y2, _ = lr.load(path, mono=False)
    assert y2.shape == (2, 300) and np.allclose(y2[1], -16000 / 32768)
    y3, sr3 = lr.load(path, sr=22050)
    assert sr3 == 22050 and y3.dtype == np.float32 and len(y3) == 600
    # soundfile cannot read the MP4 container: ffmpeg decodes it, at its own rate
    y4, sr4 = lr.load(str(media["mp4"]))
    assert sr4 == 44100 and y4.dtype == np.float32 and y4.ndim == 1 and abs(len(y4) - 88200) < 2048
    with pytest.raises(FileNotFoundError):
        lr.load(str(tmp_path / "missing.wav"))


def test_librosa_stand_in_reads_a_name_starting_with_a_dash(tmp_path, media, monkeypatch):
    import shutil

    import vexa._librosa as lr

    shutil.copy(media["mp4"], tmp_path / "-clip.mp4")
    monkeypatch.chdir(tmp_path)
    y, sr = lr.load("-clip.mp4")
    assert sr == 44100 and abs(len(y) - 88200) < 2048
