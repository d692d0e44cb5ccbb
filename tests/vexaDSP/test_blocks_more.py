"""The spectrogram, histogram, correlation and filter blocks."""
import numpy as np
import pytest
from scipy import signal

import vexa.vexaDSP as dsp


class Sink:
    def __init__(self):
        self.calls = []

    def __call__(self, *args):
        self.calls.append(args)


def test_blocks_are_plain_classes():
    for name in ("QvSpectgram", "QvPdfCdf", "QvCorr", "QvFilter"):
        cls = getattr(dsp, name)
        assert cls.__bases__ == (object,) and type(cls) is type


# ---------------------------------------------------------------- QvSpectgram

def test_spectgram_defaults_and_table():
    b = dsp.QvSpectgram()
    assert (b.nfft, b.olap, b.mt, b.mclip, b.pre, b.callBack) == (1024, 128, 0, 140, 0, [])
    assert not hasattr(b, "data")
    sink = Sink()
    b.addCallBack3D(sink)
    x = np.random.default_rng(0).standard_normal(4096)
    b.setValue2DX(1 / 44100, x)
    assert b.data is x and b.N == 4096 and b.Fs == pytest.approx(44100)
    tt, ff, S = sink.calls[0]
    assert len(ff) == 513 and ff[0] == 0 and ff[-1] == 22050
    np.testing.assert_allclose(tt, np.array([512, 1408, 2304, 3200]) / 44100)
    assert S.shape == (513, 4)
    ref = signal.spectrogram(x, 44100, nperseg=1024, noverlap=128, scaling="spectrum")[2] * 1.2061
    np.testing.assert_allclose(S, ref)
    got = b.getArray3D()
    assert got[0] is tt and got[1] is ff and got[2] is S


def test_spectgram_scales_repush_without_input():
    b = dsp.QvSpectgram()
    sink = Sink()
    b.addCallBack3D(sink)
    x = np.random.default_rng(1).standard_normal(4096)
    b.setValue2DX(1 / 44100, x)
    power = sink.calls[0][2]
    b.setVSType(1)
    assert len(sink.calls) == 2
    np.testing.assert_array_equal(sink.calls[1][0], sink.calls[0][0])
    np.testing.assert_allclose(sink.calls[1][2], np.sqrt(power))
    b.setVSType(2)
    S = sink.calls[2][2]
    assert S.max() == pytest.approx(20 * np.log10(power.max()))
    assert S.min() >= S.max() - 140
    b.mclip = 10
    b.setVSType(2.0)
    assert sink.calls[3][2].min() == pytest.approx(sink.calls[3][2].max() - 10)
    b.setPar(256, 128)  # takes effect at the next computation only
    assert len(sink.calls) == 4
    b.setVSType(0)
    assert sink.calls[4][2].shape[0] == 129
    b.setVSPre(1)
    pre = x[1:] - 0.97 * x[:-1]
    ref = signal.spectrogram(pre, 44100, nperseg=256, noverlap=128, scaling="spectrum")[2] * 1.2061
    np.testing.assert_allclose(sink.calls[5][2], ref)
    assert len(b.data) == 4096


@pytest.mark.filterwarnings("ignore:nperseg")
def test_spectgram_failures_keep_the_last_result():
    b = dsp.QvSpectgram()
    with pytest.raises(AttributeError):
        b.setVSType(1)
    assert b.mt == 1
    with pytest.raises(ValueError):  # a list is taken as numpy.asarray takes it: too short here
        b.setValue2DX(0.001, [1.0, 2.0])
    x = np.random.default_rng(2).standard_normal((2048, 2))
    b.setValue2DX(0.001, x)
    assert b.N == 2048 and np.array_equal(b.data, x[:, 0])
    S, data = b.Sxx, b.data
    with pytest.raises(ValueError, match=r"^QvSpectgram\.setValue2DX: x must hold more samples than the overlap"):
        b.setValue2DX(0.001, np.ones(100))  # overlap not below the shortened segment
    assert b.Sxx is S and b.data is data and b.N == 2048
    with pytest.raises(ZeroDivisionError):
        b.setValue2DX(0, np.ones(4096))
    assert b.Sxx is S and b.data is data and b.N == 2048 and b.Fs == 1000


# ---------------------------------------------------------------- QvPdfCdf

def test_pdfcdf_fixed_ranges():
    b = dsp.QvPdfCdf()
    assert (b.M, b.ylow, b.yhigh, b.callBackpdf, b.callBackcdf) == (100, 0, 0, [], [])
    order = []
    b.addCallBack2Dpdf(lambda x, y: order.append(("pdf", x, y)))
    b.addCallBack2Dcdf(lambda x, y: order.append(("cdf", x, y)))
    x = np.array([0.0, 1.0, 2.0, 3.0])
    b.setPar(5, 0, 4)
    b.setValue2DX(0, x)
    assert [o[0] for o in order] == ["pdf", "cdf"] and order[0][1] is order[1][1]
    assert order[0][1].tolist() == [0, 1, 2, 3]
    assert order[0][2].tolist() == [0.25] * 4 and order[1][2].tolist() == [0.25, 0.5, 0.75, 1.0]
    b.setPar(5, 0, 2)
    b.setValue2DX(0, x)
    abin, pdf, cdf = b.getPdfCdf()
    assert abin.tolist() == [0, 0.5, 1, 1.5] and pdf.tolist() == [0.25, 0, 0.25, 0.25] and cdf[-1] == 0.75


def test_pdfcdf_automatic_range():
    b = dsp.QvPdfCdf(M=11)
    x = np.random.default_rng(3).standard_normal((500, 2))
    b.setValue2DX(0.1, x)
    abin, pdf, cdf = b.getPdfCdf()
    assert b.N == 500 and len(abin) == 10 and abin[0] == x[:, 0].min()
    assert cdf[-1] == pytest.approx(1)
    b.setValue2DX(0.1, np.full(7, 3.0))
    abin, pdf, cdf = b.getPdfCdf()
    assert pdf.tolist() == [0] * 9 + [1] and abin.tolist() == [3.0] * 10


def test_pdfcdf_errors():
    b = dsp.QvPdfCdf()
    with pytest.raises(AttributeError, match="^QvPdfCdf.getPdfCdf: no distribution yet .*setValue2DX first"):
        b.getPdfCdf()
    b.setValue2DX(0, [1, 2])  # a list is taken as numpy.asarray takes it
    assert isinstance(b.data, np.ndarray)
    b.setPar(5, 4, 0)
    with pytest.raises(ValueError):
        b.setValue2DX(0, np.arange(4.0))


def pdf_state(b):
    return b.N, b.data, b.abin, b.mPdf, b.mCdf


@pytest.mark.parametrize("bad", [np.nan, np.inf, -np.inf])
@pytest.mark.parametrize("shape", [(1000,), (1000, 2)])
def test_pdfcdf_automatic_range_refuses_non_finite_samples(bad, shape):
    rng = np.random.default_rng(7)
    x = rng.standard_normal(shape)
    b, fresh, got = dsp.QvPdfCdf(11, 0, 0), dsp.QvPdfCdf(11, 0, 0), Sink()
    b.addCallBack2Dpdf(got)
    b.setValue2DX(0.1, x)
    before = pdf_state(b)
    y = x.copy()
    y[rng.integers(len(y))] = bad
    with pytest.raises(ValueError, match=r"^QvPdfCdf\.setValue2DX: x holds (nan|inf|-inf): an automatic range"):
        b.setValue2DX(0.1, y)
    assert all(a is c for a, c in zip(before, pdf_state(b))) and len(got.calls) == 1
    b.setValue2DX(0.1, x)
    fresh.setValue2DX(0.1, x)
    assert all(np.array_equal(a, c) for a, c in zip(pdf_state(b)[2:], pdf_state(fresh)[2:]))
    assert b.mCdf[-1] == pytest.approx(1) and b.mPdf.min() >= 0
    b.data = y[:, 0] if y.ndim == 2 else y  # working reads the stored samples: the same rule
    with pytest.raises(ValueError, match=r"^QvPdfCdf\.working: data holds"):
        b.working()
    b.setPar(11, -1, 1)  # a fixed range counts only what lies in it
    b.setValue2DX(0.1, y)
    assert 0 < b.mCdf[-1] < 1


@pytest.mark.parametrize("par, x, error", [
    ((5, 4, 0), np.arange(4.0), ValueError),  # decreasing edges
    ((5, 0, 0), np.array([]), ValueError),  # no sample for an automatic range
])  # an M that is no whole number is refused by setPar itself (test_selectors)
def test_pdfcdf_refusal_keeps_the_last_input(par, x, error):
    b = dsp.QvPdfCdf(5, 0, 4)
    b.setValue2DX(0, np.array([0.0, 1.0, 2.0, 3.0]))
    before = pdf_state(b)
    b.setPar(*par)
    with pytest.raises(error):
        b.setValue2DX(0, x)
    assert all(a is c for a, c in zip(before, pdf_state(b)))


# ---------------------------------------------------------------- QvCorr

def test_corr_worked_example(capfd):
    b = dsp.QvCorr()
    assert (b.callBack, b.callBack1, b.N, b.stX, b.stY) == ([], [], 0, 0, 0)
    s, s1 = Sink(), Sink()
    b.addCallBack2D(s)
    b.addCallBack2DCorrect(s1)
    b.setValue2DX_XX(0.5, np.array([1.0, 2.0, 3.0]))
    assert capfd.readouterr().out == "1\n"
    t, y = s.calls[0]
    np.testing.assert_allclose(t, [-1.0, -0.5, 0, 0.5, 1.0])
    np.testing.assert_allclose(y, np.array([3, 8, 14, 8, 3]) / 14)
    t1, y1 = s1.calls[0]
    assert t1 is t
    np.testing.assert_allclose(y1, [3 / 14, 4 / 14, 14 / 42, 4 / 14, 3 / 14])
    assert b.getArrayTwo()[1] is y and b.getArrayTwoCorrect()[1] is y1


def test_corr_separate_channels(capfd):
    b = dsp.QvCorr()
    s = Sink()
    b.addCallBack2D(s)
    a_, b_, c_ = np.array([1.0, 0, 0]), np.array([0, 0, 1.0]), np.array([0, 1.0, 0])
    b.setValue2DX_X(1, a_)
    assert s.calls == [] and b.stX == 1 and b.stY == 0
    b.setValue2DX_Y(1, np.column_stack([b_, b_ * 5]))
    t, y = s.calls[0]
    np.testing.assert_allclose(y, [1, 0, 0, 0, 0])
    assert t[0] == -2
    b.setValue2DX_X(2, c_)
    t, y = s.calls[1]
    np.testing.assert_allclose(y, [0, 1, 0, 0, 0])
    np.testing.assert_allclose(t, [-4, -2, 0, 2, 4])
    b.setValue3D_XY(1, a_, a_)
    assert len(s.calls) == 3 and (b.stX, b.stY) == (1, 1)
    assert capfd.readouterr().out == ""


def test_corr_length_and_failures():
    b = dsp.QvCorr(N=2)
    b.setValue3D_XY(0.1, np.arange(1.0, 6.0), np.arange(1.0, 6.0))
    t, y = b.getArrayTwo()
    assert len(y) == 3
    np.testing.assert_allclose(t, [-0.1, 0, 0.1])
    b = dsp.QvCorr()
    b.setValue3D_XY(1, -np.ones(3), np.ones(3))  # all negative: the signs flip
    assert b.y.tolist() == [1, 2, 3, 2, 1]
    with pytest.raises(ValueError):
        b.setValue3D_XY(1, np.ones(4), np.ones(2))
    assert len(b.y) == 5  # scaled correlation stored, corrected series not
    b = dsp.QvCorr()
    with pytest.raises(AttributeError):
        b.getArrayTwo()
    with pytest.raises(TypeError, match="^QvCorr.setValue2DX_X: x must be an array"):
        b.setValue2DX_X(0.5, "1, 2")
    b.setValue2DX_X(0.5, [1, 2])  # a list is taken as numpy.asarray takes it
    assert b.dt == 0.5 and b.stX == 1


# ---------------------------------------------------------------- QvFilter

def tone(f, n=4096, fs=44100):
    return np.sin(2 * np.pi * f * np.arange(n) / fs)


def test_filter_defaults_and_kind0():
    b = dsp.QvFilter()
    assert b.getValue2DX() == (1 / 44100, 0)
    s = Sink()
    b.addCallBack2DX(s)
    x = tone(1000) + tone(15000)
    b.setValue2DX(1 / 44100, x)
    step, y = s.calls[0]
    assert step == pytest.approx(1 / 44100)
    np.testing.assert_allclose(y, dsp.rfftBandFilter(44100, 0, 8000, x))
    assert b.getValue2DX()[1] is y


def test_filter_settings_push_nothing_until_working(capfd):
    b = dsp.QvFilter()
    s = Sink()
    b.addCallBack2DX(s)
    x = tone(1000) + tone(15000)
    b.setValue2DX(1 / 44100, x)
    b.setType(1)
    b.setBand(500, 2000)
    b.setFIR(101, "hann")
    b.setIIR(1, 4, 0.5, 30)
    assert len(s.calls) == 1
    b.working()
    assert capfd.readouterr().out == "1\n"
    np.testing.assert_allclose(s.calls[1][1], dsp.firBandFilter(44100, 500, 2000, x, 101, "hann"))
    b.setType(2.0)
    b.working()
    np.testing.assert_allclose(s.calls[2][1], dsp.iirBandFilter(44100, 500, 2000, x, 1, 4, 0.5, 30))
    assert not np.isnan(s.calls[2][1]).any()


def test_filter_unknown_kind_and_empty_band():
    b = dsp.QvFilter(mt=3)
    s = Sink()
    b.addCallBack2DX(s)
    b.setValue2DX(0.001, np.ones(64))
    assert s.calls == [(0.001, 0)] and b.x1 == 0 and b.Fs == 1000  # the last result pushed with the new step
    b.setType(0)
    b.setBand(300, 300)
    x = np.ones(64)
    b.setValue2DX(0.001, x)
    assert s.calls[1][1] is x
    b.setType(7)
    b.working()
    assert len(s.calls) == 3 and s.calls[2][1] is x and b.x1 is x


def test_filter_failures():
    with pytest.raises(ValueError, match="^QvFilter: iirMT must "):  # no design: refused when set
        dsp.QvFilter(mt=2, iirMT=5)
    b = dsp.QvFilter(mt=1, firM=100, f1=1000, f2=30000)  # an FIR high-pass of an even order
    with pytest.raises(ZeroDivisionError):
        b.setValue2DX(0, np.ones(8))
    assert b.x == 0
    with pytest.raises(ValueError):
        b.setValue2DX(1 / 44100, np.ones(64))
    assert b.Fs == 44100 and b.x1 == 0
