// The control kind emission table: the lines one used design slot adds to an
// application script, in the procedural, class and Qt forms.
#include "script.h"

namespace gen {

std::string text(py::handle o) {
    if (!PyUnicode_Check(o.ptr()))
        vx::raise(PyExc_TypeError,
                  std::string("can only concatenate str (not \"") + Py_TYPE(o.ptr())->tp_name + "\") to str");
    Py_ssize_t n = 0;
    const char* s = PyUnicode_AsUTF8AndSize(o.ptr(), &n);
    if (!s) throw py::error_already_set();
    return std::string(s, static_cast<size_t>(n));
}

std::string strText(py::handle o) { return text(vx::pyStr(o)); }

py::object item(py::handle list, long i) {
    py::int_ k(i);
    return vx::check(PyObject_GetItem(list.ptr(), k.ptr()));
}

bool used(py::handle flag) { return vx::cmp(flag, py::int_(0), Py_NE); }

std::string sizeText(py::handle v, long minus) {
    py::object n = vx::sub(vx::pyInt(v), py::int_(minus));
    if (vx::lt(n, py::int_(1))) n = py::int_(1);  // a window of at least one pixel
    return strText(n);
}

std::string fill(std::string s, const std::string& what, const std::string& by) {
    size_t p = s.find(what);
    if (p != std::string::npos) s.replace(p, what.size(), by);
    return s;
}

namespace {

enum Cont { GEOM, END, PAR, STUB };

struct Row {
    long code;
    const char* text;  // after the script variable; for a stub, its parameter list
    Cont cont;
    const char* imp;  // import line written before the constructor line
};

const char* const kAudio = "import vexa.vexaAudio as qvAudio";
const char* const kPly = "import vexa.vexaSimpleAudio as ply";
const char* const kCV = "import vexa.qvOpenCV as qvcv";
const char* const kCom = "import vexa.vexaSerial as comDriver";

const Row kRows[] = {
    {1, "=qv.QvButton(win,", GEOM, nullptr},
    {2, "=qv.QvLabel(win,", GEOM, nullptr},
    {3, "=qv.QvEntry(win,", GEOM, nullptr},
    {4, "=qv.QvHScale(win,", GEOM, nullptr},
    {5, "=qv.QvVScale(win,", GEOM, nullptr},
    {6, "=qv.QvRadioBut(win,", GEOM, nullptr},
    {7, "=qv.QvCheckButton(win,", GEOM, nullptr},
    {8, "=qv.QvListBox(win,", GEOM, nullptr},
    {9, "=qv.QvComboBox(win,", GEOM, nullptr},
    {10, "=qv.QvText(win,", GEOM, nullptr},
    {11, "=qv.QvSpinBox(win,", GEOM, nullptr},
    {12, "=qv.QvIcon(win,", GEOM, nullptr},
    {13, "=qv.QvProgress(win,", GEOM, nullptr},
    {14, "=qv.QvOptionMenu(win,", GEOM, nullptr},
    {30, "=qv.QvKnob(win,", GEOM, nullptr},
    {31, "=qv.QvRuler(win,", GEOM, nullptr},
    {32, "=qv.QvHSlider(win,", GEOM, nullptr},
    {33, "=qv.QvVSlider(win,", GEOM, nullptr},
    {34, "=qv.QvGauge(win,", GEOM, nullptr},
    {35, "=qv.QvSwitch(win,", GEOM, nullptr},
    {36, "=qv.QvDigital(win,", GEOM, nullptr},
    {37, "=qv.QvTab(win,", GEOM, nullptr},
    {39, "=qv.QvLamp(win,", GEOM, nullptr},
    {40, "=qv.QvHRuler(win,", GEOM, nullptr},
    {41, "=qv.QvGButton(win,", GEOM, nullptr},
    {42, "=qv.QvList(win,", GEOM, nullptr},
    {51, "=qv.QvPlot(win,", GEOM, nullptr},
    {52, "=qv.QvPlotBar(win,", GEOM, nullptr},
    {53, "=qv.QvPlotPie(win,", GEOM, nullptr},
    {54, "=qv.QvPlot3D(win,", GEOM, nullptr},
    {55, "=qv.QvPlotSurface(win,", GEOM, nullptr},
    {56, "=qv.QvPlotPolar(win,", GEOM, nullptr},
    {57, "=qv.QvPlotContour(win,", GEOM, nullptr},
    {58, "=qv.QvPlotFast(win,", GEOM, nullptr},
    {59, "=qv.QvStem(win,", GEOM, nullptr},
    {60, "=qv.QvSemilogX(win,", GEOM, nullptr},
    {61, "=qv.QvSemilogY(win,", GEOM, nullptr},
    {62, "=qv.QvLoglog(win,", GEOM, nullptr},
    {70, "=qv.QvTimer(win,", GEOM, nullptr},
    {71, "=qvAudio.QvRecorder(win,", GEOM, kAudio},
    {72, "=ply.QvPlay(win,", GEOM, kPly},
    {77, "=ply.QvPlayX(win,", GEOM, kPly},
    {78, "=qv.QvSubPlot(win,", GEOM, nullptr},
    {79, "=dsp.QvGenerator(", PAR, nullptr},
    {80, "=qv.QvProgress(win,", GEOM, nullptr},
    {81, "=qv.QvRadioBut(win,", GEOM, nullptr},
    {82, "=qv.QvCheckButton(win,", GEOM, nullptr},
    {83, "=qv.QvGKnob(win,", GEOM, nullptr},
    {84, "=qv.QvNoteBook(win,", GEOM, nullptr},
    {90, "=qv.QvImage(win,", GEOM, nullptr},
    {91, "=qv.QvFileBut(win,", GEOM, nullptr},
    {92, "=qv.QvwaterFall(win,", GEOM, nullptr},
    {93, "=qv.QvColormesh(win,", GEOM, nullptr},
    {94, "=dsp.QvSpectgram()", END, nullptr},
    {95, "=dsp.QvPdfCdf()", END, nullptr},
    {96, "=dsp.QvCorr()", END, nullptr},
    {97, "=dsp.QvTester()", END, nullptr},
    {98, "=dsp.QvFilter()", END, nullptr},
    {99, "=qv.QvFigure(win,", GEOM, nullptr},
    {101, "=qv.QvHButtonGroup(win,", GEOM, nullptr},
    {102, "=qv.QvVButtonGroup(win,", GEOM, nullptr},
    {200, "(v):", STUB, nullptr},
    {201, "(txt):", STUB, nullptr},
    {202, "(tDataArray,xDataArray):", STUB, nullptr},
    {203, "(dx,xDataArray):", STUB, nullptr},
    {204, "(xImage):", STUB, nullptr},
    {205, "(xDataArray,yDataArray,zDataArray):", STUB, nullptr},
    {300, "=dsp.QvSpectrum()", END, nullptr},
    {301, "=dsp.QvWavePar()", END, nullptr},
    {401, "=qv.QvMonitor(win,", GEOM, nullptr},
    {402, "=qv.QvScatter(win,", GEOM, nullptr},
    {405, "=qv.QvSubImages(win,", GEOM, nullptr},
    {406, "=qvcv.QvCameraCV(win,", GEOM, kCV},
    {407, "=qvcv.QvVideoCV(win,", GEOM, kCV},
    {408, "=qv.QvScript(win,", GEOM, nullptr},
    {411, "=comDriver.QvArduino(100,4096)", END, kCom},
};

// Rows the Qt form replaces.  A null text writes no line.
struct QtRow {
    long code;
    const char* text;
    const char* old;  // rewrite of the geometry text, old -> neu
    const char* neu;
    const char* second;  // a second line: same variable and geometry, or a comment
    bool comment;
};

const QtRow kQtRows[] = {
    {14, "=qv.QvOptionMenu(self.win,", nullptr, nullptr, "=qv.QvComboBox(self.win,", false},
    {36, "=qv.QvLCDNumber(self.win,", "'#000000','#00ffaa',0,2,22", "cb='#000000',cf='#00ffaa',L=8,val=10.5", nullptr,
     false},
    {37, "=qv.QvNoteBook(self.win,", "'#dddddd','#888888','#000000',4,0", "'#dddddd','#888888','#000000','A,B,C,D'",
     nullptr, false},
    {51, "=qv.QvPlotFast(self.win,", "'','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0",
     "0,0,0,0,0,0,0",
     "=qv.QvPlot(self.win,x,y,w,h,title='',cb1='#003355',cb2='#000000',cf1='#ffffff',cf2='#00eeff',"
     "cf3='#ffff00',xlow=0,xhigh=0,ylow=0,yhigh=0,xarray=0,yarray=0)\n",
     true},
    {58, nullptr, nullptr, nullptr, nullptr, false},
    {71, "=qv.QvRecorder(self.win,", "44100,8192,200,11", "Fs=44100,nChunk=4", nullptr, false},
    {72, "=qv.QvPlay(self.win,", "'#00aacc','#eeee00',11,200,''",
     "cb='#00aacc',cf='#eeee00',fsize=11,mfile='',mShow=1,nChunk=4", nullptr, false},
    {77, "=qv.QvPlay(self.win,", "'#00aacc','#eeee00','ffmpeg511',11,200,''",
     "cb='#00aacc',cf='#eeee00',fsize=11,mfile='',mShow=0,nChunk=4", nullptr, false},
    {409, "=qv.QvMeshFast(self.win,", nullptr, nullptr, nullptr, false},
    {410, "=qv.QvArrayX(self.win,", nullptr, nullptr, nullptr, false},
};

template <class R, size_t N>
const R* find(const R (&rows)[N], py::handle code) {
    for (const R& r : rows)
        if (vx::eq(code, py::int_(r.code))) return &r;
    return nullptr;
}

std::string replaceAll(std::string s, const std::string& old, const std::string& neu) {
    for (size_t p = s.find(old); p != std::string::npos; p = s.find(old, p + neu.size())) s.replace(p, old.size(), neu);
    return s;
}

// Names the script itself defines or inherits with the prefix "m".
const char* const kProcOwn[] = {"mPath", "mExit", "mAbout", "mWidSize", "msgbox", "menubar"};
const char* const kQtOwn[] = {"mWidSize", "myFile", "menuBar"};

bool ownName(Form f, py::handle v) {
    if (f == CLASS) return vx::eq(v, py::str("mWidSize"));
    if (f == PROC) {
        for (const char* own : kProcOwn)
            if (vx::eq(v, py::str(own))) return true;
        return false;
    }
    for (const char* own : kQtOwn)
        if (vx::eq(v, py::str(own))) return true;
    return vx::truthy(vx::builtin("hasattr")(vx::import("PyQt5.QtWidgets").attr("QMainWindow"), v));
}

// The name must give an identifier with its prefix, "m" + name, that the
// script does not already use.  Python reads identifiers in NFKC form, so the
// form compared is that one, and two names may share it only when written
// alike.
void checkName(Form f, py::handle name, long i, Texts& t) {
    py::object v = vx::check(PyUnicode_Concat(py::str("m").ptr(), name.ptr()));
    if (!PyUnicode_IsIdentifier(v.ptr()))
        vx::raise(PyExc_ValueError,
                  "name of slot " + std::to_string(i) + " gives no identifier: " + text(py::repr(name)));
    py::object read = vx::import("unicodedata").attr("normalize")("NFKC", v);
    if (ownName(f, read))
        vx::raise(PyExc_ValueError, "name of slot " + std::to_string(i) +
                                        " gives a name the script uses itself: " + text(py::repr(name)));
    auto seen = t.names.emplace(text(read), std::make_pair(text(name), i));
    if (!seen.second && seen.first->second.first != text(name))
        vx::raise(PyExc_ValueError, "names of slots " + std::to_string(seen.first->second.second) + " and " +
                                        std::to_string(i) +
                                        " differ but give the same name in the script: " + text(py::repr(name)));
}

// x0, y0, w and h are written as numbers: a text there would be code.
void checkGeometry(const Design& d, long i) {
    py::object real = vx::import("numbers").attr("Real");
    for (py::handle list : {d.x0, d.y0, d.w, d.h}) {
        py::object v = item(list, i);
        int is = PyObject_IsInstance(v.ptr(), real.ptr());
        if (is < 0) throw py::error_already_set();
        if (!is)
            vx::raise(PyExc_ValueError,
                      "geometry of slot " + std::to_string(i) + " is not a number: " + text(py::repr(v)));
    }
}

// Characters str.splitlines() breaks a line at, and NUL.
bool breaksLine(const std::string& s) {
    static const char* const kBreaks[] = {"\n",   "\r",   "\v",       "\f",           "\x1c",
                                          "\x1d", "\x1e", "\xc2\x85", "\xe2\x80\xa8", "\xe2\x80\xa9"};
    if (s.find('\0') != std::string::npos) return true;
    for (const char* b : kBreaks)
        if (s.find(b) != std::string::npos) return true;
    return false;
}

// call is "f(" and an argument list as written in the script: it must parse
// as exactly that call, on one line, so it can neither close the call nor add
// statements.
void checkCall(const std::string& call, long i) {
    bool ok = !breaksLine(call);
    if (ok) {
        py::object ast = vx::import("ast");
        py::str src(call);
        PyObject* tree = PyObject_CallMethod(ast.ptr(), "parse", "Oss", src.ptr(), "<par>", "eval");
        if (!tree) {
            if (!PyErr_ExceptionMatches(PyExc_SyntaxError) && !PyErr_ExceptionMatches(PyExc_ValueError))
                throw py::error_already_set();
            PyErr_Clear();
            ok = false;
        } else {
            py::object t = py::reinterpret_steal<py::object>(tree);
            py::object body = t.attr("body");
            ok = py::isinstance(body, ast.attr("Call")) && py::isinstance(body.attr("func"), ast.attr("Name")) &&
                 vx::eq(body.attr("func").attr("id"), py::str("f"));
        }
    }
    if (!ok)
        vx::raise(PyExc_ValueError,
                  "arguments of slot " + std::to_string(i) + " are not one argument list: " + call.substr(2));
}

}  // namespace

void formSlot(Form f, const Design& d, long i, Texts& t) {
    py::object code = item(d.type, i);
    py::object name = item(d.name, i);
    std::string nm = text(name);
    std::string geom = strText(item(d.x0, i)) + "," + strText(vx::sub(item(d.y0, i), py::int_(30))) + "," +
                       strText(item(d.w, i)) + "," + strText(item(d.h, i)) + ",";
    py::object parObj = item(d.par, i);
    std::string par = text(parObj);
    geom += par + ")";
    bool qualifies = vx::ge(code, py::int_(1)) && vx::lt(code, py::int_(1000)) && !vx::eq(code, py::int_(79));

    const std::string ind = f == PROC ? "" : "        ";
    const std::string var = (f == PROC ? "m" : "self.m") + nm;
    std::string lines, func;

    const QtRow* q = f == QT ? find(kQtRows, code) : nullptr;
    const Row* r = q ? nullptr : find(kRows, code);
    if (q) {
        if (!q->text) return;  // no line, so nothing to register
        checkName(f, name, i, t);
        checkGeometry(d, i);
        if (q->old) geom = replaceAll(geom, q->old, q->neu);
        checkCall("f(a," + geom, i);
        lines = ind + var + q->text + geom + "\n";
        if (q->second && q->comment)
            lines += ind + "#" + var + q->second;
        else if (q->second)
            lines += ind + var + q->second + geom + "\n";
    } else if (r) {
        checkName(f, name, i, t);
        std::string rowText = r->text;
        if (f == QT) rowText = replaceAll(rowText, "(win,", "(self.win,");
        std::string imp = r->imp ? ind + r->imp + "\n" : "";
        switch (r->cont) {
            case GEOM:
                checkGeometry(d, i);
                checkCall("f(a," + geom, i);
                lines = imp + ind + var + rowText + geom + "\n";
                break;
            case END: lines = imp + ind + var + rowText + "\n"; break;
            case PAR:
                checkCall("f(" + par + ")", i);
                lines = ind + var + rowText + par + ")\n";
                break;
            case STUB:
                if (f == PROC)
                    func = "def m" + nm + rowText + "\n #==" + nm + "\n print(\"data ready\")\n\n";
                else
                    func = "    def m" + nm + "(self," + rowText.substr(1) + "\n        #==" + nm +
                           "\n        print(\"data ready\")\n\n";
                break;
        }
    } else {
        return;  // no row: the name is never bound, so it is not registered either
    }
    t.layout += lines;
    t.func += func;
    if (qualifies) {
        t.reg += f == PROC ? "mWidSize.addQvWidget(" + var + ")\n" : "        self.mWidSize.addQvWidget(" + var + ")\n";
        t.anyReg = true;
    }
}

}  // namespace gen
