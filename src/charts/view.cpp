// View limits as a new axes has them (view.h).
#include "view.h"

using namespace pybind11::literals;

namespace vx::charts {

void freshView(py::handle ax) {
    py::object view = ax.attr("viewLim");
    py::tuple unit = py::make_tuple(0.0, 1.0);  // a new axes' view: no end set yet
    if (truthy(ax.attr("get_autoscalex_on")())) view.attr("intervalx") = unit;
    if (truthy(ax.attr("get_autoscaley_on")())) view.attr("intervaly") = unit;
}

void clearAxes(py::handle ax) {
    ax.attr("clear")();
    // clear() only marks the data limits to be ignored: a drawing of no finite
    // data leaves them, and the axes scale to the data cleared away
    py::object bbox = import("matplotlib.transforms").attr("Bbox");
    ax.attr("dataLim").attr("set_points")(bbox.attr("null")().attr("get_points")());
    freshView(ax);
}

void clearAxes3D(py::handle ax) {
    ax.attr("clear")();
    py::object bbox = import("matplotlib.transforms").attr("Bbox");
    for (const char* lim : {"xy_dataLim", "zz_dataLim", "xy_viewLim", "zz_viewLim"})  // each its own points
        ax.attr(lim).attr("set_points")(bbox.attr("unit")().attr("get_points")());
}

namespace {

constexpr const char* kView = "_vexa_view";
constexpr const char* kHeld = "_vexa_held";

void dropCall(PyObject* capsule) { delete static_cast<Call*>(PyCapsule_GetPointer(capsule, nullptr)); }

}  // namespace

namespace {

// The mark (call, dirty, rebuilt, idle, viewed, remade), or that of an earlier call
// widened.  A change of the figure found after the mark's view was made (a
// script's, between calls) makes it dirty; before (the calls of a batch,
// whose view is made as it ends), the changes are the calls' own.
void mark(const Call* c, py::handle self, bool rebuilt, bool idle) {
    py::object m = vx::getattr(self, kView, py::none());
    bool stale = truthy(self.attr("fig").attr("stale"));
    if (m.is_none()) {
        py::object call = c ? py::object(py::capsule(new Call(*c), nullptr, dropCall)) : py::object(py::none());
        self.attr(kView) = py::make_tuple(call, stale, rebuilt, idle, false, rebuilt);
        return;
    }
    py::object call = m[py::int_(0)];
    if (call.is_none() && c) call = py::capsule(new Call(*c), nullptr, dropCall);
    bool dirty = truthy(m[py::int_(1)]) || (stale && truthy(m[py::int_(4)]));
    self.attr(kView) = py::make_tuple(call, dirty, rebuilt || truthy(m[py::int_(2)]), idle && truthy(m[py::int_(3)]),
                                      false, rebuilt || truthy(m[py::int_(5)]));
}

}  // namespace

void markView(const Call& c, py::handle self, bool rebuilt, bool idle) { mark(&c, self, rebuilt, idle); }

void markView(py::handle self) { mark(nullptr, self, false, false); }

std::optional<ViewMark> viewMarked(py::handle self) {
    py::object m = vx::getattr(self, kView, py::none());
    if (m.is_none()) return std::nullopt;
    std::optional<Call> call;
    py::object capsule = m[py::int_(0)];
    if (!capsule.is_none()) {
        const Call* c = static_cast<const Call*>(PyCapsule_GetPointer(capsule.ptr(), nullptr));
        if (!c) throw py::error_already_set();
        call = *c;
    }
    return ViewMark{call, truthy(m[py::int_(1)]), truthy(m[py::int_(2)]), truthy(m[py::int_(3)]),
                    truthy(m[py::int_(5)])};
}

bool viewPending(py::handle self) {
    py::object m = vx::getattr(self, kView, py::none());
    return !m.is_none() && !truthy(m[py::int_(4)]);
}

void viewMade(py::handle self) {
    py::object m = vx::getattr(self, kView, py::none());
    if (m.is_none()) return;
    self.attr(kView) = py::make_tuple(m[py::int_(0)], m[py::int_(1)], m[py::int_(2)], m[py::int_(3)], true, false);
    if (!truthy(m[py::int_(1)])) self.attr("fig").attr("stale") = false;
}

std::optional<ViewMark> takeView(py::handle self) {
    std::optional<ViewMark> m = viewMarked(self);
    if (m) self.attr(kView) = py::none();
    return m;
}

void holdPair(py::handle self, bool x, bool held) {
    py::object h = vx::getattr(self, kHeld, py::none());
    bool hx = !h.is_none() && truthy(h[py::int_(0)]), hy = !h.is_none() && truthy(h[py::int_(1)]);
    (x ? hx : hy) = held;
    self.attr(kHeld) = (hx || hy) ? py::object(py::make_tuple(hx, hy)) : py::object(py::none());
}

bool pairHeld(py::handle self, bool x) {
    py::object h = vx::getattr(self, kHeld, py::none());
    return !h.is_none() && truthy(h[py::int_(x ? 0 : 1)]);
}

void releasePairs(py::handle self) {
    if (!vx::getattr(self, kHeld, py::none()).is_none()) self.attr(kHeld) = py::none();
}

void setScales(py::handle ax, bool logX, bool logY) {
    py::str log("log"), linear("linear");
    if (!eq(ax.attr("get_xscale")(), logX ? log : linear)) ax.attr("set_xscale")(logX ? log : linear);
    if (!eq(ax.attr("get_yscale")(), logY ? log : linear)) ax.attr("set_yscale")(logY ? log : linear);
}

void viewFromScratch(py::handle ax) {
    ax.attr("set_autoscalex_on")(false);
    ax.attr("set_autoscaley_on")(false);
    py::object read = ax.attr("viewLim");  // reading it runs (and so drops) a scaling asked for lazily
}

void dropScaling(py::handle ax) {
    py::object autoX = ax.attr("get_autoscalex_on")(), autoY = ax.attr("get_autoscaley_on")();
    viewFromScratch(ax);
    ax.attr("set_autoscalex_on")(autoX);
    ax.attr("set_autoscaley_on")(autoY);
}

void stemLimits(py::handle ax) {
    py::object np = import("numpy");
    for (py::handle box : ax.attr("containers")) {
        py::object base = vx::getattr(box, "baseline", py::none()), heads = vx::getattr(box, "markerline", py::none());
        if (base.is_none() || heads.is_none()) continue;
        py::object ends = np.attr("asarray")(base.attr("get_xdata")(), "dtype"_a = "float");
        if (truthy(np.attr("isfinite")(ends).attr("all")())) continue;  // relim counts the base line
        // its ends at the finite times, as the stem lines reach the base there
        py::object t = np.attr("ma").attr("masked_invalid")(heads.attr("get_xdata")()).attr("compressed")();
        if (py::len(t) == 0) continue;
        py::object bottom = np.attr("asarray")(base.attr("get_ydata")(), "dtype"_a = "float")[py::int_(0)];
        ax.attr("update_datalim")(
            py::make_tuple(py::make_tuple(t.attr("min")(), bottom), py::make_tuple(t.attr("max")(), bottom)));
    }
}

void autoscaled(py::handle ax, bool x) { autoscaled(ax, x, !x); }

void autoscaled(py::handle ax, bool x, bool y) {
    if (!x && !y) return;
    py::object view = ax.attr("viewLim");
    for (bool X : {true, false}) {
        if (!(X ? x : y)) continue;
        ax.attr(X ? "set_autoscalex_on" : "set_autoscaley_on")(true);
        view.attr(X ? "intervalx" : "intervaly") = py::make_tuple(0.0, 1.0);
    }
    ax.attr("autoscale_view")("scalex"_a = x, "scaley"_a = y);
}

}  // namespace vx::charts
