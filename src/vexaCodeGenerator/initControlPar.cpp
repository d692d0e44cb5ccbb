// getInitControlPar: a new control's design name, constructor-argument text,
// user-function body and default size on the design form, by type code.
#include "../core/vexa.h"

namespace {

struct ParRow {
    long code;
    const char* prefix;  // design name = prefix + str(controlN)
    const char* par;     // constructor-argument text after win, x0, y0, w, h
    const char* body;    // user-function body; nullptr: None
    long w, h;
};

const ParRow kPars[] = {
    {1, "Button", "'#00aacc','#eeee00','Button',12,101", nullptr, 100, 40},
    {2, "Label", "'#bbeeff','#000000','Label',12", nullptr, 100, 30},
    {3, "Entry", "'#ffffff','#000000','100',12", nullptr, 100, 30},
    {4, "HScale", "'#002266','#000000',0,100,50,11", nullptr, 200, 50},
    {5, "VScale", "'#002266','#000000',0,100,50,11", nullptr, 50, 200},
    {6, "RadioBut", "'#003355','#007799','#ffff00','A,B,C,D',12,0,0", nullptr, 120, 120},
    {7, "CheckBut", "'#003355','#007799','#ffff00','A,B,C,D',12,0,0", nullptr, 120, 120},
    {8, "ListBox", "'#ddffdd','#000000','1.Sin,2.Square,3.SawTooth,4.Random',12,0", nullptr, 140, 100},
    {9, "ComboBox", "'#0099aa','#000000','1.Sin,2.Square,3.SawTooth,4.Random',12,0", nullptr, 120, 30},
    {10, "Text", "'#ffffff','#000000','AAAAAA',11", nullptr, 120, 100},
    {11, "SpinBox", "'#ccffcc','#000000',20,5,0,100,12", nullptr, 120, 32},
    {12, "Icon", "mPath.getVEXAPath()+'/imgs/a1.png',400", nullptr, 60, 60},
    {13, "Progress", "'#00dd00','#003355',0,50,0", nullptr, 200, 40},
    {14, "OMenu", "'#00aacc','#eeee00','A,B,C,D',12,0", nullptr, 100, 40},
    {30, "Knob", "'#004466','#222222','#888888','0,100',0,100,20,12", nullptr, 120, 120},
    {31, "Ruler", "'#ffffff','#000088','#000000','#aa0000','#aaaaaa','100,80,60,40,20,0',0,100,20,10", nullptr, 110,
     200},
    {32, "HSlider", "'#444444','#880000','#008822',8,20,0,100,20", nullptr, 260, 30},
    {33, "VSlider", "'#444444','#880000','#008822',8,20,0,100,20", nullptr, 30, 260},
    {34, "Gauge", "'#ffffff','#444444','#ffffff','#aa0000','100,80,60,40,20,0',0,100,20,1,11", nullptr, 160, 160},
    {35, "Switch", "'#004466','#aaddee'", nullptr, 80, 36},
    {36, "Digital", "'#000000','#00ffaa',0,2,22", nullptr, 100, 36},
    {37, "Tab", "'#dddddd','#888888','#000000',4,0", nullptr, 600, 400},
    {39, "Lamp", "'#00aa00','#cccc00','#cc0000','#888888',5,0", nullptr, 60, 60},
    {40, "HRuler", "'#eeeeee','#000088','#000000','#aa0000','#aaaaaa','100,80,60,40,20,0',0,100,20,10", nullptr, 200,
     80},
    {41, "GButton", "'#00aacc','#eeee00','#000000',12,'GButton1',12,101", nullptr, 100, 40},
    {42, "List", "'#eeeeff','#000000',3,4,12", nullptr, 300, 90},
    {51, "Plot", "'','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0", nullptr, 700, 210},
    {52, "PlotBar", "'','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0", nullptr, 700, 210},
    {53, "PlotPie", "'',0,0", nullptr, 300, 300},
    {54, "Plot3D", "'#eeeeee','#ffffff','#000000','#bbbbbb'", nullptr, 420, 380},
    {55, "PlotSurf", "'',0,0,0", nullptr, 500, 380},
    {56, "PlotPolar", "'#005599','#ffffff','#00ff00','#ffff00','',0,0", nullptr, 300, 300},
    {57, "PlotContour", "'',0,0,0,64,'cool'", nullptr, 640, 480},
    {58, "FastPlot", "'#003355','#000000','#ffffff','#006677','#ffff00',12,0,0.02,-1,1,0,0", nullptr, 700, 200},
    {59, "Stem", "'','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0", nullptr, 700, 210},
    {60, "SemilogX", "'','#003355','#000000','#ffffff','#00eeff','#ffff00',1,10000,0,0,0,0", nullptr, 700, 210},
    {61, "SemilogY", "'','#003355','#000000','#ffffff','#00eeff','#ffff00',1,10000,0,0,0,0", nullptr, 700, 210},
    {62, "LogLog", "'','#003355','#000000','#ffffff','#00eeff','#ffff00',1,10000,0,0,0,0", nullptr, 700, 210},
    {70, "Timer", "'#00aacc','#eeee00',100,11", nullptr, 100, 40},
    {71, "Recorder", "'#00aacc','#eeee00',44100,8192,200,11", nullptr, 100, 40},
    {72, "Player", "'#00aacc','#eeee00',11,200,''", nullptr, 100, 40},
    {77, "PlayerX", "'#00aacc','#eeee00','ffmpeg511',11,200,''", nullptr, 100, 40},
    {78, "SubPlot", "'#003355','#000000','#ffffff','#00eeff','#ffff00',2,2,[0,0,0,0]", nullptr, 700, 400},
    {79, "Generator", "0,44100,4096,0.6,100,0,250", nullptr, 120, 40},
    {80, "Progress", "'#00dd00','#003355',1,50,0", nullptr, 40, 200},
    {81, "HRadioBut", "'#003355','#007799','#ffff00','A,B,C,D',12,0,1", nullptr, 200, 30},
    {82, "HCheckBut", "'#003355','#007799','#ffff00','A,B,C,D',12,0,1", nullptr, 200, 30},
    {83, "GKnob", "'#00aadd','#004466','#000000','#ee0000','0,100',0,100,20,12", nullptr, 120, 120},
    {84, "NoteBook", "'#dddddd','#888888','#000000','A,B,C,D'", nullptr, 600, 400},
    {90, "Image", "'#dddddd'", nullptr, 420, 260},
    {91, "FileBut", "'#00aacc','#eeee00','File','jpg',12", nullptr, 100, 40},
    {92, "waterFall", "'#113344','#000000','#ffffff','#00eeff',0.1,0.1,0.1,0,0", nullptr, 1000, 400},
    {93, "Colormesh", "'#113344','#000000','#ffffff','#00eeff'", nullptr, 1000, 400},
    {94, "Spectgram", "", nullptr, 120, 40},
    {95, "PdfCdf", "", nullptr, 120, 40},
    {96, "Correlate", "", nullptr, 120, 40},
    {97, "Tester", "", nullptr, 120, 40},
    {98, "Filter", "", nullptr, 120, 40},
    {99, "Figure", "None,None,None,None,None,True", nullptr, 700, 200},
    {101, "HBGr", "'#003355','#ffffff','start,stop,file',12,0", nullptr, 240, 36},
    {102, "VBGr", "'#008800','#ffffff','start,stop,file',12,0", nullptr, 100, 100},
    {200, "userSingle", "", "v1=v;", 120, 40},
    {201, "userString", "", "txt1=txt;", 120, 40},
    {202, "userArrayTwo", "", "tD1=tDataArray; xD1=xDataArray;", 120, 40},
    {203, "userArrayTwoX", "", "dx1=dx; xD1=xDataArray;", 120, 40},
    {204, "userImage", "", "xI1=xImage;", 120, 40},
    {205, "userArrayTri", "", "x1=xDataArray; y1=yDataArray; z1=zDataArray;", 120, 40},
    {300, "Spectrum", "", nullptr, 120, 40},
    {301, "WavePar", "", nullptr, 120, 40},
    {401, "Monitor", "'#113344','#ffffff','#00eeff','Time','Amplitude',0,4", nullptr, 700, 300},
    {402, "Scatter", "'#ffffff','#000000','#00eeff','cool',5,0,0,0,0,0,0", nullptr, 700, 300},
    {405, "SubImg", "'#dddddd',2,2", nullptr, 600, 400},
    {406, "Camera", "mid=700,imgType=0,sleep=100", nullptr, 80, 40},
    {407, "Video", "mfile='',mid=700,imgType=0,rate=10", nullptr, 80, 40},
    {408, "Script", "'#ffffff','#000000'", nullptr, 600, 200},
    {409, "ColormeshR", "M=400,xlow=0,xhigh=5000,ylow=0,yhigh=0.25", nullptr, 1000, 400},
    {410, "waterFallR", "dx=1,dy=4,xlow=0,xhigh=2500,ylow=0,yhigh=1", nullptr, 1000, 400},
    {411, "Arduino", "", nullptr, 120, 40},
};

py::object getInitControlPar(py::handle controlType, py::handle controlN) {
    for (const ParRow& r : kPars) {
        if (!vx::eq(controlType, py::int_(r.code))) continue;
        py::object n =
            PyUnicode_Check(controlN.ptr()) ? py::reinterpret_borrow<py::object>(controlN) : vx::pyStr(controlN);
        py::object body = r.body ? py::object(py::str(r.body)) : vx::none();
        return py::make_tuple(vx::add(py::str(r.prefix), n), py::str(r.par), body, r.w, r.h);
    }
    return py::make_tuple("", "", vx::none(), 0, 0);
}

}  // namespace

VX_DEFINE(vexaCodeGenerator, getInitControlPar) {
    m.def("getInitControlPar", getInitControlPar, {"controlType", "controlN"});
}
