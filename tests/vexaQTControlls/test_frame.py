"""Module initialisation, the shared helpers, geometry, resize, style-sheet
templates and the operations both control modules share."""
import importlib

import pytest

from .conftest import geom

# The module's classes in their order, with their method counts (constructor included).
TABLE = [
    ("QvResize", 3), ("QvQProcess", 7), ("QvSwitch", 5), ("QvProgress", 7), ("QvVButtonGroup", 5),
    ("QvHButtonGroup", 5), ("QvListBox", 10), ("QvNoteBook", 9), ("QvLCDNumber", 6), ("QvComboBox", 10),
    ("QvCheckButton", 10), ("QvRadioBut", 10), ("QvHScale", 8), ("QvVScale", 8), ("QvHSlider", 8),
    ("QvVSlider", 8), ("QvSpinBox", 7), ("QvKnob", 7), ("QvGKnob", 8), ("QvEntry", 12), ("QvButton", 5),
    ("QvGButton", 5), ("QvIcon", 5), ("QvFileBut", 5), ("QvLabel", 7), ("QvText", 6), ("QvPlotFast", 21),
    ("QvPlot", 17), ("QvStem", 15), ("QvSemilogX", 15), ("QvSemilogY", 15), ("QvLoglog", 15),
    ("QvPlotBar", 12), ("QvPlotPie", 4), ("QvPlotPolar", 5), ("QvPlot3D", 5), ("QvPlotSurface", 4),
    ("QvPlotContour", 4), ("QvTimer", 9), ("QvAudioIn", 9), ("QvFigure", 4), ("QvImage", 6),
    ("QvWaterFallFast", 10), ("QvMeshFast", 9), ("QvArrayX", 12), ("QvRuler", 4), ("QvHRuler", 4),
    ("QvGauge", 4), ("QvLamp", 4), ("QvList", 6), ("QvSubPlot", 15), ("QvMonitor", 15), ("QvScatter", 8),
    ("QvColormesh", 8), ("QvwaterFall", 6), ("QvRecorder", 13), ("QvPlay", 16), ("QvOptionMenu", 18),
    ("QvSubImages", 9), ("QvScript", 7),
]
FUNCTIONS = ["cv2Qimage", "qimage2CV", "gradientColor", "hex2rgb", "rgb", "isNumber", "fig2Image"]
PAINTED = {"QvSwitch", "QvGKnob", "QvRuler", "QvHRuler", "QvGauge", "QvLamp"}


def own_names(qv):
    return [n for n, v in vars(qv).items() if getattr(v, "__module__", None) == qv.__name__]


def methods(cls):
    return [k for k, v in vars(cls).items() if type(v).__name__ == "function"]


def test_import_binds_backend_style_functions_and_classes_in_order(qv):
    import matplotlib

    assert matplotlib.get_backend() == "Qt5Agg"
    assert matplotlib.rcParams["path.simplify_threshold"] == 1.0  # the "fast" style
    assert own_names(qv) == FUNCTIONS + [n for n, _ in TABLE]
    assert qv.__test__ == {} and not hasattr(qv, "__all__")
    for n in ("np", "plt", "mpl", "cm", "mplstyle", "sys", "math", "matplotlib", "FigureCanvasQTAgg", "Figure",
              "QChart", "QSplineSeries", "QWidget", "QPixmap", "QVideoWidget", "QAudioInput"):
        assert hasattr(qv, n), n


def test_class_bases_and_method_counts(qv):
    from PyQt5.QtWidgets import QWidget

    for name, count in TABLE:
        cls = getattr(qv, name)
        assert len(methods(cls)) == count, name
        if name in PAINTED:
            assert cls.__bases__ == (QWidget,) and type(cls) is type(QWidget), name
        else:
            assert cls.__bases__ == (object,) and type(cls) is type, name


@pytest.mark.parametrize("name, order", [
    ("QvGauge", ["__init__", "setValueSingle", "resize", "paintEvent"]),
    ("QvRuler", ["__init__", "paintEvent", "setValueSingle", "resize"]),
    ("QvHRuler", ["__init__", "paintEvent", "setValueSingle", "resize"]),
    ("QvLamp", ["__init__", "paintEvent", "setValueSingle", "resize"]),
])
def test_painted_meters_bind_their_methods_in_order(qv, name, order):
    assert methods(getattr(qv, name)) == order


def test_shared_helpers_are_bound(qv):
    assert qv.hex2rgb("#0a10ff") == (10, 16, 255) and qv.rgb(1, 171, 255) == "#01abff"
    assert qv.isNumber(" 1e3 ") and not qv.isNumber("1 2")
    r = qv.QvResize(200, 100)
    assert (r.wOld, r.hOld, r.wNew, r.hNew, r.ax) == (200, 100, 200, 100, [])


def test_fig2Image_renders_a_figure(qv):
    from matplotlib.figure import Figure

    fig = Figure(figsize=(1, 0.5))
    fig.patch.set_facecolor("#ff0000")
    im = qv.fig2Image(fig)
    assert im.mode == "RGB" and im.size == (200, 100) and im.getpixel((5, 5)) == (255, 0, 0)


def test_geometry_is_truncated_and_resize_never_compounds(qv, qwin):
    lb = qv.QvListBox(qwin, 101, -3, 100, 51, rx=0.7, ry=0.5)
    assert (lb.x0, lb.y0, lb.w, lb.h) == (70, -1, 70, 25) and geom(lb.ax) == (70, -1, 70, 25)
    lb2 = qv.QvListBox(qwin, 10, 20, 100, 50)
    lb2.resize(0.5, 0.5)
    assert geom(lb2.ax) == (5, 10, 50, 25)
    lb2.resize(2, 2)
    assert geom(lb2.ax) == (20, 40, 200, 100)
    lb2.resize(2, 0.5)
    assert geom(lb2.ax) == (20, 10, 200, 25)
    lb2.resize(1, 1)
    assert geom(lb2.ax) == (10, 20, 100, 50)


@pytest.mark.parametrize("make, widget", [
    (lambda qv, w: qv.QvProgress(w, 10, 20, 100, 30), lambda c: c.ax),
    (lambda qv, w: qv.QvLCDNumber(w, 10, 20, 100, 30), lambda c: c.ax),
    (lambda qv, w: qv.QvComboBox(w, 10, 20, 100, 30), lambda c: c.ax),
    (lambda qv, w: qv.QvNoteBook(w, 10, 20, 100, 30), lambda c: c.axx),
    (lambda qv, w: qv.QvSwitch(w, 10, 20, 100, 30), lambda c: c),
    (lambda qv, w: qv.QvPlotFast(w, 10, 20, 100, 30), lambda c: c.wdi),
], ids=["progress", "lcd", "combo", "notebook", "switch", "plotfast"])
def test_resize_places_from_stored_geometry(qv, qwin, make, widget):
    c = make(qv, qwin)
    c.resize(2, 2)
    assert geom(widget(c)) == (20, 40, 200, 60)
    c.resize(0, 1)
    assert geom(widget(c))[2] == 0
    c.resize(1, 1)
    assert geom(widget(c)) == (10, 20, 100, 30)


SHEETS = [
    ("QvProgress", lambda c: c.ax.styleSheet(),
     "QProgressBar {border: 2px solid grey; border-radius:5px; background-color: #aaaaaa; color: #ffffff; "
     "text-align:center; font-size:12px}            QProgressBar::chunk {background-color: #00aa00;}"),
    ("QvLCDNumber", lambda c: c.ax.styleSheet(), "QLCDNumber{color: #00ffaa; background-color : #000000;}"),
    ("QvNoteBook", lambda c: c.axx.styleSheet(),
     "QTabBar::tab{background:#dddddd; color: #ffffff;}            QTabBar::tab::selected{background:#007799; "
     "color: #ffffff;}            QTabWidget::pane{border:1px;}"),
    ("QvNoteBook", lambda c: c.win[3].styleSheet(), "background-color: #dddddd;"),
    ("QvListBox", lambda c: c.ax.styleSheet(), "QListWidget{color: #000000; background-color : #ddffdd;}"),
    ("QvComboBox", lambda c: c.ax.styleSheet(), "QComboBox{color: #000000; background-color : #0099aa;}"),
    ("QvRadioBut", lambda c: c.ax[3].styleSheet(),
     "QRadioButton::hover{color: #005577;}            QRadioButton{color: #003355;}"),
    ("QvCheckButton", lambda c: c.ax[0].styleSheet(),
     "QCheckBox::hover{color: #007799;}            QCheckBox{color: #003355;}"),
    ("QvVButtonGroup", lambda c: c.ax[1].styleSheet(), "background-color : #003355; color: #ffffff; padding: 5px; "),
    ("QvHButtonGroup", lambda c: c.ax[1].styleSheet(), "background-color : #003355; color: #ffffff; padding: 5px;"),
    ("QvPlotFast", lambda c: c.but6.styleSheet(), "background-color :#003355; color:#ffffff"),
    ("QvPlotFast", lambda c: c.wdi.styleSheet(), "background-color : #003355; "),
    ("QvPlotFast", lambda c: c.cv.styleSheet(), "background-color :#003355"),
]
# The classes whose own method builds the sheet their widget starts with.
BUILDERS = {"QvProgress": "CSS", "QvLCDNumber": "Css", "QvListBox": "Css", "QvComboBox": "Css",
            "QvRadioBut": "Css", "QvCheckButton": "Css"}


@pytest.mark.parametrize("name, sheet, text", SHEETS, ids=[s[0] for s in SHEETS])
def test_default_sheets_equal_the_filled_templates(qv, qwin, name, sheet, text):
    c = getattr(qv, name)(qwin, 0, 0, 200, 100)
    assert sheet(c) == text
    if name in BUILDERS:
        assert getattr(c, BUILDERS[name])() == sheet(c)


def test_template_fill_order_names_and_types(qv, qwin):
    # text put in for "#xx" is searched again for "#yy"
    p = qv.QvProgress(qwin, 0, 0, 100, 20, cb="#yy", cf="red")
    assert p.CSS().count("background-color: red;") == 2
    p.setStyleSheet("")
    assert p.ax.styleSheet() == "" and "red" in p.CSS()
    with pytest.raises(TypeError):
        qv.QvComboBox(qwin, 0, 0, 100, 20, cb=(1, 2, 3))


# Operations that both control modules give a class under the same name.
SHARED_OPS = {
    "QvResize": ["addQvWidget", "resize"],
    "QvSwitch": ["addCallBackSingle", "resize"],
    "QvProgress": ["setVSPosition", "resize"],
    "QvVButtonGroup": ["addCallBackSingle", "resize"],
    "QvHButtonGroup": ["addCallBackSingle", "resize"],
    "QvListBox": ["getValueSingle", "setValueSingle", "getValueString", "addCallBackSingle", "addCallBackString",
                  "resize"],
    "QvComboBox": ["getValueSingle", "setValueSingle", "getValueString", "addCallBackSingle", "addCallBackString",
                   "resize"],
    "QvNoteBook": ["setPage", "resize"],
    "QvRadioBut": ["getValueSingle", "getValueString", "addCallBackSingle", "addCallBackString", "resize"],
    "QvCheckButton": ["getValueSingle", "getValueString", "addCallBackSingle", "addCallBackString", "resize"],
    "QvEntry": ["setValueString", "getValueString", "setValueSingle", "getValueSingle", "addCallBackString",
                "addCallBackSingle", "isNumber", "resize"],
    "QvButton": ["setInner", "addCallBackSingle", "resize"],
    "QvGButton": ["addCallBackSingle", "resize"],
    "QvIcon": ["setInner", "addCallBackSingle", "resize"],
    "QvFileBut": ["setInner", "addCallBackString", "resize"],
    "QvLabel": ["setValueString", "getValueString", "setValueSingle", "getValueSingle", "resize"],
    "QvText": ["setValueString", "getValueString", "resize"],
    "QvImage": ["setValueString", "setValueImage", "setValueImgArray", "resize"],
    "QvSubImages": ["setValueImageK", "setValueImgArrayK", "setValueImage", "setValueImage1", "setValueImage2",
                    "setValueImage3", "getValueImageK", "resize"],
    "QvList": ["setItems", "getItems", "resize"],
    "QvOptionMenu": ["getValueSingle", "getValueString", "addCallBackSingle", "addCallBackString", "resize"],
    "QvScript": ["setValueString", "getValueString", "doScript", "resize"],
    **{n: ["setValueSingle", "getValueSingle", "addCallBackSingle", "resize"]
       for n in ("QvHScale", "QvVScale", "QvHSlider", "QvVSlider", "QvSpinBox", "QvKnob")},
    "QvGKnob": ["setValueSingle", "addCallBackSingle", "resize"],
    "QvTimer": ["setValueSingle", "addCallBackSingle", "resize"],
    **{n: ["setValueSingle", "resize"] for n in ("QvRuler", "QvHRuler", "QvGauge", "QvLamp")},
    "QvPlot": ["setValue2DFast", "resize"],
    "QvPlotBar": ["setInner", "resize"],
    **{n: ["setValue2DX", "resize"] for n in ("QvSemilogX", "QvSemilogY", "QvLoglog")},
    "QvStem": ["setValue2DX", "setValue2DFast", "resize"],
    "QvPlotPie": ["setValue2DStringSingle", "setInner", "resize"],
    "QvPlotPolar": ["setValue2D", "addValue2D", "setInner", "resize"],
    "QvPlot3D": ["addValue3D", "setInner", "resize"],
    **{n: ["setValue3D", "setInner", "resize"] for n in ("QvPlotSurface", "QvPlotContour")},
    "QvFigure": ["setValueFig", "setInner", "resize"],
    "QvSubPlot": ["setValue2D1", "setValue2D2", "setValue2D3", "setValue2D4", "setValue2DX", "setXlim", "setYlim",
                  "plot", "stem", "semilogx", "semilogy", "loglog", "draw", "resize"],
    "QvMonitor": ["setInner", "setValue2DM", "setValue2DXM", "setXWidth", "clearFig", "resize"]
    + ["setValue2D%d" % i for i in range(1, 5)] + ["setValue2DX%d" % i for i in range(1, 5)],
    "QvScatter": ["setValue3DC", "addValue3DC", "setValue2D", "addValue2D", "reDraw", "setInner", "resize"],
    "QvColormesh": ["setValue3D", "reDraw", "setCmap", "setXlim", "setYlim", "setInner", "resize"],
    "QvwaterFall": ["addFrame", "setValue3D", "reDraw", "setInner", "resize"],
}


@pytest.mark.parametrize("name", sorted(SHARED_OPS))
def test_shared_operations_exist_in_both_modules(qv, name):
    for m in (qv, importlib.import_module("vexa.vexaControlls")):
        cls = getattr(m, name)
        assert [op for op in SHARED_OPS[name] if not callable(vars(cls).get(op))] == [], m.__name__


def test_import_makes_no_application_thread_or_timer(snippet):
    rc, out, err = snippet("""
        import threading
        import vexa.vexaQTControlls as qv
        from PyQt5.QtWidgets import QApplication
        print("app", QApplication.instance(), "threads", threading.active_count())
    """)
    assert rc == 0, err
    assert "app None threads 1" in out


def test_item_slots_hold_their_control_weakly(qv, qwin, qapp):
    import gc
    import weakref

    g = qv.QvHButtonGroup(qwin, 0, 0, 200, 40)
    got = []
    g.addCallBackSingle(got.append)
    button = g.ax[1]
    ref = weakref.ref(g)
    del g
    gc.collect()
    assert ref() is None
    button.click()  # the buttons stay on the parent; their slot finds no control
    assert got == []
