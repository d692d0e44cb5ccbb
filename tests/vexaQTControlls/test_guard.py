"""Entry points Qt calls never abort the process: a raising callback or
handler prints its traceback and Qt goes on (each case in a fresh process
without any excepthook)."""
import pytest

from tests.helpers import QT_SETUP

CASES = {
    "combo slot": """
        c = qv.QvComboBox(w, 0, 0, 100, 30); c.addCallBackSingle(boom)
        c.setValueSingle(2)
        print("value", c.getValueSingle())
    """,
    "group item slot": """
        g = qv.QvHButtonGroup(w, 0, 0, 200, 40); g.addCallBackSingle(boom)
        QTest.mouseClick(g.ax[1], Qt.LeftButton)
        print("value", 1)
    """,
    "switch press": """
        s = qv.QvSwitch(w, 0, 0, 60, 24); s.addCallBackSingle(boom)
        QTest.mouseClick(s, Qt.LeftButton)
        print("value", int(s.state))
    """,
    "switch paint": """
        s = qv.QvSwitch(w, 0, 0, 60, 24, cf=(1, 2))
        s.grab()
        print("value", 0)
    """,
    "chart button": """
        class Limit(float):
            def __mul__(self, f):
                raise ValueError("a limit that cannot be scaled")
        pf = qv.QvPlotFast(w, 0, 0, 300, 200, ylow=Limit(-1), yhigh=1)
        QTest.mouseClick(pf.but1, Qt.LeftButton)
        print("value", pf.fy)
    """,
}


@pytest.mark.parametrize("case", sorted(CASES))
def test_no_abort(snippet, case):
    import textwrap

    rc, out, err = snippet(textwrap.dedent(QT_SETUP) + textwrap.dedent(CASES[case]) + "print('survived')\n")
    assert rc == 0, err
    assert "survived" in out and "value" in out
    if case == "switch paint":  # raised by Qt's binding itself: no Python frame to show
        assert "TypeError" in err, err
    else:
        assert "Traceback" in err and "ValueError" in err, err
