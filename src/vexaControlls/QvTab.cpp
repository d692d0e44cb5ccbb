// QvTab: N stacked pages with a row of numbered tab buttons on each page.
// A hidden page is shrunk to 1 x 2 pixels, never unmapped.
#include "choice.h"

#include "../core/convert.h"
#include "../shared/grid.h"

using namespace pybind11::literals;
using py::handle;
using vx::eq;

// This file's own names, apart from those of the files built with it.
namespace unit_QvTab {

namespace {

// Every page holds a button for every page: N x N buttons.  Measured under
// Xvfb: 32 pages (1 024 buttons) are made in about a second.
constexpr long kMaxButtons = 1024;

py::object init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
                handle cb1, handle N_, handle p, handle rx, handle ry) {
    py::int_ N = vx::toSize(N_, "QvTab: N");
    if (vx::gt(N, py::int_(0))) vx::checkGrid("QvTab", N, N, kMaxButtons, "tab buttons");
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    self.attr("N") = N_;
    k.lists({"callBack"}, false);
    py::list none1;
    none1.append(py::none());
    py::object pages = vx::mul(none1, N);
    self.attr("win") = pages;
    py::int_ zero(0), tabW(28), tabH(22);
    bool right = eq(p, py::int_(1)) || eq(p, py::int_(3));
    bool bottom = eq(p, py::int_(2)) || eq(p, py::int_(3));
    py::object dx = right ? vx::sub(vx::sub(k.g.w, py::int_(4)), vx::mul(tabW, N)) : py::object(zero);
    py::object dy = bottom ? vx::sub(vx::sub(k.g.h, tabH), py::int_(4)) : py::object(zero);
    py::object tk = c.g("tk");
    py::object sunken = tk.attr("SUNKEN");
    py::object setInner = self.attr("setInner");
    py::object range = vx::builtin("range")(N);
    for (handle kk : range) {
        py::object page = tk.attr("Frame")(win, "highlightbackground"_a = cb1, "highlightthickness"_a = 1);
        pages[kk] = page;
        vx::place(page, k.g);
        page.attr("configure")("bg"_a = cb);
        for (handle j : range) {
            py::object b = tk.attr("Button")(page, "text"_a = vx::pyStr(j), "bg"_a = cb, "fg"_a = cf, "font"_a = "bold",
                                             "activebackground"_a = cb, "activeforeground"_a = cf, "relief"_a = sunken);
            py::object x = vx::add(vx::add(py::int_(1), dx), vx::mul(tabW, j));
            b.attr("place")("x"_a = x, "y"_a = vx::add(py::int_(1), dy), "width"_a = tabW, "height"_a = tabH);
            b.attr("bind")("<ButtonRelease-1>", setInner);
            if (eq(j, kk)) {
                b.attr("configure")("bg"_a = cb1);
                b.attr("configure")("fg"_a = cb);
            }
        }
    }
    self.attr("setPage")(0);
    return vx::none();
}

py::object setInner(handle self, handle event) {
    py::object n = vx::pyInt(event.attr("widget").attr("cget")("text"));
    self.attr("setPage")(n);
    vx::fire(self, "callBack", n);
    return py::int_(1);
}

// The index is looked up before any page shrinks, so a bad one changes nothing.
py::object setPage(handle self, handle v) {
    py::object pages = self.attr("win");
    py::object shown = pages[v];
    py::object x0 = self.attr("x0"), y0 = self.attr("y0");
    for (handle page : pages) page.attr("place")("x"_a = x0, "y"_a = y0, "width"_a = 1, "height"_a = 2);
    vx::place(shown, vx::Geom{x0, y0, self.attr("w"), self.attr("h")});
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvTab) {
    m.cls("QvTab")
        .widget({"win"})
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#dddddd"},
              {"cf", "#888888"},
              {"cb1", "#000000"},
              vx::P("N", 4).number(),
              vx::P("p", 0).any(),
              {"rx", 1},
              {"ry", 1}})
        .def("setInner", setInner, {"self", "event"})
        .def("addCallBackSingle", vx::tk::addCallBackSingle, {"self", "fun"})
        .def("setPage", setPage, {"self", vx::P("v").any()})
        .make();
}

}  // namespace unit_QvTab
