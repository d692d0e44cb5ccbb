// QvScript: a QPlainTextEdit holding a user script that is compiled on every
// change and run by doScript on in1 ... in8, giving out1 ... out8.  It runs
// the user's text as ordinary Python: no sandbox.
#include "controlOps.h"

#include <string>

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvScript {

namespace {

// The syntax error of a text that does not compile; the result is not kept.
void compileCheck(handle text) { vx::builtin("compile")(text, "", "exec"); }

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle txt, handle fSize, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("data") = txt;
    compileCheck(txt);  // before any widget exists
    vx::qtcontrols::plainTextBox(k, cb, cf, txt, fSize);
}

// Stores the box's text first, so a text that does not compile is kept.
void onChanged(handle self) { compileCheck(vx::qtcontrols::readPlainText(self)); }

// Each call runs the current text in two new namespaces: the inputs in the
// globals, the script's top-level names (and outputs) in the locals.
py::object doScript(handle self, handle in1, handle in2, handle in3, handle in4, handle in5, handle in6, handle in7,
                    handle in8) {
    py::dict loc;
    py::object text = self.attr("data");
    py::dict glob;
    handle in[] = {in1, in2, in3, in4, in5, in6, in7, in8};
    for (int i = 0; i < 8; ++i) glob[py::str("in" + std::to_string(i + 1))] = in[i];
    vx::builtin("exec")(text, glob, loc);
    py::tuple out(8);
    for (int i = 0; i < 8; ++i) out[static_cast<size_t>(i)] = loc.attr("get")("out" + std::to_string(i + 1));
    return out;
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvScript) {
    m.cls("QvScript")
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#bbbbbb").text(), vx::P("cf", "#000000").text(), vx::P("txt", "a=1\nprint(a)\n").text(),
              vx::P("fSize", 12).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("onChanged", onChanged, {"self"}, vx::GUARD)
        .def("setValueString", vx::qtcontrols::setPlainText, {"self", vx::P("v").text()}, vx::SHOW)
        .def("getValueString", [](handle self) -> py::object { return self.attr("data"); }, {"self"})
        .def("doScript", doScript,
             {"self", vx::P("in1", nullptr).any().orNone(), vx::P("in2", nullptr).any().orNone(),
              vx::P("in3", nullptr).any().orNone(), vx::P("in4", nullptr).any().orNone(),
              vx::P("in5", nullptr).any().orNone(), vx::P("in6", nullptr).any().orNone(),
              vx::P("in7", nullptr).any().orNone(), vx::P("in8", nullptr).any().orNone()})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvScript
