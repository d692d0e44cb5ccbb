// Map drawing: cell edges and the peak rule on screen (mapdraw.h).
#include "mapdraw.h"

#include "../core/convert.h"
#include "../core/ndbuf.h"
#include "../kernels/mappeak.h"
#include "plotargs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

using namespace pybind11::literals;
using py::handle;

namespace vx::charts {

namespace {

F64Out newF64(handle np, py::handle shape) { return F64Out(np.attr("empty")(shape), PyBUF_C_CONTIGUOUS); }

}  // namespace

std::vector<double> cellEdges(const double* v, std::size_t nv, std::size_t n) {
    std::vector<double> e;
    if (nv == n + 1) return std::vector<double>(v, v + nv);
    if (nv != n || n == 0) return e;
    if (n == 1) {
        double c = v[0];
        if (c == 0) return {-0.5, 0.5};
        return c > 0 ? std::vector<double>{0.0, 2 * c} : std::vector<double>{2 * c, 0.0};
    }
    e.push_back(v[0] - (v[1] - v[0]) / 2);
    for (std::size_t k = 1; k < n; ++k) e.push_back((v[k - 1] + v[k]) / 2);
    e.push_back(v[n - 1] + (v[n - 1] - v[n - 2]) / 2);
    return e;
}

py::object edgeArray(handle np, handle line, std::size_t n) {
    py::object a = np.attr("asarray")(line);
    if (!truthy(py::str("biuf").attr("__contains__")(a.attr("dtype").attr("kind"))) || a.attr("ndim").cast<int>() != 1)
        return none();
    F64In v = readF64(a, np);
    std::vector<double> e = cellEdges(v.p, v.n, n);
    if (e.empty()) return none();
    F64Out out = newF64(np, py::int_(e.size()));
    std::copy(e.begin(), e.end(), out.p);
    return out.array();
}

namespace {

double num(handle o) { return toDouble(o); }

// The display pixels of one axis's edges e (x: along x), through ax's data
// transform.
std::vector<double> toPixels(handle ax, const std::vector<double>& e, double other, bool x) {
    F64Out pts = newF64(import("numpy"), py::make_tuple(e.size(), 2));
    for (std::size_t k = 0; k < e.size(); ++k) {
        pts.p[2 * k + (x ? 0 : 1)] = e[k];
        pts.p[2 * k + (x ? 1 : 0)] = other;
    }
    py::object d = ax.attr("transData").attr("transform")(pts.array());
    F64In dv = readF64(d);
    std::vector<double> out(e.size());
    for (std::size_t k = 0; k < e.size(); ++k) out[k] = dv.p[2 * k + (x ? 0 : 1)];
    return out;
}

// The edges of a rectilinear grid of (rows + 1) x (cols + 1) corners: false
// when the corners do not lie on one.
bool gridEdges(const double* c, std::size_t rows, std::size_t cols, std::vector<double>& xe, std::vector<double>& ye) {
    const std::size_t w = cols + 1;
    xe.assign(w, 0);
    ye.assign(rows + 1, 0);
    for (std::size_t j = 0; j < w; ++j) xe[j] = c[2 * j];
    for (std::size_t i = 0; i <= rows; ++i) ye[i] = c[2 * i * w + 1];
    for (std::size_t i = 0; i <= rows; ++i)
        for (std::size_t j = 0; j < w; ++j) {
            const double* p = c + 2 * (i * w + j);
            if (!(p[0] == xe[j]) || !(p[1] == ye[i])) return false;
        }
    return true;
}

// Whether the mesh is one the peak rule draws (else matplotlib's own draw).
bool peakReadable(handle mesh, handle ax) {
    if (ax.is_none() || !eq(ax.attr("name"), py::str("rectilinear"))) return false;
    if (!mesh.attr("get_transform")().is(ax.attr("transData"))) return false;
    if (!eq(mesh.attr("_shading"), py::str("flat")) && !eq(mesh.attr("_shading"), py::str("auto")) &&
        !eq(mesh.attr("_shading"), py::str("nearest")))
        return false;
    if (truthy(mesh.attr("get_rasterized")()) || !mesh.attr("get_agg_filter")().is_none()) return false;
    if (!mesh.attr("get_hatch")().is_none() || !truthy(mesh.attr("get_clip_on")())) return false;
    if (truthy(mesh.attr("have_units")())) return false;
    py::object alpha = mesh.attr("get_alpha")();
    if (!alpha.is_none() && !isScalarNumber(alpha)) return false;
    mesh.attr("_set_mappable_flags")();
    if (!truthy(mesh.attr("_face_is_mapped")) || truthy(mesh.attr("_edge_is_mapped"))) return false;
    if (py::len(mesh.attr("get_edgecolor")()) != 0) return false;
    return !mesh.attr("get_array")().is_none();
}

// The pixels [from, to) of one axis a clip rectangle's ends a, b leave to
// Agg's rasterizer (its set_clipbox: rounded, cut to the canvas at one end
// only), cut to the canvas [0, size).
std::pair<long, long> clipRun(double a, double b, long size) {
    long u = std::max(long(std::floor(a + 0.5)), 0L), v = std::min(long(std::floor(b + 0.5)), size);
    return {std::max(std::min(u, v), 0L), std::min(std::max(u, v), size)};
}

// The segments (colours fc, a row of four floats per segment, rows of by
// outermost) as one image of the canvas's pixels, where draw_quad_mesh
// would fill those very pixels with those very colours: an Agg renderer,
// quads without antialiasing on whole pixels, no clip path, the graphics
// context's alpha 1.  The clip rectangle cuts as the rasterizer cuts; a
// colour is the 8-bit one Agg makes of it (rounded), set or blended by the
// same pixel blender.  False, nothing drawn, otherwise.
bool drawnAsImage(handle renderer, handle gc, handle mesh, const kern::PixelBins& bx, const kern::PixelBins& by,
                  handle fc) {
    py::object agg = import("matplotlib.backends.backend_agg").attr("RendererAgg");
    if (Py_TYPE(renderer.ptr()) != reinterpret_cast<PyTypeObject*>(agg.ptr()) || truthy(mesh.attr("_antialiased")) ||
        !vx::getattr(gc, "_clippath", py::bool_(true)).is_none() || truthy(gc.attr("get_forced_alpha")()) ||
        !eq(gc.attr("get_alpha")(), py::float_(1.0)))
        return false;
    const long W = long(num(renderer.attr("width"))), H = long(num(renderer.attr("height")));
    std::pair<long, long> xs{0, W}, ys{0, H};  // columns, and rows from the top
    py::object clip = gc.attr("get_clip_rectangle")();
    if (!clip.is_none()) {
        py::tuple e = clip.attr("extents");
        double x0 = num(e[0]), y0 = num(e[1]), x1 = num(e[2]), y1 = num(e[3]);
        if (x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0) return false;
        xs = clipRun(x0, x1, W);
        ys = clipRun(double(H) - y0, double(H) - y1, H);
    }
    const std::size_t R = by.from.size(), C = bx.from.size();
    auto whole = [](const std::vector<double>& e) {
        return std::all_of(e.begin(), e.end(), [](double v) { return std::floor(v) == v && std::abs(v) < 1e9; });
    };
    if (!whole(bx.edges) || !whole(by.edges)) return false;
    // the image: the segments' box within the clip
    const long c0 = std::max(xs.first, long(bx.edges[0])), c1 = std::min(xs.second, long(bx.edges[C]));
    const long r0 = std::max(ys.first, H - long(by.edges[R])), r1 = std::min(ys.second, H - long(by.edges[0]));
    if (c1 <= c0 || r1 <= r0) return true;
    py::object np = import("numpy");
    F64In col = readF64(fc, np);
    if (col.n != 4 * R * C) return false;
    // rows from the bottom up, as draw_image places them
    Buf<uint8_t> im(np.attr("zeros")(py::make_tuple(r1 - r0, c1 - c0, 4), "dtype"_a = "uint8"), PyBUF_C_CONTIGUOUS);
    const std::size_t w = std::size_t(c1 - c0);
    for (std::size_t i = 0; i < R; ++i) {
        const long top = std::max(r0, H - long(by.edges[i + 1])), bottom = std::min(r1, H - long(by.edges[i]));
        for (std::size_t j = 0; j < C && top < bottom; ++j) {
            const long left = std::max(c0, long(bx.edges[j])), right = std::min(c1, long(bx.edges[j + 1]));
            if (left >= right) continue;
            uint8_t px[4];
            for (int k = 0; k < 4; ++k)  // as Agg rounds a colour (colours are 0 ... 1)
                px[k] = uint8_t(std::floor(col.p[4 * (i * C + j) + k] * 255.0 + 0.5));
            for (long r = top; r < bottom; ++r) {
                uint8_t* row = im.p + 4 * (std::size_t(r1 - 1 - r) * w + std::size_t(left - c0));
                for (long x = left; x < right; ++x, row += 4) std::copy(px, px + 4, row);
            }
        }
    }
    py::object plain = renderer.attr("new_gc")();
    renderer.attr("draw_image")(plain, c0, H - r1, im.array());
    plain.attr("restore")();
    return true;
}

py::object plainDraw(handle mesh, handle renderer) {
    return import("matplotlib.collections").attr("QuadMesh").attr("draw")(mesh, renderer);
}

py::object peakDraw(handle mesh, handle renderer) {
    if (!truthy(mesh.attr("get_visible")())) return none();
    py::object ax = mesh.attr("axes");
    if (!peakReadable(mesh, ax)) return plainDraw(mesh, renderer);
    py::object np = import("numpy");
    py::object coords = mesh.attr("_coordinates");
    py::tuple shape = coords.attr("shape");
    if (py::len(shape) != 3) return plainDraw(mesh, renderer);
    const std::size_t rows = shape[0].cast<std::size_t>() - 1, cols = shape[1].cast<std::size_t>() - 1;
    py::object A = mesh.attr("get_array")();
    // a value per cell, in the rows of the grid (2-D rows x cols, or flat)
    int nd = A.attr("ndim").cast<int>();
    if (!truthy(py::str("biuf").attr("__contains__")(A.attr("dtype").attr("kind"))) ||
        A.attr("size").cast<std::size_t>() != rows * cols || nd > 2 ||
        (nd == 2 && A.attr("shape")[py::int_(0)].cast<std::size_t>() != rows))
        return plainDraw(mesh, renderer);
    F64In cv = readF64(coords, np);
    std::vector<double> xe, ye;
    if (rows == 0 || cols == 0 || !gridEdges(cv.p, rows, cols, xe, ye)) return plainDraw(mesh, renderer);
    py::tuple box = ax.attr("bbox").attr("extents");
    kern::PixelBins bx, by;
    if (!kern::pixelBins(toPixels(ax, xe, ye[0], true).data(), cols, long(std::floor(num(box[0]))),
                         long(std::ceil(num(box[2]))), bx) ||
        !kern::pixelBins(toPixels(ax, ye, xe[0], false).data(), rows, long(std::floor(num(box[1]))),
                         long(std::ceil(num(box[3]))), by))
        return plainDraw(mesh, renderer);
    renderer.attr("open_group")("QuadMesh", mesh.attr("get_gid")());
    const std::size_t R = by.from.size(), C = bx.from.size();
    if (R > 0 && C > 0) {
        F64In z = readF64(np.attr("ma").attr("getdata")(A), np);
        Buf<const uint8_t> gap(np.attr("ascontiguousarray")(np.attr("ma").attr("getmaskarray")(A), "dtype"_a = "uint8"),
                               PyBUF_C_CONTIGUOUS);
        F64Out peak = newF64(np, py::make_tuple(R, C));
        kern::peakMap(z.p, gap.p, cols, by, bx, peak.p);
        py::object shown = np.attr("ma").attr("array")(peak.array(), "mask"_a = np.attr("isnan")(peak.array()));
        py::object fc = mesh.attr("to_rgba")(shown, mesh.attr("get_alpha")()).attr("reshape")(py::make_tuple(-1, 4));
        py::object gc = renderer.attr("new_gc")();
        gc.attr("set_snap")(mesh.attr("get_snap")());
        mesh.attr("_set_gc_clip")(gc);
        gc.attr("set_linewidth")(mesh.attr("get_linewidth")()[py::int_(0)]);
        if (!drawnAsImage(renderer, gc, mesh, bx, by, fc)) {
            F64Out xy = newF64(np, py::make_tuple(R + 1, C + 1, 2));
            for (std::size_t i = 0; i <= R; ++i)
                for (std::size_t j = 0; j <= C; ++j) {
                    xy.p[2 * (i * (C + 1) + j)] = bx.edges[j];
                    xy.p[2 * (i * (C + 1) + j) + 1] = by.edges[i];
                }
            py::object Identity = import("matplotlib.transforms").attr("IdentityTransform");
            renderer.attr("draw_quad_mesh")(gc, Identity(), C, R, xy.array(), mesh.attr("get_offsets")(),
                                            mesh.attr("get_offset_transform")(), fc, mesh.attr("_antialiased"),
                                            np.attr("zeros")(py::make_tuple(0, 4)));
        }
        gc.attr("restore")();
    }
    renderer.attr("close_group")("QuadMesh");
    mesh.attr("stale") = false;
    return none();
}

// LabelsInside.execute: at each draw, before anything is drawn, the margins
// grow by what the axes' labels reach beyond the figure (a pixel spare).
// The labels of fig's axes follow from its size, their places, limits and
// scales: a check of the same is not made again.
py::object labelsKey(handle fig) {
    py::list key;
    key.append(py::make_tuple(fig.attr("bbox").attr("bounds"), fig.attr("dpi")));
    for (handle ax : fig.attr("axes"))
        key.append(py::make_tuple(ax.attr("get_position")().attr("bounds"), ax.attr("get_xlim")(),
                                  ax.attr("get_ylim")(), ax.attr("get_xscale")(), ax.attr("get_yscale")(),
                                  ax.attr("get_visible")()));
    return py::tuple(key);
}

py::tuple margins(handle fig) {
    py::object sp = fig.attr("subplotpars");
    return py::make_tuple(sp.attr("left"), sp.attr("right"), sp.attr("bottom"), sp.attr("top"));
}

// One margin m (a fraction of size) with s pixels between the labels and
// the figure's edge: widened so that they end a pixel inside, or narrowed
// towards base (the margin the chart set) where they lie further in.
double margin(double m, double s, double base, double size, bool low) {
    double grow = low ? 1 : -1;  // left, bottom: a wider margin is larger
    if (s < 0) return m + grow * (1 - s) / size;
    if (s > 1 && grow * (m - base) > 0) {
        double narrowed = m - grow * (s - 1) / size;
        return low ? std::max(base, narrowed) : std::min(base, narrowed);
    }
    return m;
}

// The margins follow the labels both ways from those the chart set (base:
// what the figure had when someone else last set them).
py::object labelsExecute(handle self, handle fig) {
    py::object key = labelsKey(fig);
    if (vx::hasattr(self, "checked") && eq(self.attr("checked"), key)) return none();
    self.attr("checked") = none();
    py::tuple now = margins(fig);
    if (!vx::hasattr(self, "made") || !eq(self.attr("made"), now)) self.attr("base") = now;
    py::tuple base = self.attr("base");
    py::object r = fig.attr("_get_renderer")();
    py::tuple size = fig.attr("bbox").attr("size");
    const double W = num(size[0]), H = num(size[1]);
    if (!(W > 0 && H > 0)) return none();
    for (int pass = 0; pass < 2; ++pass) {  // new margins may bring new ticks
        double x0 = W, y0 = H, x1 = 0, y1 = 0;
        for (handle ax : fig.attr("axes")) {
            if (!truthy(ax.attr("get_visible")())) continue;
            py::tuple e = ax.attr("get_tightbbox")(r, "for_layout_only"_a = true).attr("extents");
            x0 = std::min(x0, num(e[0]));
            y0 = std::min(y0, num(e[1]));
            x1 = std::max(x1, num(e[2]));
            y1 = std::max(y1, num(e[3]));
        }
        py::tuple m = margins(fig);
        double left = margin(num(m[0]), x0, num(base[0]), W, true);
        double right = margin(num(m[1]), W - x1, num(base[1]), W, false);
        double bottom = margin(num(m[2]), y0, num(base[2]), H, true);
        double top = margin(num(m[3]), H - y1, num(base[3]), H, false);
        if (left == num(m[0]) && right == num(m[1]) && bottom == num(m[2]) && top == num(m[3])) {
            self.attr("made") = m;
            self.attr("checked") = labelsKey(fig);
            return none();
        }
        if (!(right - left > 0.05 && top - bottom > 0.05)) return none();  // too small for labels: as it is
        fig.attr("subplots_adjust")("left"_a = left, "right"_a = right, "bottom"_a = bottom, "top"_a = top);
        self.attr("made") = margins(fig);
    }
    return none();
}

// A class made once of base (module, name) with these methods, in vexa.
py::object* madeClass(const char* module, const char* base, const char* name, py::dict ns) {
    py::object b = import(module).attr(base);
    ns["__module__"] = py::str("vexa");
    py::object meta = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(Py_TYPE(b.ptr())));
    return new py::object(meta(py::str(name), py::make_tuple(b), ns));
}

py::object method(const char* name, const char* qualname, Body b, Params params) {
    return makeFunction(name, qualname, b, params, Policy(), PyEval_GetBuiltins(), py::str("vexa"));
}

}  // namespace

void peakMesh(handle mesh) {
    static py::object* cls = nullptr;
    if (!cls) {
        py::dict ns;
        ns["draw"] = method("draw", "PeakMesh.draw", body(peakDraw), {"self", "renderer"});
        cls = madeClass("matplotlib.collections", "QuadMesh", "PeakMesh", ns);
    }
    mesh.attr("__class__") = *cls;
}

namespace {

// a and b the same float64 values in the same shape, bit for bit.
bool sameFloats(handle a, handle b) {
    F64In x, y;
    constexpr int flags = PyBUF_C_CONTIGUOUS | PyBUF_FORMAT;
    if (!x.tryGetQuiet(a, flags) || !y.tryGetQuiet(b, flags) || !x.elementsAre() || !y.elementsAre()) return false;
    const Py_buffer &u = x.view(), &w = y.view();
    if (u.ndim != w.ndim) return false;
    for (int d = 0; d < u.ndim; ++d)
        if (u.shape[d] != w.shape[d]) return false;
    return x.n == y.n && std::equal(x.p, x.p + x.n, y.p, [](double p, double q) {
               uint64_t u = 0, v = 0;
               std::memcpy(&u, &p, sizeof p);
               std::memcpy(&v, &q, sizeof q);
               return u == v;
           });
}

// The grid kept by the last renewal (times, frequencies, the map's shape,
// corners' lowest and highest, the corners) is the one T, F and a map of
// `shape` make: the same values, and the mesh still holds those corners.
bool sameGrid(handle kept, handle mesh, handle T, handle F, handle shape) {
    py::tuple k(py::reinterpret_borrow<py::object>(kept));
    return py::object(mesh.attr("_coordinates")).is(py::object(k[5])) && eq(k[2], shape) && sameFloats(k[0], T) &&
           sameFloats(k[1], F) && !truthy(mesh.attr("have_units")());
}

// The mesh's values C, and its colour limits: clim, or fitted to C (None).
void valuesOf(handle mesh, handle C, handle clim) {
    mesh.attr("set_array")(C);
    if (clim.is_none())
        mesh.attr("norm").attr("autoscale")(C);
    else
        mesh.attr("set_clim")(clim[py::int_(0)], clim[py::int_(1)]);
}

}  // namespace

py::object renewMesh(handle ax, handle T, handle F, handle Z, handle state, handle clim) {
    py::object cs = ax.attr("collections");
    if (py::len(cs) != 1) return none();
    py::object mesh = cs[py::int_(0)];
    if (!vx::hasattr(mesh, "_vxState") || !eq(mesh.attr("_vxState"), state)) return none();
    // a colour bar or a listener of the script's follows a new mesh of the plain way
    if (!vx::getattr(mesh, "colorbar", none()).is_none()) return none();
    py::object heard = mesh.attr("callbacks").attr("callbacks").attr("get")("changed");
    if (!heard.is_none() && py::len(heard) != 0) return none();
    for (const char* kind : {"lines", "patches", "texts", "images", "artists", "tables"})
        if (py::len(ax.attr(kind)) != 0) return none();
    if (!ax.attr("get_legend")().is_none()) return none();
    py::object np = import("numpy");
    // the grid of the last renewal, where the map stands on the same times
    // and frequencies: only the values change
    py::object kept = vx::getattr(mesh, "_vxGrid", none());
    if (!kept.is_none() && sameGrid(kept, mesh, T, F, np.attr("shape")(Z))) {
        py::object C = import("matplotlib.cbook").attr("safe_masked_invalid")(np.attr("asanyarray")(Z)).attr("ravel")();
        valuesOf(mesh, C, clim);
        py::tuple k(kept);
        py::object now = ax.attr("dataLim").attr("get_points")();
        if (eq(np.attr("array_equal")(now, np.attr("stack")(py::make_tuple(k[3], k[4]))), py::bool_(true))) return mesh;
        py::delattr(mesh, "_vxGrid");  // data limits of someone else's: the whole renewal
    }
    // the grid and the values as pcolormesh makes them
    py::tuple made = ax.attr("_pcolorargs")("pcolormesh", T, F, Z, "shading"_a = "auto", "kwargs"_a = py::dict());
    py::object coords = np.attr("stack")(py::make_tuple(made[0], made[1]), "axis"_a = -1);
    if (!eq(coords.attr("shape"), mesh.attr("_coordinates").attr("shape")) || !eq(made[3], mesh.attr("_shading")))
        return none();
    py::object C = made[2].attr("ravel")();
    mesh.attr("_coordinates") = coords;
    mesh.attr("_paths") = none();
    py::object Bbox = import("matplotlib.transforms").attr("Bbox");
    py::object flat = coords.attr("reshape")(-1, 2);
    py::object box = Bbox.attr("unit")();
    box.attr("update_from_data_xy")(flat);
    mesh.attr("_bbox") = box;
    valuesOf(mesh, C, clim);
    py::object lo = np.attr("min")(flat, "axis"_a = 0), hi = np.attr("max")(flat, "axis"_a = 0);
    py::object copy = np.attr("array");
    mesh.attr("_vxGrid") = truthy(mesh.attr("have_units")())
                               ? none()
                               : py::object(py::make_tuple(copy(T), copy(F), np.attr("shape")(Z), lo, hi, coords));
    py::slice all(none(), none(), none());
    py::object edges = mesh.attr("sticky_edges");
    edges.attr("x").attr("__setitem__")(all, py::make_tuple(lo[py::int_(0)], hi[py::int_(0)]));
    edges.attr("y").attr("__setitem__")(all, py::make_tuple(lo[py::int_(1)], hi[py::int_(1)]));
    // the data limits of an axes that holds this mesh alone (where they stay, so does the range)
    py::object now = ax.attr("dataLim").attr("get_points")();
    if (eq(np.attr("array_equal")(now, np.attr("stack")(py::make_tuple(lo, hi))), py::bool_(true))) return mesh;
    ax.attr("dataLim").attr("set_points")(Bbox.attr("null")().attr("get_points")());
    ax.attr("ignore_existing_data_limits") = true;
    ax.attr("update_datalim")(py::make_tuple(py::make_tuple(lo[py::int_(0)], lo[py::int_(1)]),
                                             py::make_tuple(hi[py::int_(0)], hi[py::int_(1)])));
    ax.attr("_request_autoscale_view")();
    return mesh;
}

void labelsInside(handle fig) {
    static py::object* cls = nullptr;
    if (!cls) {
        py::dict ns;
        ns["_adjust_compatible"] = true;
        ns["_colorbar_gridspec"] = true;
        ns["execute"] = method("execute", "LabelsInside.execute", body(labelsExecute), {"self", "fig"});
        cls = madeClass("matplotlib.layout_engine", "LayoutEngine", "LabelsInside", ns);
    }
    // a layout engine the script set stays (its colour bars and axes with it)
    if (fig.attr("get_layout_engine")().is_none()) fig.attr("set_layout_engine")((*cls)());
}

void checkShownPair(const std::string& where, const char* n1, handle v1, const char* n2, handle v2) {
    plotargs::limits(where, n1, v1, n2, v2);
    // numbers only (what else a setter takes is matplotlib's to judge); an
    // integer beyond the floats is infinite
    bool other = false;
    auto value = [&](handle v) {
        double d = PyFloat_AsDouble(v.ptr());
        if (d == -1.0 && PyErr_Occurred()) {
            other = other || !PyErr_ExceptionMatches(PyExc_OverflowError);
            dropException();
            return std::numeric_limits<double>::infinity();
        }
        return d;
    };
    double lo = value(v1), hi = value(v2);
    if (other) return;
    bool ok = std::isfinite(lo) && std::isfinite(hi) && std::isfinite(hi - lo);
    if (ok && lo != hi) {
        py::object np = import("numpy");
        py::object quiet = np.attr("errstate")("all"_a = "ignore");
        quiet.attr("__enter__")();
        try {
            py::object ticks = import("matplotlib.ticker")
                                   .attr("AutoLocator")()
                                   .attr("tick_values")(std::min(lo, hi), std::max(lo, hi));
            ok = truthy(np.attr("isfinite")(ticks).attr("all")());
        } catch (py::error_already_set& e) {
            // the locator's own failure to span the pair (no length, no tick): no axis can show it
            if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_IndexError) && !e.matches(PyExc_OverflowError)) {
                quiet.attr("__exit__")(none(), none(), none());
                throw;
            }
            ok = false;
        }
        quiet.attr("__exit__")(none(), none(), none());
    }
    if (!ok)
        raise(PyExc_ValueError, where + ": " + n1 + " and " + n2 + " must span a range the axis can show, not " +
                                    std::string(py::repr(v1)) + " and " + std::string(py::repr(v2)));
}

}  // namespace vx::charts
