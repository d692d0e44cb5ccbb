// HLinkSlot: the click, enter and leave handlers of one linked run.
//
// A click opens only http, https and mailto addresses, and a relative or file:
// link to an existing .htm/.html page inside the document's folder; anything
// else, and any link holding a control character, is ignored.  Once the
// widget is gone (its window closed) the handlers change nothing.
#include "qvhtml.h"

using namespace pybind11::literals;

// This file's own names, apart from those of the files built with it.
namespace unit_hlinkslot {

namespace {

py::object importModule(const char* name) {
    py::object m = py::reinterpret_steal<py::object>(PyImport_ImportModule(name));
    if (!m) throw py::error_already_set();
    return m;
}

// A relative or file: link as a file: URI, when it names an existing page
// inside folder (None: the working folder); otherwise None.
py::object localPage(const vx::Call& c, py::handle parts, py::handle path, py::handle folder) {
    py::object ospath = c.g("os").attr("path");
    py::object base = ospath.attr("realpath")(folder.is_none() ? c.g("os").attr("getcwd")() : folder);
    py::object full = ospath.attr("realpath")(ospath.attr("join")(base, path));
    std::string ext = vx::html::text(ospath.attr("splitext")(full)[py::int_(1)].attr("lower")());
    if (ext != ".htm" && ext != ".html") return vx::none();
    if (!vx::truthy(ospath.attr("isfile")(full))) return vx::none();
    if (!vx::eq(ospath.attr("commonpath")(py::make_tuple(base, full)), base)) return vx::none();
    py::object uri = importModule("pathlib").attr("Path")(full).attr("as_uri")();
    if (vx::truthy(parts.attr("fragment"))) uri = vx::add(vx::add(uri, py::str("#")), parts.attr("fragment"));
    return uri;
}

// A control character (C0, DEL, C1) anywhere in s.
bool hasControl(py::handle s) {
    Py_ssize_t n = PyUnicode_GET_LENGTH(s.ptr());
    for (Py_ssize_t i = 0; i < n; ++i) {
        Py_UCS4 ch = PyUnicode_READ_CHAR(s.ptr(), i);
        if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) return true;
    }
    return false;
}

// What to hand to the browser for url, or None when the link is not allowed:
// blanks around it are dropped, a control character inside refuses it.
py::object linkTarget(const vx::Call& c, py::handle rawUrl, py::handle folder) {
    if (!PyUnicode_Check(rawUrl.ptr())) return vx::none();
    py::object url = rawUrl.attr("strip")(" \t\n\r\f");
    if (hasControl(url)) return vx::none();
    py::object parse = importModule("urllib.parse");
    py::object parts;
    try {
        parts = parse.attr("urlsplit")(url);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError)) throw;
        return vx::none();
    }
    std::string scheme = vx::html::text(parts.attr("scheme"));
    if (scheme == "http" || scheme == "https") return vx::truthy(parts.attr("netloc")) ? url : vx::none();
    if (scheme == "mailto") return vx::truthy(parts.attr("path")) ? url : vx::none();
    if (scheme != "" && scheme != "file") return vx::none();
    std::string host = vx::html::text(parts.attr("netloc"));
    if (host != "" && host != "localhost") return vx::none();
    py::object path = parse.attr("unquote")(parts.attr("path"));
    if (!vx::truthy(path) || path.contains(py::str("\0", 1))) return vx::none();
    try {
        return localPage(c, parts, path, folder);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError)) throw;  // a name the file system cannot hold
        return vx::none();
    }
}

// The widget's cursor; nothing once the widget is gone.
py::object cursor(const vx::Call& c, py::handle self, const char* shape) {
    py::object w = self.attr("_w");
    return vx::html::whileShown(c, w, [&] {
        w.attr("config")("cursor"_a = shape);
        return vx::none();
    });
}

}  // namespace

VX_DEFINE(Qvhtml, HLinkSlot) {
    m.cls("HLinkSlot")
        .def("__init__",
             [](py::handle self, py::handle w, py::handle tag_name, py::handle url) {
                 self.attr("_w") = w;
                 self.attr("tag_name") = tag_name;
                 self.attr("URL") = url;
                 self.attr("folder") = py::none();
                 return vx::none();
             },
             {"self", "w", "tag_name", "url"})
        .def("call",
             [](vx::Call& c, py::handle self, py::handle /*event*/) {
                 py::object target = linkTarget(c, self.attr("URL"), self.attr("folder"));
                 if (target.is_none()) return vx::none();
                 c.g("webbrowser").attr("open")(target);
                 py::object w = self.attr("_w");
                 return vx::html::whileShown(c, w, [&] {
                     w.attr("tag_config")(self.attr("tag_name"), "foreground"_a = "purple");
                     return vx::none();
                 });
             },
             {"self", "event"})
        .def("enter", [](vx::Call& c, py::handle self, py::handle /*event*/) { return cursor(c, self, "hand2"); },
             {"self", "event"})
        .def("leave", [](vx::Call& c, py::handle self, py::handle /*event*/) { return cursor(c, self, ""); },
             {"self", "event"})
        .make();
}

}  // namespace unit_hlinkslot
