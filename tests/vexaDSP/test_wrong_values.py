"""A wrong value given to a running signal block is refused before it is
stored: the block's timer keeps running and later values still work."""
import time

import numpy as np
import pytest

import vexa.vexaDSP as dsp


def wait_for(cond, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if cond():
            return True
        time.sleep(0.01)
    return False


@pytest.mark.parametrize("setter, value", [("setVSFre", "440"), ("setVSAmp", "0.5"), ("setVSFre", None),
                                           ("setVSPha", float("nan")), ("setVSFs", [8000]), ("setVSLen", "64")])
def test_a_running_generator_refuses_a_wrong_value_and_keeps_ticking(setter, value):
    g = dsp.QvGenerator(N=64, T=10)
    blocks = []
    g.addCallBack2D(lambda t, y: blocks.append(y))
    g.setValueSingle(1)
    try:
        assert wait_for(lambda: len(blocks) >= 2)
        before = dict(vars(g))
        with pytest.raises((TypeError, ValueError)) as e:
            getattr(g, setter)(value)
        assert str(e.value).startswith("QvGenerator.%s: v must be" % setter)
        now = dict(vars(g))
        # the tick may have moved the phase and the block; nothing else changed
        for k in ("dP", "data"):
            now.pop(k), before.pop(k)
        assert now.keys() == before.keys() and all(now[k] is before[k] for k in now)
        n = len(blocks)
        assert wait_for(lambda: len(blocks) >= n + 3), "the timer stopped"
        assert g.st == 1 and g.Rec.is_alive()
        getattr(g, setter)(np.float64(220) if setter != "setVSLen" else 32)
        assert wait_for(lambda: len(blocks) >= n + 5)
    finally:
        g.setValueSingle(0)
        g.Rec.join(5)


def test_the_analysis_blocks_take_lists_as_arrays():
    x = list(np.sin(np.arange(256) * 0.3))
    for make in (dsp.QvSpectrum, dsp.QvWavePar):
        a, b = make(), make()
        a.setValue2DX(0.001, x)
        b.setValue2DX(0.001, np.array(x))
        assert np.array_equal(a.data, b.data) and a.N == b.N and a.Fs == b.Fs
        with pytest.raises(TypeError, match=r"^%s.setValue2DX: dx must be a number" % make.__name__):
            a.setValue2DX("0.001", x)
