"""Qt charts refuse bad data before anything is stored, cleared or drawn."""
import pytest

from tests.chart_refusal_cases import CASES, case_id, check_case
from tests.value_sweep import qt_picture


@pytest.mark.parametrize("case", CASES, ids=case_id)
def test_qt_refused_chart_data_changes_nothing(qv, qwin, qapp, case):
    check_case(qv, qwin, qt_picture, qapp.processEvents, case)
