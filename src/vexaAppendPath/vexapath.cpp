// getVEXAPath and VEXAHelp: the package folder and its help page.
#include "../core/vexa.h"

// This file's own names, apart from those of the files built with it.
namespace unit_vexapath {

namespace {

// The folder of the Tk control module's file, without a trailing separator.
py::object packageFolder(vx::Call& c) {
    py::object osPath = c.g("os").attr("path");
    return osPath.attr("dirname")(osPath.attr("abspath")(c.g("qv").attr("__file__")));
}

py::object getVEXAPath(vx::Call& c) { return packageFolder(c); }

// subprocess.Popen with the child's error text going to /dev/null.
py::object quietPopen(py::handle args, py::handle kw) {
    py::object sp = vx::import("subprocess");
    py::dict opts = py::reinterpret_borrow<py::dict>(kw);
    opts["stderr"] = sp.attr("DEVNULL");
    return vx::check(PyObject_Call(sp.attr("Popen").ptr(), args.ptr(), opts.ptr()));
}

// While webbrowser opens the page, the programs it starts write their error
// text (an opener that finds no application, a browser's log) to /dev/null
// instead of the console; their standard output and input stay the console's,
// so a console browser still works.
class QuietOpeners {
  public:
    QuietOpeners(vx::Call& c, py::handle wb) : wb_(py::reinterpret_borrow<py::object>(wb)) {
        if (!vx::hasattr(wb_, "subprocess")) return;
        old_ = wb_.attr("subprocess");
        py::object shim = vx::import("types").attr("ModuleType")("subprocess");
        shim.attr("__dict__").attr("update")(old_.attr("__dict__"));
        static py::object* popen =
            new py::object(vx::makeFunction("Popen", "VEXAHelp.Popen", vx::body(quietPopen), {"*args", "**kw"},
                                            vx::Policy(), c.globals(), c.g("__name__")));
        shim.attr("Popen") = *popen;
        wb_.attr("subprocess") = shim;
    }
    // never throws: a failed restore is reported as unraisable
    ~QuietOpeners() {
        if (old_ && PyObject_SetAttrString(wb_.ptr(), "subprocess", old_.ptr()) < 0) vx::reportUnraisable(wb_.ptr());
    }
    QuietOpeners(const QuietOpeners&) = delete;
    QuietOpeners& operator=(const QuietOpeners&) = delete;

  private:
    py::object wb_, old_;
};

// The page goes to the browser as a file URI: no shell, blanks encoded.
void VEXAHelp(vx::Call& c) {
    py::object page = c.g("os").attr("path").attr("join")(packageFolder(c), "html", "index.html");
    py::object uri = vx::import("pathlib").attr("Path")(page).attr("as_uri")();
    py::object wb = c.g("webbrowser");
    QuietOpeners quiet(c, wb);
    wb.attr("open")(uri);
}

}  // namespace

VX_DEFINE(vexaAppendPath, getVEXAPath) { m.def("getVEXAPath", getVEXAPath, {}); }
VX_DEFINE(vexaAppendPath, VEXAHelp) { m.def("VEXAHelp", VEXAHelp, {}); }

}  // namespace unit_vexapath
