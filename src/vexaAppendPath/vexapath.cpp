// getVEXAPath and VEXAHelp: the package folder and its help page.
#include "../core/vexa.h"

namespace {

// The folder of the Tk control module's file, without a trailing separator.
py::object packageFolder(vx::Call& c) {
    py::object osPath = c.g("os").attr("path");
    return osPath.attr("dirname")(osPath.attr("abspath")(c.g("qv").attr("__file__")));
}

py::object getVEXAPath(vx::Call& c) { return packageFolder(c); }

// The page goes to the browser as a file URI: no shell, blanks encoded.
void VEXAHelp(vx::Call& c) {
    py::object page = c.g("os").attr("path").attr("join")(packageFolder(c), "html", "index.html");
    py::object uri = vx::import("pathlib").attr("Path")(page).attr("as_uri")();
    c.g("webbrowser").attr("open")(uri);
}

}  // namespace

VX_DEFINE(vexaAppendPath, getVEXAPath) { m.def("getVEXAPath", getVEXAPath, {}); }
VX_DEFINE(vexaAppendPath, VEXAHelp) { m.def("VEXAHelp", VEXAHelp, {}); }
