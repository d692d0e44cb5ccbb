// The Tk side of the hand-over: an `after` chain on the root polls the
// pending calls, so calls made before the main loop runs are delivered once
// it runs.  Each round arms the next poll only once the GUI thread is idle
// (after_idle), so update() returns and events are handled between rounds.
// A widget (or a matplotlib canvas's widget) lives while
// winfo_exists says so.
#include "control.h"

namespace vx::tk {

namespace {

constexpr int PUMP_MS = 10;

struct Pump {
    py::object root;  // root whose `after` chain polls (None: no pump)
    py::object fn;    // the pump function
    py::object arm;   // after_idle: schedules fn
};
Pump& pump() {
    static Pump* p = new Pump();  // never destroyed: outlives the interpreter's objects
    return *p;
}

// Calls root.<how>(args...); a root that is gone ends the chain (the next
// control starts a new pump).
template <class... A>
void onRoot(const char* how, A&&... args) {
    Pump& p = pump();
    if (!p.root || p.root.is_none()) return;
    try {
        p.root.attr(how)(std::forward<A>(args)...);
    } catch (py::error_already_set& e) {
        p.root = py::none();
        if (!e.matches(PyExc_Exception)) throw;
    }
}

// The chain goes on whatever leaves the round (the error reaches Tk's report).
py::object tick() {
    try {
        drainHandedOver(TK);
    } catch (py::error_already_set&) {
        onRoot("after_idle", pump().arm);
        throw;
    }
    onRoot("after_idle", pump().arm);
    return none();
}

py::object arm() {
    onRoot("after", PUMP_MS, pump().fn);
    return none();
}

int alive(py::handle widget) {
    py::object w = py::reinterpret_borrow<py::object>(widget);
    if (vx::hasattr(w, "get_tk_widget")) w = w.attr("get_tk_widget")();  // a matplotlib canvas
    if (!vx::hasattr(w, "winfo_exists")) return -1;
    try {
        return truthy(w.attr("winfo_exists")()) ? 1 : 0;
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
        return 0;
    }
}

}  // namespace

void registerHandOver() {
    ToolkitHooks h;
    h.alive = alive;
    registerToolkit(TK, h);
}

void startPump(py::handle widget) {
    Pump& p = pump();
    if (p.root && !p.root.is_none()) {
        try {
            if (truthy(p.root.attr("winfo_exists")())) return;
        } catch (py::error_already_set& e) {
            if (!e.matches(PyExc_Exception)) throw;
        }
    }
    registerHandOver();
    if (!p.fn) {
        p.fn = makeFunction("pump", "pump", body(tick), {}, Policy(), PyEval_GetBuiltins(), py::str("vexa"));
        p.arm = makeFunction("arm", "arm", body(arm), {}, Policy(), PyEval_GetBuiltins(), py::str("vexa"));
    }
    p.root = widget.attr("_root")();
    p.root.attr("after")(PUMP_MS, p.fn);
}

void install(Module& m) {
    m.toolkit = TK;
    m.widgets = {"ax"};
    m.declaresWidgets = true;
    m.before.emplace_back("resize", body(checkResize));
    registerHandOver();
}

}  // namespace vx::tk
