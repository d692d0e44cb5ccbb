"""QvPlotFast given a large block before its window is first shown costs what
the same block costs after the show, in memory, and paints the same picture;
so does a zoom of a shown chart holding such a block.  Qt Charts'
own line item would map, stroke and shape every point at the first layout
(about 1.5 GB at 2**22 samples)."""
import json

import numpy as np
import pytest
from PyQt5.QtWidgets import QApplication, QWidget

from ..helpers import assert_reduced, assert_same_picture, series_paints, wave

N = 1 << 22
MB = 150  # peak memory allowed beyond the chart set after the show

CHILD = """
import json, resource, sys, time
import numpy as np
from PyQt5.QtWidgets import QApplication, QWidget
import vexa.vexaQTControlls as qv

app = QApplication([])
mode, n, out = {mode!r}, {n}, {out!r}

def loop(s):
    end = time.perf_counter() + s
    while time.perf_counter() < end:
        app.processEvents()

win = QWidget()
win.resize(860, 620)
x = np.sin(2 * np.pi * 1000 * np.arange(n) / 44100)
if mode == "init":
    pf = qv.QvPlotFast(win, 10, 10, 600, 290, 0, 0, 0.05, -1, 1, np.arange(n) / 44100, x)
else:
    pf = qv.QvPlotFast(win, 10, 10, 600, 290, 0, 0, 0.05, -1, 1)
if mode == "before":
    pf.setValue2DX(1 / 44100, x)
win.show()
if mode in ("after", "zoom"):
    loop(0.1)
    pf.setValue2DX(1 / 44100, x)
loop(0.4)
if mode == "zoom":
    pf.rightDown()
    pf.setXlim(0, 0.04)
    loop(0.1)
img = win.grab().toImage()
bits = img.constBits()
bits.setsize(img.byteCount())
np.save(out, np.frombuffer(bits, np.uint8).reshape(img.height(), img.width(), 4))
print(json.dumps({{"rss": resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024,
                  "count": pf.dataLine.count(), "own": pf.drawLine.isVisible()}}))
"""


def run(snippet, tmp_path, mode):
    out = str(tmp_path / (mode + ".npy"))
    rc, stdout, stderr = snippet(CHILD.format(mode=mode, n=N, out=out), timeout=300)
    assert rc == 0, stderr[-2000:]
    return json.loads(stdout.strip().splitlines()[-1]), np.load(out)


def test_large_block_before_the_first_show_costs_and_paints_as_after(snippet, tmp_path):
    # one child at a time: each holds a few hundred MB, and GBs when it fails
    ref, ref_img = run(snippet, tmp_path, "after")
    assert ref["count"] == N and ref["own"]
    for mode in ("before", "init", "zoom"):
        got, img = run(snippet, tmp_path, mode)
        assert got["count"] == N and got["own"], mode
        assert got["rss"] - ref["rss"] < MB, (mode, got["rss"], ref["rss"])
        if mode != "zoom":
            assert np.array_equal(img, ref_img), mode


@pytest.mark.parametrize("how", ["setValue2D", "setValue2DX", "constructor"])
def test_data_set_before_the_first_show_paints_the_plain_picture(qv, how):
    # the chart's own item against Qt Charts painting every point itself
    n = 1 << 17
    t, x = wave(n, 3)
    win = QWidget()
    win.resize(700, 400)
    if how == "constructor":
        pf = qv.QvPlotFast(win, 0, 0, 600, 300, xarray=t, yarray=x)
    else:
        pf = qv.QvPlotFast(win, 0, 0, 600, 300)
        if how == "setValue2D":
            pf.setValue2D(t, x)
        else:
            pf.setValue2DX(1 / n, x)
    assert pf.dataLine.count() == n
    win.show()
    QApplication.processEvents()
    assert_reduced(pf, n)
    assert (pf.X.min(), pf.X.max()) == (0, t[-1])
    assert_same_picture(pf)
    pf.resize(0.8, 1.2)  # a resize and a range set by hand map anew
    pf.setYlim(-5, 5)
    QApplication.processEvents()
    assert_reduced(pf, n)
    assert_same_picture(pf)
    # dataLine changed by a script: the series' own line item paints its points
    pf.dataLine.replace(pf.dataLine.pointsVector()[: n // 4])
    QApplication.processEvents()
    assert series_paints(pf) and not pf.drawLine.isVisible()
    assert_same_picture(pf)
    win.deleteLater()


def test_an_error_in_the_layout_step_is_printed_and_the_layout_goes_on(snippet):
    # PyQt aborts on an error escaping an event filter
    rc, out, err = snippet("""
        import numpy as np
        from PyQt5.QtWidgets import QApplication, QWidget
        import vexa.vexaQTControlls as qv
        app = QApplication([])
        win = QWidget()
        win.resize(500, 400)
        pf = qv.QvPlotFast(win, 0, 0, 400, 300)
        pf.setValue2DX(0.001, np.sin(np.arange(50_000) / 100))
        pf.drawPts = 5  # a script broke the chart's state
        win.show()
        app.processEvents()
        print(pf.ct.plotArea().width() > 100, pf.dataLine.count())
    """)
    assert rc == 0, err[-2000:]
    assert out.split() == ["True", "50000"]
    assert "TypeError" in err
