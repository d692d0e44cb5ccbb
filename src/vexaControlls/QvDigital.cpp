// QvDigital: a number read-out with a fixed count of decimals.
#include "../core/convert.h"
#include "choice.h"

#include <string>

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvDigital {

namespace {

py::object init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
                handle val, handle dec, handle fSize, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    k.widget(c.g("tk").attr("Label")(win, "bg"_a = cb, "fg"_a = cf, "justify"_a = c.g("CENTER")));
    k.ax.attr("configure")("font"_a = py::make_tuple("Arial", fSize, "bold"));
    k.place();
    self.attr("v") = val;
    self.attr("dec") = dec;
    k.ax.attr("configure")("text"_a = self.attr("getStr")(val));
    return vx::none();
}

// A number of any kind (a numpy float of any width, a 0-d array) as the plain
// Python number it is; anything else (an array of values too) as it is.
py::object plain(handle v) {
    bool array = vx::hasattr(v, "ndim") && !vx::eq(v.attr("ndim"), py::int_(0));
    if (array || !vx::isRealNumber(v)) return py::reinterpret_borrow<py::object>(v);
    return vx::plainNumber(v);
}

// dec 0: int(v) in decimal; dec 1..9: format(v, ".<dec>f"); otherwise "".
// A value that is no number raises the conversion's ValueError or TypeError,
// in words.
py::object getStr(handle self, handle value) {
    py::object v = plain(value);
    py::object dec = self.attr("dec");
    int k = -1;
    for (int d = 0; d <= 9 && k < 0; ++d)
        if (vx::eq(dec, py::int_(d))) k = d;
    if (k < 0) return py::str("");
    try {
        if (k == 0) return vx::pyStr(vx::pyInt(v));
        return vx::pyFormat(("{:." + std::to_string(k) + "f}").c_str(), v);
    } catch (py::error_already_set& e) {
        bool value = e.matches(PyExc_ValueError);
        if (vx::isScalarNumber(v) || !(value || e.matches(PyExc_TypeError))) throw;
        std::string got = py::repr(v);
        if (got.size() > 40) got = got.substr(0, 37) + "...";
        vx::raise(value ? PyExc_ValueError : PyExc_TypeError,
                  "QvDigital: v must be a number, not " + std::string(Py_TYPE(v.ptr())->tp_name) + " " + got);
    }
}

// The value is formatted before it is stored: a value the format refuses
// leaves v and the label as they were.
py::object setValueSingle(handle self, handle v) {
    py::object text = self.attr("getStr")(v);
    self.attr("v") = v;
    self.attr("ax").attr("configure")("text"_a = text);
    return vx::none();
}

py::object getValueSingle(handle self) { return self.attr("v"); }

// The format tried on the calling thread before the hand-over: a refused
// value never takes the place of a pending good one.
py::object checkValue(handle self, handle v) {
    getStr(self, v);
    return py::bool_(true);
}

}  // namespace

VX_DEFINE(vexaControlls, QvDigital) {
    m.cls("QvDigital")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#000000"},
              {"cf", "#00ffaa"},
              vx::P("val", 0).any(),
              vx::P("dec", 2).number(),
              vx::P("fSize", 22).size(-1000, 1000),
              {"rx", 1},
              {"ry", 1}})
        .def("getStr", getStr, {"self", vx::P("v").any()})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").any()}, vx::SHOW)
        .check("setValueSingle", checkValue)
        .def("getValueSingle", getValueSingle, {"self"})
        .def("resize", vx::tk::resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvDigital
