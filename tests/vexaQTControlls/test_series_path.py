"""Which series path the fast displays take: the Qt Charts library's own
replace, found at run time, on this machine and only on the Qt version it was
tested with; PyQt's replace when forced or on another version, drawing the
same picture."""
import os
import subprocess
import sys

import numpy as np
import pytest

from tests.helpers import HANG, qpump


@pytest.fixture
def path(qv):
    saved = qv._seriesPath
    yield
    qv._seriesPath = saved


def _spy(lines):
    calls = []
    for series in lines:
        real = series.replace
        series.replace = lambda *a, real=real: calls.append(1) or real(*a)
    return calls


def _picture(qapp, qv, qwin, make, feed):
    d = make(qv, qwin)
    calls = _spy(feed(d, None))
    feed(d, True)
    qpump(qapp, 30)
    return d.wdi.grab().toImage(), calls


def _plot(qv, qwin):
    return qv.QvPlotFast(qwin, 0, 0, 400, 300, ylow=-1.2, yhigh=1.2, xlow=0, xhigh=1)


def _feed_plot(d, go):
    if go:
        t = np.linspace(0, 1, 500)
        d.setValue2D(t, np.sin(2 * np.pi * 3 * t))
    return [d.dataLine]


def _waterfall(qv, qwin):
    return qv.QvWaterFallFast(qwin, 0, 0, 400, 300)


def _feed_waterfall(d, go):
    if go:
        for k in range(3):
            d.setValue2D(np.linspace(0, 1, 64), np.cos(np.linspace(0, 6, 64) + k))
    return d.arrayLine


def test_native_series_path_is_found_here(qv):
    assert qv._seriesPath == "native"


ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


@pytest.mark.parametrize("version, path", [
    ("5.15.2", "native"),
    ("5.14.2", "replace"),
    ("5.150.0", "replace"),
    ("6.5.3", "replace"),
])
def test_native_path_only_on_the_tested_qt_version(version, path):
    # a child process whose QtCore reports another run-time version
    code = ("import PyQt5.QtCore as c; c.qVersion = lambda: %r; "
            "import vexa.vexaQTControlls as m; print(m._seriesPath)" % version)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([sys.executable, "-c", code], cwd=ROOT, env=env, capture_output=True, text=True,
                         timeout=HANG)
    assert out.returncode == 0, out.stderr
    assert out.stdout.split()[-1] == path


@pytest.mark.parametrize("make, feed", [(_plot, _feed_plot), (_waterfall, _feed_waterfall)])
def test_forced_fallback_draws_the_same_picture(qapp, qv, qwin, path, make, feed):
    native, ncalls = _picture(qapp, qv, qwin, make, feed)
    qv._seriesPath = "replace"
    fallback, fcalls = _picture(qapp, qv, qwin, make, feed)
    assert not ncalls and fcalls  # each path ran where chosen
    assert native.size() == fallback.size() and not native.isNull()
    assert native == fallback
