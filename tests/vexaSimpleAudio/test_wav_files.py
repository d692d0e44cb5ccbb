"""WAV files as a lab has them: a file opened in text mode is refused by
both readers before anything is read, and big-endian (RIFX) integer files
are scaled as their little-endian twins."""
import importlib
import io
import struct

import numpy as np
import pytest
from scipy.io import wavfile

import vexa.vexaSimpleAudio as ply


def rifx(path, rate, data):
    """A big-endian WAV file of the integer samples data (frames x channels or 1-D)."""
    data = np.asarray(data)
    ch = 1 if data.ndim == 1 else data.shape[1]
    w = data.dtype.itemsize
    body = data.astype(data.dtype.newbyteorder(">")).tobytes()
    fmt = struct.pack(">HHIIHH", 1, ch, rate, rate * ch * w, ch * w, 8 * w)
    chunks = b"fmt " + struct.pack(">I", len(fmt)) + fmt + b"data" + struct.pack(">I", len(body)) + body
    path.write_bytes(b"RIFX" + struct.pack(">I", 4 + len(chunks)) + b"WAVE" + chunks)
    return str(path)


@pytest.mark.parametrize("data", [
    np.array([0, 16384, -32768, 1000, 32767], np.int16),
    np.array([0, 1 << 30, -(1 << 31), 1000, (1 << 31) - 1], np.int32),
    np.array([[0, -32768], [16384, 32767], [1000, -1]], np.int16),
], ids=["int16", "int32", "int16 stereo"])
def test_a_big_endian_file_is_scaled_as_its_little_endian_twin(tmp_path, data):
    big = rifx(tmp_path / "big.wav", 8000, data)
    assert wavfile.read(big)[1].dtype.byteorder == ">"  # the reader keeps the file's order
    little = tmp_path / "little.wav"
    wavfile.write(little, 8000, data)
    Fs, N, CH, x = ply.readWavFile(big)
    want = ply.readWavFile(str(little))
    assert (Fs, N, CH) == want[:3] and x.dtype == np.float64
    np.testing.assert_array_equal(x, want[3])
    assert abs(x).max() < 1.01


@pytest.mark.parametrize("module", ["vexa.vexaSimpleAudio", "vexa.vexaDSP"])
@pytest.mark.parametrize("opener", [
    lambda p: open(p, "r"),
    lambda p: open(p, "r", encoding="latin-1"),
    lambda p: io.StringIO("RIFF"),
], ids=["text", "latin-1 text", "StringIO"])
def test_a_file_opened_in_text_mode_is_refused_before_anything_is_read(tmp_path, module, opener):
    read = importlib.import_module(module).readWavFile
    p = tmp_path / "a.wav"
    wavfile.write(p, 8000, np.array([1, 2, 3], np.int16))
    with opener(p) as f:
        with pytest.raises(TypeError, match=r"^readWavFile: name must be a file name .* or an open binary file, not"):
            read(f)
        assert f.tell() == 0 and not f.closed  # nothing read, left open
    with open(p, "rb") as f:
        assert read(f)[1] == 3
