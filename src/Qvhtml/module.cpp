// Qvhtml: renders a subset of HTML into Tk text widgets.  Imports first, in
// order, then every constant class, function and class at its position.
#include "../shared/shared.h"

// This file's own names, apart from those of the files built with it.
namespace unit_module {

namespace {

void body(vx::Module& m) {
    m.importAs("sys", "sys");
    m.importAs("tkinter", "tk");
    m.importAs("os", "os");
    m.importAs("webbrowser", "webbrowser");
    m.from("tkinter", "font");
    m.from("copy", "deepcopy");
    m.from("PIL", "Image");
    m.from("PIL", "ImageTk");
    m.from("html.parser", "HTMLParser");
    m.from("collections", "OrderedDict");
    m.from("io", "BytesIO");
    m.defineTable({
        "Defs",
        "HTML",
        "WCfg",
        "Fnt",
        "Bind",
        "WTag",
        "DEFAULT_STACK",
        "get_existing_font",
        "HLinkSlot",
        "ListTag",
        "HTMLTextParser",
        "_ScrolledText",
        "HTMLScrolledText",
        "HTMLText",
        "HTMLLabel",
        "htmlTopWindow",
        "htmlFrame",
        "htmlBrowser",
        "__test__",
    });
}

PyModuleDef def = {PyModuleDef_HEAD_INIT, "Qvhtml", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

extern "C" PYBIND11_EXPORT PyObject* PyInit_Qvhtml() { return vx::initModule(&def, vx::banner(), body); }

// Positions: 1-7 constants and DEFAULT_STACK, 8 get_existing_font, 9 HLinkSlot,
// 10 ListTag, 11 HTMLTextParser, 12-15 the text widgets, 16-18 the windows.
VX_DEFINE(Qvhtml, __test__) { m.bind("__test__", py::dict()); }

}  // namespace unit_module
