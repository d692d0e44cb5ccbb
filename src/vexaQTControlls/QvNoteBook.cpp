// QvNoteBook: a QTabWidget with one empty page per title; the pages (list
// win) serve as parents of other controls.  Every change of the current page
// reaches callBack1 with its index, also a change made by setValueSingle.
#include "controlOps.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvNoteBook {

namespace {

// Measured offscreen: 12000 pages are made and shown in about a second, and
// the time grows faster than their count.
constexpr double kMostPages = 12000;

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cb1,
          handle cf, handle txt, handle p, handle val, handle rx, handle ry) {
    py::list l1 = vx::boundedItems(c, txt, kMostPages);
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    self.attr("cb") = cb;
    self.attr("cb1") = cb;
    self.attr("cb2") = cb1;
    self.attr("cf") = cf;
    k.lists({"callBack1"});
    k.storeItems(l1);
    Py_ssize_t M = py::len(l1);
    k.widget(k.make("QTabWidget"), "axx").geometry();
    py::list pages = vx::qt::placeholders(size_t(M));
    self.attr("win") = pages;
    py::object pageSheet = vx::add(vx::add(py::str("background-color: "), cb), py::str(";"));
    for (Py_ssize_t i = 0; i < M; ++i) {
        py::object page = c.g("QWidget")();
        pages[size_t(i)] = page;
        k.ax.attr("addTab")(page, l1[size_t(i)]);
        page.attr("setStyleSheet")(pageSheet);
    }
    k.style(self.attr("Css")());
    k.ax.attr("setCurrentIndex")(vx::qt::nearestInt(val));
    k.ax.attr("setTabPosition")(p);
    k.connect("currentChanged", "onChanged");
}

py::object css(handle self) {
    return vx::qt::fill(
        "QTabBar::tab{background:#xx; color: #zz;}            "
        "QTabBar::tab::selected{background:#yy; color: #zz;}            "
        "QTabWidget::pane{border:1px;}",
        {{"#xx", self.attr("cb1")}, {"#yy", self.attr("cb2")}, {"#zz", self.attr("cf")}});
}

// Any index of Qt's int (one no page has shows none); beyond it
// OverflowError, checked on the calling thread too.
void setPage(vx::Call& c, handle self, handle k) {
    self.attr("axx").attr("setCurrentIndex")(vx::qtcontrols::nearestIndex(c.qualname(), "k", k));
}

py::object checkPage(vx::Call& c, handle, handle k) {
    vx::qtcontrols::nearestIndex(c.qualname(), "k", k);
    return py::bool_(true);
}

// The page k as the list win takes an index (its pages are made once).
py::object page(handle self, handle k) { return self.attr("win")[k]; }

py::object checkPageSheet(handle self, handle k, handle) {
    page(self, k);
    return py::bool_(true);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvNoteBook) {
    m.cls("QvNoteBook")
        .widget({"axx"})
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#dddddd").text(), vx::P("cb1", "#007799").text(), vx::P("cf", "#ffffff").text(),
              vx::P("txt", "A,B,C,D").text(), vx::P("p", 0).number(), vx::P("val", 0).number(), vx::P("rx", 1).number(),
              vx::P("ry", 1).number()})
        .def("Css", css, {"self"})
        .def(
            "setStyleSheetTab", [](handle self, handle txt) { self.attr("axx").attr("setStyleSheet")(txt); },
            {"self", vx::P("txt").text()}, vx::SHOW)
        .def(
            "setStyleSheetPage", [](handle self, handle k, handle txt) { page(self, k).attr("setStyleSheet")(txt); },
            {"self", vx::P("k").number(), vx::P("txt").text()}, vx::SHOW)
        .check("setStyleSheetPage", checkPageSheet)
        .def("setValueSingle", setPage, {"self", vx::P("k").number()}, vx::SHOW)
        .check("setValueSingle", checkPage)
        .def("setPage", setPage, {"self", vx::P("k").number()}, vx::SHOW)
        .check("setPage", checkPage)
        .def(
            "onChanged", [](handle self, handle v) { vx::fire(self, "callBack1", v); }, {"self", vx::P("v").any()},
            vx::GUARD)
        .def("addCallBackSingle", vx::qtcontrols::addCallBack1, {"self", vx::P("fun").any()})
        .def(
            "resize", [](handle self, handle rx, handle ry) { vx::qt::resizeWidget(self, rx, ry, "axx"); },
            {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvNoteBook
