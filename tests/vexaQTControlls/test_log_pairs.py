"""Qt log charts and sub-plot panels refuse a limit pair their log axis
cannot label, before any data as after, as the Tk charts do; the refused
call changes nothing and the next data draws."""
import threading

import numpy as np
import pytest

T = np.arange(1.0, 10.0)


@pytest.mark.parametrize("cls, setter", [("QvLoglog", "setXlim"), ("QvLoglog", "setYlim"),
                                         ("QvSemilogX", "setXlim"), ("QvSemilogY", "setYlim")])
def test_a_pair_a_log_axis_cannot_label_is_refused_before_data(qv, qwin, qapp, cls, setter):
    p = getattr(qv, cls)(qwin, 0, 0, 400, 300)
    before = (p.t1, p.t2, p.x1, p.x2)
    with pytest.raises(ValueError, match=r"^%s\.%s: (tt|xx)1 and (tt|xx)2" % (cls, setter)):
        getattr(p, setter)(1, 1e308)
    errors = []

    def worker():  # refused on the worker's own thread
        try:
            getattr(p, setter)(1, 1e308)
        except ValueError as e:
            errors.append(e)
    th = threading.Thread(target=worker)
    th.start()
    th.join(10)
    assert len(errors) == 1 and (p.t1, p.t2, p.x1, p.x2) == before
    p.setValue2D(T, T)
    p.chart.draw()
    getattr(p, setter)(2, 5)  # a pair it can label is taken
    assert (p.t1, p.t2) == (2, 5) if setter == "setXlim" else (p.x1, p.x2) == (2, 5)


@pytest.mark.parametrize("toolkit", ["qt", "tk"])
@pytest.mark.parametrize("draw", ["semilogx", "loglog"])
def test_a_drawing_that_turns_a_panel_log_refuses_a_pair_it_cannot_label(qv, qwin, request, toolkit, draw):
    if toolkit == "qt":
        s = qv.QvSubPlot(qwin, 0, 0, 400, 300)
    else:
        import vexa.vexaControlls as tv

        s = tv.QvSubPlot(request.getfixturevalue("win"), 0, 0, 400, 300)
    s.setXlim(1, 1, 1e308)  # taken on the linear panel
    s.plot(1, T, T)
    curve = s.curve[0]
    with pytest.raises(ValueError, match=r"^QvSubPlot\.%s: the limits t1 and t2" % draw):
        getattr(s, draw)(1, T, T)
    assert s.curve[0] is curve and s.axes[0].get_xscale() == "linear"
    s.setXlim(1, 1, 100)
    getattr(s, draw)(1, T, T)
    s.chart.draw()
    assert s.axes[0].get_xscale() == "log" and s.axes[0].get_xlim() == (1, 100)


@pytest.mark.parametrize("cls", ["QvSemilogY", "QvLoglog"])
def test_a_pair_after_a_turned_over_one_shows_as_on_a_fresh_chart(qv, qwin, cls):
    x = np.linspace(1, 50, 9)
    a, b = (getattr(qv, cls)(qwin, 0, 0, 400, 300) for _ in range(2))
    a.setValue2D(T, x)
    a.setYlim(10, 2)
    a.setYlim(-1, 8.6)
    b.setYlim(-1, 8.6)
    b.setValue2D(T, x)
    for p in (a, b):
        p.chart.draw()
    assert a.ax.get_ylim()[0] < 1 < a.ax.get_ylim()[1] == 8.6
    assert a.ax.get_ylim() == b.ax.get_ylim()
    assert np.array_equal(np.asarray(a.chart.buffer_rgba()), np.asarray(b.chart.buffer_rgba()))
