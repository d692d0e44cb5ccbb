// QvwaterFall: a time-frequency map as a waterfall of filled spectra, with
// buttons for the distances and a one-spectrum view.  addFrame, setValue3D
// and reDraw are the shared panel operations (charts/panels/panels.h).
#include <algorithm>

#include "../core/ndbuf.h"
#include "../kernels/waterfall.h"
#include "panel.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvwaterFall {

namespace {

// The six widgets over the chart's top-left corner: offsets and sizes.
struct Spot {
    // Name of the attribute on self that holds the widget; placeWidgets looks it up, so init must
    // have set it.
    const char* attr;
    int dx, dy, size;
};
const Spot kSpots[] = {{"ax0", 20, 20, 18}, {"ax1", 20, 50, 18}, {"ax2", 20, 75, 18},
                       {"ax3", 50, 20, 18}, {"ax4", 75, 20, 18}, {"ax5", 50, 52, 24}};

// Only the corner follows g; offsets and sizes are fixed pixels. A chart at x0 = 100 puts ax5 at x
// = 150, still 24 x 24 after a resize.
void placeWidgets(handle self, const vx::Geom& g) {
    for (const Spot& s : kSpots)
        vx::tkpanel::put(self.attr(s.attr), vx::add(g.x0, py::int_(s.dx)), vx::add(g.y0, py::int_(s.dy)),
                         py::int_(s.size), py::int_(s.size));
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cb2,
          handle cf1, handle cf2, handle xDist, handle yDist, handle zDist, handle flow, handle fhigh, handle rx,
          handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    vx::tkpanel::keepSize(self, k.g);
    // Each distance is stored twice: the plain name is the working value, the one ending in 0 the
    // starting value that reset copies back.
    vx::tkpanel::keep(self, {{"cb1", cb1},
                             {"cb2", cb2},
                             {"cf1", cf1},
                             {"cf2", cf2},
                             {"xDist", xDist},
                             {"yDist", yDist},
                             {"zDist", zDist},
                             {"xDist0", xDist},
                             {"yDist0", yDist},
                             {"zDist0", zDist}});
    self.attr("fscale") = 1;
    vx::tkpanel::keep(self, {{"flow", flow}, {"fhigh", fhigh}});
    self.attr("MM") = 0;
    py::object ax = vx::tkpanel::singleAxes(c, self, win, k.g, cb1, cb1, cf1);
    ax.attr("set")("yticks"_a = py::list());
    for (const char* s : {"top", "bottom", "left", "right"}) ax.attr("spines")[s].attr("set_visible")(false);
    // An object array from np.empty starts with None in its 8192 slots.
    self.attr("ccc") = c.g("np").attr("empty")(8192, "dtype"_a = "object");
    self.attr("cccM") = 0;

    py::object tk = c.g("tk");
    // A row gives the attribute, the glyph, the cursor and the handler's name; the handlers are
    // the factor variants registered at the end.
    k.arrows(tk.attr("Label"), win,
             {{"ax0", "\u21BA", "exchange", "reset"},
              {"ax1", "\u25B2", "sb_up_arrow", "upZ"},
              {"ax2", "\u25BC", "sb_down_arrow", "downZ"},
              {"ax3", "\u25C4", "", "downF"},
              {"ax4", "\u25BA", "", "upF"}},
             cb1, cf1, py::make_tuple("times new roman", 12));
    py::object b = tk.attr("Button")(win, "bg"_a = cb1, "fg"_a = cf1, "text"_a = "#",
                                     "font"_a = py::make_tuple("times new roman", 10));
    self.attr("ax5") = b;
    b.attr("bind")("<ButtonPress-1>", self.attr("showOne"));
    // Comes last because it reads ax0 to ax5, and ax5 is set just above.
    placeWidgets(self, k.g);
}

enum Factor { RESET, UP_Z, DOWN_Z, UP_F, DOWN_F };

// One body for the five arrow handlers; F picks the attribute and the step at compile time, and
// the event is ignored.
template <Factor F>
void factor(handle self, handle) {
    if constexpr (F == RESET) {
        for (const char* n : {"xDist", "yDist", "zDist"}) self.attr(n) = self.attr((std::string(n) + "0").c_str());
        self.attr("fscale") = 1;
    } else {
        const char* n = (F == UP_Z || F == DOWN_Z) ? "zDist" : "fscale";
        // The steps are reciprocal, so one press each way cancels out: zDist 0.1 goes to 0.125 and
        // back to 0.1, up to rounding. The frequency scale runs the other way: upF multiplies
        // fscale by 0.8, downF by 1.25.
        double k = (F == UP_Z || F == DOWN_F) ? 1.25 : 0.8;
        self.attr(n) = vx::mul(self.attr(n), py::float_(k));
    }
    if (vx::panels::hasMap(self)) self.attr("reDraw")();  // before any map the first one shows the change
}

// The frame number typed in, when it is an integer -N <= k < N.
py::object frameNumber(handle answer, handle N) {
    // An empty object means no usable number. Python's int does the parsing, so " 7 " and "-1"
    // pass while "2.5" raises ValueError and is turned down.
    py::object k;
    try {
        k = vx::builtin("int")(answer);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
        return py::object();
    }
    // This is the range Python indexing accepts: with N = 10, -10 and 9 pass, 10 and -11 do not.
    if (vx::lt(k, vx::sub(py::int_(0), N)) || vx::ge(k, N)) return py::object();
    return k;
}

void showOne(vx::Call& c, handle self, handle) {
    if (!vx::panels::hasMap(self)) return;  // no frame to show yet
    py::object tt = self.attr("tt");
    py::object N = vx::builtin("len")(tt);
    py::object prompt = vx::add(py::str("\u663e\u793a\u7684\u9891\u8c31\u5e8f\u5217\u53f7\uff1a<"), vx::pyStr(N));
    py::object answer = c.g("simpledialog").attr("askstring")("", prompt);
    // A cancelled dialog gives None and an empty entry gives an empty string; both end here. "0"
    // is a non-empty string and goes on.
    if (!vx::truthy(answer)) return;
    py::object k = frameNumber(answer, N);
    if (!k) return;
    // A bare colon as an object, so that the index below reads Z[:, k]: the spectrum of frame k
    // over the frequencies, with -1 the latest column.
    py::object all = vx::check(PySlice_New(nullptr, nullptr, nullptr));
    vx::panels::WaterfallData map = vx::panels::waterfallData(c.qualname(), self);  // as the chart draws it
    py::object column = map.Z[py::make_tuple(all, k)];
    py::object plt = c.g("plt");
    py::object ax = plt.attr("figure")().attr("add_subplot")(111);
    ax.attr("plot")(map.ff, column);
    ax.attr("grid")();
    plt.attr("show")();
}

// The 3-D view: every column of |Z| as an upright polygon at its frame time.
py::object setInner(vx::Call& c, handle self, handle event) {
    // Only a double click opens the view; other clicks return 0 and leave the open figures alone.
    if (!vx::panels::doubleClick(event)) return py::int_(0);
    if (!vx::panels::hasMap(self)) return vx::none();  // nothing to show yet
    py::object plt = c.g("plt");
    // Closes every figure pyplot manages, including the single spectra opened by showOne.
    plt.attr("close")("all");
    py::object np = c.g("np");
    // the map as the chart draws it: a masked value or None a gap (NaN), left
    // out of the outlines and of the height
    auto [tt, ff, Z] = vx::panels::waterfallData(c.qualname(), self);
    // NaN and infinities are masked, so they cannot become the axis height: -3, 2 and NaN give 3.
    // With no finite value at all the maximum would be a masked constant, hence the 0.
    py::object heights = np.attr("ma").attr("masked_invalid")(np.attr("abs")(Z));
    py::object zlim =
        vx::eq(heights.attr("count")(), py::int_(0)) ? py::object(py::int_(0)) : py::object(heights.attr("max")());
    py::tuple shape = np.attr("shape")(Z);
    // Must precede the reads of shape[0] and shape[1], which take rows as frequencies and columns
    // as frames.
    if (py::len(shape) != 2) vx::raise(PyExc_IndexError, "QvwaterFall: the map must have two dimensions");
    size_t F = py::cast<size_t>(shape[0]), M = py::cast<size_t>(shape[1]);
    vx::F64In fv = vx::readF64(c, ff);
    vx::F64In zv = vx::readF64(c, Z);
    // Keeps the outlines within both ff and the rows of Z. With 129 frequencies and a 128 x 50
    // map, n is 128 and the buffer 50 x 128 x 2: one polygon per frame, one x, y pair per point.
    size_t n = std::min(fv.n, F);
    vx::F64Out polys = vx::newF64(c, py::make_tuple(M, n, 2), "empty");
    c.kernel(M * n, [&] { vx::kern::waterfallOutlines(fv.p, zv.p, F, M, n, polys.p); });
    py::object ax = plt.attr("axes")("projection"_a = "3d");
    py::object poly = c.g("PolyCollection")(polys.array(), "facecolors"_a = "#ffff00", "edgecolors"_a = "#0088aa");
    ax.attr("set_box_aspect")(py::make_tuple(2, 1, 0.5));
    // With zdir y, polygon i stands at y = tt[i] and its own second coordinate becomes the height,
    // so tt needs one entry for each column of Z.
    ax.attr("add_collection3d")(poly, "zs"_a = tt, "zdir"_a = "y");
    ax.attr("set_xlim3d")(0, ff[py::int_(F - 1)]);
    ax.attr("set_ylim3d")(0, tt[py::int_(M - 1)]);
    ax.attr("set_zlim3d")(0, zlim);
    plt.attr("show")();
    return vx::none();
}

void resize(handle self, handle rx, handle ry) {
    // The buttons are separate children of win and do not move with the chart, so they are placed
    // again from the geometry returned here.
    vx::Geom g = vx::tkpanel::placeChart(self, rx, ry, true);
    placeWidgets(self, g);
}

}  // namespace

VX_DEFINE(vexaControlls, QvwaterFall) {
    vx::ClassDef k = m.cls("QvwaterFall").widget({"chart"});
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
           vx::P("xDist", 0.1).number(),
           vx::P("yDist", 0.1).number(),
           vx::P("zDist", 0.1).number(),
           vx::P("flow", 0).number(),
           vx::P("fhigh", 0).number(),
           {"rx", 1},
           {"ry", 1}});
    vx::panels::waterfall(k, {"addFrame"});
    vx::Params ev = {"self", "event1"};
    // init and the arrow rows refer to these methods by name, so a renamed entry must be renamed
    // there too.
    k.def("showOne", showOne, ev)
        .def("reset", factor<RESET>, ev, vx::COUNT)
        .def("upZ", factor<UP_Z>, ev, vx::COUNT)
        .def("downZ", factor<DOWN_Z>, ev, vx::COUNT)
        .def("upF", factor<UP_F>, ev, vx::COUNT)
        .def("downF", factor<DOWN_F>, ev, vx::COUNT)
        .def("setInner", setInner, {"self", "event"});
    // factor calls reDraw through self, so it relies on this registration.
    vx::panels::waterfall(k, {"setValue3D", "reDraw"});
    k.def("resize", resize, {"self", "rx", "ry"}).make();
}

}  // namespace unit_QvwaterFall
