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
// control starts a new pump).  A Ctrl-C that strikes while the next poll is
// armed leaves the chain whole: it is armed once more, then the interrupt
// goes on to Tk's report.
template <class... A>
void onRoot(const char* how, const A&... args) {
    Pump& p = pump();
    if (!p.root || p.root.is_none()) return;
    try {
        p.root.attr(how)(args...);
    } catch (py::error_already_set& e) {
        if (e.matches(PyExc_Exception)) {
            p.root = py::none();
            return;
        }
        try {
            p.root.attr(how)(args...);
        } catch (py::error_already_set& again) {
            if (!again.matches(PyExc_Exception)) throw;
            p.root = py::none();
        }
        throw;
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
    // The parameters every control shares: the parent, the design geometry
    // and its factors, colours, the font size, callbacks (any object is
    // taken: an entry is first called when the list fires), Tk's events.
    m.common = {P("win").any(), P("x0").number(), P("y0").number(), P("w").number(), P("h").number(), P("rx").number(),
                P("ry").number(), P("fsize").whole(), P("cb").text(), P("cf").text(), P("cb1").text(), P("cf1").text(),
                P("cb2").text(), P("cf2").text(), P("cf3").text(), P("fun").any(), P("event").any(), P("event1").any(),
                // ranges, axis limits, data arrays and line widths of the charts and meters
                P("mlow").number(), P("mhigh").number(), P("xlow").number(), P("xhigh").number(), P("ylow").number(),
                P("yhigh").number(), P("zlow").number(), P("zhigh").number(), P("tt1").number(), P("tt2").number(),
                P("xx1").number(), P("xx2").number(), P("xarray").array(), P("yarray").array(), P("zarray").array(),
                P("lw").number(), P("c").any(), P("title").any(), P("t").array(), P("x").array(), P("y").array(),
                P("z").array(), P("tt").array(), P("ff").array(), P("Z").array(), P("dx").number(), P("dt").number(),
                P("k").whole()};
    registerHandOver();
}

}  // namespace vx::tk
