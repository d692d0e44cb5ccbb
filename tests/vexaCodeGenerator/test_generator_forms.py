"""The three script forms over the emission table: the lines of every code in
each form, the assembled texts, the control list, compile() of every form,
and designs that must be refused (names, argument texts) or are malformed."""
import copy

import pytest

import vexa.vexaCodeGenerator as gen

BUTTON_PAR = "'#00aacc','#eeee00','Button',12,101"
AUDIO, PLY, CV, COM = ("import vexa.vexaAudio as qvAudio", "import vexa.vexaSimpleAudio as ply",
                       "import vexa.qvOpenCV as qvcv", "import vexa.vexaSerial as comDriver")
G, E, P, S = "geometry", "end", "par", "stub"

# code: (text after the variable, continuation, import line)
ROWS = {
    1: ("=qv.QvButton(win,", G, None), 2: ("=qv.QvLabel(win,", G, None), 3: ("=qv.QvEntry(win,", G, None),
    4: ("=qv.QvHScale(win,", G, None), 5: ("=qv.QvVScale(win,", G, None), 6: ("=qv.QvRadioBut(win,", G, None),
    7: ("=qv.QvCheckButton(win,", G, None), 8: ("=qv.QvListBox(win,", G, None),
    9: ("=qv.QvComboBox(win,", G, None), 10: ("=qv.QvText(win,", G, None), 11: ("=qv.QvSpinBox(win,", G, None),
    12: ("=qv.QvIcon(win,", G, None), 13: ("=qv.QvProgress(win,", G, None),
    14: ("=qv.QvOptionMenu(win,", G, None), 30: ("=qv.QvKnob(win,", G, None), 31: ("=qv.QvRuler(win,", G, None),
    32: ("=qv.QvHSlider(win,", G, None), 33: ("=qv.QvVSlider(win,", G, None), 34: ("=qv.QvGauge(win,", G, None),
    35: ("=qv.QvSwitch(win,", G, None), 36: ("=qv.QvDigital(win,", G, None), 37: ("=qv.QvTab(win,", G, None),
    39: ("=qv.QvLamp(win,", G, None), 40: ("=qv.QvHRuler(win,", G, None), 41: ("=qv.QvGButton(win,", G, None),
    42: ("=qv.QvList(win,", G, None), 51: ("=qv.QvPlot(win,", G, None), 52: ("=qv.QvPlotBar(win,", G, None),
    53: ("=qv.QvPlotPie(win,", G, None), 54: ("=qv.QvPlot3D(win,", G, None),
    55: ("=qv.QvPlotSurface(win,", G, None), 56: ("=qv.QvPlotPolar(win,", G, None),
    57: ("=qv.QvPlotContour(win,", G, None), 58: ("=qv.QvPlotFast(win,", G, None),
    59: ("=qv.QvStem(win,", G, None), 60: ("=qv.QvSemilogX(win,", G, None), 61: ("=qv.QvSemilogY(win,", G, None),
    62: ("=qv.QvLoglog(win,", G, None), 70: ("=qv.QvTimer(win,", G, None),
    71: ("=qvAudio.QvRecorder(win,", G, AUDIO), 72: ("=ply.QvPlay(win,", G, PLY), 77: ("=ply.QvPlayX(win,", G, PLY),
    78: ("=qv.QvSubPlot(win,", G, None), 79: ("=dsp.QvGenerator(", P, None), 80: ("=qv.QvProgress(win,", G, None),
    81: ("=qv.QvRadioBut(win,", G, None), 82: ("=qv.QvCheckButton(win,", G, None),
    83: ("=qv.QvGKnob(win,", G, None), 84: ("=qv.QvNoteBook(win,", G, None), 90: ("=qv.QvImage(win,", G, None),
    91: ("=qv.QvFileBut(win,", G, None), 92: ("=qv.QvwaterFall(win,", G, None),
    93: ("=qv.QvColormesh(win,", G, None), 94: ("=dsp.QvSpectgram()", E, None), 95: ("=dsp.QvPdfCdf()", E, None),
    96: ("=dsp.QvCorr()", E, None), 97: ("=dsp.QvTester()", E, None), 98: ("=dsp.QvFilter()", E, None),
    99: ("=qv.QvFigure(win,", G, None), 101: ("=qv.QvHButtonGroup(win,", G, None),
    102: ("=qv.QvVButtonGroup(win,", G, None), 200: ("(v):", S, None), 201: ("(txt):", S, None),
    202: ("(tDataArray,xDataArray):", S, None), 203: ("(dx,xDataArray):", S, None), 204: ("(xImage):", S, None),
    205: ("(xDataArray,yDataArray,zDataArray):", S, None), 300: ("=dsp.QvSpectrum()", E, None),
    301: ("=dsp.QvWavePar()", E, None), 401: ("=qv.QvMonitor(win,", G, None), 402: ("=qv.QvScatter(win,", G, None),
    405: ("=qv.QvSubImages(win,", G, None), 406: ("=qvcv.QvCameraCV(win,", G, CV),
    407: ("=qvcv.QvVideoCV(win,", G, CV), 408: ("=qv.QvScript(win,", G, None),
    411: ("=comDriver.QvArduino(100,4096)", E, COM),
}
assert len(ROWS) == 76

NO_ROW = [0, 38, 409, 410, 412, 1000, -3]
SLOT = 7  # the slot under test; slot 1 holds a button so the class and Qt forms have two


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
    if code not in ROWS:
        return [], [], False
    text, cont, imp = ROWS[code]
    geom = "20,50,120,40," + PAR + ")"
    lines = [imp] if imp else []
    if cont == G:
        return lines + ["mK7" + text + geom], [], True
    if cont == E:
        return lines + ["mK7" + text], [], True
    if cont == P:
        return ["mK7" + text + PAR + ")"], [], False
    return [], ["def mK7" + text, " #==K7", ' print("data ready")', ""], True


@pytest.mark.parametrize("code", sorted(ROWS) + NO_ROW)
def test_lines_of_every_code_in_the_tk_forms(code):
    d = one_slot(code, PAR)
    before = copy.deepcopy(d)
    layout, func, reg = expected_proc(code)
    k, script, regs = proc(d)
    assert k == 2
    assert between(script, "#==Layout of controls=================\n", "\n#=User defined").split("\n") == (
        ["mButton1=qv.QvButton(win,10,20,100,30," + BUTTON_PAR + ")"] + layout + [""])
    assert between(script, "Moltara !')\n    return 1\n\n", "#==Main Window").split("\n")[:-1] == func
    assert regs == "#==Add sizeable widgets=======\nmWidSize.addQvWidget(mButton1)\n" + (
        "mWidSize.addQvWidget(mK7)\n" if reg else "")

    count, ctext = cls(d)
    assert count == 4
    ind = "        "
    cl = [ind + line.replace("mK7", "self.mK7") for line in layout]
    assert between(ctext, "self.tMain.bind(\"<Configure>\",self.winResize)\n", "#ZZZZZZ").split("\n") == (
        [ind + "self.mButton1=qv.QvButton(win,10,20,100,30," + BUTTON_PAR + ")"] + cl + [""])
    cf = []
    if func:
        cf = ["    def mK7(self," + ROWS[code][0][1:], ind + "#==K7", ind + 'print("data ready")', ""]
    assert between(ctext, "#ZZZZZZ\n", "\n#==Main Program").split("\n") == cf + [""]
    assert between(ctext, "def addSizeWidget(self):\n", "    def __init__").split("\n") == (
        [ind + "#==Add sizeable widgets=======", ind + "self.mWidSize.addQvWidget(self.mButton1)"] +
        ([ind + "self.mWidSize.addQvWidget(self.mK7)"] if reg else []) + ["", "", ""])
    assert d == before


# The Qt form: the Tk lines with (self.win, and the replaced rows.
QT_ROWS = {
    14: ["=qv.QvOptionMenu(self.win,20,50,120,40," + PAR + ")", "=qv.QvComboBox(self.win,20,50,120,40," + PAR + ")"],
    36: ["=qv.QvLCDNumber(self.win,20,50,120,40,cb='#000000',cf='#00ffaa',L=8,val=10.5)"],
    37: ["=qv.QvNoteBook(self.win,20,50,120,40," + PAR + ")"],
    58: [],
    409: ["=qv.QvMeshFast(self.win,20,50,120,40," + PAR + ")"],
    410: ["=qv.QvArrayX(self.win,20,50,120,40," + PAR + ")"],
}


@pytest.mark.parametrize("code", sorted(ROWS) + NO_ROW)
def test_lines_of_every_code_in_the_qt_form(code):
    d = one_slot(code, PAR)
    layout, func, reg = expected_proc(code)
    ind = "        "
    lines = [ind + line.replace("mK7", "self.mK7").replace("(win,", "(self.win,") for line in layout]
    if code in (71, 72, 77):  # the Qt classes, no import line, keyword texts
        lines = [ind + "self.mK7=qv." + {71: "QvRecorder", 72: "QvPlay", 77: "QvPlay"}[code] +
                 "(self.win,20,50,120,40," + PAR + ")"]
    if code in QT_ROWS:
        lines = [ind + "self.mK7" + line for line in QT_ROWS[code]]
        reg = bool(lines)
    if code == 51:
        lines = [ind + "self.mK7=qv.QvPlotFast(self.win,20,50,120,40," + PAR + ")",
                 ind + "#self.mK7=qv.QvPlot(self.win,x,y,w,h,title='',cb1='#003355',cb2='#000000',cf1='#ffffff',"
                 "cf2='#00eeff',cf3='#ffff00',xlow=0,xhigh=0,ylow=0,yhigh=0,xarray=0,yarray=0)"]
    count, text = qt(d)
    assert count == 4
    assert between(text, "        #=Add controls\n", "#ZZZZZZ\n").split("\n") == (
        [ind + "self.mButton1=qv.QvButton(self.win,10,20,100,30," + BUTTON_PAR + ")"] + lines + [""])
    cf = []
    if func:
        cf = ["    def mK7(self," + ROWS[code][0][1:], ind + "#==K7", ind + 'print("data ready")', ""]
    assert between(text, "#ZZZZZZ\n\n", "\n    #==Sizer").split("\n") == cf + [""]
    assert between(text, "def addSizeWidget(self):\n", "#==Main Loop").split("\n") == (
        [ind + "self.mWidSize.addQvWidget(self.mButton1)"] +
        ([ind + "self.mWidSize.addQvWidget(self.mK7)"] if reg else []) + ["", "", ""])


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
    for i, code in enumerate(sorted(ROWS) + [38, 409, 410, 412], start=1):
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
    (1, "w", "1)\n("),
]


@pytest.mark.parametrize("slot,field,value", HOSTILE)
@pytest.mark.parametrize("form", [proc, cls, qt], ids=["proc", "cls", "qt"])
def test_hostile_design_texts_are_refused(form, slot, field, value):
    d = lists({1: (1, "B1", 10, 50, 100, 30, BUTTON_PAR), 2: (51, "P2", 0, 90, 300, 200, "0,0"),
               3: (79, "G3", 0, 0, 0, 0, "0,44100")})
    d[field][slot] = value
    before = copy.deepcopy(d)
    with pytest.raises(ValueError):
        form(d)
    assert d == before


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
def test_names_equal_only_after_nfkc_are_refused(form):
    for first, second in ((1, 1), (1, 200), (200, 1), (200, 200)):  # controls and user functions
        d = lists({1: (first, "B1", 10, 50, 100, 30, BUTTON_PAR), 2: (second, "\uff221", 0, 90, 100, 30, BUTTON_PAR)})
        with pytest.raises(ValueError, match="slots 1 and 2"):
            form(d)
    # the same name written alike twice stays as it was: both lines, the later binds
    d = lists({1: (1, "B1", 10, 50, 100, 30, BUTTON_PAR), 2: (1, "B1", 0, 90, 100, 30, BUTTON_PAR)})
    text = form(d)[1]
    compile(text, "script", "exec")
    assert text.count("mB1=qv.QvButton(") == 2


@pytest.mark.parametrize("slot", [1, 2], ids=["button", "number display"])
@pytest.mark.parametrize("field", ["x0", "y0", "w", "h"])
@pytest.mark.parametrize("form", [proc, cls, qt], ids=["proc", "cls", "qt"])
def test_geometry_must_be_numbers(form, field, slot):
    import numpy as np
    d = lists({1: (1, "B1", 10, 50, 100, 30, BUTTON_PAR), 2: (36, "D2", 0, 90, 100, 30, PAR)})
    for value in ("__import__('os').getcwd()", "x0", "10", None, [1]):
        d[field][slot] = value
        with pytest.raises((ValueError, TypeError)) as e:
            form(d)
        assert field == "y0" or e.type is ValueError
    for value in (np.int64(12), np.float64(12.5), 3.25, True):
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
    ("y0", "50", TypeError),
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
