// htmlTopWindow, htmlFrame and htmlBrowser: HTML in a window of its own, in a
// container, or a local HTML file in a top-most browser window.
#include "qvhtml.h"

using namespace pybind11::literals;

namespace {

py::object geometryText(py::handle w, py::handle h) { return vx::add(vx::add(vx::pyStr(w), py::str("x")), vx::pyStr(h)); }

py::object packedLabel(vx::Args& a, py::handle master) {
    py::object label = a.g("HTMLLabel")(master);
    label.attr("pack")("fill"_a = "both", "expand"_a = true);
    return label;
}

// <Destroy> of a window run by its own loop: the window itself closing ends
// that loop (its children's <Destroy> reach the same binding and are ignored).
py::object quitOnDestroy(vx::Args& a) {
    py::object w = a[0].attr("widget");
    if (PyUnicode_Check(w.ptr())) return vx::none();
    if (vx::eq(vx::pyStr(w), vx::pyStr(w.attr("winfo_toplevel")()))) w.attr("quit")();
    return vx::none();
}

// Runs the event loop until it is quit or the window closes.
void runLoop(vx::Args& a, py::handle top) {
    // One handler for every window; it refers to nothing but its event.
    static PyObject* handler = vx::makeFunction("quit_on_destroy", "quit_on_destroy", vx::body(quitOnDestroy), {"event"},
                                                vx::NONE, a.globals(), py::str("Qvhtml"))
                                   .release()
                                   .ptr();
    top.attr("bind")("<Destroy>", py::handle(handler), "+");
    top.attr("mainloop")();
}

py::object htmlTopWindow(vx::Args& a) {
    py::object top = a.g("tk").attr("Toplevel")();
    top.attr("title")(a[0]);
    top.attr("geometry")(geometryText(a[1], a[2]));
    py::object label = packedLabel(a, top);
    label.attr("set_html")(a[3]);
    runLoop(a, top);
    return py::int_(1);
}

py::object htmlFrame(vx::Args& a) {
    py::object label = packedLabel(a, a[0]);
    label.attr("set_html")(a[1]);
    return label;
}

py::object htmlBrowser(vx::Args& a) {
    py::object tk = a.g("tk");
    py::object os = a.g("os");
    py::handle path = a[2];
    py::object top = tk.attr("Toplevel")("background"_a = "#eeeeee", "borderwidth"_a = 15);
    top.attr("title")(a[3]);
    top.attr("geometry")(geometryText(a[0], a[1]));
    top.attr("wm_attributes")("-topmost", true);
    py::object fname = os.attr("path").attr("join")(path, a[3]);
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
    py::object label = packedLabel(a, top);
    label.attr("html_parser").attr("doc_folder") = path;
    label.attr("set_html")(txt);
    label.attr("fit_height")();
    bar.attr("config")("command"_a = label.attr("yview"));
    label.attr("config")("yscrollcommand"_a = bar.attr("set"));
    runLoop(a, top);
    return py::int_(1);
}

}  // namespace

VX_DEFINE(Qvhtml, htmlTopWindow) { m.def("htmlTopWindow", htmlTopWindow, {"title", "w", "h", "txt"}); }
VX_DEFINE(Qvhtml, htmlFrame) { m.def("htmlFrame", htmlFrame, {"win", "txt"}); }
VX_DEFINE(Qvhtml, htmlBrowser) { m.def("htmlBrowser", htmlBrowser, {"w", "h", "path", "name"}); }
