// QvHButtonGroup and QvVButtonGroup: a row or column of buttons reporting
// the pressed one's index plus an offset.
#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvButtonGroup {

namespace {

// Places the buttons over (X, Y, W, H), split along x (row) or y (column).
void layout(handle self, const vx::Geom& g, bool row) {
    py::object M = self.attr("M");
    py::object step = vx::div(row ? g.w : g.h, M);
    Py_ssize_t n = py::len(self.attr("ax"));
    for (Py_ssize_t i = 0; i < n; ++i) {
        py::object off = vx::add(row ? g.x0 : g.y0, vx::mul(py::int_(i), step));
        py::object b = self.attr("ax")[py::int_(i)];
        if (row)
            b.attr("place")("x"_a = off, "y"_a = g.y0, "width"_a = step, "height"_a = g.h);
        else
            b.attr("place")("x"_a = g.x0, "y"_a = off, "width"_a = g.w, "height"_a = step);
    }
}

// Measured under Xvfb: 4000 buttons are made and shown in about a second.
constexpr double kMostButtons = 4000;

template <bool Row>
void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle txt, handle fsize, handle val, handle rx, handle ry) {
    py::list l1 = vx::tkcontrols::boundedItems(txt, Row ? "QvHButtonGroup" : "QvVButtonGroup", kMostButtons);
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("v") = val;
    self.attr("data") = txt;
    k.lists({"callBack"});
    self.attr("vv") = 0;
    vx::tkcontrols::keepItems(self, l1);
    py::object Button = c.g("tk").attr("Button");
    py::list buttons;
    for (handle item : l1)
        buttons.append(Button(win, "bg"_a = cb, "fg"_a = cf, "text"_a = item, "activebackground"_a = cb,
                              "activeforeground"_a = cf));
    k.widget(buttons).font(fsize);
    layout(self, k.g, Row);
    k.bind("<ButtonRelease-1>", "setInner");
}

// The index of the last item equal to the pressed button's caption (0 when
// none is): equal captions report equal values.
void setInner(handle self, handle event) {
    long k = vx::tkcontrols::lastEqual(self.attr("l1"), event.attr("widget").attr("cget")("text"));
    self.attr("vv") = k;
    vx::setLinked(self, vx::add(py::int_(k), self.attr("v")));
    vx::fire(self, "callBack", [&] { return vx::add(self.attr("vv"), self.attr("v")); });
}

py::object getValueSingle(handle self) { return vx::add(self.attr("vv"), self.attr("v")); }

template <bool Row>
void resize(handle self, handle rx, handle ry) {
    layout(self, vx::scaledGeometry(self, rx, ry), Row);
}

template <bool Row>
void defGroup(vx::Module& m, const char* name) {
    m.cls(name)
        .def("__init__", init<Row>,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#00aacc"},
              {"cf", "#eeee00"},
              vx::P("txt", "Start,Stop,File").text(),
              {"fsize", 12},
              vx::P("val", 0).any(),
              {"rx", 1},
              {"ry", 1}})
        .def("setInner", setInner, {"self", "event"})
        .def("getValueSingle", getValueSingle, {"self"})
        .def("addCallBackSingle", vx::tk::addCallBackSingle, {"self", "fun"})
        .def("resize", resize<Row>, {"self", "rx", "ry"})
        .make();
}

}  // namespace

VX_DEFINE(vexaControlls, QvHButtonGroup) { defGroup<true>(m, "QvHButtonGroup"); }
VX_DEFINE(vexaControlls, QvVButtonGroup) { defGroup<false>(m, "QvVButtonGroup"); }

}  // namespace unit_QvButtonGroup
