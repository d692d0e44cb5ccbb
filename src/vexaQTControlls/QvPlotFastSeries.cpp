// QvPlotFast: dataLine, the Qt series, kept in step with drawLine.
//
// drawLine stands for dataLine only while dataLine holds the very points the
// chart's own last update gave it (drawPts), in settings the item paints as
// the series' chart item would (shown, opaque, a solid pen, no point marks
// or labels, only X and Y attached, value axes across and up and not
// reversed, no animation), and the points are such that the item can paint
// them (t ascending where many, finite, a plot area).  drawLine checks these
// settings again at each paint, as some change without a signal (an axis
// removed or attached).  Meanwhile the series' chart item (Qt Charts' line
// item) paints through a fully transparent effect and, when only it listens,
// the chart's own updates replace dataLine's points without telling it (it
// would rebuild and stroke a path of every point for nothing).  Anything
// else, and any change a script makes to dataLine or the axes, ends that at
// once: the line item loses the effect, gets the points back and paints
// dataLine itself.  dataLine's own state (visible, opacity ...) stays the
// script's.  What is under way (an own update, a settling) is the chart's
// own, on its drawLine: a slot of one chart never waits for another's.
#include "QvPlotFast.h"
#include "fastDisplay.h"

using py::handle;

namespace vx::plotfast {

namespace {

// item.name = was; never throws: whatever goes wrong is reported as unraisable.
void restore(handle item, const char* name, handle was) noexcept {
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    if (PyObject_SetAttrString(item.ptr(), name, was.ptr()) < 0) vx::reportUnraisable(item.ptr());
    PyErr_Restore(type, value, tb);
}

// item.syncing true while it lives, then as it was.
class Syncing {
  public:
    explicit Syncing(handle item) : item_(item), was_(item.attr("syncing")) { item.attr("syncing") = true; }
    ~Syncing() { restore(item_, "syncing", was_); }
    Syncing(const Syncing&) = delete;
    Syncing& operator=(const Syncing&) = delete;

  private:
    handle item_;
    py::object was_;
};

// blockSignals(true) on a series while it lives; the former state after.
class Quiet {
  public:
    explicit Quiet(handle s) : s_(s), was_(s.attr("blockSignals")(true)) {}
    // never throws: whatever goes wrong is reported as unraisable
    ~Quiet() {
        if (failed([this] { s_.attr("blockSignals")(was_); })) vx::reportUnraisable(s_.ptr());
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

  private:
    handle s_;
    py::object was_;
};

double seriesNum(handle o) {
    double v = PyFloat_AsDouble(o.ptr());
    if (v == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

// Nothing but dataLine's own chart item and this control listen to pointsReplaced.
bool onlyChartListens(handle dl) {
    try {
        if (py::object(dl.attr("chart")()).is_none()) return false;
        return py::int_(dl.attr("receivers")(dl.attr("pointsReplaced"))) <= py::int_(2);
    } catch (py::error_already_set& e) {
        // a series not made from Python has no receivers()
        if (!e.matches(PyExc_RuntimeError) && !e.matches(PyExc_AttributeError) && !e.matches(PyExc_TypeError)) throw;
        return false;
    }
}

// A dynamic property on the line item: it is dataLine's.
constexpr const char* kOurs = "vexaPlotFastLine";

bool ours(handle o) { return vx::truthy(o.attr("property")(kOurs)); }

// dataLine's chart item: the chart's one line item (Qt Charts' own class),
// marked as ours when first found; None while it cannot be told apart.  A
// line item hidden while dataLine is shown has left with a removed series.
// drawLine.guard, a child object of the item found, keeps it while it lives:
// the item, made by Qt Charts, is reached through the guard and no wrapper of
// it is kept, since one kept past the item's end would be taken by sip for
// an object made later at its address.
py::object lineItem(handle self) {
    py::object ct = self.attr("ct"), dl = self.attr("dataLine"), mine = self.attr("drawLine");
    bool shown = vx::truthy(dl.attr("isVisible")());
    py::object guard = mine.attr("guard");
    if (!guard.is_none()) {
        if (!vx::truthy(vx::import("PyQt5.sip").attr("isdeleted")(guard))) {
            py::object line = guard.attr("parent")();
            if (vx::truthy(line.attr("isVisible")()) == shown && py::object(dl.attr("chart")()).is(ct)) return line;
        }
        mine.attr("guard") = py::none();
    }
    py::object line;
    py::list found, marked;
    for (handle child : py::list(ct.attr("childItems")())) {
        if (child.is(mine) || seriesNum(child.attr("zValue")()) != kSeriesZ) continue;
        py::object o = child.attr("toGraphicsObject")();
        if (o.is_none() ||
            py::str(o.attr("metaObject")().attr("className")()).cast<std::string>() != "QtCharts::LineChartItem")
            continue;
        if (ours(o) && vx::truthy(o.attr("isVisible")()) != shown) o.attr("setProperty")(kOurs, false);
        found.append(o);
        if (ours(o)) marked.append(o);
    }
    if (marked.size() == 1) {
        line = marked[0];
    } else {
        if (!marked.empty() || found.size() != 1 || !py::object(dl.attr("chart")()).is(ct)) return py::none();
        line = found[0];
        line.attr("setProperty")(kOurs, true);
    }
    mine.attr("guard") = vx::import("PyQt5.QtCore").attr("QObject")(line);
    return line;
}

// dataLine's axes are X and Y, value axes across and up, and the chart
// animates no series: settings whose change no signal tells of.
bool plainChart(handle self) {
    py::object dl = self.attr("dataLine"), X = self.attr("X"), Y = self.attr("Y"), ct = self.attr("ct");
    py::list axes(dl.attr("attachedAxes")());
    if (axes.size() != 2) return false;
    py::object a = axes[0], b = axes[1];
    if (!((a.is(X) && b.is(Y)) || (a.is(Y) && b.is(X)))) return false;
    py::object Qt = vx::import("PyQt5.QtCore").attr("Qt");
    py::object value = vx::import("PyQt5.QtChart").attr("QAbstractAxis").attr("AxisTypeValue");
    if (!vx::eq(X.attr("type")(), value) || !vx::eq(Y.attr("type")(), value)) return false;
    if (!vx::eq(X.attr("orientation")(), Qt.attr("Horizontal")) ||
        !vx::eq(Y.attr("orientation")(), Qt.attr("Vertical")))
        return false;
    long animations = py::int_(ct.attr("animationOptions")()).cast<long>();
    long series = py::int_(vx::import("PyQt5.QtChart").attr("QChart").attr("SeriesAnimations")).cast<long>();
    return !(animations & series);
}

}  // namespace

// dataLine's settings are ones drawLine paints as the line item would.
bool standable(handle self) {
    py::object dl = self.attr("dataLine"), X = self.attr("X"), Y = self.attr("Y"), ct = self.attr("ct");
    if (!py::object(dl.attr("chart")()).is(ct) || !vx::truthy(dl.attr("isVisible")())) return false;
    if (seriesNum(dl.attr("opacity")()) != 1.0 || vx::truthy(dl.attr("pointsVisible")()) ||
        vx::truthy(dl.attr("pointLabelsVisible")()) || vx::truthy(dl.attr("useOpenGL")()))
        return false;
    py::object Qt = vx::import("PyQt5.QtCore").attr("Qt");
    if (!vx::eq(dl.attr("pen")().attr("style")(), Qt.attr("SolidLine"))) return false;
    if (vx::truthy(X.attr("isReverse")()) || vx::truthy(Y.attr("isReverse")())) return false;
    return plainChart(self);
}

namespace {

// dataLine or an axis changed (a script's doing, or the chart's own pen):
// which line paints is settled again.
py::object changed(vx::Call&, handle ref, handle) {
    py::object self = chartOf(ref);
    if (self.is_none() || updating(self)) return vx::none();
    settle(self, false);
    py::object item = self.attr("drawLine");
    if (vx::truthy(item.attr("isVisible")())) item.attr("update")();
    return vx::none();
}

}  // namespace

bool failed(const std::function<void()>& f) {
    try {
        try {
            f();
            return false;
        } catch (py::error_already_set& e) {
            e.restore();
        } catch (const std::exception& e) {
            PyErr_SetString(PyExc_RuntimeError, e.what());
        }
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, "unknown C++ exception");
    }
    return true;
}

bool holdsOwn(handle self, handle item) {
    py::object pts = self.attr("drawPts"), dl = self.attr("dataLine");
    if (pts.is_none()) return false;
    py::object n = py::int_(py::len(pts));
    if (!vx::eq(dl.attr("count")(), n) || vx::eq(n, py::int_(0))) return false;
    return held(item) == vx::qtcontrols::firstPoint(dl);
}

namespace {
constexpr const char* kHeld = "vexa.held";
}

void setHeld(handle item, const void* p) {
    // the same start keeps its capsule: held compares equal while dataLine's points stay where they were
    if (vx::hasattr(item, "held") && held(item) == p) return;
    item.attr("held") = p ? vx::check(PyCapsule_New(const_cast<void*>(p), kHeld, nullptr)) : py::none();
}

const void* held(handle item) {
    py::object h = item.attr("held");
    if (h.is_none()) return nullptr;
    void* p = PyCapsule_GetPointer(h.ptr(), kHeld);
    if (!p) throw py::error_already_set();
    return p;
}

OwnUpdate::OwnUpdate(handle self) : item_(self.attr("drawLine")), was_(item_.attr("updating")) {
    item_.attr("updating") = true;
}
OwnUpdate::~OwnUpdate() { restore(item_, "updating", was_); }

bool updating(handle self) { return vx::truthy(self.attr("drawLine").attr("updating")); }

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
    setHeld(item, py::len(poly) ? vx::qtcontrols::firstPoint(dl) : nullptr);
}

// Which line paints: drawLine where it stands for dataLine, otherwise the
// series' line item, without the effect and with dataLine's current points.
// After the chart's own update (update), while drawLine stood for dataLine,
// the settings a slot hears of need no second look: a change of them has
// settled the lines at once.
void settle(handle self, bool update) {
    py::object item = self.attr("drawLine"), dl = self.attr("dataLine");
    if (vx::truthy(item.attr("syncing"))) return;
    Syncing scope(item);
    bool was = vx::truthy(item.attr("isVisible")());
    py::object line = lineItem(self);
    // before the plot area is laid out drawLine has nothing to paint yet, and stands
    bool placed = !py::object(item.attr("pts")).is_none() || !itemAhead(self);
    bool own =
        !line.is_none() && placed && holdsOwn(self, item) && (update && was ? plainChart(self) : standable(self));
    if (own) {
        if (py::object(line.attr("graphicsEffect")()).is_none()) {
            // the line item paints nothing; Qt Charts leaves an item's effect alone
            py::object clear = vx::import("PyQt5.QtWidgets").attr("QGraphicsOpacityEffect")();
            clear.attr("setOpacity")(0.0);
            line.attr("setGraphicsEffect")(clear);
        }
        if (!was) item.attr("setVisible")(true);
        return;
    }
    if (was) item.attr("setVisible")(false);
    if (vx::truthy(item.attr("stale"))) {
        item.attr("stale") = false;
        dl.attr("pointsReplaced").attr("emit")();  // reaches the series' line item, wherever it is
    }
    if (!line.is_none() && !py::object(line.attr("graphicsEffect")()).is_none())
        line.attr("setGraphicsEffect")(py::none());
}

void watchSeries(const vx::Call& c, handle self) {
    py::object dl = self.attr("dataLine"), X = self.attr("X"), Y = self.attr("Y");
    static py::object* fix = new py::object(vx::makeFunction(
        "changed", "QvPlotFast.changed", vx::body(changed), {"ref", "*args"}, vx::GUARD, c.globals(), c.g("__name__")));
    py::object watch = vx::qt::weakSlot(*fix, self);
    for (const char* signal :
         {"pointsReplaced", "pointAdded", "pointRemoved", "pointsRemoved", "pointReplaced", "visibleChanged",
          "opacityChanged", "penChanged", "pointLabelsVisibilityChanged", "useOpenGLChanged"})
        dl.attr(signal).attr("connect")(watch);
    X.attr("reverseChanged").attr("connect")(watch);
    Y.attr("reverseChanged").attr("connect")(watch);
    lineItem(self);
}

bool quietPoints(handle self) {
    if (!onlyChartListens(self.attr("dataLine"))) return false;
    if (vx::truthy(self.attr("drawLine").attr("isVisible")())) return true;  // drawLine stands for dataLine now
    return standable(self) && !lineItem(self).is_none();
}

void ownCurve(const vx::Call& c, handle self, handle poly, const double* p, size_t n) {
    self.attr("drawPts") = py::reinterpret_borrow<py::object>(poly);
    showPoints(c, self, poly, p, n);
    settle(self, true);
    if (vx::truthy(self.attr("drawLine").attr("isVisible")()) && !itemAhead(self)) awaitLayout(c, self);
}

void plainCurve(handle self) {
    self.attr("drawPts") = py::none();
    showNone(self);
    settle(self, false);
}

}  // namespace vx::plotfast
