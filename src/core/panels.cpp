// The panel operations shared by the Tk and the Qt control module.
#include "panels.h"

#include <cstring>

#include "../kernels/waterfall.h"
#include "ndbuf.h"

using namespace pybind11::literals;
using py::handle;

namespace vx::panels {

namespace {

// Implements chart operations as functions on a Python self and attaches the ones a caller names
// to a class. The registration functions at the end hand a table of names to defineAll, which
// raises ImportError for a name the table lacks. Between calls the state lives in attributes of
// self: the artists drawn so far, the data kept for pop-up figures, and the limits. Several
// operations go on through self's Python methods, such as setValue3D and then reDraw, so whatever
// the class defines under those names is what runs.
bool ne(handle a, handle b) { return cmp(a, b, Py_NE); }
py::object one() { return py::int_(1); }

[[noreturn]] void unknown(const char* panel, const char* name) {
    raise(PyExc_ImportError, std::string("no shared ") + panel + " operation named " + name);
}

// self.<list>.append(v)
void push(handle self, const char* list, handle v) { self.attr(list).attr("append")(v); }

// ---------------------------------------------------------------- sub-plot grid

const char* const kDrawCalls[] = {"plot", "stem", "semilogx", "semilogy", "loglog"};

// A line drawing is a list of lines; a stem drawing removes itself.
void removeDrawing(handle d) {
    if (PyList_Check(d.ptr())) {
        for (handle line : py::reinterpret_borrow<py::list>(d)) line.attr("remove")();
    } else {
        d.attr("remove")();
    }
}

// S indexes kDrawCalls and k counts sub-plots from 1, so k = 3 works on curve[2] and axes[2]. A
// slot of curve holds either the int 0, for nothing drawn, or what the last drawing call returned.
template <int S>
void drawing(handle self, handle k, handle t, handle x) {
    py::object i = sub(k, one());
    py::object curve = self.attr("curve");
    py::object old = curve[i];
    py::object ax = self.attr("axes")[i];
    if (!isInt(old)) {
        removeDrawing(old);
        // Reset before the new drawing: if that raises, the next call does not try to remove the
        // same artists a second time.
        curve[i] = py::int_(0);
    }
    py::object cf3 = self.attr("cf3");
    // stem takes keywords the other calls do not get: a blank marker format and no base line
    // format. In both branches cf3 is the positional format string.
    if (S == 1)
        curve[i] = ax.attr("stem")(t, x, cf3, "markerfmt"_a = " ", "basefmt"_a = py::none());
    else
        curve[i] = ax.attr(kDrawCalls[S])(t, x, cf3);
}

// Stores the limits of sub-plot k, counted from 1, and applies them to the x axis (X) or the y
// axis.
template <bool X>
void subLimit(handle self, handle k, handle a, handle b) {
    const char* lo = X ? "t1" : "x1";
    const char* hi = X ? "t2" : "x2";
    py::object i = sub(k, one());
    self.attr(lo)[i] = a;
    self.attr(hi)[i] = b;
    py::object A = self.attr(lo)[i], B = self.attr(hi)[i];
    // Equal limits mean "none set": 0 and 0, the initial values from subPlotState, leave the axis
    // as it is.
    if (ne(A, B)) self.attr("axes")[i].attr(X ? "set_xlim" : "set_ylim")(py::make_tuple(A, B));
    self.attr("chart").attr("draw")();
}

// The style entry of sub-plot k picks the method by its place in kDrawCalls: style 2 calls
// self.semilogx. A value outside 0..4 draws nothing new, but the canvas is still refreshed.
void subValue2DX(handle self, handle k, handle t, handle x) {
    py::object s = self.attr("style")[sub(k, one())];
    for (int n = 0; n < 5; ++n) {
        if (eq(s, py::int_(n))) {
            // k goes on unchanged, since the drawing methods subtract the one themselves.
            self.attr(kDrawCalls[n])(k, t, x);
            break;
        }
    }
    self.attr("chart").attr("draw")();
}

// K is the sub-plot number counted from 1, unlike the trace index M of trace2D, which counts from
// 0.
template <int K>
void subValue2D(handle self, handle t, handle x) {
    self.attr("setValue2DX")(K, t, x);
}

void draw(handle self) { self.attr("chart").attr("draw")(); }

// ---------------------------------------------------------------- monitor

py::list pair(handle a, handle b) {
    py::list l;
    l.append(a);
    l.append(b);
    return l;
}

py::object monitorInner(Call& c, handle self, handle event) {
    // An event that is no double click answers 0; after the pop-up the result is None.
    if (!doubleClick(event)) return py::int_(0);
    // The figure is turned into an image before plt.figure() opens the new one, so the pop-up
    // shows a picture of the panel and shares no artists with it.
    py::object img = c.g("fig2Image")(self.attr("fig"));
    py::object plt = c.g("plt");
    plt.attr("figure")();
    plt.attr("imshow")(img);
    plt.attr("show")();
    return none();
}

void value2DXM(Call& call, handle self, handle M, handle dt, handle y, handle c, handle x0, handle ylow,
               handle yhigh, handle cl) {
    // Sample times are index times dt: four samples at dt = 0.5 give 0, 0.5, 1 and 1.5.
    py::object t = mul(call.g("np").attr("arange")(builtin("len")(y)), dt);
    self.attr("setValue2DM")(M, t, y, c, x0, ylow, yhigh, cl);
}

// M is the trace index from 0, so setValue2D1 draws trace 0. cl is not passed, which leaves it to
// the default of the class's setValue2DM.
template <int M>
void trace2D(handle self, handle t, handle y, handle c, handle x0, handle ylow, handle yhigh) {
    self.attr("setValue2DM")(M, t, y, c, x0, ylow, yhigh);
}

template <int M>
void trace2DX(handle self, handle dt, handle y, handle c, handle x0, handle ylow, handle yhigh) {
    self.attr("setValue2DXM")(M, dt, y, c, x0, ylow, yhigh);
}

// ---------------------------------------------------------------- scatter

void applyLimits(handle self, handle ax) {
    // Equal bounds stand for "no limit" and leave the axis to matplotlib's autoscaling.
    if (ne(self.attr("xlow"), self.attr("xhigh")))
        ax.attr("set_xlim")(py::make_tuple(self.attr("xlow"), self.attr("xhigh")));
    if (ne(self.attr("ylow"), self.attr("yhigh")))
        ax.attr("set_ylim")(py::make_tuple(self.attr("ylow"), self.attr("yhigh")));
}

// scatter of a colour-mapped set on target (the axes or pyplot)
py::object mapped(handle self, handle target, handle tt, handle ff, handle Z) {
    // With zlow equal to zhigh no vmin or vmax is passed, and matplotlib scales the colours of
    // each set to its own data. The returned collection is what scatterInner gives to the colour
    // bar.
    py::object zlow = self.attr("zlow"), zhigh = self.attr("zhigh");
    if (ne(zlow, zhigh))
        return target.attr("scatter")(tt, ff, "c"_a = Z, "vmin"_a = zlow, "vmax"_a = zhigh, "s"_a = self.attr("dot"),
                                      "cmap"_a = self.attr("cmap"));
    return target.attr("scatter")(tt, ff, "c"_a = Z, "s"_a = self.attr("dot"), "cmap"_a = self.attr("cmap"));
}

// Keeps the arrays of one set, so that scatterInner can draw them again in a pop-up figure.
void keep3(handle self, handle tt, handle ff, handle Z) {
    push(self, "tt", tt);
    push(self, "ff", ff);
    push(self, "Z", Z);
}

void setValue3DC(handle self, handle tt, handle ff, handle Z) {
    py::object ax = self.attr("ax");
    ax.attr("clear")();
    // The count drops to 0 before the lists are emptied and rises to 1 only after keep3. If
    // drawing raises in between, scatterInner finds no sets and does not index empty lists.
    self.attr("add") = 0;
    for (const char* n : {"tt", "ff", "Z"}) self.attr(n) = py::list();
    // Has to follow clear(), which resets the axis limits.
    applyLimits(self, ax);
    mapped(self, ax, tt, ff, Z);
    self.attr("chart").attr("draw")();
    keep3(self, tt, ff, Z);
    self.attr("add") = 1;
}

void addValue3DC(handle self, handle tt, handle ff, handle Z) {
    mapped(self, self.attr("ax"), tt, ff, Z);
    self.attr("chart").attr("draw")();
    keep3(self, tt, ff, Z);
    // Counted after the set is stored, so add does not run ahead of the lists scatterInner indexes
    // with it.
    self.attr("add") = add(self.attr("add"), one());
}

void keep2(handle self, handle t, handle x) {
    push(self, "t", t);
    push(self, "x", x);
}

// The counterpart of setValue3DC for plain points, with its own lists t and x and its own counter
// add1. Without a colour, matplotlib picks one from its cycle.
void setValue2D(handle self, handle t, handle x, handle c) {
    py::object ax = self.attr("ax");
    ax.attr("clear")();
    self.attr("add1") = 0;
    self.attr("t") = py::list();
    self.attr("x") = py::list();
    applyLimits(self, ax);
    if (c.is_none())
        ax.attr("scatter")(t, x, "s"_a = self.attr("dot"));
    else
        ax.attr("scatter")(t, x, "color"_a = c, "s"_a = self.attr("dot"));
    self.attr("chart").attr("draw")();
    keep2(self, t, x);
    self.attr("add1") = 1;
}

void addValue2D(handle self, handle t, handle x, handle c) {
    // An added set without a colour takes cf2, unlike the first set in setValue2D.
    py::object colour = c.is_none() ? py::object(self.attr("cf2")) : py::reinterpret_borrow<py::object>(c);
    self.attr("ax").attr("scatter")(t, x, "color"_a = colour, "s"_a = self.attr("dot"));
    self.attr("chart").attr("draw")();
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
    // A colour bar needs a mapped collection, so it is made only when there is at least one set;
    // it then describes the last one drawn.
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

// ---------------------------------------------------------------- colour mesh

void meshReDraw(handle self) {
    // Lets setCmap run before any data has arrived: the colour map is stored and used once a map
    // is set.
    if (!hasMap(self)) return;
    py::object ax = self.attr("ax");
    ax.attr("clear")();
    // clear() has reset limits and scale, so the stored limits are applied again here and the
    // logarithmic y scale below. Equal limits count as unset.
    if (ne(self.attr("t1"), self.attr("t2"))) ax.attr("set_xlim")(self.attr("t1"), self.attr("t2"));
    if (ne(self.attr("x1"), self.attr("x2"))) ax.attr("set_ylim")(self.attr("x1"), self.attr("x2"));
    ax.attr("pcolormesh")(self.attr("tt"), self.attr("ff"), self.attr("Z"), "cmap"_a = self.attr("cmap"));
    if (eq(self.attr("ylog"), one())) ax.attr("set_yscale")("log");
    self.attr("chart").attr("draw")();
}

// Also registered for the waterfall panel; self.reDraw then leads to waterfallReDraw instead of
// meshReDraw.
void meshValue3D(handle self, handle tt, handle ff, handle Z) {
    self.attr("tt") = tt;
    self.attr("ff") = ff;
    self.attr("Z") = Z;
    self.attr("reDraw")();
}

void setCmap(handle self, handle ss) {
    self.attr("cmap") = ss;
    self.attr("reDraw")();
}

// Applies the limits at once and stores them as well, because meshReDraw clears the axes and has
// to set them again.
template <bool X>
void meshLimit(handle self, handle a, handle b) {
    self.attr(X ? "t1" : "x1") = a;
    self.attr(X ? "t2" : "x2") = b;
    self.attr("ax").attr(X ? "set_xlim" : "set_ylim")(a, b);
    self.attr("chart").attr("draw")();
}

py::object meshInner(Call& c, handle self, handle event) {
    if (!doubleClick(event)) return py::int_(0);
    if (!hasMap(self)) return none();
    py::object plt = c.g("plt");
    plt.attr("pcolormesh")(self.attr("tt"), self.attr("ff"), self.attr("Z"), "cmap"_a = self.attr("cmap"));
    // Without an argument the colour bar describes pyplot's current mappable, which the pcolormesh
    // call just set.
    plt.attr("colorbar")();
    plt.attr("show")();
    return none();
}

// ---------------------------------------------------------------- waterfall

void addFrame(Call& c, handle self, handle M, handle ff, handle Amp, handle d) {
    py::object np = c.g("np");
    bool first = eq(self.attr("MM"), py::int_(0));
    py::object tt, f, S;
    if (first) {
        tt = np.attr("arange")(M);
        f = py::reinterpret_borrow<py::object>(ff);
        S = np.attr("zeros")(py::make_tuple(builtin("len")(ff), M));
    } else {
        tt = self.attr("tt");
        f = self.attr("ff");
        S = self.attr("Sxx");
    }
    py::object rows = np.attr("shape")(S)[py::int_(0)];
    py::object shape = np.attr("shape")(Amp);
    // Without this check numpy would broadcast a scalar or a one-element spectrum over the whole
    // column.
    if (!eq(shape, py::make_tuple(rows))) {
        raise(PyExc_ValueError, std::string("addFrame: a spectrum of shape ") + std::string(pyStr(shape)) +
                                    " for a map of " + std::string(pyStr(rows)) + " frequencies");
    }
    bool newest = eq(d, py::int_(0));
    if (newest || eq(d, py::int_(1))) {
        // With M = 4 and d = 0, columns a b c e roll to b c e a, and column 3 takes the new
        // spectrum; with d = 1 they roll to e a b c, and column 0 takes it. Any other d redraws
        // the map unchanged. roll returns a new array, so the stored map stays intact if the
        // assignment fails.
        py::object rolled = np.attr("roll")(S, newest ? -1 : 1, "axis"_a = 1);
        py::object col = newest ? sub(M, one()) : py::object(py::int_(0));
        py::object all = check(PySlice_New(nullptr, nullptr, nullptr));
        rolled[py::make_tuple(all, col)] = Amp;  // numpy's IndexError before anything is kept
        S = rolled;
    }
    // Written only now, so a first call that raised above leaves MM at 0 and the next one starts
    // afresh.
    if (first) {
        self.attr("MM") = M;
        self.attr("tt") = tt;
        self.attr("ff") = f;
    }
    self.attr("Sxx") = S;
    self.attr("setValue3D")(tt, f, S);
}

double dbl(handle o) { return py::cast<double>(pyFloat(o)); }

// The shape of a map: F rows and `cols` columns, at least n of them, F the
// number of frequencies.  Checked before the view changes.
struct Shape {
    size_t F, cols;
};
// Z may have more columns than there are frames, not fewer: with 5 frequencies and 80 frames a 5 x
// 100 map passes with cols = 100, while 120 frames raise IndexError. The kernel gets bare pointers
// with these counts, so they have to agree with the data.
Shape mapShape(handle np, handle Z, size_t nf, size_t n) {
    py::tuple shape = np.attr("shape")(Z);
    if (py::len(shape) != 2) raise(PyExc_IndexError, "QvwaterFall: the map must have two dimensions");
    Shape s{py::cast<size_t>(shape[0]), py::cast<size_t>(shape[1])};
    if (s.F != nf)
        raise(PyExc_ValueError, "QvwaterFall: the map has " + std::to_string(s.F) + " rows for " +
                                    std::to_string(nf) + " frequencies");
    if (s.cols < n)
        raise(PyExc_IndexError, "QvwaterFall: the map has " + std::to_string(s.cols) + " columns for " +
                                    std::to_string(n) + " frames");
    return s;
}

// Draws each frame as one PolyCollection. The inputs are read and checked first, then the kernel
// computes the outlines of the polygons; after that the old collections leave the axes and the new
// ones are added.
void waterfallReDraw(Call& c, handle self) {
    py::object np = c.g("np");
    py::object tt = self.attr("tt"), ff = self.attr("ff"), Z = self.attr("Z");
    size_t N = py::len(tt);
    // np.max raises ValueError for an empty tt, so N is at least 1 where it divides below.
    py::object fmaxO = np.attr("max")(ff), tmaxO = np.attr("max")(tt);
    double zmin = dbl(np.attr("min")(Z)), zmax = dbl(np.attr("max")(Z));
    // Converted before the map because mapShape needs the number of frequencies; a map of the
    // wrong shape is then refused before its own conversion.
    F64In fv(c, ff);
    Shape s = mapShape(np, Z, fv.n, N);
    F64In zv(c, Z);
    double fmax = dbl(fmaxO), tmax = dbl(tmaxO);
    if (tmax == 0) tmax = 1;  // one frame at time 0: the y range 0..1
    double fscale = dbl(self.attr("fscale"));

    py::object ax = self.attr("ax");
    // Equal bounds select the full range, from 0 to the highest frequency times fscale.
    if (ne(self.attr("flow"), self.attr("fhigh")))
        ax.attr("set_xlim")(self.attr("flow"), mul(self.attr("fhigh"), self.attr("fscale")));
    else
        ax.attr("set_xlim")(0, fmax * fscale);
    ax.attr("set_ylim")(0, tmax);

    double span = zmax - zmin;
    if (span == 0) span = 1;  // a flat map lies on its baselines
    // Worked values: fscale 1, xDist 0.2, fmax 1000 and N 10 give 1 * 0.2 * 1000 / 10 = 20; tmax 5
    // and yDist 0.2 give 5 * 0.8 / 10 = 0.4. With zDist 0.3 and a span of 50 the third factor is
    // 0.3 * 5 / 50 = 0.03, so the whole span comes to 1.5, which is zDist times tmax.
    kern::WaterfallMap m{fv.p, zv.p, s.F, s.cols, N, fscale * dbl(self.attr("xDist")) * fmax / double(N),
                         tmax * (1 - dbl(self.attr("yDist"))) / double(N), dbl(self.attr("zDist")) * tmax / span,
                         zmin};
    kern::WaterfallPolygons out;
    // The array is made with np.empty, so its rows start out undefined; only the ranges listed in
    // out.poly are read back.
    F64Out buf(c, py::make_tuple(kern::waterfallCapacity(s.F, N), 2), "empty");
    // The lambda works on raw pointers and the C++ result and touches no Python object, as it must
    // where the GIL may be released. fv, zv and buf hold their buffers exported meanwhile.
    c.kernel(s.F * N, [&] { kern::waterfallPolygons(m, buf.p, out); });
    py::object verts = buf.array();

    py::object ccc = self.attr("ccc");
    // ccc only grows: with 16 slots and 20 frames, 4 empty object slots are appended and the
    // present collections keep their places.
    if (N > py::len(ccc)) {
        ccc = np.attr("concatenate")(py::make_tuple(ccc, np.attr("empty")(N - py::len(ccc), "dtype"_a = "object")));
        self.attr("ccc") = ccc;
    }
    // The first cccM slots are the collections now on the axes. The count is cleared right after
    // the removal, so an error before the loop below cannot lead to a second removal.
    for (handle i : builtin("range")(self.attr("cccM"))) ccc[i].attr("remove")();
    self.attr("cccM") = 0;

    py::object Poly = import("matplotlib.collections").attr("PolyCollection");
    py::object face = self.attr("cb2"), edge = self.attr("cf2");
    py::list zero;
    zero.append(0);
    py::object all = check(PySlice_New(nullptr, nullptr, nullptr));
    // cccM counts the collections on the axes, also when a frame fails or a
    // stop request cut the pass short.
    size_t made = 0;
    try {
        // out.frame and out.poly hold boundaries, one more than the items they separate. With
        // frame = {0, 2, 3} there are two frames: the first owns polygons 0 and 1, the second
        // polygon 2. Polygon p covers the vertex rows from poly[p] up to, but not including,
        // poly[p + 1].
        for (; made + 1 < out.frame.size(); ++made) {
            py::list polys;
            for (size_t p = out.frame[made]; p < out.frame[made + 1]; ++p) {
                py::object part =
                    check(PySlice_New(py::int_(out.poly[p]).ptr(), py::int_(out.poly[p + 1]).ptr(), nullptr));
                polys.append(verts[part]);
            }
            py::object coll = Poly(polys, "facecolor"_a = face, "edgecolor"_a = edge);
            // Replaces the contents of the sticky list in place; a sticky edge at y = 0 keeps
            // autoscaling from adding a margin below it.
            coll.attr("sticky_edges").attr("y")[all] = zero;
            // autolim is off so that matplotlib does not work out the data limits for each
            // collection; the box from the kernel is merged once after the loop.
            ax.attr("add_collection")(coll, "autolim"_a = false);
            ccc[py::int_(made)] = coll;
        }
    } catch (...) {
        self.attr("cccM") = made;
        throw;
    }
    self.attr("cccM") = made;
    if (out.xlo <= out.xhi)
        ax.attr("update_datalim")(py::make_tuple(py::make_tuple(out.xlo, out.ylo), py::make_tuple(out.xhi, out.yhi)));
    self.attr("chart").attr("draw")();
}

// The registration of a list of names against one panel's table.
struct Op {
    const char* name;
    void (*def)(ClassDef&);
};

// Qt calls a pop-up handler: there it is GUARD.
Policy inner(const ClassDef& k) { return k.toolkit() == QT ? GUARD : NONE; }

// Registers in the order of names, not of the table. An unknown name raises when it is reached,
// with the names before it already defined.
ClassDef& defineAll(ClassDef& k, Names names, const char* panel, std::initializer_list<Op> table) {
    for (const char* n : names) {
        const Op* found = nullptr;
        for (const Op& op : table)
            if (std::strcmp(op.name, n) == 0) found = &op;
        if (!found) unknown(panel, n);
        found->def(k);
    }
    return k;
}

}  // namespace

bool doubleClick(handle event) { return eq(event.attr("dblclick"), py::bool_(true)); }

// Tells whether a map was ever set, by the presence of the attributes alone; their values are not
// looked at.
bool hasMap(handle self) {
    for (const char* n : {"tt", "ff", "Z"})
        if (!py::hasattr(self, n)) return false;
    return true;
}

void subPlotState(handle self, handle cb1, handle cb2, handle cf1, handle cf2, handle cf3, handle style) {
    self.attr("cb1") = cb1;
    self.attr("cb2") = cb2;
    self.attr("cf1") = cf1;
    self.attr("cf2") = cf2;
    self.attr("cf3") = cf3;
    // A null handle leaves self.style untouched, whereas None would be stored.
    if (style) self.attr("style") = style;
    // Each attribute gets a list of its own, as the slots are written one by one later. A zero in
    // curve means nothing is drawn, and equal zeros in a pair of limits mean no limit.
    for (const char* n : {"t1", "t2", "x1", "x2", "curve"}) {
        py::list l;
        for (int i = 0; i < 16; ++i) l.append(0);
        self.attr(n) = l;
    }
}

py::list eightZeros() {
    py::list l;
    for (int i = 0; i < 8; ++i) l.append(0);
    return l;
}

void styleSubPlot(handle ax, handle cf1, handle cf2) {
    ax.attr("tick_params")("labelcolor"_a = cf1);
    ax.attr("grid")("color"_a = cf2, "linestyle"_a = "-.", "linewidth"_a = 0.5);
}

void subPlotAxes(handle self, handle fig, handle N, handle M, handle cb2, handle cf1, handle cf2) {
    py::object n = py::reinterpret_borrow<py::object>(N), m = py::reinterpret_borrow<py::object>(M);
    py::object count = mul(n, m);
    // More than 8 sub-plots fall back to two rows of one: 2 x 4 is kept, 3 x 3 becomes 2 x 1.
    if (gt(count, py::int_(8))) {
        n = py::int_(2);
        m = py::int_(1);
        count = py::int_(2);
    }
    py::list zero;
    zero.append(0);
    py::list axes = mul(zero, count);
    // self.axes and the local name refer to one list, so the loop below fills the attribute too.
    self.attr("axes") = axes;
    for (handle i : builtin("range")(count)) {
        // add_subplot counts positions from 1, while i starts at 0.
        py::object ax = fig.attr("add_subplot")(n, m, add(i, one()), "facecolor"_a = cb2);
        axes[i] = ax;
        styleSubPlot(ax, cf1, cf2);
    }
}

// Applies self's colours to the figure and to the axes it already has. A colour that is None
// leaves its part as it is; cf2 goes to every line of the axes, so lines lose their individual
// colours.
void recolourFigure(handle self, handle fig) {
    if (eq(self.attr("tight"), py::bool_(true))) fig.attr("tight_layout")();
    py::object cb = self.attr("cb"), cb1 = self.attr("cb1"), cf = self.attr("cf"), cf1 = self.attr("cf1"),
               cf2 = self.attr("cf2");
    if (!cb.is_none()) fig.attr("set_facecolor")(cb);
    for (handle ax : fig.attr("get_axes")()) {
        if (!cb1.is_none()) ax.attr("set_facecolor")(cb1);
        if (!cf.is_none()) {
            ax.attr("tick_params")("colors"_a = cf);
            ax.attr("xaxis").attr("label").attr("set_color")(cf);
            ax.attr("yaxis").attr("label").attr("set_color")(cf);
        }
        if (!cf1.is_none()) {
            ax.attr("grid")("color"_a = cf1, "linestyle"_a = "-.", "linewidth"_a = 0.5);
            for (const char* s : {"bottom", "top", "left", "right"}) ax.attr("spines")[s].attr("set_color")(cf1);
        }
        if (!cf2.is_none())
            for (handle line : ax.attr("get_lines")()) line.attr("set_color")(cf2);
    }
}

// Fixes the screen to 10 x 10 units, the coordinates in which monitorGrid and monitorTrace
// compute.
void monitorScreen(handle fig, handle ax) {
    ax.attr("set_ylim")(py::make_tuple(0, 10));
    ax.attr("set_xlim")(py::make_tuple(0, 10));
    fig.attr("tight_layout")("pad"_a = 0);
}

void monitorNoTicks(handle ax) {
    ax.attr("set")("yticks"_a = py::list());
    ax.attr("set")("xticks"_a = py::list());
}

// Divides the screen into wn bands of height 10 / wn, with a solid line at the lower edge of each
// and a dash-dotted one through its middle. For wn = 4 the solid lines lie at 0, 2.5, 5 and 7.5,
// the middles at 1.25, 3.75, 6.25 and 8.75.
void monitorGrid(handle self) {
    py::object ax = self.attr("ax"), cf2 = self.attr("cf2"), wn = self.attr("wn");
    auto line = [&](py::object xs, py::object ys, const char* style) {
        ax.attr("plot")(xs, ys, "linestyle"_a = style, "color"_a = cf2, "linewidth"_a = 0.5);
    };
    py::int_ zero(0), ten(10);
    for (handle i : builtin("range")(wn)) {
        py::object y = div(mul(i, ten), wn);
        line(pair(zero, ten), pair(y, y), "-");
        py::object yc = div(mul(add(i, py::float_(0.5)), ten), wn);
        line(pair(zero, ten), pair(yc, yc), "-.");
    }
    for (int i = 0; i < 10; ++i) line(pair(py::int_(i), py::int_(i)), pair(zero, ten), "-.");
}

// Three significant digits: 0.012345 becomes 0.0123, and 12345 becomes 1.23e+04.
py::object monitorWidth(handle v) { return pyFormat("{:.3g}", v); }

// Scales a trace into band M of the screen, counted from the top. With wn = 4, T = 2, M = 1 and
// limits -1 and 1: kx = 10 / 2 = 5, ky = 10 / 2 / 4 = 1.25 and yb = 10 - 2 * 2.5 = 5, so y = -1
// lands on 5, y = 1 on 7.5, and t = 2 on the right edge at 10.
void monitorTrace(const Call& call, handle self, handle M, handle t, handle y, handle c, handle x0, handle ylow,
                  handle yhigh, handle cl, const std::function<void(py::object)>& showWidth) {
    py::object np = call.g("np");
    py::object ccc = self.attr("ccc");
    // Checked here because a negative index would silently pick a trace from the end of ccc.
    if (lt(M, py::int_(0)) || ge(M, builtin("len")(ccc)))
        raise(PyExc_IndexError, std::string("trace ") + std::string(pyStr(M)) + " is not one of 0 .. " +
                                    std::to_string(py::len(ccc) - 1));
    py::object T = self.attr("T");
    // T equal to 0 takes the width from the largest time in t, and only then is showWidth called
    // with it.
    bool automatic = eq(T, py::int_(0));
    py::object Tw = automatic ? py::object(np.attr("max")(t)) : T;
    // A zero width cannot be divided by; the trace drawn before stays.
    if (eq(Tw, py::int_(0))) return;
    py::object lo = py::reinterpret_borrow<py::object>(ylow), hi = py::reinterpret_borrow<py::object>(yhigh);
    if (eq(lo, hi)) {
        lo = np.attr("min")(y);
        hi = np.attr("max")(y);
    }
    py::object span = sub(hi, lo);
    // A constant signal has no span; a span of 1 starting half a unit below it puts the line in
    // the middle of its band.
    if (eq(span, py::int_(0))) {
        span = py::int_(1);
        lo = sub(lo, py::float_(0.5));
    }
    py::object wn = self.attr("wn");
    py::int_ ten(10);
    py::object kx = div(ten, Tw);
    py::object ky = div(div(ten, span), wn);
    py::object yb = sub(ten, mul(add(M, one()), div(ten, wn)));
    py::object old = ccc[M];
    // Both coordinates are computed before the old line is removed, so data that cannot be scaled
    // leaves the previous trace on the screen.
    py::object xs = mul(kx, add(t, x0));
    py::object ys = add(mul(ky, sub(y, lo)), yb);
    if (automatic) showWidth(monitorWidth(Tw));
    // With cl other than 0 the old line stays on the axes, but its slot is overwritten below, so
    // later calls no longer remove it; monitorClear does.
    if (eq(cl, py::int_(0)) && ne(old, py::none())) old.attr("remove")();
    ccc[M] = self.attr("ax").attr("plot")(xs, ys, "color"_a = c)[py::int_(0)];
    self.attr("chart").attr("draw")();
}

// Passing None keeps the number of bands. clear() also drops limits and ticks, so the screen and
// its grid are set up again after it.
void monitorClear(handle self, handle wn) {
    if (ne(wn, py::none())) self.attr("wn") = wn;
    py::object ax = self.attr("ax");
    ax.attr("clear")();
    monitorScreen(self.attr("fig"), ax);
    monitorNoTicks(ax);
    monitorGrid(self);
}

// The template argument of subValue2D is a sub-plot number from 1, that of drawing an index into
// kDrawCalls, which must match the name it is registered under.
ClassDef& subPlot(ClassDef& k, Names names) {
    return defineAll(
        k, names, "sub-plot",
        {{"setXlim", [](ClassDef& c) { c.def("setXlim", subLimit<true>, {"self", "k", "tt1", "tt2"}, ADD); }},
         {"setYlim", [](ClassDef& c) { c.def("setYlim", subLimit<false>, {"self", "k", "xx1", "xx2"}, ADD); }},
         {"setValue2D1", [](ClassDef& c) { c.def("setValue2D1", subValue2D<1>, {"self", "t", "x"}, SHOW); }},
         {"setValue2D2", [](ClassDef& c) { c.def("setValue2D2", subValue2D<2>, {"self", "t", "x"}, SHOW); }},
         {"setValue2D3", [](ClassDef& c) { c.def("setValue2D3", subValue2D<3>, {"self", "t", "x"}, SHOW); }},
         {"setValue2D4", [](ClassDef& c) { c.def("setValue2D4", subValue2D<4>, {"self", "t", "x"}, SHOW); }},
         {"setValue2DX", [](ClassDef& c) { c.def("setValue2DX", subValue2DX, {"self", "k", "t", "x"}, ADD); }},
         {"plot", [](ClassDef& c) { c.def("plot", drawing<0>, {"self", "k", "t", "x"}, ADD); }},
         {"stem", [](ClassDef& c) { c.def("stem", drawing<1>, {"self", "k", "t", "x"}, ADD); }},
         {"semilogx", [](ClassDef& c) { c.def("semilogx", drawing<2>, {"self", "k", "t", "x"}, ADD); }},
         {"semilogy", [](ClassDef& c) { c.def("semilogy", drawing<3>, {"self", "k", "t", "x"}, ADD); }},
         {"loglog", [](ClassDef& c) { c.def("loglog", drawing<4>, {"self", "k", "t", "x"}, ADD); }},
         {"draw", [](ClassDef& c) { c.def("draw", draw, {"self"}, SHOW); }}});
}

// Parameters shared by the trace methods, which differ in the first: times t or a step dt. ylow
// and yhigh are both 0 by default, which makes monitorTrace fit the band to the data's minimum and
// maximum.
#define VX_TRACE_PARAMS(first) \
    { "self", first, "y", {"c", "#ffff00"}, {"x0", 0}, {"ylow", 0}, {"yhigh", 0} }

ClassDef& monitor(ClassDef& k, Names names) {
    return defineAll(
        k, names, "monitor",
        {{"setInner", [](ClassDef& c) { c.def("setInner", monitorInner, {"self", "event"}, inner(c)); }},
         {"setValue2DXM",
          [](ClassDef& c) {
              c.def("setValue2DXM", value2DXM,
                    {"self", "M", "dt", "y", {"c", "#ffff00"}, {"x0", 0}, {"ylow", 0}, {"yhigh", 0}, {"cl", 0}}, ADD);
          }},
         {"setValue2D1", [](ClassDef& c) { c.def("setValue2D1", trace2D<0>, VX_TRACE_PARAMS("t"), SHOW); }},
         {"setValue2D2", [](ClassDef& c) { c.def("setValue2D2", trace2D<1>, VX_TRACE_PARAMS("t"), SHOW); }},
         {"setValue2D3", [](ClassDef& c) { c.def("setValue2D3", trace2D<2>, VX_TRACE_PARAMS("t"), SHOW); }},
         {"setValue2D4", [](ClassDef& c) { c.def("setValue2D4", trace2D<3>, VX_TRACE_PARAMS("t"), SHOW); }},
         {"setValue2DX1", [](ClassDef& c) { c.def("setValue2DX1", trace2DX<0>, VX_TRACE_PARAMS("dt"), SHOW); }},
         {"setValue2DX2", [](ClassDef& c) { c.def("setValue2DX2", trace2DX<1>, VX_TRACE_PARAMS("dt"), SHOW); }},
         {"setValue2DX3", [](ClassDef& c) { c.def("setValue2DX3", trace2DX<2>, VX_TRACE_PARAMS("dt"), SHOW); }},
         {"setValue2DX4", [](ClassDef& c) { c.def("setValue2DX4", trace2DX<3>, VX_TRACE_PARAMS("dt"), SHOW); }}});
}

#undef VX_TRACE_PARAMS

// reDraw is the plain draw here: the points remain on the axes as artists, so refreshing the
// canvas is enough.
ClassDef& scatter(ClassDef& k, Names names) {
    return defineAll(
        k, names, "scatter",
        {{"setInner", [](ClassDef& c) { c.def("setInner", scatterInner, {"self", "event"}, inner(c)); }},
         {"setValue3DC", [](ClassDef& c) { c.def("setValue3DC", setValue3DC, {"self", "tt", "ff", "Z"}, SHOW); }},
         {"addValue3DC", [](ClassDef& c) { c.def("addValue3DC", addValue3DC, {"self", "tt", "ff", "Z"}, ADD); }},
         {"setValue2D", [](ClassDef& c) { c.def("setValue2D", setValue2D, {"self", "t", "x", {"c", nullptr}}, SHOW); }},
         {"addValue2D", [](ClassDef& c) { c.def("addValue2D", addValue2D, {"self", "t", "x", {"c", nullptr}}, ADD); }},
         {"reDraw", [](ClassDef& c) { c.def("reDraw", draw, {"self"}, SHOW); }}});
}

// setCmap and setValue3D call self.reDraw, so a class that takes either needs reDraw too, from
// this table or its own.
ClassDef& colormesh(ClassDef& k, Names names) {
    return defineAll(
        k, names, "colour-mesh",
        {{"setXlim", [](ClassDef& c) { c.def("setXlim", meshLimit<true>, {"self", "tt1", "tt2"}, SHOW); }},
         {"setYlim", [](ClassDef& c) { c.def("setYlim", meshLimit<false>, {"self", "xx1", "xx2"}, SHOW); }},
         {"setCmap", [](ClassDef& c) { c.def("setCmap", setCmap, {"self", "ss"}, SHOW); }},
         {"setInner", [](ClassDef& c) { c.def("setInner", meshInner, {"self", "event"}, inner(c)); }},
         {"setValue3D", [](ClassDef& c) { c.def("setValue3D", meshValue3D, {"self", "tt", "ff", "Z"}, SHOW); }},
         {"reDraw", [](ClassDef& c) { c.def("reDraw", meshReDraw, {"self"}, SHOW); }}});
}

// addFrame calls self.setValue3D, which calls self.reDraw, so a class taking only addFrame has to
// supply the other two itself. waterfallReDraw passes frequencies times frames as its work size;
// 256 frequencies and 128 frames make 32768, the value of kNoGilSize.
ClassDef& waterfall(ClassDef& k, Names names) {
    return defineAll(
        k, names, "waterfall",
        {{"addFrame", [](ClassDef& c) { c.def("addFrame", addFrame, {"self", "M", "ff", "Amp", "d"}, ADD); }},
         {"setValue3D", [](ClassDef& c) { c.def("setValue3D", meshValue3D, {"self", "tt", "ff", "Z"}, SHOW); }},
         {"reDraw", [](ClassDef& c) { c.def("reDraw", waterfallReDraw, {"self"}, nogil(kNoGilSize, SHOW)); }}});
}

}  // namespace vx::panels
