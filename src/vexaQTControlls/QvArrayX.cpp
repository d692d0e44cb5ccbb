// QvArrayX: a scrolling stack of curves.  Each curve moves the picture dx
// pixels right and dy up and is drawn in front as a filled outline, whose
// points C++ writes into one polygon.  Seven edits and a reset button lie
// over the top left corner.  Drawing is in picture coordinates (the stored
// w and h); the label stretches the picture.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "../core/convert.h"
#include "../core/ndbuf.h"
#include "../kernels/scrollpaint.h"
#include "../shared/membudget.h"
#include "fastDisplay.h"
#include "paintedMeters.h"
#include "pixmap.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvArrayX {

namespace {

struct Edit {
    const char* attr;
    const char* prefix;
    const char* value;
    const char* other;  // the other limit of its pair, none for a step
    bool whole;
    const char* slot;
};
const Edit kEdits[] = {
    {"t1", "x1=", "xlow", "xhigh", false, "t1Press"}, {"t2", "x2=", "xhigh", "xlow", false, "t2Press"},
    {"t3", "y1=", "ylow", "yhigh", false, "t3Press"}, {"t4", "y2=", "yhigh", "ylow", false, "t4Press"},
    {"t5", "cst=", "cst", nullptr, true, "t5Press"},  {"t6", "dx=", "dx", nullptr, true, "t6Press"},
    {"t7", "dy=", "dy", nullptr, true, "t7Press"}};

// Measured offscreen: 400 000 baselines are drawn in about a second.
constexpr double kMaxBaselines = 4e5;

// The number of baselines, int(H / dy) for dy > 0, none otherwise; more
// than the bound are refused (ValueError) before anything is drawn.
long baselines(handle H, handle dy) {
    if (!vx::gt(dy, py::int_(0))) return 0;
    py::object n = vx::div(H, dy);
    vx::checkBound("QvArrayX: " + std::string(vx::pyStr(n)) + " baselines (h " + std::string(vx::pyStr(H)) + " / dy " +
                       std::string(vx::pyStr(dy)) + ")",
                   vx::toDouble(n), kMaxBaselines);
    return long(vx::sizeAsInt(vx::pyInt(n), "QvArrayX: baselines"));
}

void reDrawBackground(vx::Call& c, handle self) {
    py::object W = self.attr("w"), H = self.attr("h"), dx = self.attr("dx"), dy = self.attr("dy");
    long count = baselines(H, dy);
    {
        vx::qtcontrols::Painting pt(c, self, self.attr("canvas"));
        py::object QColor = c.g("QColor");
        pt.brush(c.g("QBrush")(QColor(self.attr("cb"))));
        pt.p.attr("drawRoundedRect")(0, 0, W, H, 10, 10);
        pt.pen(c.g("QPen")(QColor(self.attr("cf")), 1));
        py::object QLineF = c.g("QLineF");
        py::object base = vx::sub(H, py::int_(8));
        for (long i = 0; i < count; ++i) {
            py::int_ k(i);
            py::object y = vx::sub(base, vx::mul(k, dy));
            pt.p.attr("drawLine")(QLineF(vx::add(py::int_(5), vx::mul(k, dx)), y, W, y));
        }
    }
    vx::qtcontrols::showPixmap(self.attr("ax"), self.attr("canvas"));
}

// More points than the picture's pixel columns can show: the outline reduced
// to them (same fill, same stroke pixels), unless its x goes back somewhere
// or _vexa_perPoint, the plain path's switch, is set.
void reduceToPixels(vx::Call& c, handle self, handle W, vx::Buf<double>& pts, size_t& m) {
    long width = long(vx::sizeAsInt(W, "QvArrayX: w"));
    size_t cap = vx::kern::outlineCap(width);
    if (m <= cap || vx::truthy(vx::getattr(self, "_vexa_perPoint", py::bool_(false)))) return;
    std::vector<double> kept(2 * cap);
    size_t r = 0;
    c.kernel(m, [&] { r = vx::kern::reduceOutline(pts.p, m, width, kept.data()); });
    if (r == vx::kern::kNotReduced) return;
    pts = vx::qtcontrols::newPoints(c, r);
    std::copy(kept.begin(), kept.begin() + 2 * long(r), pts.p);
    m = r;
}

void setValue2D(vx::Call& c, handle self, handle t0, handle x0) {
    // everything read and checked first: a refusal stores and paints nothing
    auto [t, x] = vx::qtcontrols::gapSeries(c, t0, x0);  // a gap: a point left out
    Py_ssize_t n = py::len(x);
    vx::F64In tv = vx::readF64(c, t);
    vx::F64In xv = vx::readF64(c, x);
    bool none = tv.n == 0;  // no curve, as the other fast displays take it: the picture moves on
    py::object W = self.attr("w"), H = self.attr("h"), dx = self.attr("dx"), dy = self.attr("dy");
    // a span xhigh - xlow from the 5-pixel margin to the right edge, none of it cut
    py::object kx = vx::div(vx::sub(W, py::int_(5)), vx::sub(self.attr("xhigh"), self.attr("xlow")));
    py::object ky = vx::div(vx::div(H, py::int_(4)), vx::sub(self.attr("yhigh"), self.attr("ylow")));
    py::object base = vx::sub(H, py::int_(8));
    double dkx = vx::toDouble(kx, vx::Text::refuse), dky = vx::toDouble(ky, vx::Text::refuse),
           dbase = vx::toDouble(base, vx::Text::refuse);

    self.attr("N") = py::int_(n);
    py::object canvas = self.attr("canvas"), QRect = c.g("QRect"), five = py::int_(5);
    vx::qtcontrols::Painting pt(c, self, canvas);
    py::object part = canvas.attr("copy")(5, 0, vx::sub(W, five), H);
    pt.p.attr("drawPixmap")(QRect(vx::add(five, dx), vx::mul(py::int_(-1), dy), vx::sub(W, five), H), part);
    py::object cst = self.attr("cst"), QColor = c.g("QColor"), QPen = c.g("QPen");
    if (vx::eq(cst, py::int_(1))) {
        py::object top = vx::sub(base, vx::mul(ky, self.attr("yhigh")));
        py::object g = c.g("QLinearGradient")(0, base, 0, top);
        g.attr("setColorAt")(0, QColor(0, 255, 255));
        g.attr("setColorAt")(0.5, QColor(255, 255, 0));
        g.attr("setColorAt")(1, QColor(255, 0, 0));
        pt.pen(QPen(c.g("QBrush")(g), 1));
    }
    if (vx::eq(cst, py::int_(0))) pt.pen(QPen(QColor(self.attr("cf")), 1));
    if (none) {
        pt.end();
        vx::qtcontrols::showPixmap(self.attr("ax"), self.attr("canvas"));
        return;
    }
    double tLast = tv.p[n > 0 ? n - 1 : tv.n - 1];
    auto outline = [&](double* out) {
        return vx::kern::curveOutline(tv.p, xv.p, size_t(n), tLast, 5.0, dbase, dkx, dky, out);
    };
    vx::Buf<double> pts = vx::qtcontrols::newPoints(c, outline(nullptr));
    size_t m = outline(pts.p);
    reduceToPixels(c, self, W, pts, m);
    py::object brush = self.attr("brush");
    if (!vx::eq(brush.attr("style")(), c.g("Qt").attr("SolidPattern"))) {
        py::object path = c.g("QPainterPath")();
        path.attr("addPolygon")(pts.array());
        pt.p.attr("drawPath")(path);
    } else {
        // the fill, odd-even, by pixel centres; then the outline
        double lo, hi;
        vx::kern::yRange(pts.p, m, lo, hi);
        long w = long(vx::sizeAsInt(W, "QvArrayX: w")), y0 = long(std::max(std::floor(lo), 0.0));
        long y1 = long(std::min(std::ceil(hi), double(vx::sizeAsInt(H, "QvArrayX: h"))));
        if (y1 > y0) {
            vx::Buf<uint32_t> area = vx::qtcontrols::newPixels(c, w, y1 - y0);
            vx::kern::fillOddEven(pts.p, m, vx::qtcontrols::premultiplied(brush.attr("color")()), area.p, w, y0,
                                  y1 - y0);
            pt.p.attr("drawImage")(0, y0, area.array());
        }
        pt.p.attr("drawPolyline")(pts.array());
    }
    pt.end();
    vx::qtcontrols::showPixmap(self.attr("ax"), self.attr("canvas"));
}

void reSet(handle self) { self.attr("reDrawBackground")(); }

// The text after its prefix is removed: [+-]digits, blanks around.
bool wholeNumber(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\n\r\f\v"), b = s.find_last_not_of(" \t\n\r\f\v");
    if (a == std::string::npos) return false;
    if (s[a] == '+' || s[a] == '-') ++a;
    if (a > b) return false;
    for (size_t i = a; i <= b; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

void press(handle self, const Edit& e) {
    py::object text = self.attr(e.attr).attr("text")().attr("replace")(e.prefix, "");
    py::object v;
    if (e.whole) {
        std::string s = py::str(text);
        if (!wholeNumber(s)) return;
        v = vx::check(PyLong_FromUnicodeObject(text.ptr(), 10));
    } else {
        if (!vx::qtcontrols::finiteNumber(text, v)) return;
        if (vx::eq(v, self.attr(e.other))) return;
    }
    self.attr(e.value) = v;
}
void t1Press(handle self) { press(self, kEdits[0]); }
void t2Press(handle self) { press(self, kEdits[1]); }
void t3Press(handle self) { press(self, kEdits[2]); }
void t4Press(handle self) { press(self, kEdits[3]); }
void t5Press(handle self) { press(self, kEdits[4]); }
void t6Press(handle self) { press(self, kEdits[5]); }
void t7Press(handle self) { press(self, kEdits[6]); }

// The button, then the edits, 25 px apart, at (x0 + 10, y0 + 10): 60 x 20, not
// scaled.
void placeSide(handle self, const vx::Geom& g) {
    py::object x = vx::add(g.x0, py::int_(10));
    vx::qt::setGeometry(self.attr("but"), x, vx::add(g.y0, py::int_(10)), py::int_(60), py::int_(20));
    for (int k = 1; k <= 7; ++k)
        vx::qt::setGeometry(self.attr(kEdits[k - 1].attr), x, vx::add(g.y0, py::int_(10 + 25 * k)), py::int_(60),
                            py::int_(20));
}

void resize(handle self, handle rx, handle ry) {
    vx::Geom g = vx::scaledGeometry(self, rx, ry);
    vx::qt::setGeometry(self.attr("ax"), g);
    placeSide(self, g);
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle cst, handle dx, handle dy, handle xlow, handle xhigh, handle ylow, handle yhigh, handle rx,
          handle ry) {
    vx::qtcontrols::checkSpans("QvArrayX", xlow, xhigh, ylow, yhigh);
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    baselines(k.g.h, dy);
    vx::qtcontrols::checkCanvas("QvArrayX", k.g.w, k.g.h);
    self.attr("cst") = cst;
    self.attr("dx") = dx;
    self.attr("dy") = dy;
    vx::qtcontrols::canvasLabel(k, cb, cf, xlow, xhigh, ylow, yhigh);
    self.attr("reDrawBackground")();
    py::object but = k.make("QPushButton");
    self.attr("but") = but;
    but.attr("setText")(py::str("重置"));
    but.attr("clicked").attr("connect")(self.attr("reSet"));
    for (const Edit& e : kEdits) {
        py::object ed = k.make("QLineEdit");
        self.attr(e.attr) = ed;
        py::object shown =
            e.whole ? vx::pyFormat("{:.0f}", self.attr(e.value)) : vx::pyFormat("{:.6g}", self.attr(e.value));
        ed.attr("setText")(vx::add(py::str(e.prefix), shown));
        ed.attr("editingFinished").attr("connect")(self.attr(e.slot));
    }
    placeSide(self, k.g);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvArrayX) {
    m.cls("QvArrayX")
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#003355").any(), vx::P("cf", "#ffffff").any(), vx::P("cst", 0).number(),
              vx::P("dx", 1).number(), vx::P("dy", 3).number(), vx::P("xlow", 0).number(),
              vx::P("xhigh", 10000).number(), vx::P("ylow", 0).number(), vx::P("yhigh", 0.4).number(),
              vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("setValue2D", setValue2D, {"self", vx::P("t").array(), vx::P("x").array()}, vx::ADD)  // a column a call
        .def("reSet", reSet, {"self"}, vx::GUARD | vx::SHOW)
        .def("reDrawBackground", reDrawBackground, {"self"}, vx::SHOW)
        .def("t1Press", t1Press, {"self"}, vx::GUARD)
        .def("t2Press", t2Press, {"self"}, vx::GUARD)
        .def("t3Press", t3Press, {"self"}, vx::GUARD)
        .def("t4Press", t4Press, {"self"}, vx::GUARD)
        .def("t5Press", t5Press, {"self"}, vx::GUARD)
        .def("t6Press", t6Press, {"self"}, vx::GUARD)
        .def("t7Press", t7Press, {"self"}, vx::GUARD)
        .def("resize", resize, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        // t and x as matplotlib's kinds (a mask or None a gap), checked before the hand-over
        .kinds("setValue2D", {vx::P("t").any(), vx::P("x").any()})
        .check("setValue2D", vx::qtcontrols::checkGapSeries)
        .make();
}

}  // namespace unit_QvArrayX
