"""QvVideoCV and videoThread on real lavfi clips read through OpenCV."""
import subprocess
import time

import numpy as np
import pytest
from PIL import Image

import vexa.qvOpenCV as qcv

from ..helpers import DEADLINE, thread_errors


def clip(path, seconds):
    """30 fps gray clip; frame n (from 1) has 20 + 3(n-1) in its left half, 230 in its right."""
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    "color=black:s=32x16:r=30:d=%g,format=gray,geq=lum='if(lt(X,W/2),20+3*N,230)'" % seconds,
                    "-c:v", "ffv1", "-pix_fmt", "gray", str(path)], check=True, stdin=subprocess.DEVNULL)
    return str(path)


@pytest.fixture(scope="module")
def two_seconds(tmp_path_factory):
    return clip(tmp_path_factory.mktemp("video") / "two.mkv", 2)


@pytest.fixture(scope="module")
def short(tmp_path_factory):
    return clip(tmp_path_factory.mktemp("video") / "short.mkv", 0.2)


def frame_number(rgb):
    return (int(rgb[0, 0, 0]) - 20) // 3 + 1


def run_to_end(ctl, timeout=DEADLINE):
    ctl.Rec.join(timeout)
    assert not ctl.Rec.is_alive()


def test_frames_divided_and_paced_as_rgb_arrays(two_seconds):
    ctl = qcv.QvVideoCV(None, 1, 2, 3, 4, mfile=two_seconds, imgType=0, rate=15)
    got = []
    ctl.addCallBackImage(lambda img: got.append((img, time.monotonic())))
    ctl.addCallBackImage(lambda img: got.append((img, time.monotonic())))
    t0 = time.monotonic()
    with thread_errors() as errors:
        ctl.setValueSingle(0)
        assert ctl.st == 1 and ctl.Rec.daemon
        run_to_end(ctl)
    elapsed = time.monotonic() - t0
    assert elapsed > 1.8  # paced to the clip's own length, never faster (how much slower: the machine's load)
    frames = [img for img, _ in got]
    assert [frame_number(f) for f in frames] == [16, 16, 32, 32, 48, 48]
    # Two callbacks get distinct but equal copies, not the thread's own frame.
    assert frames[0] is not frames[1] and np.array_equal(frames[0], frames[1])
    assert frames[0] is not ctl.Rec.frame
    # RGB, not mirrored.
    assert frames[0].shape == (16, 32, 3) and frames[0].dtype == np.uint8
    assert frames[0][0, -1].tolist() == [230, 230, 230]
    # Reports come on the file's schedule: frame 32 about 16/30 s after frame 16.
    assert got[2][1] - got[0][1] > 0.4
    # The control does not follow the end of the file.
    assert ctl.Rec.st == 1 and ctl.st == 1 and errors == []


def test_mirrored_pil_images(short):
    ctl = qcv.QvVideoCV(mfile=short, imgType=1, rate=0)
    got = []
    ctl.addCallBackImage(got.append)
    ctl.addCallBackImage(got.append)
    with thread_errors() as errors:
        ctl.setValueSingle(0)
        run_to_end(ctl)
    assert len(got) == 12  # every frame with rate 0, to both callbacks
    first, again = got[0], got[1]
    assert isinstance(first, Image.Image) and first.mode == "RGB" and first is not again
    assert first.getpixel((0, 0)) == (230, 230, 230)  # the right half now on the left
    assert first.getpixel((31, 0)) == (20, 20, 20)
    assert errors == []


def test_image_type_2_reads_but_hands_nothing(short):
    ctl = qcv.QvVideoCV(mfile=short, imgType=2, rate=0)
    got = []
    ctl.addCallBackImage(got.append)
    ctl.setValueSingle(0)
    run_to_end(ctl)
    assert got == [] and ctl.Rec.frame.shape == (16, 32, 3)


def test_run_codes(two_seconds, short):
    ctl = qcv.QvVideoCV(mfile=two_seconds)
    ctl.setValueSingle(1)  # before any start: nothing
    ctl.setValueSingle(2)
    assert ctl.st == 0 and not hasattr(ctl, "Rec")
    ctl.setValueSingle(3)
    first = ctl.Rec
    assert ctl.st == 1 and first.is_alive()
    ctl.setValueSingle(0)  # a start while reading is ignored
    ctl.setValueSingle(2)
    assert ctl.Rec is first and ctl.st == 1
    ctl.setValueString(short)  # used from the next start on
    assert first.mfile == two_seconds
    ctl.setValueSingle(3)
    assert ctl.st == 0 and first.st == 1
    first.join(2)
    assert not first.is_alive()
    ctl.setValueSingle(3)
    assert ctl.st == 1 and ctl.Rec is not first and ctl.Rec.mfile == short
    run_to_end(ctl)
    # After the end: 3 stops (only the flag), the next 3 reads from the start again.
    ctl.setValueSingle(3)
    assert ctl.st == 0
    ctl.setValueSingle(3)
    assert ctl.st == 1 and ctl.Rec.is_alive()
    run_to_end(ctl)
    with pytest.raises(TypeError):
        ctl.setValueSingle("3")


@pytest.mark.parametrize("mfile", ["missing.mkv", "", None])
def test_missing_file_ends_without_traceback(tmp_path, monkeypatch, mfile):
    monkeypatch.chdir(tmp_path)
    ctl = qcv.QvVideoCV(mfile=mfile)
    got = []
    ctl.addCallBackImage(got.append)
    with thread_errors() as errors:
        ctl.setValueSingle(0)
        run_to_end(ctl)
    assert ctl.Rec.st == 1 and errors == [] and got == []


def test_callback_error_ends_the_thread(short):
    ctl = qcv.QvVideoCV(mfile=short, rate=0)
    ctl.addCallBackImage(lambda img: 1 / 0)
    with thread_errors() as errors:
        ctl.setValueSingle(0)
        run_to_end(ctl)
    assert ctl.Rec.st == 1 and [type(e) for e in errors] == [ZeroDivisionError]


def test_control_keeps_no_widget():
    ctl = qcv.QvVideoCV(object(), 10, 20, 30, 40, mfile="", mid=700, imgType=0, rate=10)
    ctl.addCallBackStrFile(print)
    state = dict(vars(ctl))
    assert set(state) == {"rate", "st", "imgType", "mid", "mfile", "callBack", "callBack2"}
    assert ctl.resize(2, 3) is None and vars(ctl) == state
    t = qcv.videoThread("x", 0, 5)
    assert (t.mfile, t.imgType, t.rate, t.imgFun, t.st, t.daemon) == ("x", 0, 5, None, 0, True)
    assert t.stop() is None and t.st == 1
