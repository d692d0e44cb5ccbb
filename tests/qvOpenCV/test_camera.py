"""QvCameraCV and cameraThread with a fake VideoCapture bound into the module."""
import itertools
import math
import threading
import time
import types

import cv2
import numpy as np
import pytest
from PIL import Image

import vexa.qvOpenCV as qcv

from ..helpers import thread_errors, wait_until

# A 2x2 BGR frame: blue on the left, red on the right.
FRAME = np.array([[[255, 0, 0], [0, 0, 255]]] * 2, dtype=np.uint8)


class FakeCamera:
    """Records what the thread asks of it; read fails after `frames` reads."""
    opened = []

    def __init__(self, index, frames=10**9, is_open=True):
        self.index, self.frames, self.is_open = index, frames, is_open
        self.reads, self.released = [], False
        FakeCamera.opened.append(self)

    def isOpened(self):
        return self.is_open

    def read(self):
        self.reads.append(time.monotonic())
        if len(self.reads) > self.frames:
            return False, None
        return True, FRAME.copy()

    def release(self):
        self.released = True


@pytest.fixture
def camera(monkeypatch):
    """Binds a cv2 whose VideoCapture is the fake; returns a setter for the
    fake's options and the list of cameras opened."""
    opts = {}
    FakeCamera.opened = []
    fake_cv2 = types.SimpleNamespace(VideoCapture=lambda i: FakeCamera(i, **opts), cvtColor=cv2.cvtColor,
                                     COLOR_BGR2RGB=cv2.COLOR_BGR2RGB)
    monkeypatch.setattr(qcv, "cv2", fake_cv2)
    return types.SimpleNamespace(opts=opts, opened=FakeCamera.opened)


def wait_for(cond):
    assert wait_until(cond, lambda: time.sleep(0.005)), "timed out"


def stop_and_join(ctl):
    ctl.setValueSingle(1)
    ctl.Rec.join(5)
    assert not ctl.Rec.is_alive()


def test_module_namespace():
    names = [n for n in vars(qcv) if not n.startswith("__")]
    assert names == ["time", "threading", "cv2", "Image", "cameraThread", "QvCameraCV", "videoThread", "QvVideoCV"]
    assert qcv.cameraThread.__bases__ == (threading.Thread,) == qcv.videoThread.__bases__
    assert qcv.QvCameraCV.__bases__ == (object,) == qcv.QvVideoCV.__bases__


def test_control_keeps_no_widget():
    ctl = qcv.QvCameraCV(object(), 10, 20, 30, 40, mid=700, imgType=0, sleep=100)
    state = dict(vars(ctl))
    assert state == {"sleep": 100, "st": 0, "imgType": 0, "mid": 700, "callBack": []}
    assert ctl.resize(2, 3) is None and vars(ctl) == state
    t = qcv.cameraThread(700, 1, 250)
    assert (t.mid, t.imgType, t.rate, t.imgFun, t.st, t.daemon) == (700, 1, 0.25, None, 0, True)


def test_run_codes(camera):
    ctl = qcv.QvCameraCV(sleep=5)
    ctl.setValueSingle(1)  # before any start: nothing
    assert ctl.st == 0 and not hasattr(ctl, "Rec")
    for code in (0.5, -1):
        ctl.setValueSingle(code)
        assert ctl.st == 0 and not hasattr(ctl, "Rec")
    ctl.setValueSingle(2)  # toggles: start
    first = ctl.Rec
    assert ctl.st == 1 and first.is_alive() and first.daemon
    wait_for(lambda: camera.opened and camera.opened[0].reads)
    assert camera.opened[0].index == 0  # 700: camera 0
    ctl.setValueSingle(0)  # a start while capturing is ignored
    assert ctl.Rec is first and len(camera.opened) == 1
    ctl.setValueSingle(2)  # toggles: stop
    assert ctl.st == 0 and first.st == 1
    first.join(5)
    assert not first.is_alive() and camera.opened[0].released
    ctl.setValueSingle(0)
    assert ctl.st == 1 and ctl.Rec is not first
    stop_and_join(ctl)
    with pytest.raises(TypeError):
        ctl.setValueSingle("2")


# camera identifier, what VideoCapture receives
CAMERA_IDS = [(700, 0), (705, 5), (799, 99), (699, 699), (800, 800), ("clip.avi", "clip.avi")]


@pytest.mark.parametrize("mid,opened", CAMERA_IDS)
def test_camera_identifiers(camera, mid, opened):
    ctl = qcv.QvCameraCV(mid=mid, sleep=5)
    ctl.setValueSingle(0)
    wait_for(lambda: camera.opened)
    stop_and_join(ctl)
    assert camera.opened[0].index == opened


@pytest.mark.parametrize("img_type", [0, 1, 2])
def test_frames_handed_to_every_callback(camera, img_type):
    ctl = qcv.QvCameraCV(imgType=img_type, sleep=5)
    got = []
    ctl.addCallBackImage(got.append)
    ctl.addCallBackImage(got.append)
    ctl.setValueSingle(0)
    if img_type == 2:
        wait_for(lambda: len(camera.opened[0].reads) >= 3)
        stop_and_join(ctl)
        assert got == [] and ctl.Rec.frame.tolist() == FRAME.tolist()  # read, left as delivered
        return
    wait_for(lambda: len(got) >= 4)
    stop_and_join(ctl)
    first, second = got[0], got[1]
    assert first is second  # the same object for every callback of a frame
    if img_type == 0:
        assert first.tolist() == FRAME[..., ::-1].tolist()  # RGB: red on the right
    else:
        assert isinstance(first, Image.Image) and first.mode == "RGB"
        assert first.getpixel((0, 0)) == (0, 0, 255) and first.getpixel((1, 0)) == (255, 0, 0)  # not mirrored
        assert ctl.Rec.frame.tolist() == FRAME.tolist()  # the thread's frame stays BGR


@pytest.mark.parametrize("opts", [{"frames": 3}, {"is_open": False}], ids=["failed read", "closed"])
def test_camera_failure_ends_the_thread_cleanly(camera, opts):
    camera.opts.update(opts)
    ctl = qcv.QvCameraCV(sleep=1)
    got = []
    ctl.addCallBackImage(got.append)
    with thread_errors() as errors:
        ctl.setValueSingle(0)
        ctl.Rec.join(5)
    assert not ctl.Rec.is_alive() and ctl.Rec.st == 1 and camera.opened[0].released
    assert errors == [] and len(got) == opts.get("frames", 0)
    assert ctl.st == 1  # the control does not follow the thread's end
    ctl.setValueSingle(2)  # so a toggle stops ...
    assert ctl.st == 0
    ctl.setValueSingle(2)  # ... and the next one starts again
    assert ctl.st == 1 and len(camera.opened) == 2
    ctl.Rec.join(5)


def test_callback_error_ends_the_thread(camera):
    ctl = qcv.QvCameraCV(sleep=1)
    ctl.addCallBackImage(lambda img: 1 / 0)
    with thread_errors() as errors:
        ctl.setValueSingle(0)
        ctl.Rec.join(5)
    assert ctl.Rec.st == 1 and camera.opened[0].released
    assert [type(e) for e in errors] == [ZeroDivisionError]


@pytest.mark.parametrize("cycle, sleep, gap", [(0.030, 100, (0.065, 0.5)), (1.5, 1000, (0, 0.5))],
                         ids=["30 ms cycle sleeps 70 ms", "slow cycle sleeps not"])
def test_period_covers_what_the_cycle_left(camera, monkeypatch, cycle, sleep, gap):
    # The clock the thread reads: each cycle starts at k seconds and ends `cycle` later.
    ticks = itertools.chain.from_iterable((k, k + cycle) for k in itertools.count())
    monkeypatch.setattr(qcv, "time", types.SimpleNamespace(time=lambda: next(ticks)))
    ctl = qcv.QvCameraCV(imgType=2, sleep=sleep)
    ctl.setValueSingle(0)
    wait_for(lambda: camera.opened and len(camera.opened[0].reads) >= 2)
    ctl.Rec.st = 1
    ctl.Rec.join(5)
    reads = camera.opened[0].reads
    assert gap[0] <= reads[1] - reads[0] < gap[1]


def test_stop_at_exit(snippet):
    code = """
        import types, time, cv2
        import vexa.qvOpenCV as qcv
        class Cam:
            def __init__(self, i): pass
            def isOpened(self): return True
            def read(self): return True, None
            def release(self): print("released")
        qcv.cv2 = types.SimpleNamespace(VideoCapture=Cam, COLOR_BGR2RGB=cv2.COLOR_BGR2RGB)
        ctl = qcv.QvCameraCV(imgType=2, sleep=50)
        ctl.setValueSingle(0)
        time.sleep(0.2)
        print("exit")
    """
    rc, out, err = snippet(code)
    assert rc == 0 and out.split() == ["exit", "released"], err


@pytest.mark.parametrize("make, name", [(lambda v: qcv.cameraThread(700, 2, v), "cameraThread: rate"),
                                        (lambda v: qcv.QvCameraCV(sleep=v), "QvCameraCV: sleep")],
                         ids=["thread", "control"])
@pytest.mark.parametrize("ms", [1e15, 10 ** 20, np.float64(1e300), math.inf, math.nan])
def test_a_period_no_sleep_takes_is_refused_by_name(make, name, ms):
    before = threading.active_count()
    with pytest.raises(ValueError, match=r"^%s must be a number from 0 to 1e\+12, not " % name):
        make(ms)
    assert threading.active_count() == before
    assert qcv.cameraThread(700, 2, 1e12).rate == 1e9  # the longest, in seconds


def test_a_period_set_since_that_no_sleep_takes_is_refused_at_the_start_and_the_control_stays_stopped(camera):
    ctl = qcv.QvCameraCV(imgType=2, sleep=10)
    ctl.sleep = 1e15
    with pytest.raises(ValueError, match=r"^cameraThread: rate must be a number from 0 to 1e\+12"):
        ctl.setValueSingle(0)
    assert ctl.st == 0 and not hasattr(ctl, "Rec") and not camera.opened


def test_a_period_of_weeks_is_slept_whole(camera):
    """Beyond 2**31 ms a period is still one wait of its length: the camera is
    read once while one with a 50 ms period is read three times."""
    weeks = qcv.QvCameraCV(imgType=2, sleep=2 ** 32 + 20)
    weeks.setValueSingle(0)
    wait_for(lambda: camera.opened and camera.opened[0].reads)
    ref = qcv.QvCameraCV(imgType=2, sleep=50)
    ref.setValueSingle(0)
    wait_for(lambda: len(camera.opened) == 2 and len(camera.opened[1].reads) >= 3)
    assert len(camera.opened[0].reads) == 1
    stop_and_join(ref)
    weeks.Rec.st = 1  # its sleep goes on: a daemon thread the run leaves
