"""Spectrogram scales and the waterfall plot under Agg."""
import numpy as np
import pytest

import matplotlib.pyplot as plt
import vexa.vexaDSP as dsp


def test_spectgram_scales():
    y = np.random.default_rng(0).standard_normal(4096)
    f, t, S0 = dsp.spectgram(y, 44100)
    assert f.shape == (513,) and t.shape == (4,) and S0.shape == (513, 4)
    from scipy import signal

    ref = signal.spectrogram(y, 44100, nperseg=1024, noverlap=128, scaling="spectrum")[2]
    np.testing.assert_allclose(S0, ref * 1.2061)
    np.testing.assert_allclose(dsp.spectgram(y, 44100, m=1)[2], np.sqrt(S0))
    np.testing.assert_allclose(dsp.spectgram(y, 44100, 1024, 128, 2.0)[2], 2 * np.log10(S0))
    for m in (3, -1, 0.5):  # no scale of its own: refused, not shown as power
        with pytest.raises(ValueError, match="^spectgram: m must be one of 0, 1, 2, not "):
            dsp.spectgram(y, 44100, m=m)
    f, t, S = dsp.spectgram(y, 1000, nft=256, ovl=0)
    assert S.shape == (129, 16)


def test_spectgram_log_of_zero_is_minus_infinity():
    with np.errstate(divide="ignore"):
        S = dsp.spectgram(np.zeros(2048), 1000, m=2)[2]
    assert np.isneginf(S).all()


@pytest.fixture
def fig():
    f = plt.figure()
    yield f
    plt.close(f)


def test_waterfall_label_ranges_and_curves(fig):
    f = np.arange(5.0)
    t = np.array([0.5, 1.0, 1.5])
    Amp = np.array([[0, 1, 2.25], [0, 0, 0], [1, 1, 1], [2, 2, 2], [0, 0, 1]], float)
    assert dsp.plotWaterfall(f, t, Amp) is None
    ax = plt.gca()
    assert ax.get_xlabel() == "T: 0, 1.5     A: 0.0, 2.25"
    assert ax.get_xlim() == (0, 4) and ax.get_ylim() == (0, 1.5)
    assert ax.get_yticks().size == 0
    assert not any(s.get_visible() for s in ax.spines.values())
    assert len(ax.collections) == 3
    # the first drawn curve is the last column, shifted right and up by 2/3
    verts = ax.collections[0].get_paths()[0].vertices
    assert verts[:, 0].max() == pytest.approx(4 + 4 * 0.1 * 2 / 3)
    top = 1.5 / 2.25 * (2.25 - 0) * 0.1 + 1.5 * 0.8 * 2 / 3
    assert verts[:, 1].max() == pytest.approx(top)


def test_waterfall_range_and_constant_matrix(fig):
    dsp.plotWaterfall(np.arange(4.0), np.array([0.0, 2.0]), np.ones((4, 2)), plt, 3, 1)
    ax = plt.gca()
    assert ax.get_xlim() == (3, 1)
    assert ax.get_xlabel() == "T: 0, 2.0     A: 1.0, 1.0"
    ys = [c.get_paths()[0].vertices[:, 1].max() for c in ax.collections]
    assert ys == pytest.approx([2.0 * 0.8 * 0.5, 0.0])  # flat curves at their offsets


def test_waterfall_default_target_is_pyplot_bound_at_import(fig, monkeypatch):
    class Fake:
        pass

    monkeypatch.setattr(dsp, "plt", plt)  # gca still comes from the module's plt
    dsp.plotWaterfall(np.arange(3.0), np.array([1.0]), np.ones((3, 1)) * [[2.0]])
    assert plt.gca().get_xlabel() == "T: 0, 1.0     A: 2.0, 2.0"
    calls = []

    class Recorder:
        def __getattr__(self, name):
            return lambda *a, **k: calls.append(name)

    monkeypatch.setattr(dsp, "plt", Fake())  # rebinding plt leaves the default target alone
    with pytest.raises(AttributeError):
        dsp.plotWaterfall(np.arange(3.0), np.array([1.0]), np.ones((3, 1)))
    monkeypatch.setattr(dsp, "plt", plt)
    dsp.plotWaterfall(np.arange(3.0), np.array([1.0]), np.ones((3, 1)), Recorder())
    assert calls == ["xlim", "ylim", "yticks", "stackplot", "xlabel"]
