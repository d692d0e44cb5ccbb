"""The three script forms over the control catalogue: how each form assembles
a kind's lines (worked out from the type table, the defaults and the classes
the lines create, plus a few reference rows), the assembled texts, the control
list, compile() of every form, and designs that must be refused (names,
argument texts) or are malformed."""
import copy
import fractions
import importlib
import inspect
import re

import pytest

import vexa.vexaCodeGenerator as gen

BUTTON_PAR = "'#00aacc','#eeee00','Button',12,101"
G, E, P, S = "geometry", "end", "par", "stub"

# The modules the Tk forms' lines reach, by alias; qv and dsp are imported at the top.
MODULES = {"qv": "vexa.vexaControlls", "dsp": "vexa.vexaDSP", "ply": "vexa.vexaSimpleAudio",
           "qvAudio": "vexa.vexaAudio", "qvcv": "vexa.qvOpenCV", "comDriver": "vexa.vexaSerial"}
AT_TOP = ("qv", "dsp")
TK_SOUND = ("ply", "qvAudio")  # the Qt form uses the Qt module's own recorder and player
QT = importlib.import_module("vexa.vexaQTControlls")
DRIVER_ARGS = "(100,4096)"  # the fixed arguments of a kind whose class needs some

CODES = [c for c in range(1000) if gen.typeToName(c)]
NO_TYPE = [0, 38, 1000, -3]
SLOT = 7  # the slot under test; slot 1 holds a button so the class and Qt forms have two
ANY = "'#123456',7,'x'"  # a parameter text no Qt rewrite names


def tk_class(code):
    """(alias, class) the kind's line creates: the one module of the Tk forms that holds the type table's
    class (or that name with the Qv prefix); None when no module does."""
    name = gen.typeToName(code)
    if not name:
        return None
    found = [(a, n) for a, m in MODULES.items() for n in (name, "Qv" + name)
             if hasattr(importlib.import_module(m), n)]
    assert len(found) <= 1, found
    return found[0] if found else None


def tk_row(code):
    """(import line, text after the variable, continuation) of a kind in the procedural form, or None."""
    init = gen.getInitControlPar(code, 1)
    if gen.typeToName(code) == "QvUserFunction":  # a stub taking what its default body reads
        read = [a.split("=")[1] for a in init[2].rstrip(";").split("; ")]
        return None, "(%s):" % ",".join(read), S
    if not tk_class(code):
        return None
    alias, name = tk_class(code)
    imp = None if alias in AT_TOP else "import %s as %s" % (MODULES[alias], alias)
    params = inspect.signature(getattr(importlib.import_module(MODULES[alias]), name)).parameters
    head = "=%s.%s(" % (alias, name)
    if next(iter(params)) == "win":
        return imp, head + "win,", G
    if init[1]:
        return imp, head, P
    needs = any(p.default is p.empty for p in params.values())
    return imp, head[:-1] + (DRIVER_ARGS if needs else "()"), E


def lists(slots, size=(1000, 700), title="Demo"):
    """Design lists; slots maps index -> (code, name, x0, y0, w, h, par)."""
    d = {k: [0] * 500 for k in ("type", "flag", "x0", "y0", "w", "h")}
    d.update({k: [""] * 500 for k in ("name", "bg", "fg", "par")})
    d["name"][0], d["w"][0], d["h"][0] = title, size[0], size[1]
    for i, (code, name, x0, y0, w, h, par) in slots.items():
        for k, v in zip(("type", "flag", "name", "x0", "y0", "w", "h", "par", "bg", "fg"),
                        (code, 1, name, x0, y0, w, h, par, "#ffffff", "#000000")):
            d[k][i] = v
    return d


def proc(d):
    return gen.toPythonScriptNew(0, 0, 0, d["type"], d["flag"], d["name"], d["x0"], d["y0"], d["w"], d["h"],
                                 d["par"])


def full(d):
    return [d[k] for k in ("type", "flag", "name", "x0", "y0", "w", "h", "bg", "fg", "par")]


def cls(d):
    return gen.toPythonScriptClass(0, *full(d))


def qt(d):
    return gen.toPyqt(0, *full(d))


def between(text, start, end):
    return text[text.index(start) + len(start):text.index(end)]


def one_slot(code, par=BUTTON_PAR, name="K7"):
    return lists({1: (1, "Button1", 10, 50, 100, 30, BUTTON_PAR), SLOT: (code, name, 20, 80, 120, 40, par)})


PAR = "'#000000','#00ffaa',0,2,22"  # a parameter text the Qt rewrite of 36 knows


def expected_proc(code):
    """(layout lines, function lines, registered) of slot K7 in the procedural form."""
    row = tk_row(code)
    if row is None:  # the variable is never bound, so it is not registered either
        return [], [], False
    imp, text, cont = row
    reg = code != 79
    lines = [imp] if imp else []
    if cont == G:
        return lines + ["mK7" + text + "20,50,120,40," + ANY + ")"], [], reg
    if cont == E:
        return lines + ["mK7" + text], [], reg
    if cont == P:
        return lines + ["mK7" + text + ANY + ")"], [], reg
    return [], ["def mK7" + text, " #==K7", ' print("data ready")', ""], reg


def stub_method(func):
    """The class and Qt forms' method of a procedural stub."""
    if not func:
        return []
    return ["    def mK7(self," + func[0][len("def mK7("):], "        #==K7", '        print("data ready")', ""]


@pytest.mark.parametrize("code", CODES + NO_TYPE)
def test_lines_of_every_code_in_the_tk_forms(code):
    d = one_slot(code, ANY)
    before = copy.deepcopy(d)
    layout, func, reg = expected_proc(code)
    k, script, regs = proc(d)
    assert k == 2
    assert between(script, "#==Layout of controls=================\n", "\n#=User defined").split("\n") == (
        ["mButton1=qv.QvButton(win,10,20,100,30," + BUTTON_PAR + ")"] + layout + [""])
    assert between(script, "Moltara !')\n    return 1\n\n", "#==Main Window").split("\n")[:-1] == func
    assert regs == "#==Add sizeable widgets=======\nmWidSize.addQvWidget(mButton1)\n" + (
        "mWidSize.addQvWidget(mK7)\n" if reg else "")

    # The class form: the same lines, indented, the variable an attribute, the stubs methods.
    count, ctext = cls(d)
    assert count == 4
    ind = "        "
    cl = [ind + line.replace("mK7", "self.mK7") for line in layout]
    assert between(ctext, "self.tMain.bind(\"<Configure>\",self.winResize)\n", "#ZZZZZZ").split("\n") == (
        [ind + "self.mButton1=qv.QvButton(win,10,20,100,30," + BUTTON_PAR + ")"] + cl + [""])
    assert between(ctext, "#ZZZZZZ\n", "\n#==Main Program").split("\n") == stub_method(func) + [""]
    assert between(ctext, "def addSizeWidget(self):\n", "    def __init__").split("\n") == (
        [ind + "#==Add sizeable widgets=======", ind + "self.mWidSize.addQvWidget(self.mButton1)"] +
        ([ind + "self.mWidSize.addQvWidget(self.mK7)"] if reg else []) + ["", "", ""])
    assert d == before


# Rows of the reference emission table: one per continuation, a class the type table names otherwise,
# import lines.
@pytest.mark.parametrize("code, layout, func", [
    (1, ["mK7=qv.QvButton(win,20,50,120,40," + ANY + ")"], []),
    (58, ["mK7=qv.QvPlotFast(win,20,50,120,40," + ANY + ")"], []),
    (79, ["mK7=dsp.QvGenerator(" + ANY + ")"], []),
    (300, ["mK7=dsp.QvSpectrum()"], []),
    (411, ["import vexa.vexaSerial as comDriver", "mK7=comDriver.QvArduino(100,4096)"], []),
    (71, ["import vexa.vexaAudio as qvAudio", "mK7=qvAudio.QvRecorder(win,20,50,120,40," + ANY + ")"], []),
    (202, [], ["def mK7(tDataArray,xDataArray):", " #==K7", ' print("data ready")', ""]),
])
def test_reference_rows_in_the_procedural_form(code, layout, func):
    assert expected_proc(code)[:2] == (layout, func)
    script = proc(one_slot(code, ANY))[1]
    assert between(script, "#==Layout of controls=================\n", "\n#=User defined").split("\n") == (
        ["mButton1=qv.QvButton(win,10,20,100,30," + BUTTON_PAR + ")"] + layout + [""])
    assert between(script, "Moltara !')\n    return 1\n\n", "#==Main Window").split("\n")[:-1] == func


QT_GEOM = "(self.win,20,50,120,40," + ANY + ")"
# Qt rows the classes do not explain: the option menu adds a combo box, the plot is made a fast plot
# with the plot's line commented out, the fast plot has no line.
QT_OWN = {
    14: ["self.mK7=qv.QvOptionMenu" + QT_GEOM, "self.mK7=qv.QvComboBox" + QT_GEOM],
    51: ["self.mK7=qv.QvPlotFast" + QT_GEOM,
         "#self.mK7=qv.QvPlot(self.win,x,y,w,h,title='',cb1='#003355',cb2='#000000',cf1='#ffffff',cf2='#00eeff',"
         "cf3='#ffff00',xlow=0,xhigh=0,ylow=0,yhigh=0,xarray=0,yarray=0)"],
    58: [],
}


def expected_qt(code, layout):
    """The Qt form's lines of slot K7 (indented; "<Qt>" stands for a class of the Qt module)."""
    ind = "        "
    if code in QT_OWN:
        return [ind + line for line in QT_OWN[code]]
    row = tk_row(code)
    name = gen.typeToName(code)
    if row is None:  # a kind of the Qt form only, where the Qt module has the class
        return [ind + "self.mK7=qv." + name + QT_GEOM] if hasattr(QT, name) else []
    alias, cls_name = tk_class(code) or (None, None)
    if alias in TK_SOUND or alias == "qv" and not hasattr(QT, cls_name):
        # the Qt module's class (of the same name where it has one), without an import line
        return [ind + "self.mK7=qv." + (name if hasattr(QT, name) else "<Qt>") + QT_GEOM]
    return [ind + line.replace("mK7", "self.mK7").replace("(win,", "(self.win,") for line in layout]


def fits(lines, expected):
    assert len(lines) == len(expected), (lines, expected)
    for line, exp in zip(lines, expected):
        m = re.fullmatch(re.escape(exp).replace(re.escape("<Qt>"), r"(\w+)"), line)
        assert m, (line, exp)
        assert all(hasattr(QT, c) for c in m.groups()), line


@pytest.mark.parametrize("code", CODES + NO_TYPE)
def test_lines_of_every_code_in_the_qt_form(code):
    d = one_slot(code, ANY)
    layout, func, reg = expected_proc(code)
    lines = expected_qt(code, layout)
    reg = bool(lines or func) and code != 79  # only what the form writes is registered
    count, text = qt(d)
    assert count == 4
    ind = "        "
    made = between(text, "        #=Add controls\n", "#ZZZZZZ\n").split("\n")
    assert made[0] == ind + "self.mButton1=qv.QvButton(self.win,10,20,100,30," + BUTTON_PAR + ")"
    assert made[-1] == ""
    fits(made[1:-1], lines)
    assert between(text, "#ZZZZZZ\n\n", "\n    #==Sizer").split("\n") == stub_method(func) + [""]
    assert between(text, "def addSizeWidget(self):\n", "#==Main Loop").split("\n") == (
        [ind + "self.mWidSize.addQvWidget(self.mButton1)"] +
        ([ind + "self.mWidSize.addQvWidget(self.mK7)"] if reg else []) + ["", "", ""])


def test_qt_lines_of_other_classes():
    # where the Qt module lacks the Tk class, the reference table names the one written
    for code, name in ((36, "QvLCDNumber"), (37, "QvNoteBook"), (77, "QvPlay")):
        assert not hasattr(QT, gen.typeToName(code))
        assert "        self.mK7=qv.%s(self.win,20,50,120,40,%s)\n" % (name, ANY) in qt(one_slot(code, ANY))[1]


@pytest.mark.parametrize("code,par,line", [
    (36, "'#000000','#00ffaa',0,2,22", "cb='#000000',cf='#00ffaa',L=8,val=10.5)"),
    (36, "'#000000','#00ffaa',1,2,22", "'#000000','#00ffaa',1,2,22)"),  # other texts pass unchanged
    (37, "'#dddddd','#888888','#000000',4,0", "'#dddddd','#888888','#000000','A,B,C,D')"),
    (51, "'','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0", "0,0,0,0,0,0,0)\n        #self.mK7="
     "qv.QvPlot(self.win,x,y,w,h,title='',cb1='#003355',cb2='#000000',cf1='#ffffff',cf2='#00eeff',cf3='#ffff00',"
     "xlow=0,xhigh=0,ylow=0,yhigh=0,xarray=0,yarray=0)"),
    (71, "'#00aacc','#eeee00',44100,8192,200,11", "'#00aacc','#eeee00',Fs=44100,nChunk=4)"),
    (72, "'#00aacc','#eeee00',11,200,''", "cb='#00aacc',cf='#eeee00',fsize=11,mfile='',mShow=1,nChunk=4)"),
    (77, "'#00aacc','#eeee00','ffmpeg511',11,200,''",
     "cb='#00aacc',cf='#eeee00',fsize=11,mfile='',mShow=0,nChunk=4)"),
    (1, "'#00aacc','#eeee00','B',12,aaa=111", "'#00aacc','#eeee00','B',12,aaa=111)"),  # a keyword stays
])
def test_qt_rewrites_of_default_texts(code, par, line):
    text = qt(one_slot(code, par))[1]
    assert "20,50,120,40," + line + "\n" in text
    compile(text, "qt", "exec")


def test_procedural_script_is_its_pieces_in_order():
    d = lists({1: (1, "Button1", 10, 50, 100, 30, BUTTON_PAR), 2: (300, "Spectrum1", 0, 0, 0, 0, "")})
    k, script, reg = proc(d)
    assert k == 2
    assert script == (gen.getLogo() + gen.getimport() + gen.getCallBackMain() +
                      gen.getTkMain("Demo", 1000, 700, "#ddeeee") + "#==Layout of controls=================\n"
                      "mButton1=qv.QvButton(win,10,20,100,30,'#00aacc','#eeee00','Button',12,101)\n"
                      "mSpectrum1=dsp.QvSpectrum()\n\n#=User defined data probe============\n#ZZZZZZZZ\n" +
                      gen.getMainloop())
    assert reg == "#==Add sizeable widgets=======\nmWidSize.addQvWidget(mButton1)\nmWidSize.addQvWidget(mSpectrum1)\n"
    # the designer's arguments play no part; slot 0 gives title and size even when not used
    assert gen.toPythonScriptNew("x", None, 99, *full(d)[:7], d["par"]) == (k, script, reg)


def test_empty_design_and_control_list():
    d = lists({})
    k, script, reg = proc(d)
    assert k == 0 and reg == "#==Add sizeable widgets=======\n"
    assert "#==Layout of controls=================\n\n#=User defined data probe============\n#ZZZZZZZZ\n" in script
    assert gen.toScript(*full(d)[:9]) == (0, "0\n")
    assert cls(d) == qt(d) == (0, "0\n")
    d = lists({0: (0, "Win", 0, 0, 1000, 700, ""), 5: (1, "B", 10, 50.0, 100, 30, BUTTON_PAR)})
    d["flag"][0] = True
    assert gen.toScript(*full(d)[:9]) == (2, "2\n0,Win,0,0,1000,700,#ffffff,#000000\n1,B,10,50.0,100,30,#ffffff,#000000\n")
    d["flag"][0] = 0.0  # one used slot: the class and Qt forms give the control list
    assert cls(d) == qt(d) == gen.toScript(*full(d)[:9]) == (1, "1\n1,B,10,50.0,100,30,#ffffff,#000000\n")


SHORT_LISTS = [
    ("flag", "controlGroup", 499, "of the 500 control slots, not 499"),
    ("flag", "controlGroup", 0, "of the 500 control slots, not 0"),
    ("name", "controlNameGroup", 7, r"in use \(slot 7 is\), not 7"),
    ("par", "controlParGroup", 3, r"in use \(slot 7 is\), not 3"),
    ("x0", "controlX0Group", 0, r"in use \(slot 7 is\), not 0"),
]


# the procedural form takes no colours
SHORT_IN_FORMS = [(proc, "toPythonScriptNew") + row for row in SHORT_LISTS] + \
    [(cls, "toPythonScriptClass") + row
     for row in SHORT_LISTS + [("fg", "controlfgGroup", 5, r"in use \(slot 7 is\), not 5")]]


@pytest.mark.parametrize("form, where, key, arg, n, why", SHORT_IN_FORMS)
def test_forms_name_a_list_shorter_than_the_slots(form, where, key, arg, n, why):
    d = lists({2: (1, "B1", 10, 50.0, 100, 30, BUTTON_PAR), 7: (1, "B2", 7, 25, 8, 9, "''")})
    good = form(d)
    d[key] = d[key][:n]
    with pytest.raises(IndexError, match="^%s: %s must hold an entry for each .*%s$" % (where, arg, why)):
        form(d)
    assert form(lists({2: (1, "B1", 10, 50.0, 100, 30, BUTTON_PAR), 7: (1, "B2", 7, 25, 8, 9, "''")})) == good


def test_procedural_form_reads_slot_0_even_when_no_slot_is_used():
    d = lists({})
    d["w"] = []  # slot 0 gives the window's size
    with pytest.raises(IndexError, match=r"^toPythonScriptNew: controlWGroup must hold .* read \(slot 0\), not 0$"):
        proc(d)


def test_geometry_numbers_and_counts():
    d = lists({1: (1, "B1", 10, 50.0, 100, 30, BUTTON_PAR), 2: (1, "B2", 7, 25, 8.5, 9, "''"),
               3: (79, "G3", 0, 0, 0, 0, "0,44100")}, size=(917, "700"))
    k, script, _ = proc(d)
    assert k == 3
    assert "mB1=qv.QvButton(win,10,20.0,100,30," in script and "mB2=qv.QvButton(win,7,-5,8.5,9,'')" in script
    assert "mG3=dsp.QvGenerator(0,44100)\n" in script
    count, ctext = cls(d)
    assert count == 6 and 'win.geometry("777x660")' in ctext
    count, qtext = qt(d)
    assert count == 6 and "        self.resize(777,660)\n" in qtext
    d["w"][0], d["h"][0] = 100, 10
    assert 'win.geometry("1x1")' in cls(d)[1] and "self.resize(1,1)" in qt(d)[1]


def test_two_imports_for_two_players():
    d = lists({1: (72, "P1", 0, 40, 100, 40, "''"), 2: (72, "P2", 0, 90, 100, 40, "''")})
    text = cls(d)[1]
    assert text.count("        import vexa.vexaSimpleAudio as ply\n        self.mP") == 2
    d = lists({1: (406, "C1", 0, 40, 80, 40, "mid=700"), 2: (406, "C2", 0, 90, 80, 40, "mid=700")})
    assert qt(d)[1].count("        import vexa.qvOpenCV as qvcv\n        self.mC") == 2


def every_code_design():
    slots = {}
    for i, code in enumerate(sorted(CODES + [38]), start=1):
        slots[i] = (code, "c%d" % code, i, 40 + i, 50, 30, PAR if code in (36, 79) else BUTTON_PAR)
    return lists(slots)


@pytest.mark.parametrize("design", [
    every_code_design(),
    lists({}),
    lists({1: (79, "G1", 0, 0, 0, 0, "0,44100,4096,0.6,100,0,250"), 2: (412, "A2", 0, 40, 100, 40, "")}),
], ids=["every code", "empty", "generator and 412"])
def test_every_form_compiles(design):
    before = copy.deepcopy(design)
    k, script, reg = proc(design)
    joined = script.replace("#ZZZZZZZZ\n", "#ZZZZZZZZ\n" + gen.getResizeCode() + gen.getAddResizeCode() + "\n" + reg)
    compile(gen.getimport1() + joined, "proc", "exec")
    for form in (cls, qt):
        n, text = form(design)
        compile(text, form.__name__, "exec")
        assert n == (2 * k if k >= 2 else k)
    assert design == before
    if design["type"][1] == 79:  # nothing registered: the method still has a body
        assert "    def addSizeWidget(self):\n        #==Add sizeable widgets=======\n        pass\n" in cls(design)[1]
        assert "    def addSizeWidget(self):\n        pass\n" in qt(design)[1]


HOSTILE = [  # (slot, list, text): slot 1 holds a button, slot 3 a generator
    (1, "name", "x=1;import os"),
    (1, "name", "a b"),
    (1, "name", "B\n"),
    (3, "name", "1)\nimport os\n#"),
    (1, "par", "1);import os;print(1"),
    (1, "par", "1)\nimport os\nprint((1"),
    (1, "par", "1) if 0 else print(2"),
    (1, "par", "1)[0"),
    (1, "par", "1 #"),
    (3, "par", "0);import os;print(1"),
    (3, "par", "0),(1"),
    (1, "x0", "1);import os;("),
    (1, "y0", "1);import os;("),
    (1, "w", "1)\n("),
    # expressions that act as statements of the method or script the line stands in
    (1, "par", "'#00aacc','#eeee00',(yield),12,101"),
    (1, "par", "'#00aacc','#eeee00',(yield from ()),12,101"),
    (1, "par", "'#00aacc','#eeee00',(await x),12,101"),
    (1, "par", "'#00aacc','#eeee00',lambda: (yield),12,101"),
    (1, "par", "'#00aacc','#eeee00',(mWidSize := None),12,101"),
    (1, "par", "'#00aacc','#eeee00',[a async for a in b],12,101"),
    (3, "par", "0,(yield)"),
    (3, "par", "0,[(x := 1) for y in ()]"),
]


@pytest.mark.parametrize("slot,field,value", HOSTILE)
@pytest.mark.parametrize("form", [proc, cls, qt], ids=["proc", "cls", "qt"])
def test_hostile_design_texts_are_refused(form, slot, field, value):
    d = lists({1: (1, "B1", 10, 50, 100, 30, BUTTON_PAR), 2: (51, "P2", 0, 90, 300, 200, "0,0"),
               3: (79, "G3", 0, 0, 0, 0, "0,44100")})
    d[field][slot] = value
    before = copy.deepcopy(d)
    with pytest.raises(ValueError) as e:
        form(d)
    assert "slot %d" % slot in str(e.value)
    assert d == before


@pytest.mark.parametrize("form", [proc, cls, qt], ids=["proc", "cls", "qt"])
def test_plain_argument_lists_pass(form):
    for par in ("'#00aacc','#eeee00',lambda: 1,12,101", "'#00aacc','#eeee00',*[1],**{'v': 2}",
                "'#00aacc','#eeee00',[y for y in 'ab'],12,fs=(1, 2)"):
        d = lists({1: (1, "B1", 10, 50, 100, 30, par)})
        d["par"][1] = par
        compile(form(d)[1], "script", "exec")


def qt_main_window_m_names():
    from PyQt5.QtWidgets import QMainWindow
    names = [n[1:] for n in dir(QMainWindow) if n.startswith("m")]
    assert "apFrom" in names and "oveToThread" in names
    return names


OWN = {proc: ["Path", "Exit", "About", "WidSize", "sgbox", "enubar"], cls: ["WidSize"],
       qt: ["WidSize", "yFile", "enuBar"] + qt_main_window_m_names()}


@pytest.mark.parametrize("form", [proc, cls, qt], ids=["proc", "cls", "qt"])
def test_names_the_script_uses_itself_are_refused(form):
    for own in OWN[form]:
        for code in (1, 200):  # a control and a user function
            d = lists({1: (1, "B1", 10, 50, 100, 30, BUTTON_PAR), 2: (code, own, 0, 90, 100, 30, BUTTON_PAR)})
            with pytest.raises(ValueError, match=own):
                form(d)
    # the others' names stay accepted in this form, and so do near misses
    others = {n for f in OWN for n in OWN[f]} - set(OWN[form])
    for name in sorted(others) + ["path", "WidSize1", "About2"]:
        d = lists({1: (1, "B1", 10, 50, 100, 30, BUTTON_PAR), 2: (1, name, 0, 90, 100, 30, BUTTON_PAR)})
        compile(form(d)[1], "script", "exec")


# Names that Python reads (in NFKC form) as one the script uses itself.
LOOKALIKES = {proc: ["\uff30ath", "\uff25xit", "\uff21bout", "\uff37idSize", "\u017fgbox", "\U0001d41enubar"],
              cls: ["\uff37idSize"],
              qt: ["\uff4fve", "\uff59File", "\uff45nuBar", "\uff4fusePressEvent", "\uff37idSize"]}


@pytest.mark.parametrize("form", [proc, cls, qt], ids=["proc", "cls", "qt"])
def test_lookalikes_of_own_names_are_refused(form):
    import unicodedata
    for own in LOOKALIKES[form]:
        read = unicodedata.normalize("NFKC", own)
        assert read != own and read in OWN[form]
        for code in (1, 200):
            d = lists({1: (1, "B1", 10, 50, 100, 30, BUTTON_PAR), 2: (code, own, 0, 90, 100, 30, BUTTON_PAR)})
            with pytest.raises(ValueError, match="uses itself"):
                form(d)


@pytest.mark.parametrize("form", [proc, cls, qt], ids=["proc", "cls", "qt"])
def test_equal_names_and_names_equal_after_nfkc_are_refused(form):
    for second in ("\uff221", "B1"):  # read alike, written alike: the first control would be lost
        for first, other in ((1, 1), (1, 200), (200, 1), (200, 200)):  # controls and user functions
            d = lists({1: (first, "B1", 10, 50, 100, 30, BUTTON_PAR), 2: (other, second, 0, 90, 100, 30, BUTTON_PAR)})
            before = copy.deepcopy(d)
            with pytest.raises(ValueError, match="slots 1 and 2"):
                form(d)
            assert d == before
    d = lists({1: (1, "B1", 10, 50, 100, 30, BUTTON_PAR), 2: (1, "B2", 0, 90, 100, 30, BUTTON_PAR)})
    text = form(d)[1]
    compile(text, "script", "exec")
    assert text.count("mB1=qv.QvButton(") == 1 and text.count("mB2=qv.QvButton(") == 1


@pytest.mark.parametrize("slot", [1, 2], ids=["button", "number display"])
@pytest.mark.parametrize("field", ["x0", "y0", "w", "h"])
@pytest.mark.parametrize("form", [proc, cls, qt], ids=["proc", "cls", "qt"])
def test_geometry_must_be_numbers(form, field, slot):
    import numpy as np
    d = lists({1: (1, "B1", 10, 50, 100, 30, BUTTON_PAR), 2: (36, "D2", 0, 90, 100, 30, PAR)})
    for value in ("__import__('os').getcwd()", "x0", "10", None, [1]):
        d[field][slot] = value
        before = copy.deepcopy(d)
        with pytest.raises(ValueError, match=r"^geometry of slot %d is not a number: " % slot):
            form(d)
        assert d == before
    for value in (float("nan"), float("inf"), -float("inf"), np.float64("nan"), np.float32("inf")):
        d[field][slot] = value  # written as nan or inf, a name the script does not have
        with pytest.raises(ValueError, match="finite"):
            form(d)
    for value in (np.int64(12), np.float64(12.5), 3.25, True, 10**30, fractions.Fraction(7, 2)):
        d[field][slot] = value
        compile(form(d)[1], "script", "exec")


@pytest.mark.parametrize("brk", ["\x0b", "\x0c", "\x1c", "\x1d", "\x1e", "\x85", "\u2028", "\u2029", "\r"])
@pytest.mark.parametrize("form", [proc, cls, qt], ids=["proc", "cls", "qt"])
def test_parameter_texts_with_line_breaks_are_refused(form, brk):
    assert len(("a" + brk + "b").splitlines()) == 2
    for slot, par in ((1, "'#00aacc','#eeee00','Button #" + brk + "import os',12,101"), (3, "0,44100 #" + brk + "x")):
        d = lists({1: (1, "B1", 10, 50, 100, 30, BUTTON_PAR), 2: (51, "P2", 0, 90, 300, 200, "0,0"),
                   3: (79, "G3", 0, 0, 0, 0, "0,44100")})
        d["par"][slot] = par
        with pytest.raises(ValueError):
            form(d)


@pytest.mark.parametrize("field,value,exc", [
    ("name", 5, TypeError),
    ("par", None, TypeError),
    ("flag", "short", IndexError),
])
def test_malformed_designs(field, value, exc):
    d = lists({1: (1, "B1", 10, 50, 100, 30, BUTTON_PAR), 2: (300, "S2", 0, 0, 0, 0, "")})
    if field == "flag":
        d["flag"] = d["flag"][:400]
    else:
        d[field][2 if field == "par" else 1] = value
    for form in (proc, cls, qt):
        with pytest.raises(exc):
            form(d)
