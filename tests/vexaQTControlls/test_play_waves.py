"""The Qt player's waves from probed buffers that carry start times: the probe
drops buffers while the GUI thread is busy, and a wave must hold only
buffers that follow one another.  Buffers cut from one continuous sine go
through the probe's signal; each wave is compared with the sine."""
import numpy as np
import pytest

RATE, FRAMES = 44100, 2048  # a buffer lasts 46439.9 us: start times are rounded
SINE = (np.sin(2 * np.pi * 440 * np.arange(20 * FRAMES) / RATE) * 0.25 * 32768).astype("<i2")


def buffer(i, timed=True):
    """Buffer i of the sine, starting at its time in whole microseconds (or with no time)."""
    from PyQt5.QtCore import QByteArray
    from PyQt5.QtMultimedia import QAudioBuffer, QAudioFormat

    f = QAudioFormat()
    f.setSampleRate(RATE)
    f.setChannelCount(1)
    f.setSampleSize(16)
    f.setCodec("audio/pcm")
    f.setSampleType(QAudioFormat.SignedInt)
    f.setByteOrder(QAudioFormat.LittleEndian)
    start = int(i * FRAMES * 1e6 / RATE) if timed else -1
    return QAudioBuffer(QByteArray(SINE[i * FRAMES:(i + 1) * FRAMES].tobytes()), f, start)


def first_buffers(waves):
    """The sine buffer each wave starts with; asserts that the wave is the
    sine from there on, without a jump."""
    out = []
    for dx, x in waves:
        assert dx == 1 / RATE and len(x) % FRAMES == 0
        i = int(np.argmin([np.abs(x[:FRAMES] * 32768 - SINE[k * FRAMES:(k + 1) * FRAMES]).max() for k in range(20)]))
        np.testing.assert_array_equal(x * 32768, SINE[i * FRAMES:i * FRAMES + len(x)].astype(np.float32))
        out.append(i)
    return out


@pytest.fixture
def play(player, tmp_path):
    def make(nChunk):
        p = player(mfile=str(tmp_path / "m.wav"), nChunk=nChunk, mShow=1)
        p.waves = []
        p.addCallBack2DX(lambda dx, x: p.waves.append((dx, x)))
        return p

    return make


# (buffers the probe delivers, the sine buffers that start the waves)
@pytest.mark.parametrize("sent, starts", [
    ([0, 1, 2, 3, 4, 5, 6, 7, 8], [0, 3, 6]),
    ([0, 1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 14], [3, 7, 11]),  # each drop starts a new wave
    ([0, 1, 2, 4, 5, 6, 7], [0, 4]),
    ([5, 6, 0, 1, 2, 3], [0]),  # a jump back
])
def test_a_wave_holds_only_buffers_that_follow(play, sent, starts):
    p = play(3)
    counts = []
    p.addCallBackVSTime(counts.append)
    for i in sent:
        p.probe.audioBufferProbed.emit(buffer(i))
    assert first_buffers(p.waves) == starts
    assert counts == list(range(1, len(sent) + 1))  # every buffer is counted


def test_buffers_without_times_are_joined(play):
    p = play(2)
    for i in (0, 3, 4, 9):
        p.probe.audioBufferProbed.emit(buffer(i, timed=False))
    assert [len(x) for _, x in p.waves] == [2 * FRAMES] * 2


def test_a_stop_and_start_complete_the_wave_begun_before(play, tmp_path):
    (tmp_path / "m.wav").write_bytes(b"")
    p = play(3)
    for i in (7, 8):
        p.probe.audioBufferProbed.emit(buffer(i))
    p.setValueSingle(1)
    p.setValueSingle(0)  # the new playback's times start again at 0
    assert p.st == 1
    for i in (0, 1, 2, 3):
        p.probe.audioBufferProbed.emit(buffer(i))
    (dx, x), (dx2, x2) = p.waves
    np.testing.assert_array_equal(x * 32768, np.concatenate([SINE[7 * FRAMES:9 * FRAMES], SINE[:FRAMES]]))
    assert first_buffers([(dx2, x2)]) == [1]
