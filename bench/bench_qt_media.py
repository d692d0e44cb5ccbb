"""QvPlay.processBuffer: one probed buffer decoded to float32, joined into the
wave, counted on the label (and every 4th buffer a wave delivered), against
the same path written with numpy (frombuffer, astype, divide, append,
reshape), on the same buffers, in one run.

Run: QT_QPA_PLATFORM=offscreen xvfb-run -a /usr/bin/python3 bench/bench_qt_media.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from PyQt5.QtCore import QByteArray  # noqa: E402
from PyQt5.QtMultimedia import QAudioBuffer, QAudioFormat  # noqa: E402
from PyQt5.QtWidgets import QApplication, QWidget  # noqa: E402

import vexa.vexaQTControlls as qv  # noqa: E402
from timing import best, row  # noqa: E402

FRAMES = (1024, 4096, 16384)


def buffers(frames, n=8):
    f = QAudioFormat()
    f.setSampleRate(48000)
    f.setChannelCount(2)
    f.setSampleSize(16)
    f.setCodec("audio/pcm")
    f.setSampleType(QAudioFormat.SignedInt)
    f.setByteOrder(QAudioFormat.LittleEndian)
    rng = np.random.default_rng(1)
    return [QAudioBuffer(QByteArray(rng.integers(-32768, 32767, 2 * frames, dtype=np.int16).tobytes()), f)
            for _ in range(n)]


class NumpyPath:
    """The same steps in Python and numpy."""

    def __init__(self, label):
        self.ax, self.sum, self.kChunk, self.nChunk, self.waveData = label, 0, 0, 4, 0
        self.callBack = [lambda dx, x: None]

    def processBuffer(self, buf):
        fmt = buf.format()
        ch, dx = fmt.channelCount(), 1 / fmt.sampleRate()
        block = np.frombuffer(buf.constData().asstring(buf.byteCount()), dtype=np.int16).astype(np.float32) / 32768
        self.waveData = block if self.kChunk == 0 else np.append(self.waveData, block)
        self.sum += 1
        self.ax.setText(str(self.sum))
        self.kChunk += 1
        if self.kChunk == self.nChunk:
            self.kChunk = 0
            if ch == 2:
                self.waveData = self.waveData.reshape(-1, 2)
            for f in self.callBack:
                f(dx, self.waveData)


def main():
    app = QApplication.instance() or QApplication([])
    win = QWidget()
    p = qv.QvPlay(win, 0, 0, 100, 30)
    p.st = 1
    p.addCallBack2DX(lambda dx, x: None)
    ref = NumpyPath(p.ax)
    print("QvPlay.processBuffer, stereo int16, per buffer (nChunk 4)")
    for n in FRAMES:
        bufs = buffers(n)

        def run(target):
            for b in bufs:
                target.processBuffer(b)

        for _ in range(3):  # the allocator settles on buffers of this size
            run(p)
            run(ref)
        native = best(run, p, repeat=9, number=5) / len(bufs)
        numpy_path = best(run, ref, repeat=9, number=5) / len(bufs)
        row("%d frames" % n, native, numpy_path, unit="us")
    p.dock.deleteLater()
    app.processEvents()


if __name__ == "__main__":
    main()
