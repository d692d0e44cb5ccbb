"""load_audio and Qvffmpeg.getWavData: the real ffmpeg on lavfi files, the
fake one for the argument list."""
import numpy as np
import pytest

import vexa.qvffmpeg as qf

from tests.helpers import lavfi


@pytest.fixture(scope="module")
def wav(tmp_path_factory):
    # Full-scale 22.05 kHz mono: 0.5 s = 11025 frames, resampled to 44100 on output.
    return lavfi(tmp_path_factory.mktemp("wav") / "a.wav",
                 "aevalsrc=sin(440*2*PI*t):s=22050:d=0.5", "-c:a", "pcm_s16le")


def test_defaults_give_stereo_float32_in_unit_range(wav):
    sr, frames, channels, audio = qf.load_audio("ffmpeg", str(wav))
    assert (sr, channels) == (44100, 2)
    assert isinstance(frames, float) and frames == audio.shape[0]
    assert 22000 <= frames <= 22100
    assert audio.dtype == np.float32 and audio.shape == (int(frames), 2)
    assert audio.min() >= -1 and audio.max() < 1 and audio.max() > 0.5  # mono spread over two channels
    assert np.array_equal(audio[:, 0], audio[:, 1])


def test_mono_other_types_and_rates(wav):
    sr, frames, channels, audio = qf.load_audio("ffmpeg", str(wav), sr=8000, mono=True)
    assert (sr, channels, audio.ndim) == (8000, 1, 1) and frames == len(audio)
    ref = qf.load_audio("ffmpeg", str(wav), mono=True)[3]
    assert ref.min() >= -1 and 0.99 < ref.max() < 1
    # int32 samples scale by 2^31, floats pass unscaled, unsigned ones are centred.
    for in_type in (np.int32, np.float32, np.float64, np.uint32):
        got = qf.load_audio("ffmpeg", str(wav), mono=True, in_type=in_type, out_type=np.float64)[3]
        assert got.dtype == np.float64 and np.abs(got - ref).max() < 1e-3, in_type
    # numpy's conversion for other output types: true division as before.
    as_int = qf.load_audio("ffmpeg", str(wav), mono=True, out_type=np.int32)[3]
    assert as_int.dtype == np.float64 and np.abs(as_int - ref).max() < 1e-6
    # normalize has no effect.
    assert np.array_equal(qf.load_audio("ffmpeg", str(wav), mono=True, normalize=False)[3], ref)


def test_failures(tmp_path):
    with pytest.raises(OSError, match="exit status"):
        qf.load_audio("ffmpeg", str(tmp_path / "missing.wav"))
    with pytest.raises(KeyError):
        qf.load_audio("ffmpeg", "x.wav", in_type="int16")
    with pytest.raises(FileNotFoundError):
        qf.load_audio(str(tmp_path / "no-ffmpeg"), "x.wav")


def test_argument_list_and_empty_result(fake):
    # The fake writes no sample and ends with status 0: an empty array, no error.
    sr, frames, channels, audio = qf.load_audio(str(fake.folder / "ffmpeg"), "-a b.wav", mono=True)
    assert (sr, frames, channels, audio.shape) == (44100, 0.0, 1, (0,))
    assert fake.calls()[-1][1] == ["-i", "./-a b.wav", "-f", "s16le", "-acodec", "pcm_s16le", "-ar", "44100",
                                   "-ac", "1", "-"]
    r = qf.Qvffmpeg("ffmpeg511").getWavData("in.mp4")
    assert r[:3] == (44100, 0.0, 2) and r[3].shape == (0, 2)
    assert fake.calls()[-1][1][:3] == ["-i", "in.mp4", "-f"]


def test_getWavData_decodes_through_the_folder_program(wav, tmp_path, monkeypatch):
    # No ffmpeg511 folder: the program on PATH.
    monkeypatch.chdir(tmp_path)
    r = qf.Qvffmpeg("ffmpeg511").getWavData(str(wav))
    assert r[:3] == qf.load_audio("ffmpeg", str(wav))[:3]


def test_module_namespace_and_shell_thread(tmp_path):
    import inspect
    import subprocess
    import threading

    names = [n for n in vars(qf) if not n.startswith("__")]
    assert names[:2] == ["os", "Popen"] and "PIPE" in names
    assert names[-9:] == ["subprocess", "Path", "threading", "np", "shlex", "runCMD", "load_audio", "Qvffmpeg",
                          "QvffmpegFilter"]
    assert qf.runCMD.__bases__ == (threading.Thread,) and qf.Qvffmpeg.__bases__ == (object,)
    sig = inspect.signature(qf.load_audio).parameters
    assert sig["in_type"].default is np.int16 and sig["out_type"].default is np.float32
    # runCMD runs its line through the shell, on its own (not daemon) thread.
    t = qf.runCMD(cmd="echo $((6*7)) > '%s'" % (tmp_path / "out"))
    t.start()
    assert not t.daemon
    t.join(10)
    assert (tmp_path / "out").read_text() == "42\n"
    assert subprocess.call is qf.call


@pytest.mark.parametrize("mono, shape", [(True, (0,)), (False, (0, 2))])
def test_a_readable_file_without_sound_gives_no_samples(tmp_path, mono, shape):
    video = lavfi(tmp_path / "silent.mp4", "testsrc=size=64x48:rate=10:d=1")
    sr, frames, channels, audio = qf.load_audio("ffmpeg", str(video), sr=8000, mono=mono)
    assert (sr, frames, channels, audio.shape, audio.dtype) == (8000, 0.0, 1 if mono else 2, shape, np.float32)
    (tmp_path / "broken.mp4").write_bytes(video.read_bytes()[:200])  # cut: ffmpeg cannot read it
    with pytest.raises(OSError, match="exit status"):
        qf.load_audio("ffmpeg", str(tmp_path / "broken.mp4"))
