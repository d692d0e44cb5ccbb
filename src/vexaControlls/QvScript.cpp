// QvScript: a text box holding a user script.  The text is compiled when it
// changes; doScript runs the last program that compiled with fresh globals
// (in1..in8 and the builtins) and fresh locals, and returns out1..out8.
// It runs the user's code as it stands: no sandbox.
#include "../core/convert.h"
#include "choice.h"

#include <string>

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvScript {

namespace {

void compileData(handle self) { self.attr("code") = vx::builtin("compile")(self.attr("data"), "", "exec"); }

py::object init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
                handle txt, handle fsize, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("data") = txt;
    compileData(self);  // a text that does not compile leaves the window untouched
    k.widget(c.g("tk").attr("Text")(win)).place().font(fsize);
    k.ax.attr("configure")("bg"_a = cb);
    k.ax.attr("configure")("fg"_a = cf);
    k.ax.attr("insert")("1.0", txt);
    k.bind("<KeyRelease>", "on_modify");
    return vx::none();
}

py::object on_modify(handle self, handle) {
    self.attr("data") = self.attr("ax").attr("get")("0.0", "end");
    compileData(self);
    return vx::none();
}

py::object setValueString(vx::Call& c, handle self, handle data) {
    if (!py::isinstance<py::str>(data))
        vx::wrongArgument(PyExc_TypeError, c.qualname(), "data", "a text (a str)", data);
    self.attr("data") = data;
    py::object ax = self.attr("ax");
    ax.attr("delete")("1.0", "end");
    ax.attr("insert")("1.0", data);
    compileData(self);
    return vx::none();
}

py::object getValueString(handle self) { return self.attr("ax").attr("get")("0.0", "end"); }

// Touches no widget, so a worker thread may call it.
py::object doScript(handle self, handle in1, handle in2, handle in3, handle in4, handle in5, handle in6, handle in7,
                    handle in8) {
    py::dict locals;
    py::object code = self.attr("code");
    py::dict globals("in1"_a = in1, "in2"_a = in2, "in3"_a = in3, "in4"_a = in4, "in5"_a = in5, "in6"_a = in6,
                     "in7"_a = in7, "in8"_a = in8);
    vx::builtin("exec")(code, globals, locals);  // exec adds __builtins__ to globals
    py::tuple out(8);
    for (int k = 0; k < 8; ++k) {
        std::string name = "out" + std::to_string(k + 1);
        PyObject* v = PyDict_GetItemWithError(locals.ptr(), py::str(name).ptr());  // a key's __eq__ may raise
        if (!v && PyErr_Occurred()) throw py::error_already_set();
        out[k] = v ? py::reinterpret_borrow<py::object>(v) : py::none();
    }
    return out;
}

}  // namespace

VX_DEFINE(vexaControlls, QvScript) {
    m.cls("QvScript")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#ffffff"},
              {"cf", "#000000"},
              vx::P("txt", "print(0)\n").any(),
              {"fsize", 11},
              {"rx", 1},
              {"ry", 1}})
        .def("on_modify", on_modify, {"self", vx::P("e").any()})
        .def("setValueString", setValueString, {"self", vx::P("data").any()})
        .def("getValueString", getValueString, {"self"})
        .def("doScript", doScript,
             {"self", vx::P("in1", nullptr).any(), vx::P("in2", nullptr).any(), vx::P("in3", nullptr).any(),
              vx::P("in4", nullptr).any(), vx::P("in5", nullptr).any(), vx::P("in6", nullptr).any(),
              vx::P("in7", nullptr).any(), vx::P("in8", nullptr).any()})
        .def("resize", vx::tk::resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvScript
