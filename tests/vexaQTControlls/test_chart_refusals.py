"""Qt charts refuse bad data before anything is stored, cleared or drawn."""
import pytest

from tests.chart_refusal_cases import case_id, cases_for, check_case, check_ctor_case, ctor_cases_for, ctor_id
from tests.value_sweep import qt_picture


@pytest.mark.parametrize("case", cases_for("qt"), ids=case_id)
def test_qt_refused_chart_data_changes_nothing(qv, qwin, qapp, case):
    check_case(qv, qwin, qt_picture, qapp.processEvents, case)


@pytest.mark.parametrize("case", ctor_cases_for("qt"), ids=ctor_id)
def test_qt_refused_constructor_places_nothing(qv, qwin, case):
    check_ctor_case(qv, qwin, qwin.children, case)
