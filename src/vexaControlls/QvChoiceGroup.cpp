// QvRadioBut and QvCheckButton: a one-of choice over the items of a
// comma-separated text, one button per item sharing the group's IntVar.
// A check box clicked while chosen falls back to item 0 (off value 0).
#include "choice.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvChoiceGroup {

namespace {

// Column (d 0) or row (d 1) of M cells; each button reaches one pixel into the
// next cell.  Positions stay fractional.  Any other d places nothing.
void placeItems(handle self, const vx::Geom& g) {
    py::object d = self.attr("d");
    py::object M = self.attr("M");
    py::list ax = self.attr("ax");
    py::int_ one(1);
    py::object h1 = vx::div(g.h, M), w1 = vx::div(g.w, M);
    bool column = vx::eq(d, py::int_(0)), row = vx::eq(d, py::int_(1));
    for (size_t i = 0; i < ax.size(); ++i) {
        py::int_ k(i);
        if (column)
            ax[i].attr("place")("x"_a = g.x0, "y"_a = vx::add(g.y0, vx::mul(k, h1)), "width"_a = g.w,
                                "height"_a = vx::add(h1, one));
        else if (row)
            ax[i].attr("place")("x"_a = vx::add(g.x0, vx::mul(k, w1)), "y"_a = g.y0, "width"_a = vx::add(w1, one),
                                "height"_a = g.h);
    }
}

// Measured under Xvfb: 2000 buttons are made and shown in about a second,
// and the time grows faster than their count.
constexpr double kMostButtons = 2000;

template <bool Check>
py::object init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cb1,
                handle cf, handle txt, handle fsize, handle val, handle d, handle rx, handle ry) {
    py::list l1 = vx::tkcontrols::boundedItems(txt, Check ? "QvCheckButton" : "QvRadioBut", kMostButtons);
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("data") = txt;
    self.attr("v") = val;
    k.lists({"callBack", "callBack1"}, false);
    self.attr("d") = d;
    self.attr("l1") = l1;
    self.attr("M") = py::int_(l1.size());
    py::object tk = c.g("tk");
    py::object var = tk.attr("IntVar")();
    self.attr("var") = var;
    py::object widget = tk.attr(Check ? "Checkbutton" : "Radiobutton");
    py::object font = vx::tk::fontSpec(fsize);
    py::list ax;
    for (size_t i = 0; i < l1.size(); ++i) {
        py::dict opt("text"_a = l1[i], "variable"_a = var, "anchor"_a = "w", "bg"_a = cb, "activebackground"_a = cb,
                     "fg"_a = cf, "activeforeground"_a = cf, "selectcolor"_a = cb1, "command"_a = self.attr("sel"));
        if (Check) {
            opt["onvalue"] = py::int_(i);
            opt["offvalue"] = py::int_(0);
        } else {
            opt["value"] = py::int_(i);
        }
        py::object b = vx::tkcontrols::callWith(widget, py::make_tuple(win), opt);
        b.attr("configure")("font"_a = font);
        ax.append(b);
    }
    self.attr("ax") = ax;
    placeItems(self, k.g);
    ax[val].attr("select")();  // Python indexing: a negative val counts from the end
    return vx::none();
}

py::object sel(handle self) {
    self.attr("v") = vx::pyInt(self.attr("var").attr("get")());
    vx::fire(self, "callBack", [&] { return py::object(self.attr("v")); });
    vx::fire(self, "callBack1", [&] { return py::object(self.attr("l1")[self.attr("v")]); });
    return vx::none();
}

py::object getValueSingle(handle self) { return self.attr("v"); }

py::object getValueString(handle self) { return self.attr("l1")[self.attr("v")]; }

py::object resize(handle self, handle rx, handle ry) {
    placeItems(self, vx::scaledGeometry(self, rx, ry));
    return vx::none();
}

template <bool Check>
void define(vx::Module& m, const char* name) {
    m.cls(name)
        .def("__init__", init<Check>,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#003355"},
              {"cb1", "#007799"},
              {"cf", "#ffff00"},
              vx::P("txt", "A,B,C,D").text(),
              {"fsize", 12},
              vx::P("val", 0).any(),
              vx::P("d", 0).any(),
              {"rx", 1},
              {"ry", 1}})
        .def("sel", sel, {"self"})
        .def("getValueSingle", getValueSingle, {"self"})
        .def("getValueString", getValueString, {"self"})
        .def("addCallBackSingle", vx::tk::addCallBackSingle, {"self", "fun"})
        .def("addCallBackString", vx::tk::addCallBackString, {"self", "fun"})
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace

VX_DEFINE(vexaControlls, QvRadioBut) { define<false>(m, "QvRadioBut"); }
VX_DEFINE(vexaControlls, QvCheckButton) { define<true>(m, "QvCheckButton"); }

}  // namespace unit_QvChoiceGroup
