"""Workers feeding a chart that draws slower than the hand-over's poll never
starve the GUI thread (Tk and Qt, each in a child process): update() runs at
most one round of handed-over calls, and the GUI thread's own events run
between any two rounds."""
import pytest

from tests.protocol_cases import FEED_SCRIPT, feed_results


@pytest.mark.parametrize("qt", [False, True], ids=["tk", "qt"])
@pytest.mark.parametrize("cls", ["QvPlotBar", "QvStem"])
def test_fed_chart_leaves_the_gui_thread_its_time(snippet, qt, cls):
    rc, out, err = snippet(FEED_SCRIPT.format(qt=qt, cls=cls), timeout=120)
    assert rc == 0, err
    per, seq = feed_results(out)
    assert per <= 1 and "rr" not in seq, out
