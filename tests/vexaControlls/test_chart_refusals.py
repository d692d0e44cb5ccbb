"""Tk charts refuse bad data before anything is stored, cleared or drawn."""
import numpy as np
import pytest

import vexa.vexaControlls as qv
from tests.chart_refusal_cases import case_id, cases_for, check_case, check_ctor_case, ctor_cases_for, ctor_id
from tests.value_sweep import declared_widgets, tk_look


def tk_picture(obj):
    return tuple(tk_look(w) for w in declared_widgets(obj) if hasattr(w, "winfo_exists"))


@pytest.mark.parametrize("case", cases_for("tk"), ids=case_id)
def test_tk_refused_chart_data_changes_nothing(win, tk_root, case):
    import matplotlib.pyplot as plt

    try:
        check_case(qv, win, tk_picture, tk_root.update_idletasks, case)
    finally:
        plt.close("all")


@pytest.mark.parametrize("case", ctor_cases_for("tk"), ids=ctor_id)
def test_tk_refused_constructor_places_nothing(win, tk_root, case):
    check_ctor_case(qv, win, win.winfo_children, case)


def test_spectrogram_view_refuses_a_step_below_0_and_a_step_of_0_is_no_signal(win):
    import matplotlib.pyplot as plt

    x = np.sin(np.arange(4096.0))
    try:
        v = qv.QvSpecgram(win, 0, 0, 400, 300, "#000000", "#ffffff", "#ffff00", 1 / 8000, x, 256, 0, 60, "jet")
        Z, Fs = v.Z, v.Fs
        with pytest.raises(ValueError, match=r"^QvSpecgram\.setValue2DX: dt must be the sample step, a number above 0"):
            v.setValue2DX(-1 / 8000, x[:2048])
        v.setValue2DX(0, x[:2048])  # no signal: nothing changes
        assert v.Z is Z and v.Fs == Fs
        v.setValue2DX(1 / 4000, x)  # the next good call works
        assert v.Fs == 4000
        with pytest.raises(ValueError, match=r"^QvSpecgram: dt must be the sample step"):
            qv.QvSpecgram(win, 0, 0, 400, 300, "#000000", "#ffffff", "#ffff00", -1.0, x, 256, 0, 60, "jet")
    finally:
        plt.close("all")
