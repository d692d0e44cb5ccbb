// QvFileBut: a button that asks for a file through the module's filedialog
// (looked up at each release) and reports the chosen path.
#include "choice.h"

#include "../charts/filebut.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvFileBut {

namespace {

py::object init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
                handle txt, handle ext, handle fsize, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("ext") = ext;
    self.attr("mfile") = py::str("");
    k.lists({"callBack"}, false);
    k.widget(c.g("tk").attr("Button")(win, "bg"_a = cb, "fg"_a = cf, "text"_a = txt));
    k.font(fsize).place().bind("<ButtonRelease-1>", "setInner");
    return vx::none();
}

// Returns 1 when the dialog is cancelled (mfile and the callbacks untouched).
py::object setInner(vx::Call& c, handle self, handle) {
    py::object ext = self.attr("ext");
    py::object first = py::make_tuple(vx::add(ext, py::str(" files")), vx::add(py::str("*."), ext));
    py::list types;
    types.append(first);
    types.append(py::make_tuple("all files", "*.*"));
    py::object path = c.g("filedialog").attr("askopenfilename")("title"_a = "选择文件", "filetypes"_a = types);
    if (!vx::truthy(path)) return py::int_(1);
    self.attr("mfile") = path;
    vx::fire(self, "callBack", path);
    return vx::none();
}

py::object getValueString(handle self) { return self.attr("mfile"); }

}  // namespace

VX_DEFINE(vexaControlls, QvFileBut) {
    m.cls("QvFileBut")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#00aacc"},
              {"cf", "#eeee00"},
              vx::P("txt", "File").any(),
              vx::P("ext", "jpg").any(),
              {"fsize", 12},
              {"rx", 1},
              {"ry", 1}})
        .def("setInner", setInner, {"self", "event"})
        .def("getValueString", getValueString, {"self"})
        .def("addCallBackString", vx::fileButAddCallBackString, {"self", "fun"})
        .def("resize", vx::tk::resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvFileBut
