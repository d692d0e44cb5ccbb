"""The control catalogue: type codes both ways, default parameters, the
connection points of every kind and the line types of every point."""
import pytest

import vexa.vexaCodeGenerator as gen

# (code, class name, kind key)
TYPES = [
    (1, "QvButton", "Button"),
    (2, "QvLabel", "Label"),
    (3, "QvEntry", "Entry"),
    (4, "QvHScale", "HScale"),
    (5, "QvVScale", "VScale"),
    (6, "QvRadioBut", "RadioBut"),
    (7, "QvCheckButton", "CheckBut"),
    (8, "QvListBox", "ListBox"),
    (9, "QvComboBox", "Combobox"),
    (10, "QvText", "Text"),
    (11, "QvSpinBox", "SpinBox"),
    (12, "QvIcon", "IconButton"),
    (13, "QvProgress", "Progress"),
    (14, "QvOptionMenu", "OptionMenu"),
    (30, "QvKnob", "Knob"),
    (31, "QvRuler", "Ruler"),
    (32, "QvHSlider", "HSlider"),
    (33, "QvVSlider", "VSlider"),
    (34, "QvGauge", "Gauge"),
    (35, "QvSwitch", "Switch"),
    (36, "QvDigital", "Digital"),
    (37, "QvTab", "Tab"),
    (39, "QvLamp", "Lamp"),
    (40, "QvHRuler", "HRuler"),
    (41, "QvGButton", "GButton"),
    (42, "QvList", "List"),
    (51, "QvPlot", "Plot"),
    (52, "QvPlotBar", "PlotBar"),
    (53, "QvPlotPie", "PlotPie"),
    (54, "QvPlot3D", "Plot3D"),
    (55, "QvPlotSurface", "PlotSurf"),
    (56, "QvPlotPolar", "PlotPolar"),
    (57, "QvPlotContour", "PlotContour"),
    (58, "PlotFast", "PlotFast"),
    (59, "QvStem", "Stem"),
    (60, "QvSemilogX", "SemilogX"),
    (61, "QvSemilogY", "SemilogY"),
    (62, "QvLoglog", "LogLog"),
    (70, "QvTimer", "Timer"),
    (71, "QvRecorder", "Recorder"),
    (72, "QvPlay", "Play"),
    (77, "QvPlayX", "PlayX"),
    (78, "QvSubPlot", "SubPlot"),
    (79, "QvGenerator", "Generator"),
    (80, "QvProgress", "VProgress"),
    (81, "QvRadioBut", "HRadioBut"),
    (82, "QvCheckButton", "HCheckBut"),
    (83, "QvGKnob", "GKnob"),
    (84, "QvNoteBook", "NoteBook"),
    (90, "QvImage", "Image"),
    (91, "QvFileBut", "FileBut"),
    (92, "QvwaterFall", "waterFall"),
    (93, "QvColormesh", "Colormesh"),
    (94, "QvSpectgram", "Spectgram"),
    (95, "QvPdfCdf", "PdfCdf"),
    (96, "QvCorr", "Correlate"),
    (97, "QvTester", "Tester"),
    (98, "QvFilter", "Filter"),
    (99, "QvFigure", "Figure"),
    (101, "QvHButtonGroup", "HBGroup"),
    (102, "QvVButtonGroup", "VBGroup"),
    (200, "QvUserFunction", "userSingle"),
    (201, "QvUserFunction", "userString"),
    (202, "QvUserFunction", "userArrayTwo"),
    (203, "QvUserFunction", "userArrayTwoX"),
    (204, "QvUserFunction", "userImage"),
    (205, "QvUserFunction", "userArrayTri"),
    (300, "QvSpectrum", "Spectrum"),
    (301, "QvWavePar", "WavePar"),
    (401, "QvMonitor", "Monitor"),
    (402, "QvScatter", "Scatter"),
    (405, "QvSubImages", "SubImages"),
    (406, "QvCameraCV", "CameraCV"),
    (407, "QvVideoCV", "VideoCV"),
    (408, "QvScript", "Script"),
    (409, "QvMeshFast", "CormeshR_qt"),
    (410, "QvArrayX", "WatFallR_qt"),
    (411, "QvArduino", "Arduino"),
    (412, "QvADALM2K", "ADALM2K"),
]

# (code, name prefix, parameter text, user-function body, w, h)
PARS = [
    (1, 'Button', "'#00aacc','#eeee00','Button',12,101", None, 100, 40),
    (2, 'Label', "'#bbeeff','#000000','Label',12", None, 100, 30),
    (3, 'Entry', "'#ffffff','#000000','100',12", None, 100, 30),
    (4, 'HScale', "'#002266','#000000',0,100,50,11", None, 200, 50),
    (5, 'VScale', "'#002266','#000000',0,100,50,11", None, 50, 200),
    (6, 'RadioBut', "'#003355','#007799','#ffff00','A,B,C,D',12,0,0", None, 120, 120),
    (7, 'CheckBut', "'#003355','#007799','#ffff00','A,B,C,D',12,0,0", None, 120, 120),
    (8, 'ListBox', "'#ddffdd','#000000','1.Sin,2.Square,3.SawTooth,4.Random',12,0", None, 140, 100),
    (9, 'ComboBox', "'#0099aa','#000000','1.Sin,2.Square,3.SawTooth,4.Random',12,0", None, 120, 30),
    (10, 'Text', "'#ffffff','#000000','AAAAAA',11", None, 120, 100),
    (11, 'SpinBox', "'#ccffcc','#000000',20,5,0,100,12", None, 120, 32),
    (12, 'Icon', "mPath.getVEXAPath()+'/imgs/a1.png',400", None, 60, 60),
    (13, 'Progress', "'#00dd00','#003355',0,50,0", None, 200, 40),
    (14, 'OMenu', "'#00aacc','#eeee00','A,B,C,D',12,0", None, 100, 40),
    (30, 'Knob', "'#004466','#222222','#888888','0,100',0,100,20,12", None, 120, 120),
    (31, 'Ruler', "'#ffffff','#000088','#000000','#aa0000','#aaaaaa','100,80,60,40,20,0',0,100,20,10", None, 110, 200),
    (32, 'HSlider', "'#444444','#880000','#008822',8,20,0,100,20", None, 260, 30),
    (33, 'VSlider', "'#444444','#880000','#008822',8,20,0,100,20", None, 30, 260),
    (34, 'Gauge', "'#ffffff','#444444','#ffffff','#aa0000','100,80,60,40,20,0',0,100,20,1,11", None, 160, 160),
    (35, 'Switch', "'#004466','#aaddee'", None, 80, 36),
    (36, 'Digital', "'#000000','#00ffaa',0,2,22", None, 100, 36),
    (37, 'Tab', "'#dddddd','#888888','#000000',4,0", None, 600, 400),
    (39, 'Lamp', "'#00aa00','#cccc00','#cc0000','#888888',5,0", None, 60, 60),
    (40, 'HRuler', "'#eeeeee','#000088','#000000','#aa0000','#aaaaaa','100,80,60,40,20,0',0,100,20,10", None, 200, 80),
    (41, 'GButton', "'#00aacc','#eeee00','#000000',12,'GButton1',12,101", None, 100, 40),
    (42, 'List', "'#eeeeff','#000000',3,4,12", None, 300, 90),
    (51, 'Plot', "'','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0", None, 700, 210),
    (52, 'PlotBar', "'','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0", None, 700, 210),
    (53, 'PlotPie', "'',0,0", None, 300, 300),
    (54, 'Plot3D', "'#eeeeee','#ffffff','#000000','#bbbbbb'", None, 420, 380),
    (55, 'PlotSurf', "'',0,0,0", None, 500, 380),
    (56, 'PlotPolar', "'#005599','#ffffff','#00ff00','#ffff00','',0,0", None, 300, 300),
    (57, 'PlotContour', "'',0,0,0,64,'cool'", None, 640, 480),
    (58, 'FastPlot', "'#003355','#000000','#ffffff','#006677','#ffff00',12,0,0.02,-1,1,0,0", None, 700, 200),
    (59, 'Stem', "'','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0", None, 700, 210),
    (60, 'SemilogX', "'','#003355','#000000','#ffffff','#00eeff','#ffff00',1,10000,0,0,0,0", None, 700, 210),
    (61, 'SemilogY', "'','#003355','#000000','#ffffff','#00eeff','#ffff00',1,10000,0,0,0,0", None, 700, 210),
    (62, 'LogLog', "'','#003355','#000000','#ffffff','#00eeff','#ffff00',1,10000,0,0,0,0", None, 700, 210),
    (70, 'Timer', "'#00aacc','#eeee00',100,11", None, 100, 40),
    (71, 'Recorder', "'#00aacc','#eeee00',44100,8192,200,11", None, 100, 40),
    (72, 'Player', "'#00aacc','#eeee00',11,200,''", None, 100, 40),
    (77, 'PlayerX', "'#00aacc','#eeee00','ffmpeg511',11,200,''", None, 100, 40),
    (78, 'SubPlot', "'#003355','#000000','#ffffff','#00eeff','#ffff00',2,2,[0,0,0,0]", None, 700, 400),
    (79, 'Generator', '0,44100,4096,0.6,100,0,250', None, 120, 40),
    (80, 'Progress', "'#00dd00','#003355',1,50,0", None, 40, 200),
    (81, 'HRadioBut', "'#003355','#007799','#ffff00','A,B,C,D',12,0,1", None, 200, 30),
    (82, 'HCheckBut', "'#003355','#007799','#ffff00','A,B,C,D',12,0,1", None, 200, 30),
    (83, 'GKnob', "'#00aadd','#004466','#000000','#ee0000','0,100',0,100,20,12", None, 120, 120),
    (84, 'NoteBook', "'#dddddd','#888888','#000000','A,B,C,D'", None, 600, 400),
    (90, 'Image', "'#dddddd'", None, 420, 260),
    (91, 'FileBut', "'#00aacc','#eeee00','File','jpg',12", None, 100, 40),
    (92, 'waterFall', "'#113344','#000000','#ffffff','#00eeff',0.1,0.1,0.1,0,0", None, 1000, 400),
    (93, 'Colormesh', "'#113344','#000000','#ffffff','#00eeff'", None, 1000, 400),
    (94, 'Spectgram', '', None, 120, 40),
    (95, 'PdfCdf', '', None, 120, 40),
    (96, 'Correlate', '', None, 120, 40),
    (97, 'Tester', '', None, 120, 40),
    (98, 'Filter', '', None, 120, 40),
    (99, 'Figure', 'None,None,None,None,None,True', None, 700, 200),
    (101, 'HBGr', "'#003355','#ffffff','start,stop,file',12,0", None, 240, 36),
    (102, 'VBGr', "'#008800','#ffffff','start,stop,file',12,0", None, 100, 100),
    (200, 'userSingle', '', 'v1=v;', 120, 40),
    (201, 'userString', '', 'txt1=txt;', 120, 40),
    (202, 'userArrayTwo', '', 'tD1=tDataArray; xD1=xDataArray;', 120, 40),
    (203, 'userArrayTwoX', '', 'dx1=dx; xD1=xDataArray;', 120, 40),
    (204, 'userImage', '', 'xI1=xImage;', 120, 40),
    (205, 'userArrayTri', '', 'x1=xDataArray; y1=yDataArray; z1=zDataArray;', 120, 40),
    (300, 'Spectrum', '', None, 120, 40),
    (301, 'WavePar', '', None, 120, 40),
    (401, 'Monitor', "'#113344','#ffffff','#00eeff','Time','Amplitude',0,4", None, 700, 300),
    (402, 'Scatter', "'#ffffff','#000000','#00eeff','cool',5,0,0,0,0,0,0", None, 700, 300),
    (405, 'SubImg', "'#dddddd',2,2", None, 600, 400),
    (406, 'Camera', 'mid=700,imgType=0,sleep=100', None, 80, 40),
    (407, 'Video', "mfile='',mid=700,imgType=0,rate=10", None, 80, 40),
    (408, 'Script', "'#ffffff','#000000'", None, 600, 200),
    (409, 'ColormeshR', 'M=400,xlow=0,xhigh=5000,ylow=0,yhigh=0.25', None, 1000, 400),
    (410, 'waterFallR', 'dx=1,dy=4,xlow=0,xhigh=2500,ylow=0,yhigh=1', None, 1000, 400),
    (411, 'Arduino', '', None, 120, 40),
]

# (name prefix, outputs, inputs): the points of a control named prefix + "1"
POINTS = [
    ('Button', ('addCallBackSingle',), ()),
    ('Label', (), ('setValueSingle', 'setValueString')),
    ('Entry', ('addCallBackSingle', 'addCallBackString'), ('setValueSingle', 'setValueString')),
    ('HScale', ('addCallBackSingle',), ('setValueSingle',)),
    ('VScale', ('addCallBackSingle',), ('setValueSingle',)),
    ('RadioBut', ('addCallBackSingle', 'addCallBackString'), ()),
    ('CheckBut', ('addCallBackSingle', 'addCallBackString'), ()),
    ('ListBox', ('addCallBackSingle', 'addCallBackString'), ()),
    ('ComboBox', ('addCallBackSingle', 'addCallBackString'), ()),
    ('Text', (), ('setValueString',)),
    ('SpinBox', ('addCallBackSingle',), ('setValueSingle',)),
    ('Icon', ('addCallBackSingle',), ()),
    ('Progress', (), ('setVSOnOff', 'setVSPosition')),
    ('OMenu', ('addCallBackSingle', 'addCallBackString'), ()),
    ('Knob', ('addCallBackSingle',), ('setValueSingle',)),
    ('Ruler', (), ('setValueSingle',)),
    ('HSlider', ('addCallBackSingle',), ('setValueSingle',)),
    ('VSlider', ('addCallBackSingle',), ('setValueSingle',)),
    ('Gauge', (), ('setValueSingle',)),
    ('Switch', ('addCallBackSingle',), ()),
    ('Digital', (), ('setValueSingle',)),
    ('Tab', ('addCallBackSingle',), ()),
    ('Lamp', (), ('setValueSingle',)),
    ('HRuler', (), ('setValueSingle',)),
    ('GButton', ('addCallBackSingle',), ()),
    ('List', (), ()),
    ('Plot', (), ('setValue2D', 'setValue2DX')),
    ('PlotBar', (), ('setValue2D',)),
    ('PlotPie', (), ('setValue2D',)),
    ('Plot3D', (), ('setValue3D',)),
    ('PlotSurf', (), ('setValue3D',)),
    ('PlotPolar', (), ('setValue2D',)),
    ('PlotContour', (), ('setValue3D',)),
    ('FastPlot', (), ('setValue2D', 'setValue2DX')),
    ('Stem', (), ('setValue2D', 'setValue2DX')),
    ('SemilogX', (), ('setValue2D',)),
    ('SemilogY', (), ('setValue2D',)),
    ('LogLog', (), ('setValue2D',)),
    ('Timer', ('addCallBackSingle',), ('setValueSingle',)),
    ('Recorder', ('addCallBack2D', 'addCallBack2DX', 'addCallBackImage'), ('setVSOnOff',)),
    ('Player', ('addCallBackStrFile', 'addCallBack2D', 'addCallBack2DX', 'addCallBack2DXAll', 'addCallBackImage'), ('setVSOnOff', 'setSelectfile', 'setValueString')),
    ('PlayerX', ('addCallBackStrFile', 'addCallBack2D', 'addCallBack2DX', 'addCallBack2DXAll', 'addCallBackImage'), ('setVSOnOff', 'setSelectfile', 'setValueString')),
    ('SubPlot', (), ('setValue2D1', 'setValue2D2', 'setValue2D3', 'setValue2D4')),
    ('Generator', ('addCallBack2D', 'addCallBack2DX'), ('setVSOnOff', 'setVSType', 'setVSFs', 'setVSLen', 'setVSAmp', 'setVSFre', 'setVSPha')),
    ('Progress', (), ('setVSOnOff', 'setVSPosition')),
    ('HRadioBut', ('addCallBackSingle', 'addCallBackString'), ()),
    ('HCheckBut', ('addCallBackSingle', 'addCallBackString'), ()),
    ('GKnob', ('addCallBackSingle',), ('setValueSingle',)),
    ('NoteBook', ('addCallBackString',), ()),
    ('Image', (), ('setValueString', 'setValueImage', 'setValueImArray')),
    ('FileBut', ('addCallBackString',), ()),
    ('waterFall', (), ('setValue3D',)),
    ('Colormesh', (), ('setValue3D',)),
    ('Spectgram', ('addCallBack3D',), ('setValue2DX', 'setVSType', 'setVSPre')),
    ('PdfCdf', ('addCallBack2Dpdf', 'addCallBack2Dcdf'), ('setValue2DX',)),
    ('Correlate', ('addCallBack2D', 'addCallBack2DCorrect'), ('setValue2DX_XX', 'setValue2DX_X', 'setValue2DX_Y', 'setValue3D_XY')),
    ('Tester', ('addCallBack2DXR', 'addCallBack2DXF'), ('setVSType', 'setValue2DX')),
    ('Filter', ('addCallBack2DX',), ('setValue2DX',)),
    ('Figure', (), ('setValueFig',)),
    ('HBGr', ('addCallBackSingle',), ()),
    ('VBGr', ('addCallBackSingle',), ()),
    ('userSingle', ('addCallBackSingle',), ('setValueSingle',)),
    ('userString', (None, 'addCallBackString'), ('setValueString',)),
    ('userArrayTwo', ('addCallBack2D',), ('setValue2D',)),
    ('userArrayTwoX', ('addCallBack2DX',), ('setValue2DX',)),
    ('userImage', ('addCallBackImage',), ('setValueImage',)),
    ('userArrayTri', ('addCallBack3D',), ('setValue3D',)),
    ('Spectrum', ('addCallBack2DAmp', 'addCallBack2DPower', 'addCallBack2DAmpA'), ('setValue2DX',)),
    ('WavePar', ('addCallBackVSFre', 'addCallBackVST', 'addCallBackVSPP', 'addCallBackVSRMS', 'addCallBackVSStd', 'addCallBackVSMean', 'addCallBackVSKurtosis'), ('setValue2DX',)),
    ('Monitor', (), ('setValue2D1', 'setValue2D2', 'setValue2D3', 'setValue2D4', 'setValue2DX1', 'setValue2DX2', 'setValue2DX3', 'setValue2DX4')),
    ('Scatter', (), ('setValue2D',)),
    ('SubImg', (), ('setValueImage', 'setValueImage1', 'setValueImage2', 'setValueImage3')),
    ('Camera', ('addCallBackImage',), ('setValueSingle',)),
    ('Video', ('addCallBackImage',), ('setValueSingle', 'setValueString')),
    ('Script', (), ()),
    ('ColormeshR', (), ('setValue2D',)),
    ('waterFallR', (), ('setValue2D',)),
    ('Arduino', (), ()),
]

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

NONE8 = (None,) * 8


def pad(points):
    return tuple(points) + (None,) * (8 - len(points))


def test_type_codes_both_ways():
    assert len(TYPES) == 79
    for code, name, key in TYPES:
        assert gen.typeToName(code) == name
        assert gen.typeToName(float(code)) == name
        assert gen.nameToType(key) == code
        assert type(gen.nameToType(key)) is int
    codes = {c for c, _, _ in TYPES}
    for code in [c for c in range(-2, 420) if c not in codes] + [413, 10**20]:
        assert gen.typeToName(code) == ""


@pytest.mark.parametrize("arg, name", [(1.0, "QvButton"), (58, "PlotFast"), (412, "QvADALM2K"),
                                       (203, "QvUserFunction"), (81, "QvRadioBut"), (True, "QvButton"),
                                       ("1", ""), (None, ""), (38, "")])
def test_typeToName_cases(arg, name):
    assert gen.typeToName(arg) == name


@pytest.mark.parametrize("arg, code", [("ComboBox", 0), ("Combobox", 9), ("Loglog", 0), ("LogLog", 62),
                                       ("button", 0), ("Button ", 0), ("QvButton", 0), ("ADALM2K", 412),
                                       ("PlotFast", 58), (1, 0), (None, 0), ("", 0)])
def test_nameToType_cases(arg, code):
    assert gen.nameToType(arg) == code


def test_default_parameters_of_every_kind():
    assert len(PARS) == 78
    for code, prefix, par, body, w, h in PARS:
        assert gen.getInitControlPar(code, 3) == (prefix + "3", par, body, w, h)
        assert gen.getInitControlPar(float(code), "x") == (prefix + "x", par, body, w, h)
    bodies = {code: body for code, _, _, body, _, _ in PARS if body is not None}
    assert bodies == {200: "v1=v;", 201: "txt1=txt;", 202: "tD1=tDataArray; xD1=xDataArray;",
                      203: "dx1=dx; xD1=xDataArray;", 204: "xI1=xImage;",
                      205: "x1=xDataArray; y1=yDataArray; z1=zDataArray;"}


@pytest.mark.parametrize("code, n, result", [
    (12, 3, ("Icon3", "mPath.getVEXAPath()+'/imgs/a1.png',400", None, 60, 60)),
    (1, 7.0, ("Button7.0", "'#00aacc','#eeee00','Button',12,101", None, 100, 40)),
    (1, "7", ("Button7", "'#00aacc','#eeee00','Button',12,101", None, 100, 40)),
    (80, 2, ("Progress2", "'#00dd00','#003355',1,50,0", None, 40, 200)),
    (200, 1, ("userSingle1", "", "v1=v;", 120, 40)),
    (411, 1, ("Arduino1", "", None, 120, 40)),
    (412, 1, ("", "", None, 0, 0)),
    (0, object(), ("", "", None, 0, 0)),
    (38, 1, ("", "", None, 0, 0)),
    ("1", 1, ("", "", None, 0, 0)),
])
def test_getInitControlPar_cases(code, n, result):
    assert gen.getInitControlPar(code, n) == result


def test_points_of_every_kind():
    assert len(POINTS) == len(PARS)
    for prefix, outs, ins in POINTS:
        assert gen.setMenu0(prefix + "1") == pad(outs), prefix
        assert gen.setMenu1(prefix + "1") == pad(ins), prefix
        assert gen.setMenu0(s1=prefix) == pad(outs)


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
    ("Label1", (), ("setValueSingle", "setValueString")),
    ("", (), ()),
])
def test_connection_edge_names(name, outs, ins):
    assert gen.setMenu0(name) == pad(outs)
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


def test_every_point_has_a_code_and_a_label():
    labelled = {n for names in LINES.values() for n, label in names.items() if label}
    used = {p for _, outs, ins in POINTS for p in outs + ins if p}
    used |= {p for name in ("Tab", "NoteBook", "FileBut", "Spectgram", "PdfCdf", "Correlate", "Tester", "Filter",
                            "Camera", "Video") for p in gen.setMenu0(name) if p}
    assert used <= labelled, used - labelled
    for p in used:
        assert gen.lineType1(p) > 0 and gen.setLineType(p) != p
