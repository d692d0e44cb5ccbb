// The limit pairs of limit calls checked and still to run (plotargs.h).
#include "plotargs.h"

namespace vx::plotargs {

namespace {

constexpr const char* kPendingPairs = "_pendingPairs";

}  // namespace

py::object pairsFound(py::handle self) {
    py::object pending = vx::getattr(self, kPendingPairs, py::none());
    if (pending.is_none()) return py::reinterpret_borrow<py::object>(self);
    if (redefining(self) == 0) {  // every limit call ran or was dropped
        py::delattr(self, kPendingPairs);
        return py::reinterpret_borrow<py::object>(self);
    }
    py::dict d;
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
    py::object pending = vx::getattr(self, kPendingPairs, py::none());
    if (pending.is_none()) {
        pending = py::dict();
        py::setattr(self, kPendingPairs, pending);
    }
    pending[py::str(X ? "t" : "x")] = py::make_tuple(lo, hi);
}

void pairStored(py::handle self, bool X, py::handle lo, py::handle hi) {
    py::object pending = vx::getattr(self, kPendingPairs, py::none());
    if (pending.is_none()) return;
    py::dict d = py::reinterpret_borrow<py::dict>(pending);
    py::str key(X ? "t" : "x");
    if (!d.contains(key)) return;
    py::tuple pr = py::reinterpret_borrow<py::tuple>(d[key]);
    if (!eq(pr[0], lo) || !eq(pr[1], hi)) return;
    if (PyDict_DelItem(d.ptr(), key.ptr()) != 0) throw py::error_already_set();
    if (d.empty()) py::delattr(self, kPendingPairs);  // nothing pending: the chart as one never fed
}

}  // namespace vx::plotargs
