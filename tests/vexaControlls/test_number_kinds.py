"""A number of any kind is a number on the Tk controls: the X setters of the
line charts take one value as one sample (as setValue2D takes it), and the
digital readout shows a numpy float as the same plain float shows."""
import numpy as np
import pytest

import vexa.vexaControlls as qv
from tests.protocol_cases import make
from tests.value_sweep import mpl_look

ONE_VALUE = [3.0, np.float64(3.0), np.float32(3.0), np.float16(3.0), np.array(3.0)]  # an int x has no length


@pytest.mark.parametrize("cls", ["QvPlot", "QvStem", "QvSemilogX", "QvSemilogY", "QvLoglog"])
def test_x_setters_take_one_value_as_one_sample(win, cls):
    C = getattr(qv, cls)
    for setter in ("setValue2DX", "addValue2DX", "setValue2DXFast", "addValue2DX1"):
        if not hasattr(C, setter):
            continue
        more = ("r",) if setter == "addValue2DX1" else ()  # its colour
        ref = make(C, win)
        getattr(ref, setter)(0.5, [3.0], *more)
        for v in ONE_VALUE:
            obj = make(C, win)
            getattr(obj, setter)(0.5, v, *more)
            assert mpl_look(obj.ax) == mpl_look(ref.ax), (setter, v)


@pytest.mark.parametrize("kind", [np.float32, np.float16, np.longdouble, np.array, np.float64])
def test_digital_readout_shows_every_float_kind_as_the_plain_float(win, kind):
    d, ref = qv.QvDigital(win, 0, 0, 100, 30), qv.QvDigital(win, 0, 0, 100, 30)
    d.setValueSingle(kind(0.25))
    ref.setValueSingle(0.25)
    assert d.ax.cget("text") == ref.ax.cget("text") == "0.25" and d.getValueSingle() == 0.25
    with pytest.raises(TypeError, match="QvDigital"):
        d.setValueSingle(None)
    assert d.ax.cget("text") == "0.25" and d.getValueSingle() == 0.25
