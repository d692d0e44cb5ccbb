// QvPlotFast: the points dataLine and drawPts hold.  dataLine gets each
// update's points, quietly (without telling its chart item) while drawLine
// paints them; a large update fills the last update's buffer again when
// nothing else holds it.
#include "QvPlotFast.h"
#include "fastDisplay.h"

using py::handle;

namespace vx::plotfast {

namespace {

// blockSignals(true) on a series while it lives; the former state after.
class Quiet {
  public:
    explicit Quiet(handle s) : s_(s), was_(s.attr("blockSignals")(true)) {}
    // never throws: whatever goes wrong is reported as unraisable
    ~Quiet() {
        try {
            try {
                s_.attr("blockSignals")(was_);
                return;
            } catch (py::error_already_set& e) {
                e.restore();
            } catch (const std::exception& e) {
                PyErr_SetString(PyExc_RuntimeError, e.what());
            }
        } catch (...) {
            PyErr_SetString(PyExc_RuntimeError, "unknown C++ exception");
        }
        PyErr_WriteUnraisable(s_.ptr());
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

  private:
    handle s_;
    py::object was_;
};

}  // namespace

bool emptyQuietly(const vx::Call& c, handle self, bool quiet) {
    if (!quiet) return false;
    py::object dl = self.attr("dataLine");
    Quiet q(dl);
    vx::qtcontrols::replacePoints(dl, c.g("QPolygonF")());
    self.attr("drawLine").attr("stale") = true;
    return true;
}

void replaceData(handle self, handle poly, bool quiet) {
    py::object dl = self.attr("dataLine"), item = self.attr("drawLine");
    if (quiet) {
        Quiet q(dl);
        vx::qtcontrols::replacePoints(dl, poly);
    } else {
        vx::qtcontrols::replacePoints(dl, poly);
    }
    item.attr("stale") = quiet;
    item.attr("held") = py::reinterpret_steal<py::object>(
        PyLong_FromVoidPtr(const_cast<void*>(py::len(poly) ? vx::qtcontrols::firstPoint(dl) : nullptr)));
}

namespace {

// Fewer points come from the heap cheaper than the checks that reuse them.
constexpr size_t kReused = size_t(1) << 15;

// A limit of the plain number types: comparing it cannot fail.
bool plainNumber(handle o) { return PyFloat_CheckExact(o.ptr()) || PyLong_CheckExact(o.ptr()); }

}  // namespace

vx::Buf<double> reusePoints(const vx::Call& c, handle self, size_t n, bool& emptied) {
    emptied = false;
    if (n < kReused) return {};
    py::object poly = self.attr("drawPts");
    if (poly.is_none()) return {};
    // room: the points the buffer was made for (a shrunk polygon keeps its capacity)
    size_t have = py::len(poly), room = py::hasattr(poly, "room") ? poly.attr("room").cast<size_t>() : have;
    if (n > have || 2 * n < room) return {};
    // no one but drawPts, drawLine.pts and this call holds the polygon
    py::object item = self.attr("drawLine");
    Py_ssize_t holders = py::object(item.attr("pts")).is(poly) ? 3 : 2;
    if (Py_REFCNT(poly.ptr()) != holders) return {};
    for (const char* lim : {"t1", "t2", "x1", "x2"})
        if (!plainNumber(self.attr(lim))) return {};
    if (!quietPoints(self)) return {};
    emptied = emptyQuietly(c, self, true);
    return vx::qtcontrols::ownPoints(poly, n);
}

}  // namespace vx::plotfast
