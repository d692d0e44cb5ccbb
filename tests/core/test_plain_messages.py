"""A beginner's value of the wrong kind (text where a number goes) keeps the
exception type the operation gave and gets a plain message: the control and
its operation, the argument, what was expected and what came."""
import numpy as np
import pytest

# (toolkit, make the control, operation, value, exception type)
MISTAKES = [
    ("tk", "QvKnob(win, 0, 0, 120, 120)", "setValueSingle", "440", TypeError),
    ("tk", "QvGKnob(win, 0, 0, 120, 120)", "setValueSingle", "440", TypeError),
    ("tk", "QvLabel(win, 0, 0, 120, 30)", "setValueSingle", "abc", ValueError),
    ("tk", "QvLabel(win, 0, 0, 120, 30)", "setValueSingle", None, TypeError),
    ("tk", "QvGauge(win, 0, 0, 120, 120)", "setValueSingle", "440", TypeError),
    ("tk", "QvHSlider(win, 0, 0, 200, 40)", "setValueSingle", "440", TypeError),
    ("tk", "QvRuler(win, 0, 0, 60, 200)", "setValueSingle", "4", TypeError),
    ("qt", "QvKnob(win, 0, 0, 120, 120)", "setValueSingle", "440", TypeError),
    ("qt", "QvHScale(win, 0, 0, 200, 40)", "setValueSingle", "44", TypeError),
    ("dsp", "QvGenerator()", "setVSFre", "1000", TypeError),
    ("dsp", "QvGenerator()", "setVSAmp", "0.5", TypeError),
    ("dsp", "QvGenerator()", "setVSLen", "1000", TypeError),
]


@pytest.fixture
def parent(request):
    kit = request.param
    if kit == "tk":
        import vexa.vexaControlls as qv

        yield qv, request.getfixturevalue("win")
    elif kit == "qt":
        from PyQt5.QtWidgets import QWidget

        request.getfixturevalue("qapp")
        import vexa.vexaQTControlls as qv

        w = QWidget()
        yield qv, w
        w.deleteLater()
    else:
        import vexa.vexaDSP as dsp

        yield dsp, None


@pytest.mark.parametrize("parent, make, op, value, exc", [pytest.param(m[0], *m[1:], id="%s %s.%s(%r)" % (
    m[0], m[1].split("(")[0], m[2], m[3])) for m in MISTAKES], indirect=["parent"])
def test_a_value_of_the_wrong_kind_gets_a_plain_message(parent, make, op, value, exc):
    mod, win = parent
    control = eval(make, {"win": win}, vars(mod))
    cls = make.split("(")[0]
    with pytest.raises(exc) as e:
        getattr(control, op)(value)
    text = str(e.value)
    assert text.startswith("%s.%s: v must be a number, not %s" % (cls, op, type(value).__name__)), text
    assert repr(value) in text
    # a number of any kind is still taken
    for good in (1, 0.5, np.float32(2), np.int64(3), True):
        getattr(control, op)(good)


def test_a_mistake_inside_a_number_keeps_its_own_message(win):
    import vexa.vexaControlls as qv

    k = qv.QvKnob(win, 0, 0, 120, 120)
    k.vmax = "x"  # the control's own state is wrong, not the value
    with pytest.raises(TypeError, match="unsupported operand"):
        k.setValueSingle(5)
