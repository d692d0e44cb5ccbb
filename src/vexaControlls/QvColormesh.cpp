// QvColormesh: a time-frequency map as a colour mesh, with a colour-map menu
// and range dialogs for both axes.  Its data operations are the shared panel
// operations (charts/panels/panels.h).
#include "panel.h"
#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvColormesh {

namespace {

struct Spot {
    const char* attr;
    int dx, dy;
};
const Spot kSpots[] = {{"ax0", 55, 30}, {"ax1", 90, 30}, {"ax2", 55, 65}};

void placeWidgets(handle self, const vx::Geom& g) {
    for (const Spot& s : kSpots)
        vx::tkpanel::put(self.attr(s.attr), vx::add(g.x0, py::int_(s.dx)), vx::add(g.y0, py::int_(s.dy)), py::int_(26),
                         py::int_(26));
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cb2,
          handle cf1, handle cf2, handle ylog, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    vx::tkpanel::keepSize(self, k.g);
    vx::tkpanel::keep(self, {{"cb1", cb1}, {"cb2", cb2}, {"cf1", cf1}, {"cf2", cf2}});
    self.attr("fscale") = 1;
    self.attr("ylog") = ylog;
    vx::tkpanel::singleAxes(c, self, win, k.g, cb1, cb1, cf1);

    py::object tk = c.g("tk");
    py::object variable = tk.attr("StringVar")(win);
    self.attr("variable") = variable;
    py::list LL = py::str("bwr,rainbow,cool,viridis,Blues,Reds,Greys").attr("split")(",");
    self.attr("LL") = LL;
    variable.attr("set")(LL[0]);
    py::tuple args(2 + py::len(LL));
    args[0] = win;
    args[1] = variable;
    for (size_t i = 0; i < py::len(LL); ++i) args[2 + i] = LL[i];
    py::dict kw;
    kw["command"] = self.attr("setList");
    self.attr("ax0") = tk.attr("OptionMenu")(*args, **kw);
    self.attr("cmap") = "bwr";
    py::object Button = tk.attr("Button");
    self.attr("ax1") = Button(win, "text"_a = "X");
    self.attr("ax1").attr("bind")("<ButtonPress-1>", self.attr("setX"));
    self.attr("ax2") = Button(win, "text"_a = "Y");
    self.attr("ax2").attr("bind")("<ButtonPress-1>", self.attr("setY"));
    placeWidgets(self, k.g);
    for (const char* n : {"t1", "t2", "x1", "x2"}) self.attr(n) = 0;
}

// The range dialog of one axis, offering the data's range to two digits
// (before any data the stored pair, which the answer replaces as setXlim or
// setYlim does); an answer that is not two numbers separated by a comma is
// ignored.
template <bool X>
void dialog(vx::Call& c, handle self, handle) {
    py::object np = c.g("np"), cut = c.g("floatCut");
    py::object lo, hi;
    if (vx::panels::hasMap(self)) {
        py::object data = self.attr(X ? "tt" : "ff");
        lo = cut(np.attr("min")(data), 2);
        hi = cut(np.attr("max")(data), 2);
    } else {
        lo = self.attr(X ? "t1" : "x1");
        hi = self.attr(X ? "t2" : "x2");
    }
    py::object offer = vx::add(vx::add(vx::pyStr(lo), py::str(",  ")), vx::pyStr(hi));
    const char* prompt = X ? "\u8bbe\u5b9aX\u8f74\u663e\u793a\u8303\u56f4\uff1a   "
                           : "\u8bbe\u5b9aY\u8f74\u663e\u793a\u8303\u56f4\uff1a   ";
    py::object answer = c.g("simpledialog").attr("askstring")("", prompt, "initialvalue"_a = offer);
    if (!vx::truthy(answer)) return;
    py::list parts = answer.attr("split")(",");
    if (py::len(parts) < 2) return;
    py::object a = vx::tkcontrols::tryFloat(parts[0]), b = vx::tkcontrols::tryFloat(parts[1]);
    if (!a || !b) return;
    self.attr(X ? "setXlim" : "setYlim")(a, b);
}

void setList(handle self, handle) {
    self.attr("cmap") = self.attr("variable").attr("get")();
    self.attr("reDraw")();
}

void resize(handle self, handle rx, handle ry) { placeWidgets(self, vx::tkpanel::placeChart(self, rx, ry, true)); }

}  // namespace

VX_DEFINE(vexaControlls, QvColormesh) {
    vx::ClassDef k = m.cls("QvColormesh").widget({"chart"});
    k.def("__init__", init,
          {"self",
           "win",
           "x0",
           "y0",
           "w",
           "h",
           {"cb1", "#113344"},
           {"cb2", "#000000"},
           {"cf1", "#ffffff"},
           {"cf2", "#00eeff"},
           vx::P("ylog", 0).any(),
           {"rx", 1},
           {"ry", 1}})
        .def("setY", dialog<false>, {"self", "event"})
        .def("setX", dialog<true>, {"self", "event"})
        .def("setList", setList, {"self", "event"});
    vx::panels::colormesh(k, {"setXlim", "setYlim", "setCmap", "setInner", "setValue3D", "reDraw"});
    k.def("resize", resize, {"self", "rx", "ry"}).make();
}

}  // namespace unit_QvColormesh
