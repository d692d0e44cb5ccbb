// Scatter chart: colour-mapped and plain point sets, kept for the pop-up.
#include "../plotargs.h"
#include "../redraw.h"
#include "../view.h"
#include "args.h"
#include "ops.h"

#include "../../core/convert.h"

#include <string>

using namespace pybind11::literals;
using py::handle;

namespace vx::panels {

namespace {

void applyLimits(handle self, handle ax) {
    if (ne(self.attr("xlow"), self.attr("xhigh")))
        ax.attr("set_xlim")(py::make_tuple(self.attr("xlow"), self.attr("xhigh")));
    if (ne(self.attr("ylow"), self.attr("yhigh")))
        ax.attr("set_ylim")(py::make_tuple(self.attr("ylow"), self.attr("yhigh")));
}

// scatter of a colour-mapped set on target (the axes or pyplot)
py::object mapped(handle self, handle target, handle tt, handle ff, handle Z) {
    py::object zlow = self.attr("zlow"), zhigh = self.attr("zhigh");
    if (ne(zlow, zhigh))
        return target.attr("scatter")(tt, ff, "c"_a = Z, "vmin"_a = zlow, "vmax"_a = zhigh, "s"_a = self.attr("dot"),
                                      "cmap"_a = self.attr("cmap"));
    return target.attr("scatter")(tt, ff, "c"_a = Z, "s"_a = self.attr("dot"), "cmap"_a = self.attr("cmap"));
}

// The points and colours of a scatter as matplotlib's scatter takes them,
// checked before anything changes: t and x of one size (args::data: a mask
// kept, None a gap); c (None for the default) numbers for each point holding
// a finite value when mapped (Z of setValue3DC), else one colour or one for
// each point.
void points(const std::string& where, const char* tArg, handle t, const char* xArg, handle x, const char* cArg,
            handle c, bool mapped) {
    py::object T = plotargs::fits(where, tArg, t, args::data(where, tArg, t));
    py::object X = plotargs::fits(where, xArg, x, args::data(where, xArg, x));
    args::sameSize(where, tArg, T, xArg, X);
    if (c.is_none()) return;
    Py_ssize_t n = X.attr("size").cast<Py_ssize_t>();
    if (mapped && !PyUnicode_Check(c.ptr())) {
        py::object np = import("numpy");
        py::object a = np.attr("asanyarray")(c);
        std::string kind = py::str(a.attr("dtype").attr("kind"));
        if (kind == "O" || kind == "c" || kind == "M" || kind == "m") {  // None a gap; else refused with what to pass
            a = args::data(where, cArg, c);
            kind = py::str(a.attr("dtype").attr("kind"));
        }
        if (kind.find_first_of("biuf") == 0 && a.attr("size").cast<Py_ssize_t>() == n) {
            // scatter looks for a finite value to tell numbers from colour names
            if (a.attr("ndim").cast<int>() == 1 && n > 0 && !truthy(np.attr("isfinite")(a).attr("any")()))
                wrongArgument(PyExc_ValueError, where, cArg, "numbers with a finite value", c);
            return;
        }
    }
    args::colours(where, cArg, c, n);
}

template <bool Mapped>
void pointsCheck(Call& c, handle, handle t, handle x, handle z) {
    if (Mapped)
        points(c.qualname(), "tt", t, "ff", x, "Z", z, true);
    else
        points(c.qualname(), "t", t, "x", x, "c", z, false);
}

void keep3(handle self, handle tt, handle ff, handle Z) {
    push(self, "tt", tt);
    push(self, "ff", ff);
    push(self, "Z", Z);
}

void setValue3DC(Call& c, handle self, handle tt, handle ff, handle Z) {
    points(c.qualname(), "tt", tt, "ff", ff, "Z", Z, true);
    py::object ax = self.attr("ax");
    vx::charts::clearAxes(ax);
    self.attr("add") = 0;
    for (const char* n : {"tt", "ff", "Z"}) self.attr(n) = py::list();
    applyLimits(self, ax);
    mapped(self, ax, tt, ff, Z);
    vx::charts::redraw(self);
    keep3(self, tt, ff, Z);
    self.attr("add") = 1;
}

void addValue3DC(Call& c, handle self, handle tt, handle ff, handle Z) {
    points(c.qualname(), "tt", tt, "ff", ff, "Z", Z, true);
    mapped(self, self.attr("ax"), tt, ff, Z);
    vx::charts::redraw(self);
    keep3(self, tt, ff, Z);
    self.attr("add") = add(self.attr("add"), one());
}

void keep2(handle self, handle t, handle x) {
    push(self, "t", t);
    push(self, "x", x);
}

void setValue2D(Call& call, handle self, handle t, handle x, handle c) {
    points(call.qualname(), "t", t, "x", x, "c", c, false);
    py::object ax = self.attr("ax");
    vx::charts::clearAxes(ax);
    self.attr("add1") = 0;
    self.attr("t") = py::list();
    self.attr("x") = py::list();
    applyLimits(self, ax);
    if (c.is_none())
        ax.attr("scatter")(t, x, "s"_a = self.attr("dot"));
    else
        ax.attr("scatter")(t, x, "color"_a = c, "s"_a = self.attr("dot"));
    vx::charts::redraw(self);
    keep2(self, t, x);
    self.attr("add1") = 1;
}

void addValue2D(Call& call, handle self, handle t, handle x, handle c) {
    points(call.qualname(), "t", t, "x", x, "c", c, false);
    py::object colour = c.is_none() ? py::object(self.attr("cf2")) : py::reinterpret_borrow<py::object>(c);
    self.attr("ax").attr("scatter")(t, x, "color"_a = colour, "s"_a = self.attr("dot"));
    vx::charts::redraw(self);
    keep2(self, t, x);
    self.attr("add1") = add(self.attr("add1"), one());
}

py::object scatterInner(Call& c, handle self, handle event) {
    if (!doubleClick(event)) return py::int_(0);
    py::object plt = c.g("plt");
    if (ne(self.attr("xlow"), self.attr("xhigh")))
        plt.attr("xlim")(py::make_tuple(self.attr("xlow"), self.attr("xhigh")));
    if (ne(self.attr("ylow"), self.attr("yhigh")))
        plt.attr("ylim")(py::make_tuple(self.attr("ylow"), self.attr("yhigh")));
    py::object range = builtin("range");
    if (gt(self.attr("add"), py::int_(0))) {
        py::object last;
        for (handle i : range(self.attr("add"))) {
            last = mapped(self, plt, self.attr("tt")[i], self.attr("ff")[i], self.attr("Z")[i]);
        }
        plt.attr("colorbar")(last);
        plt.attr("show")();
    }
    if (gt(self.attr("add1"), py::int_(0))) {
        for (handle i : range(self.attr("add1"))) plt.attr("scatter")(self.attr("t")[i], self.attr("x")[i]);
        plt.attr("show")();
    }
    return none();
}

}  // namespace

ClassDef& scatter(ClassDef& k, Names names) {
    return defineAll(k, names, "scatter",
                     {{"setInner",
                       [](ClassDef& c) {
                           c.def("setInner", scatterInner, {"self", "event"}, inner(c));
                       }},
                      {"setValue3DC",
                       [](ClassDef& c) {
                           c.def("setValue3DC", setValue3DC, {"self", P("tt").any(), P("ff").any(), P("Z").any()}, SHOW)
                               .check("setValue3DC", pointsCheck<true>);
                       }},
                      {"addValue3DC",
                       [](ClassDef& c) {
                           c.def("addValue3DC", addValue3DC, {"self", P("tt").any(), P("ff").any(), P("Z").any()}, ADD)
                               .check("addValue3DC", pointsCheck<true>);
                       }},
                      {"setValue2D",
                       [](ClassDef& c) {
                           c.def("setValue2D", setValue2D, {"self", P("t").any(), P("x").any(), {"c", nullptr}}, SHOW)
                               .check("setValue2D", pointsCheck<false>);
                       }},
                      {"addValue2D",
                       [](ClassDef& c) {
                           c.def("addValue2D", addValue2D, {"self", P("t").any(), P("x").any(), {"c", nullptr}}, ADD)
                               .check("addValue2D", pointsCheck<false>);
                       }},
                      {"reDraw", [](ClassDef& c) { c.def("reDraw", draw, {"self"}, SHOW); }}});
}

}  // namespace vx::panels
