// QvVButtonGroup and QvHButtonGroup: a column or a row of push buttons on the
// parent; a click reports the button's index plus val to callBack.  Every
// button is connected, however many there are.
#include "controlOps.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvButtonGroup {

namespace {

enum Arrange { COLUMN, ROW };

// The pitch int(h / M) of a column or int(w / M) of a row.
template <Arrange A>
py::object pitch(handle self, const vx::Geom& g) {
    return vx::pyInt(vx::div(A == COLUMN ? g.h : g.w, self.attr("M")));
}

// Button i in the group's rectangle g: a column gets (x0, y0 + i*dh, w, dh - 1),
// a row (2 + x0 + i*dw, y0 + 2, dw - 2, h - 4).
template <Arrange A>
void place(handle button, const vx::Geom& g, handle d, Py_ssize_t i) {
    py::int_ one(1), two(2), four(4);
    py::object off = vx::mul(py::int_(i), d);
    if (A == COLUMN)
        vx::qt::setGeometry(button, g.x0, vx::add(g.y0, off), g.w, vx::sub(d, one));
    else
        vx::qt::setGeometry(button, vx::add(vx::add(two, g.x0), off), vx::add(g.y0, two), vx::sub(d, two),
                            vx::sub(g.h, four));
}

// Measured offscreen: 10000 buttons are made and shown in half a second
// to a second.
constexpr double kMostButtons = 10000;

template <Arrange A>
void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle txt, handle fSize, handle val, handle rx, handle ry) {
    py::list l1 = vx::qt::boundedItems(txt, A == COLUMN ? "QvVButtonGroup" : "QvHButtonGroup", kMostButtons);
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("data") = txt;
    self.attr("val") = val;
    k.lists({"callBack"});
    k.storeItems(l1);
    Py_ssize_t M = py::len(l1);
    py::list ax = vx::qt::placeholders(size_t(M));
    self.attr("ax") = ax;
    py::object font = vx::qt::font(c, fSize);
    py::object sheet = vx::qt::fill(A == COLUMN ? "background-color : #xx; color: #yy; padding: 5px; "
                                                : "background-color : #xx; color: #yy; padding: 5px;",
                                    {{"#xx", cb}, {"#yy", cf}});
    py::object d = pitch<A>(self, k.g);
    for (Py_ssize_t i = 0; i < M; ++i) {
        py::object b = k.make("QPushButton");
        ax[static_cast<size_t>(i)] = b;
        b.attr("setText")(l1[static_cast<size_t>(i)]);
        b.attr("setFont")(font);
        place<A>(b, k.g, d, i);
        b.attr("clicked").attr("connect")(vx::qt::itemSlot(self, "onChanged", py::int_(i)));
        b.attr("setStyleSheet")(sheet);
    }
}

void onChanged(handle self, handle v) {
    vx::fire(self, "callBack", [&] { return vx::add(self.attr("val"), v); });
}

template <Arrange A>
void resize(handle self, handle rx, handle ry) {
    vx::Geom g = vx::scaledGeometry(self, rx, ry);
    py::object d = pitch<A>(self, g);
    py::object ax = self.attr("ax");
    Py_ssize_t n = py::len(ax);
    for (Py_ssize_t i = 0; i < n; ++i) place<A>(ax[py::int_(i)], g, d, i);
}

template <Arrange A>
void define(vx::Module& m, const char* name) {
    m.cls(name)
        .def("__init__", init<A>,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#003355").text(), vx::P("cf", "#ffffff").text(), vx::P("txt", "A,B,C,D").text(),
              vx::P("fSize", 11).number(), vx::P("val", 0).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("onChanged", onChanged, {"self", vx::P("v").any()})
        .def("addCallBackSingle", vx::qtcontrols::addCallBack, {"self", vx::P("fun").any()})
        .def(
            "setStyleSheet", [](handle self, handle txt) { vx::qt::setStyleSheetEach(self.attr("ax"), txt); },
            {"self", vx::P("txt").text()}, vx::SHOW)
        .def("resize", resize<A>, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvVButtonGroup) { define<COLUMN>(m, "QvVButtonGroup"); }
VX_DEFINE(vexaQTControlls, QvHButtonGroup) { define<ROW>(m, "QvHButtonGroup"); }

}  // namespace unit_QvButtonGroup
