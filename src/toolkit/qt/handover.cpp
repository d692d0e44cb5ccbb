// The Qt side of the hand-over: one QObject living in the GUI thread gets a
// queued signal and drains the pending calls.  Calls left by a round wait
// for a timer, armed only once the events the round queued (a lazy redraw)
// have run, so the GUI thread handles its own events between rounds.  A
// widget lives while sip says it is not deleted.  A KeyboardInterrupt leaves
// through the guard, which quits the event loops.  PyQt deletes the object
// with its QApplication: a later application gets a new one, and while none
// exists a worker's calls stay pending, as they do once the loop returned.
#include "control.h"
#include "wakeup.h"

namespace vx::qt {

namespace {

constexpr int ROUND_GAP_MS = 10;  // the GUI thread's own time between two rounds

py::object& carrierObject() {
    static py::object* o = new py::object();  // never destroyed: outlives the interpreter's objects
    return *o;
}

bool deleted(py::handle o) { return truthy(import("PyQt5.sip").attr("isdeleted")(o)); }

py::object drain(py::handle) {
    drainHandedOver(QT);
    // Python's signal handlers run here too: a GUI thread that only runs
    // native code between rounds would otherwise never see Ctrl-C.
    if (PyErr_CheckSignals() < 0) throw py::error_already_set();
    return none();
}

py::object carrier();

// Queued behind what the round posted: the gap starts when that is done.
py::object arm(py::handle self) {
    import("PyQt5.QtCore").attr("QTimer").attr("singleShot")(ROUND_GAP_MS, self.attr("drain"));
    return none();
}

// Asks the GUI thread for a round; false when no application runs one.  The
// application may be deleted, with the object, while this runs.
bool schedule() {
    py::object o = carrier();
    if (o.is_none()) return false;
    try {
        o.attr("carry").attr("emit")();
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_RuntimeError) || !deleted(o)) throw;
        return false;
    }
    return true;
}

void later() {
    py::object o = carrier();
    if (!o.is_none()) import("PyQt5.QtCore").attr("QTimer").attr("singleShot")(0, o.attr("arm"));
}

// The hand-over object of the current QApplication; None once the
// application that had one is gone.
py::object carrier() {
    py::object& held = carrierObject();
    if (held && !deleted(held)) return held;
    py::object core = import("PyQt5.QtCore");
    py::object app = core.attr("QCoreApplication").attr("instance")();
    if (app.is_none()) {
        if (held) return none();
        raise(PyExc_RuntimeError, "a Qt control was called from a worker thread before the QApplication was created");
    }
    // One of a later application is made on its GUI thread alone (its
    // controls' constructors make it): a worker may see the application
    // still being built.  Until then the worker's calls stay pending, and
    // the new object runs a round.
    if (held && !core.attr("QThread").attr("currentThread")().is(app.attr("thread")())) return none();
    py::dict ns;
    ns["__module__"] = py::str("vexa");
    ns["carry"] = core.attr("pyqtSignal")();
    ns["drain"] =
        makeFunction("drain", "HandOver.drain", body(drain), {"self"}, GUARD, PyEval_GetBuiltins(), py::str("vexa"));
    ns["arm"] = makeFunction("arm", "HandOver.arm", body(arm), {"self"}, GUARD, PyEval_GetBuiltins(), py::str("vexa"));
    py::object qobject = core.attr("QObject");
    py::object meta = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(Py_TYPE(qobject.ptr())));
    py::object o = meta(py::str("HandOver"), py::make_tuple(qobject), ns)();
    if (held && !deleted(held)) return held;  // made meanwhile by another thread
    if (!o.attr("thread")().is(app.attr("thread")())) o.attr("moveToThread")(app.attr("thread")());
    o.attr("carry").attr("connect")(o.attr("drain"), core.attr("Qt").attr("QueuedConnection"));
    bool replaced = static_cast<bool>(held);
    held = o;
    // A round asked of the deleted one never came: this one runs a round,
    // which asks for the next ones again.
    if (replaced) o.attr("carry").attr("emit")();
    return o;
}

int alive(py::handle widget) {
    py::object sip = import("PyQt5.sip");
    if (!py::isinstance(widget, sip.attr("simplewrapper"))) return -1;
    return truthy(sip.attr("isdeleted")(widget)) ? 0 : 1;
}

}  // namespace

void registerHandOver() {
    ToolkitHooks h;
    h.prepare = [] { carrier(); };
    h.schedule = schedule;
    h.later = later;
    h.alive = alive;
    h.madeHere = madeHere;
    registerToolkit(QT, h);
}

void prepare() {
    registerHandOver();
    carrier();
    noteApplication();
}

void install(Module& m) {
    m.toolkit = QT;
    m.widgets = {"ax"};
    m.declaresWidgets = true;
    m.before.emplace_back("resize", body(checkResize));
    // The parameters the controls share and read alike, by name: the parent,
    // the design geometry and its factors, Qt's events, the charts' limits,
    // titles and data (the matplotlib panels' arrays; their colours: what
    // matplotlib reads).  A class declares what differs (a colour a style
    // sheet is filled with is text; an int x, "no data"), and its t and x.
    m.common = {P("win").any(),    P("parent").any(),  P("x0").number(),    P("y0").number(),   P("w").number(),
                P("h").number(),   P("rx").number(),   P("ry").number(),    P("event").any(),   P("ax").any(),
                P("title").text(), P("xlow").number(), P("xhigh").number(), P("ylow").number(), P("yhigh").number(),
                P("tt1").number(), P("tt2").number(),  P("xx1").number(),   P("xx2").number(),  P("dh").number(),
                P("dw").number(),  P("dt").step(),     P("d").number(),     P("cl").number(),   P("k").whole(),
                P("y").array(),    P("tt").array(),    P("ff").array(),     P("Z").array(),     P("xarray").any(),
                P("yarray").any(), P("c").any(),       P("cb1").any(),      P("cb2").any(),     P("cf1").any(),
                P("cf2").any(),    P("cf3").any(),     P("ss").any(),       P("style").any()};
    registerHandOver();
    installEventLoopHooks(watchWakeup);
}

}  // namespace vx::qt
