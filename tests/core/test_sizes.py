"""Every size, count and length a control or function takes goes through one
conversion (operator.index: Python ints, bools, numpy integers) and one bound
of memory and time checked before anything is made.  The rows below are the
sizes so covered: each takes every integer type, makes its small case and
refuses the case beyond its bound whatever the type of the numbers.  Cases
that end or hang the process on a wrong path run in a child process."""
import operator
import textwrap

import numpy as np
import pytest

from tests.helpers import run_snippet

INT_TYPES = [int, np.int8, np.int16, np.int32, np.int64, np.uint8, np.uint16, np.uint32, np.uint64, np.intc,
             np.intp]

# Each row: an id, the toolkit ("tk", "qt" or "" for none), the code that
# makes the case from the values a and b (names the code may use: qv the
# toolkit's control module, win a parent, np, dsp vexaDSP, ser vexaSerial), the small case
# (a, b), the refused case and the error it raises, and whether the refused
# case runs in a child (it ends or hangs the process where no bound holds).
SIZES = [
    ("tk QvList N x M", "tk", "qv.QvList(win, 0, 0, 300, 200, N=a, M=b)", (1, 3), (40, 40), ValueError, False),
    ("tk QvSubImages N x M", "tk", "qv.QvSubImages(win, 0, 0, 300, 200, N=a, M=b)", (1, 3), (60, 60), ValueError,
     False),
    ("qt QvList N x M", "qt", "qv.QvList(win, 0, 0, 300, 200, N=a, M=b)", (1, 3), (2**28, 1), ValueError, True),
    ("qt QvSubImages N x M", "qt", "qv.QvSubImages(win, 0, 0, 300, 200, N=a, M=b)", (1, 3), (80, 80), ValueError,
     False),
    ("qt QvArrayX w x h", "qt", "qv.QvArrayX(win, 0, 0, a, b)", (120, 100), (40000, 40000), ValueError, True),
    ("qt QvMeshFast w x h", "qt", "qv.QvMeshFast(win, 0, 0, a, b)", (120, 100), (40000, 40000), ValueError, True),
    ("tk control w x h", "tk", "qv.QvButton(win, 0, 0, a, b)", (60, 20), (40000, 20), ValueError, False),
    ("tk QvFigure figure px", "tk",
     "import matplotlib.figure as mf; qv.QvFigure(win, 0, 0, 300, 200).setValueFig(mf.Figure(figsize=(a / 100, b / 100), dpi=100))",
     (120, 100), (33000, 200), ValueError, True),
    ("QvTester.setMCK deg", "", "dsp.QvTester(msys=0, N=16).setMCK(a, np.eye(int(a)), 0.01 * np.eye(int(a)), np.eye(int(a)))", (1, 0),
     (600, 0), ValueError, True),
    ("QvTester N samples", "", "dsp.QvTester(msys=0, N=a)", (16, 0), (10**7, 0), ValueError, False),
    ("tk QvSubPlots N x M", "tk",
     "qv.QvSubPlots(win, 0, 0, 300, 200, '#000000', '#111111', '#ffffff', '#888888', '#00ff00', N=a, M=b)", (1, 2),
     (9, 9), ValueError, False),
    ("tk QvMonitor wn", "tk", "qv.QvMonitor(win, 0, 0, 300, 200, wn=a)", (1, 0), (10**9, 0), ValueError, False),
    ("qt QvMonitor wn", "qt", "qv.QvMonitor(win, 0, 0, 300, 200, wn=a)", (1, 0), (10**9, 0), ValueError, False),
    ("tk QvwaterFall.addFrame M", "tk",
     "qv.QvwaterFall(win, 0, 0, 300, 200).addFrame(a, np.arange(b), np.ones(b), 0)", (3, 8), (10**6, 8),
     ValueError, True),
    ("qt QvwaterFall.addFrame M", "qt",
     "qv.QvwaterFall(win, 0, 0, 300, 200).addFrame(a, np.arange(b), np.ones(b), 0)", (3, 8), (10**6, 8),
     ValueError, True),
    ("tk QvTab N", "tk", "qv.QvTab(win, 0, 0, 300, 200, N=a)", (3, 0), (200, 0), ValueError, True),
    # Counts of samples, points or bins of the signal functions: 2**24 samples
    # (a few seconds), a direct sum about a second of products.
    ("AmpSpetrum N", "", "dsp.AmpSpetrum(a, 8000, np.ones(8))", (16, 0), (2**24 + 1, 0), ValueError, False),
    ("AmpSpetrumX N", "", "dsp.AmpSpetrumX(a, 8000, np.ones(8))", (16, 0), (2**24 + 1, 0), ValueError, False),
    ("AmplitudeSpetrum N", "", "dsp.AmplitudeSpetrum(a, 8000, np.ones(8))", (16, 0), (2**24 + 1, 0), ValueError,
     False),
    ("ceps N", "", "dsp.ceps(a, np.arange(1.0, 9.0))", (16, 0), (2**22 + 1, 0), ValueError, False),
    ("winFunction N", "", "dsp.winFunction(2, a)", (16, 0), (2**24 + 1, 0), ValueError, False),
    ("CFTPoint N", "", "dsp.CFTPoint(8000, a, np.ones(1), 5)", (16, 0), (2**24 + 1, 0), ValueError, False),
    ("CFT M x N", "", "dsp.CFT(8000, a, 0, 4000, b, np.ones(1))", (4, 16), (10**4, 10**6), ValueError, True),
    ("DFT N", "", "dsp.DFT(a, np.ones(1))", (8, 0), (10**6, 0), ValueError, True),
    ("sinGenerator N", "", "dsp.sinGenerator(8000, a, 1, 100, 0)", (16, 0), (2**24 + 1, 0), ValueError, False),
    ("sinWave N", "", "dsp.sinWave(a, 8000, 100, 1, 0)", (16, 0), (2**24 + 1, 0), ValueError, False),
    ("squareGenerator N", "", "dsp.squareGenerator(8000, a, 1, 100, 0, 0.5)", (16, 0), (2**24 + 1, 0),
     ValueError, False),
    ("sawtoothGenerator N", "", "dsp.sawtoothGenerator(8000, a, 1, 100, 0, 0.5)", (16, 0), (2**24 + 1, 0),
     ValueError, False),
    ("noiseGenerator N", "", "dsp.noiseGenerator(8000, a, 1)", (16, 0), (2**24 + 1, 0), ValueError, False),
    ("chirpGenerator N", "", "dsp.chirpGenerator(8000, a, 1, 10, 100, 0)", (16, 0), (2**24 + 1, 0), ValueError,
     False),
    ("signalGenerator N", "", "dsp.signalGenerator(0, 8000, a, 1, 100, 0)", (16, 0), (2**24 + 1, 0), ValueError,
     False),
    ("firBandFilter M taps", "", "dsp.firBandFilter(8000, 100, 1000, np.ones(64), a)", (11, 0), (2**20 + 1, 0),
     ValueError, False),
    # The order of an IIR design: elliptic 8192 about a second.
    ("iirBandFilter P order", "", "dsp.iirBandFilter(8000, 100, 1000, np.ones(64), 3, a)", (8, 0), (8193, 0),
     ValueError, False),
    # Reads joined into one wave of the microphone: each join copies the wave so far.
    ("qt QvAudioIn nChunk", "qt", "qv.QvAudioIn(44100, nChunk=a)", (4, 0), (513, 0), ValueError, False),
    ("qt QvPlay nChunk", "qt", "qv.QvPlay(win, 0, 0, 300, 200, nChunk=a)", (4, 0), (513, 0), ValueError, False),
    ("qt QvRecorder nChunk", "qt", "qv.QvRecorder(win, 0, 0, 300, 200, nChunk=a)", (4, 0), (513, 0), ValueError,
     False),
    ("ADSREnvelop N", "", "dsp.ADSREnvelop(a)", (16, 0), (2**24 + 1, 0), ValueError, False),
    ("QvGenerator N", "", "dsp.QvGenerator(N=a)", (16, 0), (2**24 + 1, 0), ValueError, False),
    ("QvGenerator.setVSLen", "", "dsp.QvGenerator(N=16).setVSLen(a)", (16, 0), (2**24 + 1, 0), ValueError, False),
    ("QvCorr N", "", "dsp.QvCorr(N=a).setValue2DX_XX(0.1, np.ones((4, 1)))", (4, 0), (2**24 + 1, 0), ValueError,
     False),
    ("QvArduino mLen", "", "ser.QvArduino(100, a)", (16, 0), (2**23 + 1, 0), ValueError, False),
    ("QvPdfCdf M edges", "", "dsp.QvPdfCdf(M=a).setValue2DX(0.001, np.arange(16.0))", (4, 0), (10**7 + 1, 0),
     ValueError, False),
    # Items of a comma-separated text, one widget each (a combo box: one entry).
    ("tk QvRadioBut items", "tk", "qv.QvRadioBut(win, 0, 0, 300, 200, txt=','.join(['i'] * a))", (4, 0), (2001, 0),
     ValueError, False),
    ("tk QvCheckButton items", "tk", "qv.QvCheckButton(win, 0, 0, 300, 200, txt=','.join(['i'] * a))", (4, 0),
     (2001, 0), ValueError, False),
    ("tk QvHButtonGroup items", "tk", "qv.QvHButtonGroup(win, 0, 0, 300, 200, txt=','.join(['i'] * a))", (4, 0),
     (4001, 0), ValueError, False),
    ("tk QvComboBox items", "tk", "qv.QvComboBox(win, 0, 0, 300, 30, txt=','.join(['i'] * a))", (4, 0),
     (10**6 + 1, 0), ValueError, False),
    ("tk QvComboBox.updateItems items", "tk",
     "qv.QvComboBox(win, 0, 0, 300, 30).updateItems(','.join(['i'] * a))", (4, 0), (10**6 + 1, 0), ValueError,
     False),
    ("qt QvRadioBut items", "qt", "qv.QvRadioBut(win, 0, 0, 300, 200, txt=','.join(['i'] * a))", (4, 0), (6001, 0),
     ValueError, False),
    ("qt QvVButtonGroup items", "qt", "qv.QvVButtonGroup(win, 0, 0, 300, 200, txt=','.join(['i'] * a))", (4, 0),
     (10001, 0), ValueError, False),
    ("qt QvComboBox items", "qt", "qv.QvComboBox(win, 0, 0, 300, 30, txt=','.join(['i'] * a))", (4, 0),
     (5 * 10**5 + 1, 0), ValueError, False),
    ("tk QvOptionMenu items", "tk", "qv.QvOptionMenu(win, 0, 0, 300, 30, txt=','.join(['i'] * a))", (4, 0),
     (50001, 0), ValueError, False),
    ("tk QvOptionMenu.updateItems items", "tk",
     "qv.QvOptionMenu(win, 0, 0, 300, 30).updateItems(','.join(['i'] * a))", (4, 0), (50001, 0), ValueError, False),
    ("tk QvNoteBook items", "tk", "qv.QvNoteBook(win, 0, 0, 300, 200, txt=','.join(['i'] * a))", (4, 0), (14001, 0),
     ValueError, False),
    ("tk QvListBox items", "tk", "qv.QvListBox(win, 0, 0, 300, 200, txt=','.join(['i'] * a))", (4, 0),
     (2 * 10**6 + 1, 0), ValueError, False),
    # Rows inserted one by one: each insert costs more the more rows there are.
    ("tk QvListBox.updateItems items", "tk", "qv.QvListBox(win, 0, 0, 300, 200).updateItems(','.join(['i'] * a))",
     (4, 0), (30001, 0), ValueError, False),
    ("qt QvNoteBook items", "qt", "qv.QvNoteBook(win, 0, 0, 300, 200, txt=','.join(['i'] * a))", (4, 0), (12001, 0),
     ValueError, False),
    ("qt QvListBox items", "qt", "qv.QvListBox(win, 0, 0, 300, 200, txt=','.join(['i'] * a))", (4, 0),
     (300001, 0), ValueError, False),
    # Texts whose items make no widget each (the first few are used): the
    # split alone is bounded, a + 1 empty items.
    ("tk QvMenuBut items", "tk", "qv.QvMenuBut(win, 0, 0, 80, 30, 'red', 'blue', 'M', ',' * a, 0)", (3, 0),
     (10**7, 0), ValueError, False),
    ("tk QvGauge labels", "tk", "qv.QvGauge(win, 0, 0, 200, 200, txt=',' * a)", (5, 0), (10**7, 0), ValueError,
     False),
    ("tk QvRuler labels", "tk", "qv.QvRuler(win, 0, 0, 60, 200, txt=',' * a)", (5, 0), (10**7, 0), ValueError,
     False),
    ("tk QvHRuler labels", "tk", "qv.QvHRuler(win, 0, 0, 200, 60, txt=',' * a)", (5, 0), (10**7, 0), ValueError,
     False),
    ("tk QvKnob labels", "tk", "qv.QvKnob(win, 0, 0, 200, 200, txt=',' * a)", (1, 0), (10**7, 0), ValueError,
     False),
    ("qt QvOptionMenu items", "qt", "qv.QvOptionMenu(win, 0, 0, 300, 30, txt=',' * a)", (3, 0), (10**7, 0),
     ValueError, False),
    ("qt QvGauge labels", "qt", "qv.QvGauge(win, 0, 0, 200, 200, txt=',' * a)", (5, 0), (10**7, 0), ValueError,
     False),
    ("qt QvRuler labels", "qt", "qv.QvRuler(win, 0, 0, 60, 200, txt=',' * a)", (5, 0), (10**7, 0), ValueError,
     False),
]

SETUP = {
    "tk": """
        import tkinter as tk
        import vexa.vexaControlls as qv
        root = tk.Tk()
        win = tk.Frame(root, width=400, height=300)
        win.pack()
    """,
    "qt": """
        from PyQt5.QtWidgets import QApplication, QWidget
        app = QApplication([])
        win = QWidget()
        win.resize(400, 300)
        import vexa.vexaQTControlls as qv
    """,
    "": "",
}


def make(row, win, a, b):
    _, kit, code, *_ = row
    if kit == "tk":
        import vexa.vexaControlls as qv
    elif kit == "qt":
        import vexa.vexaQTControlls as qv
    else:
        qv = None
    import vexa.vexaDSP as dsp
    import vexa.vexaSerial as ser

    exec(code, {"qv": qv, "win": win, "np": np, "dsp": dsp, "ser": ser, "a": a, "b": b})


@pytest.fixture
def parent(request):
    kit = request.param
    if kit == "tk":
        yield request.getfixturevalue("win")
    elif kit == "qt":
        from PyQt5.QtWidgets import QWidget

        request.getfixturevalue("qapp")
        w = QWidget()
        w.resize(400, 300)
        yield w
        w.deleteLater()
    else:
        yield None


def rows(child=None):
    return [pytest.param(r, r[1], id=r[0]) for r in SIZES if child is None or r[6] == child]


def typed(t, v):
    if t is bool:  # a bool stands for 0 and 1 only
        return bool(v) if v in (0, 1) else v
    return t(v)


@pytest.mark.parametrize("row, parent", rows(), indirect=["parent"])
def test_every_integer_type_makes_the_small_case(row, parent):
    a, b = row[3]
    for t in INT_TYPES + [bool]:
        make(row, parent, typed(t, a), typed(t, b))


@pytest.mark.parametrize("row, parent", rows(child=False), indirect=["parent"])
def test_the_case_beyond_the_bound_is_refused_whatever_the_integer_type(row, parent):
    a, b = row[4]
    for t in (int, np.int64, np.uint64):
        with pytest.raises(row[5]):
            make(row, parent, t(a), t(b))


@pytest.mark.parametrize("row", [pytest.param(r, id=r[0]) for r in SIZES if r[6]])
def test_cases_that_ended_or_hung_the_process_are_refused(row):
    _, kit, code, _, (a, b), error, _ = row
    body = textwrap.dedent(SETUP[kit]) + textwrap.dedent("""
        import numpy as np
        import vexa.vexaDSP as dsp
        for t in (int, np.int64):
            try:
                exec(%r, dict(globals(), a=t(%d), b=t(%d)))
            except %s as e:
                print("refused", type(e).__name__, e)
            else:
                print("made")
    """) % (code, a, b, error.__name__)
    rc, out, err = run_snippet(body, timeout=120)
    assert rc == 0, err[-2000:]
    assert out.count("refused") == 2, out + err[-2000:]


@pytest.mark.parametrize("value, message", [
    (2.0, "float"), ("3", "str"), (None, "NoneType"), (np.float64(2), "float64"),
])
def test_a_size_that_is_no_integer_raises_type_error_naming_the_argument(win, value, message):
    import vexa.vexaControlls as qv

    with pytest.raises(TypeError, match="QvList: N .*" + message):
        qv.QvList(win, 0, 0, 300, 200, N=value, M=2)
    assert operator.index(np.int64(2)) == 2  # the conversion every row relies on


def test_values_that_made_the_painted_qt_displays_loop_are_refused(snippet):
    rc, out, err = snippet("""
        from PyQt5.QtWidgets import QApplication, QWidget
        app = QApplication([])
        w = QWidget()
        import vexa.vexaQTControlls as qv
        try:
            qv.QvArrayX(w, 0, 0, 300, 400, dy=1e-7)  # 4 000 000 000 baselines
        except ValueError as e:
            print("refused", len(w.children()), "baselines" in str(e))
        a = qv.QvArrayX(w, 0, 0, 300, 400, dy=0.5)  # 800 baselines, as ever
        a.dy = 5e-324
        try:
            a.reDrawBackground()
        except ValueError:
            print("redraw refused")
        print("made", a.w, a.h)
    """, timeout=120)
    assert rc == 0, err[-2000:]
    assert out.split("\n")[:3] == ["refused 0 True", "redraw refused", "made 300 400"]


def test_a_qt_list_of_many_columns_sets_every_width_as_one_by_one(qapp):
    from PyQt5.QtWidgets import QTableWidget, QWidget

    import vexa.vexaQTControlls as qv

    w = QWidget()
    for N, M in ((3, 4), (1, 7), (2, 30), (2, 1000)):
        c = qv.QvList(w, 0, 0, 700, 300, N=N, M=M)
        ref = QTableWidget(w)  # the plain way: each width set while updates show
        ref.setRowCount(N)
        ref.setColumnCount(M)
        for j in range(M):
            ref.setColumnWidth(j, 700 // M)
        assert [c.ax.columnWidth(j) for j in range(M)] == [ref.columnWidth(j) for j in range(M)]
        assert c.ax.updatesEnabled() and c.ax.horizontalHeader().length() == ref.horizontalHeader().length()
    w.setUpdatesEnabled(False)  # a parent that holds updates keeps holding them
    c = qv.QvList(w, 0, 0, 700, 300, N=2, M=5)
    assert not c.ax.updatesEnabled() and [c.ax.columnWidth(j) for j in range(5)] == [140] * 5
    w.setUpdatesEnabled(True)
    assert c.ax.updatesEnabled()
    w.deleteLater()


def test_a_qt_list_of_a_million_columns_is_made(snippet):
    rc, out, err = snippet("""
        from PyQt5.QtWidgets import QApplication, QWidget
        app = QApplication([])
        w = QWidget()
        import vexa.vexaQTControlls as qv
        c = qv.QvList(w, 0, 0, 2000000, 300, N=1, M=10**6)
        least = c.ax.horizontalHeader().minimumSectionSize()  # Qt widens a column of 2 px to this
        print(c.ax.columnCount(), c.ax.columnWidth(0) == c.ax.columnWidth(10**6 - 1) == max(2, least))
    """, timeout=120)
    assert rc == 0, err[-2000:]
    assert out.split() == ["1000000", "True"]


@pytest.mark.parametrize("kit", ["tk", "qt"])
def test_sub_plots_beyond_eight_fall_back_alike_for_numpy_integers(request, kit):
    if kit == "tk":
        import vexa.vexaControlls as qv

        win = request.getfixturevalue("win")
    else:
        from PyQt5.QtWidgets import QWidget

        request.getfixturevalue("qapp")
        import vexa.vexaQTControlls as qv

        win = QWidget()
    colours = ("#000000", "#111111", "#ffffff", "#888888", "#00ff00")
    for t in (int, np.int64, np.uint64):  # 2**32 x 2**32 wraps to 0 in 64 bits
        p = qv.QvSubPlot(win, 0, 0, 300, 200, *colours, N=t(2**32), M=t(2**32))
        assert len(p.axes) == 2  # more than eight: two rows of one, as for Python ints
        p = qv.QvSubPlot(win, 0, 0, 300, 200, *colours, N=t(2), M=t(3))
        assert len(p.axes) == 6


def test_counts_numpy_takes_as_floats_keep_their_reading():
    import vexa.vexaDSP as dsp

    t, y = dsp.sinGenerator(8000, 16.5, 1, 100, 0)  # np.arange(16.5): 17 samples
    assert len(t) == len(y) == 17
    g = dsp.QvGenerator(N=np.float64(8.0))
    assert len(g.getValue2D()[0]) == 8
    for N in (2**24 + 1.0, np.float32(2**25)):
        with pytest.raises(ValueError, match="of work"):
            dsp.sinGenerator(8000, N, 1, 100, 0)
    with pytest.raises(ValueError, match="^sinGenerator: N must be a number from 0 up"):  # refused by name
        dsp.sinGenerator(8000, float("nan"), 1, 100, 0)
    assert len(dsp.noiseGenerator(8000, 16.0, 1)[1]) == 16  # a whole float: randn takes no other
    with pytest.raises(TypeError, match="^noiseGenerator: N must "):
        dsp.noiseGenerator(8000, 16.5, 1)


def test_a_refused_recorder_adds_nothing_to_its_parent(qapp):
    from PyQt5.QtWidgets import QWidget

    import vexa.vexaQTControlls as qv

    w = QWidget()
    with pytest.raises(ValueError, match="nChunk"):
        qv.QvRecorder(w, 0, 0, 300, 200, nChunk=np.int64(10**6))
    assert w.children() == []
    assert qv.QvRecorder(w, 0, 0, 300, 200, nChunk=512.0).nChunk == 512.0  # a whole float, as before
    w.deleteLater()


def test_a_refused_length_leaves_the_generator_as_it_was():
    import vexa.vexaDSP as dsp

    g = dsp.QvGenerator(N=32)
    with pytest.raises(ValueError):
        g.setVSLen(np.int64(2**25))
    assert g.N == 32 and len(g.getValue2D()[0]) == 32


@pytest.mark.parametrize("make", ["QvAudioIn(44100, nChunk=n)", "QvPlay(win, 0, 0, 300, 200, nChunk=n)",
                                  "QvRecorder(win, 0, 0, 300, 200, nChunk=n)"])
def test_a_count_of_reads_beyond_any_float_is_refused_plainly(qapp, make):
    from PyQt5.QtWidgets import QWidget

    import vexa.vexaQTControlls as qv

    win = QWidget()
    with pytest.raises(ValueError, match="nChunk"):
        eval("qv." + make, {"qv": qv, "win": win, "n": 10**400})
    assert win.children() == []
    assert eval("qv." + make, {"qv": qv, "win": win, "n": 4.0}).nChunk == 4.0  # a whole float keeps its reading
    win.deleteLater()


@pytest.mark.parametrize("kit, cls, n", [("tk", "QvRadioBut", 2001), ("tk", "QvVButtonGroup", 4001),
                                         ("tk", "QvComboBox", 10**6 + 1), ("qt", "QvCheckButton", 6001),
                                         ("qt", "QvHButtonGroup", 10001), ("qt", "QvComboBox", 5 * 10**5 + 1),
                                         ("tk", "QvOptionMenu", 50001), ("tk", "QvNoteBook", 14001),
                                         ("tk", "QvListBox", 2 * 10**6 + 1), ("tk", "QvGauge", 10**7 + 1),
                                         ("qt", "QvNoteBook", 12001), ("qt", "QvListBox", 300001),
                                         ("qt", "QvOptionMenu", 10**7 + 1), ("qt", "QvRuler", 10**7 + 1)])
def test_too_many_items_make_nothing(request, kit, cls, n):
    if kit == "tk":
        import tkinter.ttk as ttk

        import vexa.vexaControlls as qv

        win = request.getfixturevalue("win")
        before = (win.winfo_children(), ttk.Style().theme_use())
        state = lambda: (win.winfo_children(), ttk.Style().theme_use())  # noqa: E731
    else:
        from PyQt5.QtWidgets import QWidget

        request.getfixturevalue("qapp")
        import vexa.vexaQTControlls as qv

        win = QWidget()
        before = win.children()
        state = win.children
    with pytest.raises(ValueError, match="%s: %d items" % (cls, n)):
        getattr(qv, cls)(win, 0, 0, 300, 200, txt=",".join(["i"] * n))
    assert state() == before


@pytest.mark.parametrize("cls, n", [("QvOptionMenu", 50001), ("QvListBox", 30001)])
def test_a_refused_update_leaves_the_items_as_they_were(win, cls, n):
    import vexa.vexaControlls as qv

    c = getattr(qv, cls)(win, 0, 0, 300, 200, txt="A,B,C", val=2)
    if cls == "QvOptionMenu":
        menu = c.ax["menu"]
        labels = lambda: [menu.entrycget(i, "label") for i in range(menu.index("end") + 1)]  # noqa: E731
        state = lambda: (c.LL, c.v, c.variable.get(), labels())  # noqa: E731
    else:
        state = lambda: (c.l1, c.M, c.v, c.ax.get(0, "end"), c.ax.curselection())  # noqa: E731
    before = state()
    with pytest.raises(ValueError, match="%s.updateItems: %d items" % (cls, n)):
        c.updateItems(",".join(["i"] * n))
    assert state() == before


def test_channel_buffers_take_a_whole_length_within_their_bound():
    import vexa.vexaSerial as ser

    assert len(ser.QvArduino(100, np.int16(17)).mCH8) == 17
    with pytest.raises(TypeError, match="QvArduino: mLen"):  # the poll indexes with mLen - 1
        ser.QvArduino(100, 16.5)
    with pytest.raises(ValueError, match="QvArduino: channel buffers of 8388609 samples"):
        ser.QvArduino(100, 2**23 + 1)
    with pytest.raises(MemoryError, match="QvArduino"):
        ser.QvArduino(100, 10**400)
