"""The live sources: the tick counter, the microphone, the recorder and the
media player (fake devices here; real ones in test_media_devices.py)."""
import numpy as np
import pytest

from .conftest import geom
from ..helpers import qpump, wait_until


# ---------------------------------------------------------------- QvTimer

def run_ticks(qapp, t, n):
    """Lets the real timer tick until the count reaches n."""
    t.callBack1.append(lambda v: t.stop() if v >= n else None)
    wait_until(lambda: t.st == 0, lambda: qpump(qapp, 10))


def test_timer_counts_ticks_from_a_start(qv, qwin, qapp):
    t = qv.QvTimer(qwin, 10, 20, 100, 30, msec=5)
    assert (t.ax.text(), t.st, t.sum, t.tt) == ("0", 0, 0, 5)
    assert t.ax.styleSheet() == "background-color : #00aacc; color: #eeee00;"
    got = []
    t.addCallBackSingle(got.append)
    qpump(qapp, 30)
    assert got == []  # no tick before a start
    t.setValueSingle(0)
    run_ticks(qapp, t, 3)
    assert got == [1, 2, 3] and t.ax.text() == "3" and not t.timer.isActive()
    # a start resets the count, the label keeps the old one until the first tick
    t.setValueSingle(2)
    assert (t.st, t.sum, t.ax.text()) == (1, 0, "3") and t.timer.isActive()
    got.clear()
    run_ticks(qapp, t, 2)
    assert got == [1, 2]


@pytest.mark.parametrize("st, v, after", [
    (0, 0, 1), (1, 0, 1), (0, 1, 0), (1, 1, 0), (0, 2, 1), (1, 2, 0), (1, 2.5, 0),
    (0, -1, 0), (1, -1, 1), (0, 0.5, 0), (1, 0.5, 1), (0, 0.0, 1), (1, True, 0),
])
def test_timer_run_codes(qv, qwin, st, v, after):
    t = qv.QvTimer(qwin, 0, 0, 50, 20, msec=1000)
    if st:
        t.start()
    t.sum = 7
    t.setVSOnOff(v)
    assert t.st == after and t.timer.isActive() == bool(after)
    started = st == 0 and after == 1
    assert t.sum == (0 if started else 7)


def test_timer_geometry_resize_and_sheet(qv, qwin):
    t = qv.QvTimer(qwin, 10, 20, 100, 30)
    t.resize(2, 2)
    assert geom(t.ax) == (20, 40, 200, 60)
    t.resize(1.5, 1.5)
    assert geom(t.ax) == (15, 30, 150, 45)
    t2 = qv.QvTimer(qwin, 10, 20, 100, 30, rx=2, fsize=17)
    assert (t2.x0, t2.w, t2.ax.font().pointSize()) == (20, 200, 17)
    t2.resize(1, 1)
    assert geom(t2.ax) == (20, 20, 200, 30)
    t2.setStyleSheet("color: red;")
    assert t2.ax.styleSheet() == "color: red;"


def test_timer_run_code_from_a_worker_is_handed_over(qv, qwin, qapp):
    import threading

    t = qv.QvTimer(qwin, 0, 0, 50, 20, msec=1000)
    th = threading.Thread(target=lambda: (t.setValueSingle(2), t.setValueSingle(2), t.setValueSingle(2)))
    th.start()
    th.join()
    qpump(qapp, 50)
    assert t.st == 1 and t.timer.isActive()  # three toggles, none merged
    t.stop()


# ---------------------------------------------------------------- fake devices

class FakeIO:
    """The push-mode device of a fake input: push() queues one read."""

    def __new__(cls):
        from PyQt5.QtCore import QObject, pyqtSignal

        class IO(QObject):
            readyRead = pyqtSignal()

            def __init__(self):
                super().__init__()
                self.queued = []

            def push(self, samples):
                self.queued.append(np.asarray(samples, np.int16).tobytes())
                self.readyRead.emit()

            def readAll(self):
                from PyQt5.QtCore import QByteArray

                data, self.queued = b"".join(self.queued), []
                return QByteArray(data)

        return IO()


class FakeInput:
    made = []

    def __init__(self, device, fmt):
        self.device, self.fmt, self.state = device, fmt, "made"
        self.io = FakeIO()
        FakeInput.made.append(self)

    def start(self):
        self.state = "on"
        return self.io

    def stop(self):
        self.state = "off"

    def error(self):
        return 0


class FakeDevice:
    supported = True

    def isNull(self):
        return False

    def isFormatSupported(self, fmt):
        return self.supported

    def deviceName(self):
        return "fake microphone"


class FakeInfo:
    def defaultInputDevice(self):
        return FakeDevice()


@pytest.fixture
def mic(qv, monkeypatch):
    """The module's audio input names bound to fakes; yields the inputs made."""
    FakeInput.made = []
    monkeypatch.setattr(qv, "QAudioInput", FakeInput)
    monkeypatch.setattr(qv, "QAudioDeviceInfo", FakeInfo)
    return FakeInput.made


def reads(src, sizes, value=100):
    io = src.ioDevice
    for n in sizes:
        io.push(np.full(n, value))


class Rec:
    def __init__(self):
        self.calls = []

    def __call__(self, *a):
        self.calls.append(a)


def test_audio_in_drops_five_reads_then_joins_waves(qv, mic):
    a = qv.QvAudioIn(Fs=1000, nChunk=4)
    assert (a.Fs, a.nChunk, a.kChunk, a.waveData, a.st, a.first, a.dt) == (1000, 4, 0, 0, 0, 0, 0.001)
    assert mic == []  # nothing opened at construction
    fmt = a.audio_format
    assert (fmt.sampleRate(), fmt.sampleSize(), fmt.channelCount(), fmt.codec()) == (1000, 16, 1, "audio/pcm")
    single, dx, td = Rec(), Rec(), Rec()
    a.addCallBackSingle(single)
    a.addCallBack2DX(dx)
    a.addCallBack2D(td)
    a.setValueSingle(0)
    assert a.st == 1 and len(mic) == 1 and mic[0].fmt is fmt
    reads(a, [10] * 5)
    assert single.calls == []
    reads(a, [20])
    assert single.calls == [(0.02,)]
    sizes = [30, 40, 50, 60, 70, 80, 90]  # reads 7..13
    reads(a, sizes)
    assert len(single.calls) == 8 and single.calls[-1][0] == pytest.approx(0.44)
    # waves on reads 9 and 13
    assert [len(w) for _, w in dx.calls] == [20 + 30 + 40 + 50, 60 + 70 + 80 + 90]
    for (step, w), (t, w2) in zip(dx.calls, td.calls):
        assert step == 0.001 and w2 is w and w.dtype == np.float32
        assert t[0] == 0.0 and len(t) == len(w) and t[1] == pytest.approx(0.001)
    a.setValueSingle(1)
    assert mic[0].state == "off" and a.st == 0


def test_audio_block_conversion(qv, mic):
    a = qv.QvAudioIn(Fs=8000, nChunk=1)
    got = Rec()
    a.addCallBack2DX(got)
    a.start()
    reads(a, [1] * 5)
    a.ioDevice.push([-32768, 0, 32767])
    np.testing.assert_array_equal(got.calls[0][1], np.array([-1.0, 0.0, 32767 / 32768], np.float32))
    assert a.vlaueF32 is got.calls[0][1]


def test_audio_in_run_codes(qv, mic):
    a = qv.QvAudioIn()
    for v in (2, 3, -1, 0.5, 1):
        a.setValueSingle(v)
        assert a.st == 0 and mic == []
    a.setVSOnOff(0.0)
    assert a.st == 1 and len(mic) == 1
    for v in (0, 2, 3):
        a.setValueSingle(v)
        assert a.st == 1 and len(mic) == 1  # no new input, no toggle
    a.setValueSingle(True)
    assert a.st == 0 and mic[0].state == "off"
    a.stop()  # nothing open: nothing to stop


def test_a_stop_drops_the_partial_wave(qv, mic):
    a = qv.QvAudioIn(Fs=1000, nChunk=4)
    got = Rec()
    a.addCallBack2DX(got)
    a.setValueSingle(0)
    reads(a, [10] * 7, value=1)  # two blocks of a wave
    assert a.kChunk == 2
    a.setValueSingle(1)
    assert (a.first, a.sum, a.vlaueF32, a.kChunk, a.waveData) == (0, 0, 0, 0, 0)
    a.setValueSingle(0)
    reads(a, [10] * 5 + [5] * 3, value=2)
    assert got.calls == []
    reads(a, [5], value=2)
    (step, w), = got.calls
    assert len(w) == 20 and np.all(w == np.float32(2 / 32768))


# A read holding no sample (an empty one; a lone byte, kept for the next
# read) is no read: not counted among the dropped ones, not joined, and
# never an empty wave or a time step of zero.
@pytest.mark.parametrize("make", ["qv.QvAudioIn(Fs=1000, nChunk=1)",
                                  "qv.QvRecorder(qwin, 0, 0, 50, 20, Fs=1000, nChunk=1)"])
def test_a_read_without_a_sample_is_no_read(qv, qwin, mic, make):
    a = eval(make)
    single, dx = Rec(), Rec()
    a.addCallBackSingle(single)
    a.addCallBack2DX(dx)
    a.setValueSingle(0)
    io = a.ioDevice

    def empty(extra=b""):
        io.queued.append(extra)
        io.readyRead.emit()

    empty()
    reads(a, [4] * 5)  # the five dropped reads
    assert (a.first, single.calls, dx.calls) == (5, [], [])
    empty()
    empty(b"\x00")  # a lone byte: the start of the next read's first sample
    assert (a.first, single.calls, dx.calls, a.kChunk) == (5, [], [], 0)
    io.queued.append(bytes([0, 1, 0, 2, 0]))  # with the lone byte: the samples 0, 1, 2
    io.readyRead.emit()
    empty()
    assert a.first == 6 and single.calls == [(0.003,)] and len(dx.calls) == 1
    np.testing.assert_array_equal(dx.calls[0][1], np.array([0, 1, 2], np.float32) / 32768)
    assert getattr(a, "num", 1) == 1


# The reads dropped at the start split samples as any read may: a byte they
# leave over starts the next read's first sample, so no later sample shifts.
@pytest.mark.parametrize("make", ["qv.QvAudioIn(Fs=1000, nChunk=1)",
                                  "qv.QvRecorder(qwin, 0, 0, 50, 20, Fs=1000, nChunk=1)"])
def test_a_byte_left_by_a_dropped_read_starts_the_next_sample(qv, qwin, mic, make):
    a = eval(make)
    dx = Rec()
    a.addCallBack2DX(dx)
    a.setValueSingle(0)
    io = a.ioDevice
    stream = (np.arange(1, 41) * 7).astype("<i2").tobytes()
    for size in [3, 3, 3, 3, 3, 5, 4]:  # five dropped reads of 7 samples and a byte, then two
        io.queued.append(stream[:size])
        stream = stream[size:]
        io.readyRead.emit()
    assert a.first == 7 and [len(w) for _, w in dx.calls] == [3, 2]
    np.testing.assert_array_equal(np.concatenate([w for _, w in dx.calls]),
                                  np.arange(8, 13) * 7 / np.float32(32768))


@pytest.mark.parametrize("value, ok", [
    (1, True), (4, True), (np.int64(3), True), (4.0, True), (0, False), (-2, False), (2.5, False), ("4", False),
    (None, False),
])
def test_n_chunk_must_be_a_whole_number_from_one(qv, qwin, mic, value, ok):
    makers = [lambda: qv.QvAudioIn(nChunk=value), lambda: qv.QvRecorder(qwin, 0, 0, 50, 20, nChunk=value)]
    for make in makers:
        if ok:
            assert make().nChunk == value
        else:
            with pytest.raises(ValueError, match="nChunk"):
                make()


@pytest.mark.parametrize("Fs, error", [(0, ZeroDivisionError), (-8000, ValueError)])
def test_a_rate_that_makes_no_sound_is_refused_before_anything_is_made(qv, qwin, mic, Fs, error):
    before = qwin.children()
    for name, make in (("QvAudioIn", lambda: qv.QvAudioIn(Fs=Fs)),
                       ("QvRecorder", lambda: qv.QvRecorder(qwin, 0, 0, 50, 20, Fs=Fs))):
        with pytest.raises(error, match="^%s: Fs must be the sampling rate, a number above 0" % name):
            make()
    assert qwin.children() == before and mic == []


def test_a_refused_format_opens_nothing(qv, mic, monkeypatch):
    monkeypatch.setattr(FakeDevice, "supported", False)
    a = qv.QvAudioIn()
    with pytest.raises(RuntimeError, match="refuses"):
        a.setValueSingle(0)
    assert a.st == 0 and mic == [] and not hasattr(a, "audioInput")


# ---------------------------------------------------------------- QvRecorder

class FakeCameraInfo:
    cameras = []

    @classmethod
    def availableCameras(cls):
        return list(cls.cameras)


class FakeCamera:
    made = []
    CaptureVideo = 4

    def __init__(self, info):
        self.info, self.state, self.mode = info, "made", None
        FakeCamera.made.append(self)

    def setCaptureMode(self, mode):
        self.mode = mode

    def start(self):
        self.state = "on"

    def stop(self):
        self.state = "off"


def fake_probe():
    from PyQt5.QtCore import QObject, pyqtSignal
    from PyQt5.QtMultimedia import QVideoFrame

    class Probe(QObject):
        videoFrameProbed = pyqtSignal(QVideoFrame)

        def setSource(self, source):
            self.source = source
            return True

    return Probe()


@pytest.fixture
def camera(qv, mic, monkeypatch):
    """One fake camera and probe bound in the module; yields the cameras made."""
    FakeCamera.made = []
    monkeypatch.setattr(FakeCameraInfo, "cameras", ["cam0"])
    monkeypatch.setattr(qv, "QCameraInfo", FakeCameraInfo)
    monkeypatch.setattr(qv, "QCamera", FakeCamera)
    monkeypatch.setattr(qv, "QVideoProbe", fake_probe)
    return FakeCamera.made


def frame(w=16, h=8):
    from PyQt5.QtGui import QImage
    from PyQt5.QtMultimedia import QVideoFrame

    im = QImage(w, h, QImage.Format_RGB32)
    im.fill(0xff336699)
    return QVideoFrame(im)


def test_recorder_builds_label_and_camera(qv, qwin, camera):
    r = qv.QvRecorder(qwin, 10, 20, 100, 30, fsize=14, rx=2)
    assert (r.x0, r.y0, r.w, r.h, r.num, r.nFrame, r.sVideo, r.kFrame) == (20, 20, 200, 30, 0, 6, 0, 0)
    assert r.ax.text() == "0" and geom(r.ax) == (20, 20, 200, 30) and r.ax.font().pointSize() == 14
    assert r.camInfo == ["cam0"] and r.camera is camera[0] and camera[0].mode == 4
    assert r.probeV.source is r.camera and camera[0].state == "made"
    r.resize(1, 2)
    assert geom(r.ax) == (20, 40, 200, 60)


def test_recorder_counts_reads_and_frames(qv, qwin, camera, qapp):
    r = qv.QvRecorder(qwin, 0, 0, 100, 30, Fs=1000, nChunk=2, nFrame=6)
    waves, images = Rec(), Rec()
    r.addCallBack2DX(waves)
    r.addCallBackImage(images)
    r.setValueSingle(0)
    assert camera[0].state == "on" and r.audioInput.state == "on"
    reads(r, [10] * 6)
    assert r.ax.text() == "1" and r.num == 1
    f = frame()
    for _ in range(18):
        r.probeV.videoFrameProbed.emit(f)  # frames 6, 12, 18 delivered
    assert len(images.calls) == 3 and r.ax.text() == "4" and r.kFrame == 0
    reads(r, [10])
    assert r.ax.text() == "5" and len(waves.calls) == 1
    r.setValueSingle(1)
    assert camera[0].state == "off" and r.num == 0 and r.ax.text() == "5"
    r.setValueSingle(0)
    reads(r, [10] * 6)
    assert r.ax.text() == "1"


@pytest.mark.parametrize("sVideo", [0, 1, 2])
def test_recorder_image_forms(qv, qwin, camera, sVideo):
    from PyQt5.QtGui import QImage

    r = qv.QvRecorder(qwin, 0, 0, 100, 30, nFrame=1, sVideo=sVideo)
    e1, e2 = Rec(), Rec()
    r.addCallBackImage(e1)
    r.addCallBackImage(e2)
    r.processVideo(frame(16, 8))
    assert r.num == 1 and r.ax.text() == "1"
    if sVideo == 2:
        assert e1.calls == e2.calls == []
        return
    (a,), (b,) = e1.calls[0], e2.calls[0]
    assert a is not b
    if sVideo == 1:
        assert isinstance(a, QImage) and a.size().width() == 16
    else:
        assert a.shape == (8, 16, 4) and a.dtype == np.uint8 and tuple(a[0, 0]) == (0x99, 0x66, 0x33, 0xff)
        a[:] = 0
        assert tuple(b[0, 0]) == (0x99, 0x66, 0x33, 0xff)  # each entry its own array


def test_recorder_frame_steps(qv, qwin, camera):
    for n, due in ((1, 5), (3, 1), (0, 0), (-1, 0)):
        r = qv.QvRecorder(qwin, 0, 0, 100, 30, nFrame=n, sVideo=2)
        for _ in range(5):
            r.processVideo(frame())
        assert r.num == due, n
    with pytest.raises(ValueError, match="nFrame"):
        qv.QvRecorder(qwin, 0, 0, 100, 30, nFrame=1.5)


def test_recorder_opens_only_for_consumers(qv, qwin, camera, mic):
    r = qv.QvRecorder(qwin, 0, 0, 100, 30)
    r.addCallBackSingle(print)
    r.setValueSingle(0)
    assert r.st == 1 and mic == [] and camera[0].state == "made"  # callBack1 alone opens nothing
    r.addCallBackImage(print)  # registered while running: starts nothing
    assert camera[0].state == "made"
    r.setValueSingle(1)
    assert camera[0].state == "made" and mic == []  # stops only what the start opened
    r.setValueSingle(0)
    assert camera[0].state == "on" and mic == []
    r.addCallBack2D(print)
    r.setValueSingle(1)
    assert camera[0].state == "off" and mic == []


def test_recorder_without_camera(qv, qwin, mic):
    r = qv.QvRecorder(qwin, 0, 0, 100, 30, Fs=1000, nChunk=1)
    assert not hasattr(r, "camera") and not hasattr(r, "probeV")
    r.addCallBackImage(print)
    r.setValueSingle(0)
    r.setValueSingle(1)
    assert mic == []
    got = Rec()
    r.addCallBack2DX(got)
    r.setValueSingle(0)
    reads(r, [10] * 6)
    assert len(got.calls) == 1 and r.ax.text() == "1"


@pytest.mark.parametrize("v, running", [(2, True), (5, True), (2.5, True), (0.5, False), (-1, False), (1, False)])
def test_recorder_run_codes(qv, qwin, camera, v, running):
    r = qv.QvRecorder(qwin, 0, 0, 100, 30)
    r.addCallBackImage(print)
    r.setVSOnOff(v)
    assert r.st == int(running)
    r.setVSOnOff(v)
    assert r.st == 0  # a toggle stops it again; the others change nothing
    r.start()
    r.setValueSingle(0)
    assert r.st == 1 and len(camera) == 1


# ---------------------------------------------------------------- QvPlay (probed buffers and frames made here)

def audio_buffer(raw, rate=8000, channels=1, bits=16, kind="SignedInt", big=False):
    from PyQt5.QtCore import QByteArray
    from PyQt5.QtMultimedia import QAudioBuffer, QAudioFormat

    f = QAudioFormat()
    f.setSampleRate(rate)
    f.setChannelCount(channels)
    f.setSampleSize(bits)
    f.setCodec("audio/pcm")
    f.setSampleType(getattr(QAudioFormat, kind))
    f.setByteOrder(QAudioFormat.BigEndian if big else QAudioFormat.LittleEndian)
    return QAudioBuffer(QByteArray(raw), f)


def test_play_builds_label_player_probes_and_hidden_dock(qv, qwin):
    from PyQt5.QtWidgets import QDockWidget

    p = qv.QvPlay(qwin, 10, 20, 100, 30, mfile="/no/such.mp4")
    assert (p.ax.text(), p.st, p.sum, p.name, p.nChunk, p.nFrame, p.mShow, p.sVideo) == \
        ("0", 0, 0, "/no/such.mp4", 4, 6, 0, 0)
    assert p.dock.windowTitle() == "视频播放器" and not p.dock.isVisible() and p.dock.isFloating()
    assert (p.dock.width(), p.dock.height()) == (480, 320) and p.dock.widget() is p.videoWidget
    assert p.dock.features() == QDockWidget.DockWidgetFloatable | QDockWidget.DockWidgetMovable
    assert p.mediaPlayer.state() == 0 and p.mediaPlayer.media().isNull()
    p.resize(2, 2)
    assert geom(p.ax) == (20, 40, 200, 60) and (p.dock.width(), p.dock.height()) == (480, 320)
    for bad in ({"nChunk": 0}, {"nChunk": 1.5}, {"nFrame": "6"}):
        with pytest.raises(ValueError):
            qv.QvPlay(qwin, 0, 0, 10, 10, **bad)


class OddBuffer:
    """A buffer holding a byte count a QAudioBuffer would round down."""

    def __init__(self, raw, fmt):
        from PyQt5 import sip

        self.raw, self.fmt, self.ptr = raw, fmt, sip.voidptr(raw)

    def format(self):
        return self.fmt

    def byteCount(self):
        return len(self.raw)

    def constData(self):
        return self.ptr


S16 = np.array([-32768, 0, 16384, 32767], "<i2")


@pytest.mark.parametrize("raw, fmt, want", [
    (S16.tobytes(), {}, [-1.0, 0.0, 0.5, 32767 / 32768]),
    (S16.astype(">i2").tobytes(), {"big": True}, [-1.0, 0.0, 0.5, 32767 / 32768]),
    (np.array([0, 128, 192, 255], np.uint8).tobytes(), {"bits": 8, "kind": "UnSignedInt"},
     [-1.0, 0.0, 0.5, 127 / 128]),
    (np.array([-2 ** 31, 2 ** 30], "<i4").tobytes(), {"bits": 32}, [-1.0, 0.5]),
    (np.array([-0.25, 0.75], "<f4").tobytes(), {"bits": 32, "kind": "Float"}, [-0.25, 0.75]),
    (np.array([0.5], ">f4").tobytes(), {"bits": 32, "kind": "Float", "big": True}, [0.5]),
], ids=["s16", "s16-big", "u8", "s32", "f32", "f32-big"])
def test_play_decodes_buffers_by_their_format(player, raw, fmt, want):
    p = player(nChunk=1)
    got = Rec()
    p.addCallBack2DX(got)
    p.processBuffer(audio_buffer(raw, **fmt))
    (step, wave), = got.calls
    assert step == 1 / 8000 and wave.dtype == np.float32
    np.testing.assert_array_equal(wave, np.array(want, np.float32))


def test_play_carries_an_odd_byte_and_counts_buffers(player):
    p = player(nChunk=2)
    waves, counts, times = Rec(), Rec(), Rec()
    p.addCallBack2DX(waves)
    p.addCallBackVSTime(counts)
    p.addCallBack2D(times)
    raw = np.array([100, 200, 300], "<i2").tobytes()
    p.processBuffer(OddBuffer(raw[:3], audio_buffer(b"\0\0", rate=4000).format()))
    p.processBuffer(OddBuffer(raw[3:], audio_buffer(b"\0\0", rate=4000).format()))
    assert counts.calls == [(1,), (2,)] and p.ax.text() == "2"
    (step, wave), = waves.calls
    np.testing.assert_array_equal(wave * 32768, [100, 200, 300])
    (t, w2), = times.calls
    assert w2 is wave and step == 0.00025 and list(t) == [0.0, 0.00025, 0.0005]


def test_play_a_buffer_without_a_sample_is_no_buffer(player):
    p = player(nChunk=1)
    waves, counts = Rec(), Rec()
    p.addCallBack2DX(waves)
    p.addCallBackVSTime(counts)
    fmt = audio_buffer(b"\0\0", rate=4000).format()
    p.processBuffer(OddBuffer(b"", fmt))
    p.processBuffer(OddBuffer(b"\x10", fmt))  # a lone byte, kept for the next buffer
    assert (counts.calls, waves.calls, p.ax.text()) == ([], [], "0")
    p.processBuffer(OddBuffer(b"\x00\x20\x00", fmt))
    assert counts.calls == [(1,)] and p.ax.text() == "1"
    (step, wave), = waves.calls
    np.testing.assert_array_equal(wave * 32768, [16, 32])


def test_play_two_channels_give_two_columns(player):
    p = player(nChunk=2)
    got = Rec()
    p.addCallBack2D(got)
    frames = np.array([[1, -1], [2, -2], [3, -3]], "<i2")
    for _ in range(2):
        p.processBuffer(audio_buffer(frames.tobytes(), rate=48000, channels=2))
    (t, wave), = got.calls
    assert wave.shape == (6, 2) and list(wave[:, 0] * 32768) == [1, 2, 3] * 2
    assert len(t) == 6 and t[1] == pytest.approx(1 / 48000)


def test_play_frames_are_upright_every_n_frame(player):
    from PyQt5.QtGui import QColor, QImage
    from PyQt5.QtMultimedia import QVideoFrame

    im = QImage(4, 6, QImage.Format_RGB32)
    im.fill(QColor("blue"))
    for x in range(4):
        for y in range(3):
            im.setPixelColor(x, y, QColor("red"))
    p = player(nFrame=3)
    got = Rec()
    p.addCallBackImage(got)
    for _ in range(7):
        p.processVideo(QVideoFrame(im))
    assert len(got.calls) == 2 and p.kFrame == 1 and p.sum == 0 and p.ax.text() == "0"
    a = got.calls[0][0]
    assert a.shape == (6, 4, 4) and tuple(a[0, 0, :3]) == (0, 0, 255) and tuple(a[-1, 0, :3]) == (255, 0, 0)
    p.sVideo = 1
    p.processVideo(QVideoFrame(im))
    p.processVideo(QVideoFrame(im))
    assert isinstance(got.calls[-1][0], QImage) and got.calls[-1][0].pixelColor(0, 0) == QColor("red")


def test_play_run_codes_and_dialog(qv, qwin, tmp_path, monkeypatch):
    from PyQt5.QtWidgets import QFileDialog

    asked = []
    answer = [("", "")]
    monkeypatch.setattr(QFileDialog, "getOpenFileName",
                        staticmethod(lambda *a: (asked.append(a), answer[0])[1]))
    media = tmp_path / "m.wav"
    media.write_bytes(b"")
    p = qv.QvPlay(qwin, 0, 0, 100, 30)
    names = Rec()
    p.addCallBackStrFile(names)
    for v in (0, 1, 0.5, -1, 3):
        p.setValueSingle(v)
        assert p.st == 0  # an empty name starts nothing
    p.setSelectfile(None)
    assert asked == [(None, "Select File", "", "Media File (*.mp4 *.mp3);;All Files (*)")]
    assert names.calls == [] and p.name == ""
    answer[0] = (str(media), "Media File (*.mp4 *.mp3)")
    p.setValueSingle(2)
    assert names.calls == [(str(media),)] and p.name == str(media) and p.st == 0
    try:
        p.setValueSingle(2.5)  # a toggle: starts
        assert p.st == 1 and p.dock.isVisible()
        p.setValueSingle(2)  # the dialog never starts or stops
        assert p.st == 1 and len(names.calls) == 2
        p.sum = 5
        p.setValueSingle(0)
        assert p.st == 1 and p.sum == 5
        p.setVSOnOff(3)
        assert (p.st, p.sum, p.dock.isVisible()) == (0, 0, False)
        p.mShow = 1
        p.start()
        assert p.st == 1 and not p.dock.isVisible()
        p.stop()
        assert p.st == 0
    finally:
        p.mediaPlayer.stop()


def test_play_a_missing_file_stays_stopped(qv, qwin, capsys):
    p = qv.QvPlay(qwin, 0, 0, 100, 30, mfile="/no/such/file.mp4")
    p.setValueSingle(0)
    assert p.st == 0 and not p.dock.isVisible()
    assert capsys.readouterr().out.count("cannot play") == 1


# ---------------------------------------------------------------- handlers Qt calls never abort

GUARD_SETUP = """
    import time
    import numpy as np
    from PyQt5.QtWidgets import QApplication, QWidget
    from PyQt5.QtCore import QEventLoop, QTimer, QObject, pyqtSignal, QByteArray
    from PyQt5.QtGui import QImage
    from PyQt5.QtMultimedia import QVideoFrame, QAudioBuffer, QAudioFormat
    import vexa.vexaQTControlls as qv
    app = QApplication([])
    w = QWidget()
    def pump(ms):
        loop = QEventLoop(); QTimer.singleShot(ms, loop.quit); loop.exec_()
    def boom(*a):
        raise ValueError("raised by a callback")
    im = QImage(8, 4, QImage.Format_RGB32); im.fill(0)
"""

GUARD_CASES = {
    "timer tick": """
        t = qv.QvTimer(w, 0, 0, 50, 20, msec=5); t.addCallBackSingle(boom); t.start()
        end = time.monotonic() + 60
        while t.sum < 3 and time.monotonic() < end:
            pump(10)
        print("value", t.sum >= 3 and t.st == 1)
    """,
    "microphone read": """
        class IO(QObject):
            readyRead = pyqtSignal()
            def readAll(self): return QByteArray(b"\\0\\0" * 10)
        class Dev:
            def isNull(self): return False
            def isFormatSupported(self, f): return True
        class Info:
            def defaultInputDevice(self): return Dev()
        class Input:
            def __init__(self, d, f): self.io = IO()
            def start(self): return self.io
            def stop(self): pass
            def error(self): return 0
        qv.QAudioInput, qv.QAudioDeviceInfo = Input, Info
        a = qv.QvAudioIn(nChunk=1); a.addCallBackSingle(boom); a.setValueSingle(0)
        for _ in range(8): a.ioDevice.readyRead.emit()
        print("value", a.first == 8 and a.st == 1)
    """,
    "recorder frame": """
        r = qv.QvRecorder(w, 0, 0, 50, 20, nFrame=1); r.addCallBackImage(boom)
        r.processVideo(QVideoFrame(im)); r.processVideo(QVideoFrame(im))
        print("value", r.num == 2)
    """,
    "player buffer": """
        f = QAudioFormat(); f.setSampleRate(8000); f.setChannelCount(1); f.setSampleSize(16)
        f.setCodec("audio/pcm"); f.setSampleType(QAudioFormat.SignedInt); f.setByteOrder(QAudioFormat.LittleEndian)
        p = qv.QvPlay(w, 0, 0, 50, 20); p.st = 1; p.addCallBackVSTime(boom)
        p.processBuffer(QAudioBuffer(QByteArray(b"\\0\\0"), f)); p.processBuffer(QAudioBuffer(QByteArray(b"\\0\\0"), f))
        print("value", p.sum == 2)
    """,
    "player frame": """
        p = qv.QvPlay(w, 0, 0, 50, 20, nFrame=1); p.st = 1; p.addCallBackImage(boom)
        p.processVideo(QVideoFrame(im)); p.processVideo(QVideoFrame(im))
        print("value", p.kFrame == 0)
    """,
}


@pytest.mark.parametrize("case", sorted(GUARD_CASES))
def test_a_raising_callback_is_printed_and_the_source_goes_on(snippet, case):
    import textwrap

    rc, out, err = snippet(textwrap.dedent(GUARD_SETUP) + textwrap.dedent(GUARD_CASES[case]) + "print('survived')\n")
    assert rc == 0, err
    assert "value True" in out and "survived" in out, out + err
    assert "Traceback" in err and "raised by a callback" in err, err
