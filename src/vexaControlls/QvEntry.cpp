// QvEntry: a one-line entry; Return commits the text, then the number.
#include "../core/convert.h"
#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvEntry {

namespace {

// A number to the entry: isNumber accepts it and float() converts it.
// Returns the float, or a null object.
py::object number(handle t) { return vx::isNumber(t) ? vx::tkcontrols::tryFloat(t) : py::object(); }

py::object readText(handle self) {
    py::object t = self.attr("ax").attr("get")();
    self.attr("data") = t;
    return t;
}

void show(handle self, handle text) {
    self.attr("data") = text;
    py::object ax = self.attr("ax");
    ax.attr("delete")(0, "end");
    ax.attr("insert")(0, text);
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle txt, handle fsize, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("data") = txt;
    k.lists({"callBack1", "callBack"}, false);
    py::object tk = c.g("tk");
    k.widget(tk.attr("Entry")(win, "bg"_a = cb, "fg"_a = cf, "justify"_a = tk.attr("CENTER"))).font(fsize).place();
    k.ax.attr("insert")(0, txt);
    k.bind("<Return>", "setInner");
}

void setInner(handle self, handle event) {
    py::object t = event.attr("widget").attr("get")();
    self.attr("data") = t;
    vx::fire(self, "callBack1", [&] { return py::object(self.attr("data")); });
    py::object n = number(t);
    if (n) vx::fire(self, "callBack", n);
}

py::object isNumber(handle, handle s) { return py::bool_(vx::isNumber(s)); }

// Tk takes any value as text but None (it drops the argument): refused on
// the calling thread, so it never takes the place of a pending good value.
py::object checkString(vx::Call& c, handle, handle v) {
    if (v.is_none()) vx::wrongArgument(PyExc_TypeError, c.qualname(), "v", "a text", v);
    return py::bool_(true);
}

void setValueString(handle self, handle v) { show(self, v); }

py::object getValueString(handle self) { return readText(self); }

void setValueSingle(vx::Call& c, handle self, handle v) { show(self, vx::tkcontrols::sixDigits(c.qualname(), v)); }

py::object getValueSingle(handle self) {
    py::object n = number(readText(self));
    if (!n) return py::bool_(false);
    return n;
}

}  // namespace

VX_DEFINE(vexaControlls, QvEntry) {
    m.cls("QvEntry")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#ffffff"},
              {"cf", "#000000"},
              vx::P("txt", "0").any(),
              {"fsize", 12},
              {"rx", 1},
              {"ry", 1}})
        .def("setInner", setInner, {"self", "event"})
        .def("isNumber", isNumber, {"self", vx::P("s").any()})
        .def("setValueString", setValueString, {"self", vx::P("v").any()}, vx::SHOW)
        .check("setValueString", checkString)
        .def("getValueString", getValueString, {"self"})
        .def("addCallBackString", vx::tk::addCallBackString, {"self", "fun"})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").any()}, vx::SHOW)
        .check("setValueSingle", vx::tkcontrols::checkSixDigits)
        .def("getValueSingle", getValueSingle, {"self"})
        .def("addCallBackSingle", vx::tk::addCallBackSingle, {"self", "fun"})
        .def("resize", vx::tk::resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvEntry
