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
//   Layouts: the chart's resize and layout requests pass a filter that runs
// the event itself between setting aside and putting back.
#include "QvPlotFast.h"
#include "fastDisplay.h"

using py::handle;

namespace vx::plotfast {

namespace {

// The item's flag name true while the scope lives, then false.
class Flag {
  public:
    Flag(handle item, const char* name) : item_(item), name_(name) { item.attr(name) = true; }
    ~Flag() {
        if (PyObject_SetAttrString(item_.ptr(), name_, Py_False) < 0) vx::reportUnraisable(item_.ptr());
    }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

  private:
    handle item_;
    const char* name_;
};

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

// An axis's rangeChanged: the points back, unless a layout runs (it puts them back).
py::object after(vx::Call&, handle ref, handle) {
    py::object self = chartOf(ref);
    if (!self.is_none() && !vx::truthy(self.attr("drawLine").attr("laying"))) putBack(self);
    return vx::none();
}

// A resize or layout request of the chart runs here, with the points set
// aside (true: the event is done).
bool layOut(vx::Call& c, handle filter, handle obj, handle event) {
    py::object QEvent = vx::import("PyQt5.QtCore").attr("QEvent");
    py::object type = event.attr("type")();
    if (!vx::eq(type, QEvent.attr("GraphicsSceneResize")) && !vx::eq(type, QEvent.attr("LayoutRequest"))) return false;
    py::object self = chartOf(filter.attr("ctl"));
    if (self.is_none()) return false;
    py::object item = self.attr("drawLine");
    if (vx::truthy(item.attr("laying")) || !setAside(c, self)) return false;
    Back back(self);
    Flag laying(item, "laying");
    vx::import("PyQt5.QtCore").attr("QCoreApplication").attr("sendEvent")(obj, event);
    return true;
}

// The filter's eventFilter: layOut, which never raises (PyQt aborts on a
// filter's error): an error is printed as sys.excepthook would.
py::object filterBody(vx::Call& c, handle filter, handle obj, handle event) {
    bool done = false;
    if (failed([&] { done = layOut(c, filter, obj, event); })) vx::printException();
    return py::bool_(done);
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
    item.attr("laying") = false;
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
    py::object ct = self.attr("ct");
    py::object filter = filterClass(c)(ct);
    filter.attr("ctl") = vx::import("weakref").attr("ref")(self);
    item.attr("filter") = filter;
    ct.attr("installEventFilter")(filter);
}

}  // namespace vx::plotfast
