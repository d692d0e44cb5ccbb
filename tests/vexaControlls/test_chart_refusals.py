"""Tk charts refuse bad data before anything is stored, cleared or drawn."""
import pytest

import vexa.vexaControlls as qv
from tests.chart_refusal_cases import CASES, case_id, check_case
from tests.value_sweep import declared_widgets, tk_look


def tk_picture(obj):
    return tuple(tk_look(w) for w in declared_widgets(obj) if hasattr(w, "winfo_exists"))


@pytest.mark.parametrize("case", CASES, ids=case_id)
def test_tk_refused_chart_data_changes_nothing(win, tk_root, case):
    import matplotlib.pyplot as plt

    try:
        check_case(qv, win, tk_picture, tk_root.update_idletasks, case)
    finally:
        plt.close("all")
