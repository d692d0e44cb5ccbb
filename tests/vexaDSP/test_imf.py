"""One sifting step: extrema, spline envelopes and their mean."""
import numpy as np
import pytest

import vexa.vexaDSP as dsp


def test_ten_periods_of_a_sine():
    x = np.sin(2 * np.pi * np.arange(1000) / 100)
    aveL, upL, downL, upP, downP = dsp.findIMF(x)
    assert upP.tolist() == list(range(25, 1000, 100))
    assert downP.tolist() == list(range(75, 1000, 100))
    np.testing.assert_allclose(upL, 1, atol=1e-9)
    np.testing.assert_allclose(downL, -1, atol=1e-9)
    np.testing.assert_allclose(aveL, 0, atol=1e-9)


def test_ends_and_flat_tops_are_no_extrema():
    rng = np.random.default_rng(0)
    x = rng.standard_normal(200)
    x[0], x[-1] = 10, -10
    x[50:52] = 20  # a flat top
    aveL, upL, downL, upP, downP = dsp.findIMF(x)
    assert 0 not in upP and 199 not in downP and 50 not in upP and 51 not in upP
    assert np.all(np.diff(upP) > 0)
    np.testing.assert_allclose(upL[upP], x[upP], atol=1e-9)
    np.testing.assert_allclose(downL[downP], x[downP], atol=1e-9)
    np.testing.assert_allclose(aveL, (upL + downL) / 2)


def test_too_few_extrema_raise():
    x = np.sin(2 * np.pi * np.arange(300) / 100)  # three maxima
    with pytest.raises(Exception):
        dsp.findIMF(x)
    with pytest.raises(TypeError):
        dsp.findIMF(x=x, y=1)
