// Point lists, the chart with its axes and kept pixmaps of the Qt fast displays (fastDisplay.h).
#include "fastDisplay.h"

#include "../charts/panels/args.h"
#include "../charts/plotargs.h"
#include "../core/convert.h"
#include "../shared/membudget.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vx::qtcontrols {

// Refuses a single number given as a series: an object with ndim is judged by ndim being 0, one
// without it by being a plain number. Other kinds pass here and are left to the conversion that
// follows.
void needSeries(const vx::Call& c, py::handle t, py::handle x) {
    for (auto [name, v] : {std::pair<const char*, py::handle>{"t", t}, {"x", x}})
        if (vx::hasattr(v, "ndim") ? vx::eq(v.attr("ndim"), py::int_(0)) : vx::isRealNumber(v))
            vx::wrongArgument(PyExc_TypeError, c.qualname(), name,
                              "an array of numbers (a list, a tuple or a numpy array)", v);
}

namespace {
long dimsOf(py::handle a) { return py::int_(a.attr("ndim")).cast<long>(); }
// Reads shape[1], so the array must have at least two dimensions; callers test that first.
bool columns(py::handle a, long k) { return vx::eq(a.attr("shape")[py::int_(1)], py::int_(k)); }
}  // namespace

// Brings both arguments to one dimension, with gaps as NaN. An x of shape (5, 3) gives its first
// column, and a t of shape (5, 1) is flattened to 5 values. A t of 7 values for 5 rows is accepted
// and returned whole, so a caller must count by the length of x.
std::pair<py::object, py::object> gapSeries(const vx::Call& c, py::handle t0, py::handle x0) {
    needSeries(c, t0, x0);
    const std::string& where = c.qualname();
    py::object t = vx::panels::args::gapsAsNaN(where, "t", t0), x = vx::panels::args::gapsAsNaN(where, "x", x0);
    long dims = dimsOf(x);
    if (dims > 2)
        vx::wrongArgument(PyExc_ValueError, where, "x",
                          "an array of one or two dimensions (of two, its first column is drawn)", x0);
    if (dims == 2) {
        vx::plotargs::notARow(where, "x", x0, x);  // N samples, not the first of them alone
        // Tested before firstColumn, so an array of shape (5, 0) gets a message naming x.
        if (columns(x, 0))
            vx::wrongArgument(PyExc_IndexError, where, "x",
                              "an array with at least one column (its first column is drawn)", x0);
        x = vx::firstColumn(x);
    }
    dims = dimsOf(t);
    if (dims == 2 && columns(t, 1))
        t = t.attr("reshape")(-1);
    else if (dims != 1)
        vx::wrongArgument(PyExc_ValueError, where, "t", "an array of one dimension or one column", t0);
    Py_ssize_t n = py::len(x), have = py::len(t);
    if (have < n)
        vx::raise(PyExc_IndexError, where + ": t must hold at least as many values as x has rows (" +
                                        std::to_string(n) + "), not " + std::to_string(have));
    return {t, x};
}

// The converted pair is dropped: the check counts only through the errors gapSeries raises.
void checkGapSeries(vx::Call& c, py::handle, py::handle t, py::handle x) { gapSeries(c, t, x); }

std::pair<py::object, py::object> gapSteps(const vx::Call& c, py::handle dx, py::handle x) {
    // The empty list stands in for t, which is not made yet; it passes the test, so only x can be
    // refused here.
    needSeries(c, py::list(), x);
    py::object t = vx::plotargs::abscissa(c.qualname(), dx, vx::panels::args::gapsAsNaN(c.qualname(), "x", x));
    return gapSeries(c, t, x);
}

void checkGapSteps(vx::Call& c, py::handle, py::handle dx, py::handle x) { gapSteps(c, dx, x); }

vx::Buf<double> newPoints(const vx::Call& c, size_t n) { return ownPoints(c.g("QPolygonF")(n), n); }

// Gives direct access to the polygon's points as x, y pairs of doubles. The polygon must hold at
// least n points; surplus ones are cut from the end, so 5 points with n = 3 lose the two from
// index 3 on. With n = 0 no memory is mapped.
vx::Buf<double> ownPoints(py::handle poly, size_t n) {
    size_t have = py::len(poly);
    if (n > have) vx::raise(PyExc_RuntimeError, "QPolygonF: too few points");
    if (n < have) poly.attr("remove")(py::int_(n), py::int_(have - n));
    vx::Buf<double> pts;
    if (n > 0) {
        py::object ptr = poly.attr("data")();  // detaches: the points are poly's alone
        const size_t bytes = 2 * sizeof(double) * n;
        // The pointer from data() carries no length, and a buffer can be taken from it only once
        // its size is set: 3 points need 48 bytes.
        ptr.attr("setsize")(bytes);
        pts = vx::Buf<double>(ptr, PyBUF_SIMPLE);
        if (size_t(pts.view().len) != bytes) vx::raise(PyExc_RuntimeError, "QPolygonF: unexpected point size");
    }
    // The memory belongs to the polygon, so the buffer holds a reference to it for as long as the
    // points are in use.
    pts.keep(py::reinterpret_borrow<py::object>(poly));
    return pts;
}

void chartWithAxes(const vx::Call& c, py::handle self, py::handle xlow, py::handle xhigh, py::handle ylow,
                   py::handle yhigh, py::handle ytop) {
    // the chart made here, not the view's own: sip hears of the end of an
    // object Python made, and keeps no wrapper of it past that
    py::object ct = c.g("QChart")();
    py::object cv = c.g("QChartView")(ct);
    self.attr("cv") = cv;
    self.attr("ct") = ct;
    ct.attr("legend")().attr("hide")();
    py::object X = c.g("QValueAxis")(), Y = c.g("QValueAxis")();
    self.attr("X") = X;
    self.attr("Y") = Y;
    py::object Qt = c.g("Qt");
    ct.attr("addAxis")(X, Qt.attr("AlignBottom"));
    ct.attr("addAxis")(Y, Qt.attr("AlignLeft"));
    // The limits are stored before the setters run, as are the chart and its axes, so the class's
    // own setXlim and setYlim find them in place. The upper y limit comes in twice: yhigh is
    // stored in x2, while ytop is what setYlim receives.
    self.attr("t1") = xlow;
    self.attr("t2") = xhigh;
    self.attr("x1") = ylow;
    self.attr("x2") = yhigh;
    self.attr("setXlim")(xlow, xhigh);
    self.attr("setYlim")(ylow, ytop);
}

}  // namespace vx::qtcontrols

namespace vx::qtcontrols {

// Starts with the pen and brush kept on self, so both attributes must exist before a Painting is
// made; canvasLabel creates them.
Painting::Painting(const vx::Call& c, py::handle self, py::handle pixmap) : self_(self) {
    p = vx::qt::painter(c, pixmap);
    p.attr("setPen")(self.attr("pen"));
    p.attr("setBrush")(self.attr("brush"));
}

void Painting::end() {
    // Set before the call, so that when end() raises, the destructor does not end the painter a
    // second time.
    ended_ = true;
    p.attr("end")();
}

// Ends the painter when the scope is left without end(), as when drawing raises. An error here is
// reported instead of thrown, since an exception leaving a destructor would terminate the program.
Painting::~Painting() {
    if (ended_) return;
    try {
        try {
            p.attr("end")();
        } catch (py::error_already_set& e) {
            e.restore();
            vx::reportUnraisable(p.ptr());
        }
    } catch (...) {  // nothing leaves a destructor
    }
}

void Painting::pen(py::handle pen) {
    // Kept on self as well as on the painter, so the next Painting begins with this pen.
    self_.attr("pen") = pen;
    p.attr("setPen")(pen);
}

void Painting::brush(py::handle brush) {
    self_.attr("brush") = brush;
    p.attr("setBrush")(brush);
}

namespace {
// Measured offscreen: a canvas of 3500 x 3500 pixels is made, and painted
// once (QvArrayX.setValue2D), in about a second each.
constexpr double kMaxCanvasPixels = 3500.0 * 3500.0;
}  // namespace

void checkCanvas(const char* control, py::handle w, py::handle h) {
    py::int_ W = vx::toSize(vx::pyInt(w), std::string(control) + ": w"),
             H = vx::toSize(vx::pyInt(h), std::string(control) + ": h");
    // The bound is on the area, not on each side: 7000 x 1000 counts 7,000,000 against 12,250,000.
    // Clamping each side at 0 keeps two negative sizes from multiplying to a positive area.
    double pixels = std::max(0.0, vx::sizeValue(W)) * std::max(0.0, vx::sizeValue(H));
    vx::checkBound(std::string(control) + ": a canvas of " + std::string(vx::pyStr(W)) + " x " +
                       std::string(vx::pyStr(H)) + " pixels",
                   pixels, kMaxCanvasPixels, pixels * 4);
}

// Only equal limits are refused, because they make the divisor zero; a reversed pair such as 10
// and 0 passes.
void checkSpans(const std::string& where, py::handle xlow, py::handle xhigh, py::handle ylow, py::handle yhigh) {
    if (vx::eq(xhigh, xlow))
        vx::wrongArgument(PyExc_ZeroDivisionError, where, "xhigh",
                          "a limit other than xlow (the display divides by xhigh - xlow)", xhigh);
    if (vx::eq(yhigh, ylow))
        vx::wrongArgument(PyExc_ZeroDivisionError, where, "yhigh",
                          "a limit other than ylow (the display divides by yhigh - ylow)", yhigh);
}

void canvasLabel(vx::qt::Control& k, py::handle cb, py::handle cf, py::handle xlow, py::handle xhigh, py::handle ylow,
                 py::handle yhigh) {
    py::handle self = k.self;
    // Runs before the attributes and the pixmap are made, and names the control by its Python
    // class, so a subclass appears under its own name.
    checkCanvas(py::str(py::type::handle_of(self).attr("__name__")).cast<std::string>().c_str(), k.g.w, k.g.h);
    self.attr("cb") = cb;
    self.attr("cf") = cf;
    self.attr("ylow") = ylow;
    self.attr("yhigh") = yhigh;
    self.attr("xlow") = xlow;
    self.attr("xhigh") = xhigh;
    k.widget(k.make("QLabel")).geometry();
    py::object pm = k.c.g("QPixmap")(k.g.w, k.g.h);
    // A new QPixmap holds undefined pixels, so it is cleared before anything is painted on it.
    pm.attr("fill")(k.c.g("Qt").attr("transparent"));
    self.attr("canvas") = pm;
    self.attr("pen") = k.c.g("QPen")();
    self.attr("brush") = k.c.g("QBrush")();
}

// Scales each colour channel by alpha, rounded to the nearest integer, to suit the image format
// newPixels uses. With alpha 128 and red 200, (200 * 128 + 127) / 255 gives 100, so 0x80C80000
// becomes 0x80640000.
uint32_t premultiplied(py::handle colour) {
    unsigned long v = PyLong_AsUnsignedLong(py::object(colour.attr("rgba")()).ptr());
    // The error value has all bits set, which can also be opaque white where unsigned long has 32
    // bits, so the Python error state decides.
    if (PyErr_Occurred()) throw py::error_already_set();
    uint32_t a = (v >> 24) & 0xff;
    if (a == 255) return uint32_t(v);
    auto ch = [&](int s) { return ((((v >> s) & 0xff) * a + 127) / 255) << s; };
    return (a << 24) | uint32_t(ch(16) | ch(8) | ch(0));
}

// Returns the image's own memory as w * h pixels. Rows of 32-bit pixels have no padding, so pixel
// (x, y) is at y * w + x.
vx::Buf<uint32_t> newPixels(const vx::Call& c, long w, long h) {
    py::object QImage = c.g("QImage");
    py::object image = QImage(w, h, QImage.attr("Format_ARGB32_Premultiplied"));
    // Zero is fully transparent in this format; without the fill the pixels would be
    // uninitialised.
    image.attr("fill")(0);
    py::object bits = image.attr("bits")();
    bits.attr("setsize")(sizeof(uint32_t) * size_t(w) * size_t(h));
    vx::Buf<uint32_t> px(bits, PyBUF_SIMPLE);
    // The image owns these bytes, so it must live as long as the buffer.
    px.keep(image);
    return px;
}

// Parses as Python's float() does, so "1e3" gives 1000. Text that is no number returns false and
// leaves out untouched; "inf" and "nan" also return false, but out is already set by then. Errors
// other than ValueError are thrown.
bool finiteNumber(py::handle text, py::object& out) {
    PyObject* v = PyFloat_FromString(text.ptr());
    if (!v) {
        if (!PyErr_ExceptionMatches(PyExc_ValueError)) throw py::error_already_set();
        PyErr_Clear();
        return false;
    }
    out = py::reinterpret_steal<py::object>(v);
    return std::isfinite(PyFloat_AS_DOUBLE(v));
}

}  // namespace vx::qtcontrols
