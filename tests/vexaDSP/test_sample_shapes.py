"""Samples as a lab has them (a WAV file's frames x channels, a single frame
of them, a column) are read along time by every function and block of the
module: each result equals the same call on the samples of the first column
(of a vector shape: on its samples); a shape nothing can read along time is
refused naming the call."""
import re

import numpy as np
import pytest

import vexa.vexaDSP as dsp

from .test_sample_kinds import BASE, BASE2, CALLS, N, assert_same

# a second channel unlike the first, so reading across channels shows
OTHER = np.random.default_rng(9).standard_normal(N) * 5
OTHER2 = np.random.default_rng(10).standard_normal(N) * 5

SHAPES = [
    ("(N,)", lambda v, w: v),
    ("(N, 1)", lambda v, w: v[:, None]),
    ("(N, 2)", lambda v, w: np.column_stack([v, w])),
    ("(N, 1, 1)", lambda v, w: v[:, None, None]),
    ("(1, 1, N)", lambda v, w: v[None, None, :]),
]

# the inverse steps take x and y as their two bands, each shaped whole
BANDS = {
    "ILTHaar": lambda x, y: dsp.ILTHaar(x, y),
    "ILT97": lambda x, y: dsp.ILT97(x, y),
    "ILT53": lambda x, y: dsp.ILT53(x, y),
    "ILWT": lambda x, y: dsp.ILWT(2, x, y),
}
# sinWave's array is an amplitude (numpy broadcasts it), not samples
SAMPLE_CALLS = [(n, BANDS.get(n, c)) for n, c in CALLS if n != "sinWave amplitudes"]
# what works per channel keeps frames x channels
EACH = {"Kurtosis", "playSound"}


def first(a):
    """The samples of a vector shape, else the first column."""
    if a.ndim == 1 or sum(d > 1 for d in a.shape) <= 1:
        return a.reshape(-1)
    return a[:, 0]


@pytest.mark.parametrize("shape, make", SHAPES, ids=[s[0] for s in SHAPES])
@pytest.mark.parametrize("name, call", SAMPLE_CALLS, ids=[c[0] for c in SAMPLE_CALLS])
def test_every_shape_is_read_along_time(name, call, shape, make):
    x, y = make(BASE * 1000, OTHER).astype(np.int16), make(BASE2, OTHER2)  # int16 x: as a WAV file gives it
    kept = x.copy()
    with np.errstate(divide="ignore", invalid="ignore"):
        got = call(x, y)
        if name == "Kurtosis" and shape == "(N, 2)":  # one value per channel
            want = [call(x[:, 0], None), call(x[:, 1], None)]
        elif name == "playSound" and shape == "(N, 2)":  # played in stereo, scaled by one peak
            want = [((x * 32767.0 / np.max(np.abs(x.astype(float)))).astype(np.int16), 8000)]
        else:
            want = call(first(x), first(y))
    assert_same(got, want)
    assert np.array_equal(x, kept)  # the caller's samples are left as they were


def write_wav(name, frames, rate=8000):
    """A 16-bit WAV file of frames x channels."""
    import wave

    with wave.open(str(name), "wb") as w:
        w.setnchannels(frames.shape[1])
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames.astype("<i2").tobytes())


def read_dsp(name):
    return dsp.readWavFile(name)[3]


def read_simple_audio(name):
    import vexa.vexaSimpleAudio as sa

    return sa.readWavFile(name)[3]


def read_loader(name):
    from vexa import _librosa

    y, _ = _librosa.load(name, mono=False)
    assert y.shape[0] == 2  # channels x frames: its first channel is y[0]
    return y[0]


def read_ffmpeg(name):
    import vexa.qvffmpeg as qvff

    return qvff.load_audio("ffmpeg", name, sr=8000, mono=False)[3]


READERS = [read_dsp, read_simple_audio, read_loader, read_ffmpeg]


@pytest.mark.parametrize("frames", [1, 3])
@pytest.mark.parametrize("reader", READERS, ids=lambda r: r.__name__)
def test_a_multi_channel_file_is_read_by_its_first_channel_one_frame_too(tmp_path, capfd, reader, frames):
    name = str(tmp_path / "lab.wav")
    pcm = np.array([[1000, -3000], [2000, 5000], [-4000, 6000]])[:frames]
    write_wav(name, pcm)
    data = reader(name)
    left = data[:, 0] if data.ndim == 2 else data
    scale = 1 if left.dtype.kind == "i" else 32768  # the samples as stored, or scaled into -1 ... 1
    assert np.allclose(left * scale, pcm[:, 0], atol=0.5)  # the first channel
    assert np.array_equal(dsp.DFT(frames, data)[0], dsp.DFT(frames, left)[0])
    assert dsp.getWavPar(8000, frames, data) == dsp.getWavPar(8000, frames, left)
    sp = dsp.QvSpectrum(N=frames)
    sp.setValue2DX(1 / 8000, data)
    assert np.array_equal(sp.data, left)
    capfd.readouterr()  # ffmpeg's report


def test_the_first_column_is_the_wav_files_first_channel(tmp_path):
    from scipy.io import wavfile

    fs = 8000
    t = np.arange(8000) / fs
    left = (12000 * np.sin(2 * np.pi * 500 * t)).astype(np.int16)
    right = (12000 * np.sin(2 * np.pi * 2500 * t)).astype(np.int16)
    wavfile.write(tmp_path / "lab.wav", fs, np.column_stack([left, right]))
    Fs, n, ch, d = dsp.readWavFile(str(tmp_path / "lab.wav"))
    assert d.shape == (8000, 2) and ch == 2
    for kind in (0, 1, 2):
        got = []
        f = dsp.QvFilter(kind, Fs, 300, 1000)
        f.addCallBack2DX(lambda dt, x: got.append(x))
        f.setValue2DX(1 / Fs, d)
        # the 500 Hz channel passes the 300..1000 Hz band: its RMS stays
        assert got[0].shape == (8000,) and np.sqrt(np.mean(got[0][1000:] ** 2)) > 0.6 * 12000 / np.sqrt(2)


# the shape of frames with two axes of channels
CUBE = (N // 4, 2, 2)
# channels x frames, as vexa._librosa.load(mono=False) gives a stereo file
CHANNELS_FIRST = (2, N)
REFUSED_SHAPES = [
    (CUBE, r"must be samples: .* not an array of shape \(\d+, 2, 2\)$"),
    (CHANNELS_FIRST, r"must be frames x channels \(N, C\) .* not an array of shape \(2, %d\) .*: pass one channel, "
                     r"\w+\[0\] of channels x frames .*\w+\.T for all of them$" % N),
]


def shaped(v, shape):
    return v.reshape(shape) if shape == CUBE else np.vstack([v, OTHER])


@pytest.mark.parametrize("shape, text", REFUSED_SHAPES, ids=["(N/4, 2, 2)", "(2, N)"])
@pytest.mark.parametrize("name, call", SAMPLE_CALLS, ids=[c[0] for c in SAMPLE_CALLS])
def test_a_shape_not_read_along_time_is_refused_naming_the_call(name, call, shape, text):
    x = shaped(BASE, shape)
    kept = x.copy()
    where = name.split()[0].split("/")[0]
    with pytest.raises(ValueError) as info:
        call(x, BASE2)
    assert re.match(r"^%s: \w+ %s" % (re.escape(where), text), str(info.value)), str(info.value)
    assert np.array_equal(x, kept)


@pytest.mark.parametrize("shape", [CUBE, CHANNELS_FIRST], ids=["(N/4, 2, 2)", "(2, N)"])
def test_a_block_refusing_a_shape_keeps_its_last_input(shape):
    sp = dsp.QvSpectrum()
    got = []
    sp.addCallBack2DAmp(lambda f, a: got.append(a))
    sp.setValue2DX(0.001, BASE)
    with pytest.raises(ValueError):
        sp.setValue2DX(0.01, shaped(BASE, shape))
    assert sp.data is BASE and sp.Fs == 1000 and len(got) == 1
    pdf = dsp.QvPdfCdf(9)
    pdf.setValue2DX(1, BASE)
    with pytest.raises(ValueError):
        pdf.setValue2DX(1, shaped(BASE, shape))
    assert pdf.data is BASE and pdf.N == N
    wp = dsp.QvWavePar()
    wp.setValue2DX(0.001, BASE)
    before, data = list(wp.getArrayWavePar()), wp.data
    with pytest.raises(ValueError):
        wp.setValue2DX(0.001, shaped(BASE, shape))
    assert wp.getArrayWavePar() == before and wp.data is data


def test_the_packages_own_channels_first_stereo_is_never_read_across_channels(tmp_path):
    from scipy.io import wavfile

    from vexa import _librosa

    fs = 44100
    t = np.arange(4096) / fs
    left, right = np.sin(2 * np.pi * 1000 * t), 0.5 * np.sin(2 * np.pi * 3000 * t)
    wavfile.write(tmp_path / "lab.wav", fs, (np.column_stack([left, right]) * 20000).astype(np.int16))
    y, sr = _librosa.load(str(tmp_path / "lab.wav"), sr=None, mono=False)
    assert y.shape == (2, 4096) and sr == fs
    for call in (lambda x: dsp.AmpSpetrum(4096, fs, x), lambda x: dsp.Kurtosis(x),
                 lambda x: dsp.getWavPar(fs, 4096, x)):
        with pytest.raises(ValueError, match=r"^\w+: \w+ must be frames x channels .*\(2, 4096\)"):
            call(y)
    f, a = dsp.AmpSpetrum(4096, fs, y[0])  # what the message says to pass
    assert abs(f[np.argmax(a)] - 1000) < fs / 4096
    assert np.allclose(dsp.AmpSpetrum(4096, fs, y.T)[1], a)  # frames x channels: the first channel
    assert len(dsp.Kurtosis(y.T)) == 2


@pytest.mark.parametrize("n, N", [(8, 12), (9, 11), (0, 5)])
def test_get_wav_par_names_a_block_longer_than_its_samples(n, N):
    x = np.ones(n)
    with pytest.raises(IndexError, match=r"^getWavPar: data must hold at least N - 1 \(%d\) samples, not %d$" % (N - 1, n)):
        dsp.getWavPar(8000, N, x)
    # one sample short still measures, dividing by N as the block length
    T, F, PP, R, std, M, kk = dsp.getWavPar(4, 12, np.array([-1.0, 1, 1, -1] * 3)[:11])
    assert R == pytest.approx(np.sqrt(11 / 12))


@pytest.mark.parametrize("shape", [(1, 1, 500), (500, 1)])
def test_a_histogram_counts_all_its_samples(shape):
    x = np.random.default_rng(3).standard_normal(500)
    b = dsp.QvPdfCdf(21)
    b.setValue2DX(1, x.reshape(shape))
    abin, pdf, cdf = b.getPdfCdf()
    counts, edges = np.histogram(x, bins=np.linspace(x.min(), x.max(), 21))
    np.testing.assert_allclose(pdf, counts / 500)
    assert b.N == 500 and cdf[-1] == pytest.approx(1.0)
