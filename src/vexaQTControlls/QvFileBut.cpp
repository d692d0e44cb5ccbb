// QvFileBut: a QPushButton that opens the file-open dialog filtered by the
// extension ext and reports the chosen path to callBack; a dialog that
// returns no path (cancelled) reports nothing.
#include "../charts/filebut.h"
#include "controlOps.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvFileBut {

namespace {

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle txt, handle ext, handle fSize, handle val, handle rx, handle ry) {
    vx::qt::Control k = vx::qtcontrols::pushButton(
        c, self, win, x0, y0, w, h, rx, ry, {{"bg", cb}, {"fg", cf}, {"v", val}, {"data", txt}, {"ext", ext}}, txt);
    k.connect("clicked", "setInner");
    k.style(vx::qt::fill(vx::qtcontrols::kButtonSheet, {{"#xx", cb}, {"#yy", cf}}));
    k.font(fSize);
}

// QFileDialog is looked up at each click; ext is read afresh.
void setInner(vx::Call& c, handle self) {
    py::object filter = vx::add(vx::add(py::str("指定类型文件 (*."), self.attr("ext")), py::str(");;All Files (*)"));
    py::object got = c.g("QFileDialog").attr("getOpenFileName")(py::none(), "选择文件", "", filter);
    py::object path = got[py::int_(0)];
    if (!vx::truthy(path)) return;
    vx::fire(self, "callBack", path);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvFileBut) {
    m.cls("QvFileBut")
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#006644").text(), vx::P("cf", "#ffffff").text(), vx::P("txt", "File").text(),
              vx::P("ext", "jpg").text(), vx::P("fSize", 11).number(), vx::P("val", 101).number(),
              vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("setInner", setInner, {"self"}, vx::GUARD)
        .def("addCallBackString", vx::fileButAddCallBackString, {"self", vx::P("fun").any()})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvFileBut
