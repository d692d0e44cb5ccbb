// Drawings of a sub-plot panel replaced in place (inplace.h).
#include "inplace.h"

#include "../../core/convert.h"
#include "../../core/ndbuf.h"
#include "../bars.h"
#include "../ownlook.h"
#include "../plotargs.h"
#include "../view.h"

#include <algorithm>
#include <limits>

namespace vx::panels {

namespace {

// Whether a stem drawing with format cf3 takes its stems' colour from cf3
// (else each new drawing takes the property cycle's next colour).
bool coloured(handle cf3) {
    py::object fmt = import("matplotlib.axes._base").attr("_process_plot_format");
    PyObject* got = PyObject_CallOneArg(fmt.ptr(), cf3.ptr());
    if (!got) {  // a format the stem call refuses: the plain road reports it
        dropException();
        return false;
    }
    py::object parts = py::reinterpret_steal<py::object>(got);
    return !py::object(parts[py::int_(2)]).is_none();
}

}  // namespace

// A drawing call S of format cf3 replacing the panel's line drawn by the
// same call and format: the line takes the new points and is put back on
// top, the axes to scale as after the plain road's removal and new line, while
// the axes hold only that line, its look and theirs as the plain road left
// them and the property cycle gives a new line nothing but a colour.  False
// (nothing touched) otherwise.
bool lineInPlace(handle ax, handle old, int S, handle cf3, handle t, handle x) {
    py::object made = vx::getattr(ax, kDrawn, py::none());
    if (made.is_none() || !PyList_Check(old.ptr()) || py::len(old) != 1) return false;
    py::object line = py::reinterpret_borrow<py::list>(old)[0];
    if (!eq(made, py::make_tuple(S, cf3, line)) || !plotargs::plainFinite(t, x)) return false;
    py::list lines = ax.attr("lines");
    if (py::len(lines) != 1 || !py::object(lines[0]).is(line) || !vx::charts::bareAxes(ax, {"lines"})) return false;
    py::object keys = vx::getattr(vx::getattr(ax, "_get_lines", py::none()), "_prop_keys", py::none());
    py::set colourOnly;
    colourOnly.add(py::str("color"));
    if (keys.is_none() || !truthy(keys.attr("issubset")(colourOnly))) return false;
    if (!own::unchanged(ax, py::make_tuple(line))) return false;
    // the line stays the axes' only child: relim over it leaves the data
    // limits that its removal, relim and add_line leave, at a third of the cost
    line.attr("set_data")(t, x);
    ax.attr("relim")();
    vx::charts::freshView(ax);
    line.attr("set_label")("_child0");
    ax.attr("stale") = true;
    return true;  // scaled, its ticks made fresh and its look kept at the showing (panelViews)
}

// A stem drawing of format cf3 replacing the panel's stems drawn by the same
// call and format: the heads, stems and base line take the new points and
// the data limits are those the plain road's removal and new stems leave,
// while the axes hold only those stems, their look and the axes' as the plain
// road left them.  False (nothing touched) otherwise.
bool stemInPlace(handle ax, handle old, handle cf3, handle t, handle x) {
    py::object made = vx::getattr(ax, kDrawn, py::none());
    if (made.is_none() || !eq(made, py::make_tuple(1, cf3, old)) || !plotargs::plainFinite(t, x)) return false;
    py::object heads = vx::getattr(old, "markerline", py::none()), stems = vx::getattr(old, "stemlines", py::none()),
               base = vx::getattr(old, "baseline", py::none());
    if (heads.is_none() || stems.is_none() || base.is_none()) return false;
    py::list lines = ax.attr("lines"), boxes = ax.attr("collections"), held = ax.attr("containers");
    if (py::len(lines) != 2 || !py::object(lines[0]).is(heads) || !py::object(lines[1]).is(base)) return false;
    if (py::len(boxes) != 1 || !py::object(boxes[0]).is(stems)) return false;
    if (py::len(held) != 1 || !py::object(held[0]).is(old)) return false;
    if (!vx::charts::bareAxes(ax, {"lines", "collections"}) || !coloured(cf3)) return false;
    if (!own::unchanged(ax, py::tuple(py::reinterpret_borrow<py::object>(old)))) return false;
    py::object np = import("numpy");
    py::object T = np.attr("ravel")(t), X = np.attr("ravel")(x);
    size_t n = py::len(T);
    py::object segs = np.attr("empty")(py::make_tuple(n, 2, 2));  // as vlines makes them, bottom 0
    // the stems' corners as vlines adds them: every point is finite
    double inf = std::numeric_limits<double>::infinity(), x0 = inf, x1 = -inf, y0 = 0, y1 = 0;
    {
        F64In tv = readF64(T, np), xv = readF64(X, np);
        Buf<double> sv(segs, PyBUF_C_CONTIGUOUS | PyBUF_WRITABLE);
        for (size_t i = 0; i < n; ++i) {
            double u = tv.p[i], v = xv.p[i];
            sv.p[4 * i] = sv.p[4 * i + 2] = u;
            sv.p[4 * i + 1] = 0;
            sv.p[4 * i + 3] = v;
            x0 = std::min(x0, u), x1 = std::max(x1, u), y0 = std::min(y0, v), y1 = std::max(y1, v);
        }
    }
    stems.attr("set_segments")(segs);
    heads.attr("set_data")(t, x);
    base.attr("set_data")(np.attr("array")(py::make_tuple(np.attr("min")(T), np.attr("max")(T))),
                          np.attr("array")(py::make_tuple(0, 0)));
    ax.attr("relim")();  // the lines' limits; the stems' corners added as vlines adds them
    py::object corners = py::make_tuple(py::make_tuple(x0, y0), py::make_tuple(x1, y1));
    ax.attr("update_datalim")(corners);
    vx::charts::freshView(ax);
    old.attr("set_label")("_container0");  // as the plain road's new container, the axes' only one
    return true;
}

}  // namespace vx::panels
