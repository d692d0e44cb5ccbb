// QvNoteBook: a themed notebook with one page per label.  Every change of
// the selected page, also one made by setPage, reports the new tab's label
// once the event loop delivers <<NotebookTabChanged>>.
#include "choice.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvNoteBook {

namespace {

// The theme and the two notebook styles are application-wide: the notebook
// built last colours every notebook's tabs.
void styleNotebooks(const vx::Call& c, handle cb, handle cb1, handle cf) {
    py::object style = c.g("ttk").attr("Style")();
    style.attr("theme_use")("default");
    style.attr("configure")("TNotebook.Tab", "foreground"_a = cf, "background"_a = cb1);
    style.attr("configure")("TNotebook", "background"_a = cb1);
    py::list selected;
    selected.append(py::make_tuple("selected", cb));
    style.attr("map")("TNotebook.Tab", "background"_a = selected);
}

// Measured under Xvfb: 14000 pages are made and shown in about a second,
// and the time grows faster than their count.
constexpr double kMostPages = 14000;

py::object init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cb1,
                handle cf, handle txt, handle rx, handle ry) {
    py::list l1 = vx::boundedItems(c, txt, kMostPages);
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    self.attr("l1") = l1;
    self.attr("N") = py::int_(l1.size());
    k.lists({"callBack"}, false);
    py::list pages;
    for (size_t i = 0; i < l1.size(); ++i) pages.append(py::none());
    self.attr("win") = pages;
    styleNotebooks(c, cb, cb1, cf);
    k.widget(c.g("ttk").attr("Notebook")(win), "note").place();
    py::object frame = c.g("tk").attr("Frame");
    for (size_t i = 0; i < l1.size(); ++i) {
        // The page's parent is the notebook's parent; the notebook places it.
        py::object page = frame(win, "highlightthickness"_a = 1, "highlightbackground"_a = cb1, "bg"_a = cb);
        pages[i] = page;
        k.ax.attr("add")(page, "text"_a = l1[i]);
    }
    k.bind("<<NotebookTabChanged>>", "tab_change");
    return vx::none();
}

py::object tab_change(handle self, handle event) {
    py::object t = event.attr("widget").attr("tab")("current")["text"];
    vx::fire(self, "callBack", t);
    return vx::none();
}

py::object setPage(handle self, handle v) {
    py::object page = self.attr("win")[v];
    self.attr("note").attr("select")(page);
    return py::int_(1);
}

py::object resize(handle self, handle rx, handle ry) {
    vx::tk::resizeWidget(self, rx, ry, "note");
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvNoteBook) {
    m.cls("QvNoteBook")
        .widget({"note"})
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#dddddd"},
              {"cb1", "#888888"},
              {"cf", "#000000"},
              vx::P("txt", "A,B,C,D").text(),
              {"rx", 1},
              {"ry", 1}})
        .def("tab_change", tab_change, {"self", "event"})
        .def("setPage", setPage, {"self", vx::P("v").any()})
        .def("addCallBackString", vx::tk::addCallBackSingle, {"self", "fun"})
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvNoteBook
