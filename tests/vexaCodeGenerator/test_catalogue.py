"""The control catalogue through its views: the type code table, the default
parameters, the constructor lines of the script forms and the connection
points, checked against each other, against the classes the scripts create,
and against a few rows of the reference tables; and the line types of the
points."""
import ast
import importlib
import inspect
import re

import pytest

import vexa.vexaCodeGenerator as gen

NONE8 = (None,) * 8
SLOTS = 500


def pad(points):
    return tuple(points) + (None,) * (8 - len(points))


# Every code of the type table, as the table itself answers.
CODES = [c for c in range(1000) if gen.typeToName(c)]
# code -> (design name of control 1, parameter text, body, w, h) for the kinds with defaults
DEFAULTS = {c: gen.getInitControlPar(c, 1) for c in CODES if gen.getInitControlPar(c, 1)[0]}


def prefix(code):
    return DEFAULTS[code][0][:-1]


def one_slot(code):
    """A design of the main window and one control of the kind, with its defaults."""
    lists = {k: [0] * SLOTS for k in ("type", "flag", "x0", "y0", "w", "h")}
    lists.update({k: [""] * SLOTS for k in ("name", "bg", "fg", "par")})
    name, par, _, w, h = DEFAULTS.get(code, ("K%d" % code, "", None, 50, 20))
    for k, main, slot in (("flag", 1, 1), ("name", "Main", name), ("w", 800, w), ("h", 600, h), ("type", 0, code),
                          ("x0", 0, 10), ("y0", 0, 50), ("par", "", par), ("bg", "#fff", "#fff"),
                          ("fg", "#000", "#000")):
        lists[k][0], lists[k][1] = main, slot
    return name, lists


def script(form, lists):
    L = lists
    if form == "proc":
        return gen.toPythonScriptNew(1, 1, 1, L["type"], L["flag"], L["name"], L["x0"], L["y0"], L["w"], L["h"],
                                     L["par"])[1]
    fn = gen.toPythonScriptClass if form == "class" else gen.toPyqt
    return fn(1, L["type"], L["flag"], L["name"], L["x0"], L["y0"], L["w"], L["h"], L["bg"], L["fg"], L["par"])[1]


def slot_lines(form, code):
    """The lines that name the slot's variable: (constructor lines, stub head or None)."""
    name, lists = one_slot(code)
    text = script(form, lists)
    made = re.findall(r"^\s*#?(?:self\.)?m%s=(.*)$" % re.escape(name), text, re.M)
    stub = re.search(r"^\s*def m%s(\(.*\)):$" % re.escape(name), text, re.M)
    return made, stub and stub.group(1)


TK_LINES = {c: slot_lines("proc", c) for c in CODES}
QT_LINES = {c: slot_lines("qt", c) for c in CODES}
MODULES = {"dsp": "vexa.vexaDSP", "ply": "vexa.vexaSimpleAudio", "qvAudio": "vexa.vexaAudio", "qvcv": "vexa.qvOpenCV",
           "comDriver": "vexa.vexaSerial"}


def tk_class(code):
    alias, cls = re.match(r"(\w+)\.(\w+)\(", TK_LINES[code][0][0]).groups()
    return getattr(importlib.import_module(MODULES.get(alias, "vexa.vexaControlls")), cls)


# A few rows of the reference type table: (code, class name, kind key).
TYPE_ROWS = [(1, "QvButton", "Button"), (9, "QvComboBox", "Combobox"), (58, "PlotFast", "PlotFast"),
             (80, "QvProgress", "VProgress"), (203, "QvUserFunction", "userArrayTwoX"),
             (409, "QvMeshFast", "CormeshR_qt"), (412, "QvADALM2K", "ADALM2K")]


@pytest.mark.parametrize("code, name, key", TYPE_ROWS)
def test_reference_type_rows(code, name, key):
    assert gen.typeToName(code) == gen.typeToName(float(code)) == name
    assert gen.nameToType(key) == code and type(gen.nameToType(key)) is int


@pytest.mark.parametrize("arg, name", [(1.0, "QvButton"), (True, "QvButton"), ("1", ""), (None, ""), (0, ""),
                                       (38, ""), (413, ""), (10**20, "")])
def test_typeToName_cases(arg, name):
    assert gen.typeToName(arg) == name


@pytest.mark.parametrize("arg, code", [("ComboBox", 0), ("Loglog", 0), ("LogLog", 62), ("button", 0), ("Button ", 0),
                                       ("QvButton", 0), (1, 0), (None, 0), ("", 0)])
def test_nameToType_cases(arg, code):
    assert gen.nameToType(arg) == code


def test_every_view_has_the_kinds_it_must():
    tk = {c for c, (made, stub) in TK_LINES.items() if made or stub}
    qt = {c for c, (made, stub) in QT_LINES.items() if made or stub}
    assert len(CODES) == 79  # the whole type table
    assert sorted(DEFAULTS) == [c for c in CODES if c != 412]
    assert tk == set(CODES) - {409, 410, 412} and len(tk) == 76
    assert qt == tk - {58} | {409, 410}
    # The class form writes the procedural form's lines, as attributes.
    for c in CODES:
        assert slot_lines("class", c)[0] == TK_LINES[c][0]


# Name prefixes that are not the kind key of their code (the prefix of 80 is that of 13).
OTHER_PREFIX = {9: "ComboBox", 12: "Icon", 14: "OMenu", 58: "FastPlot", 72: "Player", 77: "PlayerX", 80: "Progress",
                101: "HBGr", 102: "VBGr", 405: "SubImg", 406: "Camera", 407: "Video", 409: "ColormeshR",
                410: "waterFallR"}


def test_prefixes_are_the_kind_keys_but_a_few():
    for code in DEFAULTS:
        if code in OTHER_PREFIX:
            assert prefix(code) == OTHER_PREFIX[code]
            assert gen.nameToType(prefix(code)) != code
        else:
            assert gen.nameToType(prefix(code)) == code, prefix(code)


def test_constructor_lines_create_the_type_tables_class():
    for code, (made, stub) in TK_LINES.items():
        if stub:
            assert gen.typeToName(code) == "QvUserFunction" and not made
            continue
        if not made:
            continue
        cls = re.match(r"\w+\.(\w+)\(", made[0]).group(1)
        # 58 is named without the prefix the class has
        assert cls == ("Qv" if code == 58 else "") + gen.typeToName(code)
        assert len(made) == 1


def call_shape(call):
    """The numbers of positional arguments and the keyword names of one written call."""
    node = ast.parse(call, mode="eval").body
    return len(node.args), [k.arg for k in node.keywords]


def test_constructor_lines_fit_their_classes():
    qt = importlib.import_module("vexa.vexaQTControlls")
    for code in CODES:
        for made, module in ((TK_LINES[code][0], None), (QT_LINES[code][0], qt)):
            for line in made:
                alias, name, args = re.match(r"(\w+)\.(\w+)(\(.*\))$", line).groups()
                mod = module if module and alias == "qv" else importlib.import_module(
                    MODULES.get(alias, "vexa.vexaControlls"))
                n, keywords = call_shape("f" + args.replace("self.win", "win"))
                bound = inspect.signature(getattr(mod, name)).bind(*[0] * n, **dict.fromkeys(keywords))
                # the scale factors are never written: the classes' defaults hold
                assert not {"rx", "ry"} & set(bound.arguments), line


def test_empty_parameter_texts_go_with_lines_without_geometry():
    empty = {c for c, d in DEFAULTS.items() if d[1] == ""}
    short = {c for c, (made, stub) in TK_LINES.items() if stub or made and "(win," not in made[0] and c != 79}
    assert empty == short
    assert TK_LINES[79][0] == ["dsp.QvGenerator(%s)" % DEFAULTS[79][1]]
    assert TK_LINES[411][0] == ["comDriver.QvArduino(100,4096)"]


def test_user_function_stubs_take_what_their_bodies_read():
    bodies = {c: d[2] for c, d in DEFAULTS.items() if d[2] is not None}
    assert set(bodies) == {c for c, (_, stub) in TK_LINES.items() if stub} == set(range(200, 206))
    for code, body in bodies.items():
        read = [a.split("=")[1] for a in body.rstrip(";").split("; ")]
        assert TK_LINES[code][1] == "(%s)" % ",".join(read)
        assert QT_LINES[code][1] == "(self,%s)" % ",".join(read)


# Rows of the reference default table: code -> (prefix, parameter text, body, w, h).
DEFAULT_ROWS = {1: ("Button", "'#00aacc','#eeee00','Button',12,101", None, 100, 40),
                12: ("Icon", "mPath.getVEXAPath()+'/imgs/a1.png',400", None, 60, 60),
                58: ("FastPlot", "'#003355','#000000','#ffffff','#006677','#ffff00',12,0,0.02,-1,1,0,0", None, 700, 200),
                80: ("Progress", "'#00dd00','#003355',1,50,0", None, 40, 200),
                202: ("userArrayTwo", "", "tD1=tDataArray; xD1=xDataArray;", 120, 40),
                300: ("Spectrum", "", None, 120, 40),
                407: ("Video", "mfile='',mid=700,imgType=0,rate=10", None, 80, 40),
                411: ("Arduino", "", None, 120, 40)}


@pytest.mark.parametrize("code", DEFAULT_ROWS)
def test_reference_default_rows(code):
    name, *rest = DEFAULT_ROWS[code]
    assert gen.getInitControlPar(code, 3) == (name + "3", *rest)
    assert gen.getInitControlPar(float(code), "x") == (name + "x", *rest)


@pytest.mark.parametrize("code, n, result", [
    (1, 7.0, ("Button7.0", "'#00aacc','#eeee00','Button',12,101", None, 100, 40)),
    (1, "7", ("Button7", "'#00aacc','#eeee00','Button',12,101", None, 100, 40)),
    (412, 1, ("", "", None, 0, 0)),
    (0, object(), ("", "", None, 0, 0)),
    (38, 1, ("", "", None, 0, 0)),
    ("1", 1, ("", "", None, 0, 0)),
])
def test_getInitControlPar_cases(code, n, result):
    assert gen.getInitControlPar(code, n) == result


# The Qt form's rewrites: code -> the text of the default parameters it replaces.
QT_REWRITTEN = {36: None, 37: None, 51: None, 71: "44100,8192,200,11", 72: None, 77: None}


def test_qt_lines_rewrite_the_default_texts_they_name():
    for code, (made, _) in QT_LINES.items():
        if not made or code not in DEFAULTS or not DEFAULTS[code][1]:
            continue
        old = QT_REWRITTEN.get(code) or DEFAULTS[code][1]
        assert (old in made[0]) == (code not in QT_REWRITTEN), code
    assert QT_LINES[14][0] == ["qv.QvOptionMenu(self.win,10,20,100,40,'#00aacc','#eeee00','A,B,C,D',12,0)",
                               "qv.QvComboBox(self.win,10,20,100,40,'#00aacc','#eeee00','A,B,C,D',12,0)"]
    assert QT_LINES[71][0] == ["qv.QvRecorder(self.win,10,20,100,40,'#00aacc','#eeee00',Fs=44100,nChunk=4)"]


def points(code):
    name = DEFAULTS[code][0]
    return gen.setMenu0(name), gen.setMenu1(name)


def test_points_are_operations_of_the_kinds_class():
    # The two names the reference table gives that the classes do not offer.
    not_offered = {(53, "setValue2D"), (90, "setValueImArray")}
    for code in DEFAULTS:
        outs, ins = points(code)
        assert len(outs) == len(ins) == 8
        assert all(p is None or p.startswith("addCallBack") for p in outs)
        assert all(p is None or p.startswith("set") for p in ins)
        made = TK_LINES[code][0]
        if not made:
            continue
        cls = tk_class(code)
        for p in set(outs + ins) - {None}:
            assert hasattr(cls, p) != ((code, p) in not_offered), (code, p)


def test_kinds_of_one_class_have_the_same_points():
    for a, b in [(6, 81), (7, 82), (13, 80)]:
        assert gen.typeToName(a) == gen.typeToName(b)
        assert points(a) == points(b)
    # Only entry grids, the script box and the serial driver have no points at all.
    assert {c for c in DEFAULTS if points(c) == (NONE8, NONE8)} == {42, 408, 411}


@pytest.mark.parametrize("name, outs, ins", [
    ("myButton", ("addCallBackSingle",), ()),
    ("button1", (), ()),
    ("GButton2", ("addCallBackSingle",), ()),
    ("HRadioBut1", ("addCallBackSingle", "addCallBackString"), ()),
    ("Tab1NoteBook", ("addCallBackString",), ()),
    ("TabButton", ("addCallBackSingle",), ()),
    ("userString1", (None, "addCallBackString"), ("setValueString",)),
    ("PdfCdf1", ("addCallBack2Dpdf", "addCallBack2Dcdf"), ("setValue2DX",)),
    ("SubPlot1", (), ("setValue2D1", "setValue2D2", "setValue2D3", "setValue2D4")),
    ("PlotPie1", (), ("setValue2D",)),
    ("userImage1", ("addCallBackImage",), ("setValueImage",)),
    ("waterFallR1", (), ("setValue2D",)),
    ("Monitor1", (), ("setValue2D1", "setValue2D2", "setValue2D3", "setValue2D4", "setValue2DX1",
                      "setValue2DX2", "setValue2DX3", "setValue2DX4")),
    ("WavePar1", ("addCallBackVSFre", "addCallBackVST", "addCallBackVSPP", "addCallBackVSRMS", "addCallBackVSStd",
                  "addCallBackVSMean", "addCallBackVSKurtosis"), ("setValue2DX",)),
    ("Generator1", ("addCallBack2D", "addCallBack2DX"),
     ("setVSOnOff", "setVSType", "setVSFs", "setVSLen", "setVSAmp", "setVSFre", "setVSPha")),
    ("Camera1", ("addCallBackImage",), ("setValueSingle",)),
    ("Label1", (), ("setValueSingle", "setValueString")),
    ("", (), ()),
])
def test_connection_names(name, outs, ins):
    assert gen.setMenu0(name) == gen.setMenu0(s1=name) == pad(outs)
    assert gen.setMenu1(name) == pad(ins)


@pytest.mark.parametrize("fn", [gen.setMenu0, gen.setMenu1])
def test_connection_name_must_be_a_string(fn):
    for bad in (None, 1, ["Button1"]):
        with pytest.raises(AttributeError):
            fn(bad)
    with pytest.raises(TypeError):
        fn(b"Button1")  # bytes.find refuses a str
    with pytest.raises(TypeError):
        fn()


# The line type code and label of every point name (None: a code, no label).
LINES = {
    1: {"addCallBackSingle": "(单值)", "setValueSingle": "(单值)", "setSelectfile": "(单值)",
        "setVSPosition": "(单值)", "addCallBackVSFre": "(单值_信号频率)", "addCallBackVST": "(单值_信号周期)",
        "addCallBackVSPP": "(单值_双峰值)", "addCallBackVSRMS": "(单值_有效值)",
        "addCallBackVSStd": "(单值_标准差)", "addCallBackVSMean": "(单值_均值)",
        "addCallBackVSKurtosis": "(单值_翘度)", "setVSOnOff": "(单值_开关量)", "setVSType": "(单值_类型)",
        "setVSPre": "(单值_类型)", "setVSFs": "(单值_采样频率)", "setVSLen": "(单值_长度)",
        "setVSAmp": "(单值_幅值)", "setVSFre": "(单值_频率)", "setVSPha": "(单值_相位)"},
    2: {n: "(字符串)" for n in ("addCallBackString", "addCallBackStrFile", "setValueString", "setModal")},
    3: {**{n: "(单值+数组)" for n in (
        "addCallBack2DX", "addCallBack2DXAll", "addCallBack2DXR", "addCallBack2DXF", "setValue2DX",
        "setValue2DX1", "setValue2DX2", "setValue2DX3", "setValue2DX4", "setValue2DX_XX", "setValue2DX_X",
        "setValue2DX_Y")}, "setValue2DXAll": None},
    4: {n: "(数组+数组)" for n in (
        "addCallBack2D", "addCallBack2DCorrect", "addCallBack2DAmpA", "addCallBack2DAmp", "addCallBack2DPower",
        "addCallBack2Dpdf", "addCallBack2Dcdf", "setValue2D", "setValue2D1", "setValue2D2", "setValue2D3",
        "setValue2D4")},
    5: {"addCallBack3D": "(数组+数组+2D数组)", "setValue3D": "(数组+数组+2D数组)", "addValue3D": None},
    6: {n: "(图象)" for n in ("addCallBackImage", "setValueImage", "setValueImage1", "setValueImage2",
                             "setValueImage3")},
    7: {"setValueImArray": "(RGB数组)", "addCallBackImArray": None},
    8: {"setValue3D_XY": "(单值+数组+数组)"},
    9: {"setValueFig": "(Matplotlib对象)"},
}


def test_line_types_of_every_name():
    assert sum(len(v) for v in LINES.values()) == 60
    for code, names in LINES.items():
        for name, label in names.items():
            assert gen.lineType1(name) == code and gen.lineType1(s=name) == code
            assert gen.setLineType(name) == (name + label if label else name)
    assert [gen.lineType1(n) for n in ("setValue2DXAll", "addValue3D", "addCallBackImArray")] == [3, 5, 7]


@pytest.mark.parametrize("arg", ["resize", "addCallBackSingle ", "addcallbacksingle", "addCallBackSingle(单值)",
                                 "", None, 1, "\ud800"])
def test_line_type_of_unknown_names(arg):
    assert gen.lineType1(arg) == 0
    assert gen.setLineType(arg) is arg


def test_every_point_has_a_line_type_and_a_label():
    used = {p for c in DEFAULTS for pts in points(c) for p in pts if p}
    labelled = {n for names in LINES.values() for n, label in names.items() if label}
    assert used <= labelled, used - labelled
    for p in used:
        assert gen.lineType1(p) > 0 and gen.setLineType(p) != p
