"""Folder listings, Base64/Base85 texts, WAV reading, search path, sample scripts."""
import os
import sys

import numpy as np
import pytest
from scipy.io import wavfile

import vexa.vexaDSP as dsp


def test_folder_listings(tmp_path):
    for name in ("a.py", "b.pyc", "c.PY", "d.pyw", "e.txt"):
        (tmp_path / name).write_text("")
    (tmp_path / "pkg.py").mkdir()
    order = os.listdir(tmp_path)
    assert dsp.getPYFileList(tmp_path) == [n for n in order if n in ("a.py", "b.pyc", "pkg.py")]
    assert dsp.getPYFileListX(path=str(tmp_path)) == order
    empty = tmp_path / "empty"
    empty.mkdir()
    assert dsp.getPYFileList(empty) == [] and dsp.getPYFileListX(empty) == []
    with pytest.raises(FileNotFoundError):
        dsp.getPYFileList(tmp_path / "missing")


@pytest.mark.parametrize("s", ["", "abc", "héllo wörld 中文 ✓", "line\nbreak"])
def test_text_round_trips(s):
    b64 = dsp.txtTob64(s)
    assert isinstance(b64, bytes)
    assert dsp.b64Totxt(b64) == s and dsp.b64Totxt(b64.decode()) == s
    b85 = dsp.txtTob85(txt=s)
    assert isinstance(b85, bytes)
    assert dsp.b85Totxt(b85) == s
    if not s:
        assert b64 == b"" and b85 == b""


def test_text_errors():
    with pytest.raises(AttributeError):
        dsp.txtTob64(b"bytes")
    with pytest.raises(UnicodeDecodeError):
        dsp.b64Totxt("//79")


@pytest.mark.parametrize("channels, ch", [(1, 1), (2, 2), (4, 2)])
def test_read_wav(tmp_path, channels, ch):
    data = (np.arange(300 * channels, dtype=np.int16) % 1000).reshape(300, channels)
    if channels == 1:
        data = data[:, 0]
    name = str(tmp_path / "t.wav")
    wavfile.write(name, 8000, data)
    Fs, N, CH, d = dsp.readWavFile(name)
    assert (Fs, N, CH) == (8000, 300, ch)
    assert d.dtype == np.int16 and d.shape == data.shape and np.array_equal(d, data)


def test_read_wav_refuses_a_file_descriptor(snippet):
    # An int path would be opened as a descriptor and close standard output.
    rc, out, err = snippet("""
        import numpy as np, vexa.vexaDSP as dsp
        for name in (1, True, np.int64(1)):
            try:
                dsp.readWavFile(name)
            except TypeError as e:
                print(type(name).__name__, "refused", flush=True)
        print("stdout open")
    """)
    assert rc == 0, err
    assert out.splitlines() == ["int refused", "bool refused", "int64 refused", "stdout open"]


def test_set_python_path_appends_five_joined_folders():
    before = list(sys.path)
    try:
        dsp.setPythonPath("/opt/w")
        dsp.setPythonPath("/opt/w")
        base = os.path.join("/opt/w", "PythonR208")
        five = ["/opt/w", base, os.path.join(base, "Lib"), os.path.join(base, "DLLs"),
                os.path.join(base, "Lib", "site-packages")]
        assert sys.path == before + five + five
        with pytest.raises(TypeError):
            dsp.setPythonPath(5)
        assert sys.path == before + five + five
    finally:
        sys.path[:] = before


def test_sample_scripts():
    one = ("#SineWave: x=Asin(2*pi*F*t+Q)\n\ndt=1.0/Fs\nt=np.arange(N)*dt\n"
           "x=A*np.sin(2*np.pi*F*t+np.pi*Q/180)\n\n")
    assert dsp.tyicalScript(1) == one and dsp.tyicalScript(1.0) == one
    assert dsp.tyicalScript(2) == ("#Amplitude Spectrum\nfrom scipy.fftpack import fft,ifft\n\n"
                                   "y=np.abs(fft(x))\nAmp=2*y[:int(N/2)]/N\nf=np.arange(int(N/2))*Fs/N\n\n")
    assert dsp.tyicalScript(5) == "#Numpy Array to sound\nimport vexa.vexaSimpleAudio as sa\n\nsa.play(ch,fs,x,0)\n\n"
    assert dsp.tyicalScript(k=6) == ("#WAV file t0 Numpy Array\nimport vexa.vexaDSP as dsp\n\nname='Dream2.wav'\n"
                                     "[Fs,N,CH,data]=dsp.readWavFile(name)\nplt.plot(data)\nplt.show()\n\n")
    for k in (3, 4, "1", None):
        assert dsp.tyicalScript(k) == "Unfinished..."
