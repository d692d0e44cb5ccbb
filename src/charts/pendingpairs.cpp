// The limit pairs of limit calls checked and still to run (plotargs.h).
#include "plotargs.h"

#include "../core/handover_running.h"

namespace vx::plotargs {

namespace {

// Both names are attributes set on the chart object itself, each holding a dict from an axis key
// to a (lo, hi) tuple. checked() creates the dict when first needed and stored() deletes the
// attribute with its last entry, so a missing attribute means that nothing is pending.
constexpr const char* kPendingPairs = "_pendingPairs";
constexpr const char* kPendingPanelPairs = "_pendingPanelPairs";

// self's dict n of pending pairs, or None; dropped once every limit call ran
// or was dropped.  A handed-over call of self running now was made before
// the limit calls still pending: it is judged by the stored pairs.
py::object pendingOf(py::handle self, const char* n) {
    py::object pending = vx::getattr(self, n, py::none());
    if (pending.is_none()) return pending;
    if (redefining(self) == 0) {
        py::delattr(self, n);
        return py::none();
    }
    // None here hides the pairs from this one caller; the dict stays on self for the calls that
    // follow.
    return runningHandedOver(self) ? py::object(py::none()) : pending;
}

void checked(py::handle self, const char* n, py::handle key, py::handle lo, py::handle hi) {
    py::object pending = vx::getattr(self, n, py::none());
    if (pending.is_none()) {
        pending = py::dict();
        py::setattr(self, n, pending);
    }
    // A later check of the same key replaces the earlier pair, so the newest one counts.
    pending[key] = py::make_tuple(lo, hi);
}

void stored(py::handle self, const char* n, py::handle key, py::handle lo, py::handle hi) {
    py::object pending = vx::getattr(self, n, py::none());
    if (pending.is_none()) return;
    py::dict d = py::reinterpret_borrow<py::dict>(pending);
    if (!d.contains(key)) return;
    py::tuple pr = py::reinterpret_borrow<py::tuple>(d[key]);
    // Only the pair still pending is cleared: after checks of (0, 5) and then (0, 9), storing (0,
    // 5) leaves (0, 9) for the call yet to run.
    if (!eq(pr[0], lo) || !eq(pr[1], hi)) return;
    if (PyDict_DelItem(d.ptr(), key.ptr()) != 0) throw py::error_already_set();
    if (d.empty()) py::delattr(self, n);  // nothing pending: the chart as one never fed
}

py::object panelKey(py::handle i, bool X) { return py::make_tuple(i, py::str(X ? "t" : "x")); }

}  // namespace

// Gives self back when nothing is pending, else a snapshot with t1, t2, x1 and x2 alone, so
// callers may read no other attribute from the result.
py::object pairsFound(py::handle self) {
    py::object pending = pendingOf(self, kPendingPairs);
    if (pending.is_none()) return py::reinterpret_borrow<py::object>(self);
    py::dict d;
    // The stored limits go in first, so an axis with no pending pair keeps them: stored t (1, 2)
    // and x (3, 4) with "t" pending as (0, 5) give t (0, 5) and x (3, 4).
    for (const char* n : {"t1", "t2", "x1", "x2"}) d[n] = self.attr(n);
    for (auto kv : py::reinterpret_borrow<py::dict>(pending)) {
        py::tuple pr = py::reinterpret_borrow<py::tuple>(kv.second);
        bool X = eq(kv.first, py::str("t"));
        d[X ? "t1" : "x1"] = pr[0];
        d[X ? "t2" : "x2"] = pr[1];
    }
    return import("types").attr("SimpleNamespace")(**d);
}

void pairChecked(py::handle self, bool X, py::handle lo, py::handle hi) {
    checked(self, kPendingPairs, py::str(X ? "t" : "x"), lo, hi);
}

void pairStored(py::handle self, bool X, py::handle lo, py::handle hi) {
    stored(self, kPendingPairs, py::str(X ? "t" : "x"), lo, hi);
}

// Builds a namespace even when nothing is pending, because self holds its limits per panel and
// callers need those of panel i alone.
py::object panelPairsFound(py::handle self, py::handle i) {
    py::dict d;
    for (const char* n : {"t1", "t2", "x1", "x2"}) d[n] = self.attr(n)[i];
    py::object p = pendingOf(self, kPendingPanelPairs);
    if (!p.is_none()) {
        py::dict pd = py::reinterpret_borrow<py::dict>(p);
        for (bool X : {true, false}) {
            py::object key = panelKey(i, X);
            if (!pd.contains(key)) continue;
            py::tuple pr = py::reinterpret_borrow<py::tuple>(pd[key]);
            d[X ? "t1" : "x1"] = pr[0];
            d[X ? "t2" : "x2"] = pr[1];
        }
    }
    return import("types").attr("SimpleNamespace")(**d);
}

void panelPairChecked(py::handle self, py::handle i, bool X, py::handle lo, py::handle hi) {
    checked(self, kPendingPanelPairs, panelKey(i, X), lo, hi);
}

void panelPairStored(py::handle self, py::handle i, bool X, py::handle lo, py::handle hi) {
    stored(self, kPendingPanelPairs, panelKey(i, X), lo, hi);
}

}  // namespace vx::plotargs
