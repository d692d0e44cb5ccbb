"""A number of any kind is a number on the Tk controls: the X setters of the
line charts take one value as one sample (as setValue2D takes it), and the
digital readout shows a numpy float as the same plain float shows."""
import numpy as np
import pytest

import vexa.vexaControlls as qv
from tests.value_sweep import X_CHARTS, x_setters_take_one_value

@pytest.mark.parametrize("cls", X_CHARTS)
def test_x_setters_take_one_value_as_one_sample(win, cls):
    x_setters_take_one_value(getattr(qv, cls), win)


@pytest.mark.parametrize("kind", [np.float32, np.float16, np.longdouble, np.array, np.float64])
def test_digital_readout_shows_every_float_kind_as_the_plain_float(win, kind):
    d, ref = qv.QvDigital(win, 0, 0, 100, 30), qv.QvDigital(win, 0, 0, 100, 30)
    d.setValueSingle(kind(0.25))
    ref.setValueSingle(0.25)
    assert d.ax.cget("text") == ref.ax.cget("text") == "0.25" and d.getValueSingle() == 0.25
    with pytest.raises(TypeError, match="QvDigital"):
        d.setValueSingle(None)
    assert d.ax.cget("text") == "0.25" and d.getValueSingle() == 0.25
