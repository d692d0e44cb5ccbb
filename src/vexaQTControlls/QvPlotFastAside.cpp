// QvPlotFast: dataLine's points set aside while the chart maps anew.
//
// Qt Charts' line item maps every point of its series whenever the mapping
// changes (an axis range, the plot area: a layout, the first show, a
// resize), and builds a path and a hit shape of them all, even while it paints
// nothing.  Where it is not told of dataLine's points (drawLine stands for
// dataLine, or will once the plot area is laid out), dataLine is emptied
// quietly for such a change and given the same points back, again quietly,
// right after: the line item then has nothing to map.  dataLine holds the
// chart's own points before and after, and no point is copied (the series
// and drawPts share them).
//   Axis ranges: each axis tells of a new minimum or maximum before it moves
// the series' mapping and of the new range after it.
//   The first layout: until the plot area is laid out, a filter on the
// chart's resize and layout requests lays the chart out between setting
// aside and putting back (the event then finds the layout done); it is
// removed once the plot area is there.
#include "QvPlotFast.h"
#include "fastDisplay.h"

using py::handle;

namespace vx::plotfast {

namespace {

// dataLine's points put back (putBack) when the scope ends, whatever happened.
class Back {
  public:
    explicit Back(handle self) : self_(self) {}
    // never throws: whatever goes wrong is reported as unraisable
    ~Back() {
        PyObject *type, *value, *tb;
        PyErr_Fetch(&type, &value, &tb);
        if (failed([this] { putBack(self_); })) vx::reportUnraisable(self_.ptr());
        PyErr_Restore(type, value, tb);
    }
    Back(const Back&) = delete;
    Back& operator=(const Back&) = delete;

  private:
    handle self_;
};

// An axis's minChanged and maxChanged: the points set aside.
py::object before(vx::Call& c, handle ref, handle) {
    py::object self = chartOf(ref);
    if (!self.is_none()) setAside(c, self);
    return vx::none();
}

// An axis's rangeChanged: the points back.
py::object after(vx::Call&, handle ref, handle) {
    py::object self = chartOf(ref);
    if (!self.is_none()) putBack(self);
    return vx::none();
}

// A resize or layout request of the chart: the layout it asks for done here,
// as the chart's layout does it for the event, with the points set aside
// (where the line item is not told of them); the event then finds it done.
// Once the plot area is there, the filter goes.
void layOut(vx::Call& c, handle filter, handle event) {
    py::object QEvent = vx::import("PyQt5.QtCore").attr("QEvent");
    py::object type = event.attr("type")();
    bool resized = vx::eq(type, QEvent.attr("GraphicsSceneResize"));
    if (!resized && !vx::eq(type, QEvent.attr("LayoutRequest"))) return;
    py::object self = chartOf(filter.attr("ctl"));
    if (self.is_none()) return;
    py::object ct = self.attr("ct"), lay = ct.attr("layout")();
    if (!lay.is_none() && setAside(c, self)) {
        Back back(self);
        if (resized && vx::truthy(lay.attr("isActivated")()))
            lay.attr("setGeometry")(ct.attr("contentsRect")());
        else
            lay.attr("activate")();
    }
    if (itemAhead(self)) {
        ct.attr("removeEventFilter")(filter);
        self.attr("drawLine").attr("filter") = py::none();
        filter.attr("deleteLater")();
    }
}

// The filter's eventFilter: layOut, which never raises (PyQt aborts on a
// filter's error): an error is printed as sys.excepthook would.
py::object filterBody(vx::Call& c, handle filter, handle, handle event) {
    if (failed([&] { layOut(c, filter, event); })) vx::printException();
    return py::bool_(false);
}

// The filter's class, made once: a QObject whose eventFilter is filterBody.
py::object filterClass(const vx::Call& c) {
    static py::object* cls = nullptr;
    if (cls) return *cls;
    py::dict ns;
    ns["eventFilter"] = vx::makeFunction("eventFilter", "QvPlotFastLayout.eventFilter", vx::body(filterBody),
                                         {"self", "obj", "event"}, vx::NONE, c.globals(), c.g("__name__"));
    return qtSubclass(c, cls, "PyQt5.QtCore.QObject", "QvPlotFastLayout", ns);
}

}  // namespace

bool setAside(const vx::Call& c, handle self) {
    py::object item = self.attr("drawLine");
    if (!py::object(item.attr("aside")).is_none() || !vx::truthy(item.attr("stale")) || !holdsOwn(self, item))
        return false;
    item.attr("aside") = self.attr("drawPts");
    emptyQuietly(c, self, true);
    return true;
}

void putBack(handle self) {
    py::object item = self.attr("drawLine");
    py::object poly = item.attr("aside");
    if (poly.is_none()) return;
    item.attr("aside") = py::none();
    // what a script did meanwhile stays
    if (!py::object(self.attr("drawPts")).is(poly) || !vx::eq(self.attr("dataLine").attr("count")(), py::int_(0)))
        return;
    replaceData(self, poly, true);
    settle(self, false);
    if (vx::truthy(item.attr("isVisible")())) item.attr("update")();
}

bool isAside(handle self) { return !py::object(self.attr("drawLine").attr("aside")).is_none(); }

void watchMapping(const vx::Call& c, handle self) {
    py::object item = self.attr("drawLine");
    item.attr("aside") = py::none();
    static py::object* first = new py::object(vx::makeFunction(
        "before", "QvPlotFast.before", vx::body(before), {"ref", "*args"}, vx::GUARD, c.globals(), c.g("__name__")));
    static py::object* then = new py::object(vx::makeFunction(
        "after", "QvPlotFast.after", vx::body(after), {"ref", "*args"}, vx::GUARD, c.globals(), c.g("__name__")));
    py::object b = vx::qt::weakSlot(*first, self), a = vx::qt::weakSlot(*then, self);
    for (const char* axis : {"X", "Y"}) {
        py::object ax = self.attr(axis);
        ax.attr("minChanged").attr("connect")(b);
        ax.attr("maxChanged").attr("connect")(b);
        ax.attr("rangeChanged").attr("connect")(a);
    }
    item.attr("filter") = py::none();
}

void awaitLayout(const vx::Call& c, handle self) {
    py::object item = self.attr("drawLine");
    if (!py::object(item.attr("filter")).is_none()) return;
    py::object ct = self.attr("ct");
    py::object filter = filterClass(c)(ct);
    filter.attr("ctl") = vx::import("weakref").attr("ref")(self);
    item.attr("filter") = filter;
    ct.attr("installEventFilter")(filter);
}

}  // namespace vx::plotfast
