// htmlTopWindow, htmlFrame and htmlBrowser: HTML in a window of its own, in a
// container, or a local HTML file in a top-most browser window.  A window
// the user closed while its page rendered runs no loop: the call returns 1.
#include "qvhtml.h"

using namespace pybind11::literals;

// This file's own names, apart from those of the files built with it.
namespace unit_windows {

namespace {

py::object geometryText(py::handle w, py::handle h) {
    return vx::add(vx::add(vx::pyStr(w), py::str("x")), vx::pyStr(h));
}

py::object packedLabel(const vx::Call& c, py::handle master) {
    py::object label = c.g("HTMLLabel")(master);
    label.attr("pack")("fill"_a = "both", "expand"_a = true);
    return label;
}

// <Destroy> of a window run by its own loop: the window itself closing ends
// that loop (its children's <Destroy> reach the same binding and are ignored).
py::object quitOnDestroy(py::handle event) {
    py::object w = event.attr("widget");
    if (PyUnicode_Check(w.ptr())) return vx::none();
    if (vx::eq(vx::pyStr(w), vx::pyStr(w.attr("winfo_toplevel")()))) w.attr("quit")();
    return vx::none();
}

// Runs the event loop until it is quit or the window closes.
void runLoop(const vx::Call& c, py::handle top) {
    // One handler for every window; it refers to nothing but its event.
    static PyObject* handler = vx::makeFunction("quit_on_destroy", "quit_on_destroy", vx::body(quitOnDestroy),
                                                {"event"}, vx::NONE, c.globals(), py::str("Qvhtml"))
                                   .release()
                                   .ptr();
    top.attr("bind")("<Destroy>", py::handle(handler), "+");
    top.attr("mainloop")();
}

py::object htmlTopWindow(vx::Call& c, py::handle title, py::handle w, py::handle h, py::handle txt) {
    py::object top = c.g("tk").attr("Toplevel")();
    top.attr("title")(title);
    top.attr("geometry")(geometryText(w, h));
    py::object label = packedLabel(c, top);
    label.attr("set_html")(txt);
    if (!vx::html::gone(c, top)) runLoop(c, top);
    return py::int_(1);
}

py::object htmlFrame(vx::Call& c, py::handle win, py::handle txt) {
    py::object label = packedLabel(c, win);
    label.attr("set_html")(txt);
    return label;
}

py::object htmlBrowser(vx::Call& c, py::handle w, py::handle h, py::handle path, py::handle name) {
    py::object tk = c.g("tk");
    py::object os = c.g("os");

    py::object top = tk.attr("Toplevel")("background"_a = "#eeeeee", "borderwidth"_a = 15);
    top.attr("title")(name);
    top.attr("geometry")(geometryText(w, h));
    top.attr("wm_attributes")("-topmost", true);
    py::object fname = os.attr("path").attr("join")(path, name);
    py::object f = vx::builtin("open")(fname, "r");
    py::object txt;
    try {
        txt = f.attr("read")();
    } catch (py::error_already_set&) {
        f.attr("close")();
        throw;
    }
    f.attr("close")();
    py::object src = py::str("src=\"");
    txt = txt.attr("replace")(src, vx::add(src, os.attr("path").attr("join")(path, "")));
    py::object bar = tk.attr("Scrollbar")(top, "orient"_a = tk.attr("VERTICAL"));
    bar.attr("pack")("side"_a = tk.attr("RIGHT"), "fill"_a = tk.attr("Y"));
    py::object label = packedLabel(c, top);
    label.attr("html_parser").attr("doc_folder") = path;
    label.attr("set_html")(txt);
    label.attr("fit_height")();  // lets the user close the window
    if (vx::html::gone(c, label)) return py::int_(1);
    bar.attr("config")("command"_a = label.attr("yview"));
    label.attr("config")("yscrollcommand"_a = bar.attr("set"));
    runLoop(c, top);
    return py::int_(1);
}

}  // namespace

VX_DEFINE(Qvhtml, htmlTopWindow) { m.def("htmlTopWindow", htmlTopWindow, {"title", "w", "h", "txt"}); }
VX_DEFINE(Qvhtml, htmlFrame) { m.def("htmlFrame", htmlFrame, {"win", "txt"}); }
VX_DEFINE(Qvhtml, htmlBrowser) { m.def("htmlBrowser", htmlBrowser, {"w", "h", "path", "name"}); }

}  // namespace unit_windows
