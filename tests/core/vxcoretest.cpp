// Test module: exposes the binding layer's pieces so they can be tested alone.
#include "core/handover.h"
#include "core/ndbuf.h"
#include "shared/shared.h"
#include "toolkit/qt/control.h"
#include "toolkit/tk/control.h"

#include <chrono>
#include <thread>

using namespace pybind11::literals;
using py::handle;
using vx::P;

namespace {

// Hands back the five arguments as the binding layer bound them, so a test can read the defaults
// off the result: sig(7) gives 7, 1, "s", 2.5 and then whatever a null default becomes.
py::object sig(handle a, handle b, handle c, handle d, handle e) { return py::make_tuple(a, b, c, d, e); }

// rest and kw each arrive as one object, because the signature in body marks them "*rest" and
// "**kw".
py::object varargs(handle a, handle rest, handle kw) { return py::make_tuple(a, rest, kw); }

// The callBack list has to exist before userAction runs, since thingAction fires it by that name.
py::object thingInit(handle self, handle x0, handle y0, handle w, handle h, handle rx, handle ry) {
    vx::storeGeometry(self, x0, y0, w, h, rx, ry);
    self.attr("v") = 0;
    self.attr("var") = 0;
    self.attr("callBack") = py::list();
    return vx::none();
}

// Returns the geometry worked out for rx and ry as a plain tuple; nothing is assigned to self
// here.
py::object thingScaled(handle self, handle rx, handle ry) {
    vx::Geom g = vx::scaledGeometry(self, rx, ry);
    return py::make_tuple(g.x0, g.y0, g.w, g.h);
}

py::object thingAction(handle self, handle v) {
    // Stored first, because both the link step and the callback argument below read v back from
    // self rather than from the parameter.
    self.attr("v") = v;
    vx::setLinked(self, self.attr("v"));
    // The argument comes from a lambda that reads v when it is invoked, so a v changed in the
    // meantime is the one passed on.
    vx::fire(self, "callBack", [&] { return py::object(self.attr("v")); });
    return vx::none();
}

// Mixes the parameter forms on purpose of coverage: a checked number, bare names and defaults (rx
// and ry are 1). useGlobal looks np up through the call's globals, so it depends on the numpy
// import at the start of body.
void defThing(vx::Module& m) {
    m.cls("Thing")
        .def("__init__", thingInit, {"self", P("x0").number(), "y0", "w", "h", {"rx", 1}, {"ry", 1}})
        .def("scaled", thingScaled, {"self", "rx", "ry"})
        .def("userAction", thingAction, {"self", "v"})
        .def("echo", [](handle, handle a, handle b) -> py::object { return py::make_tuple(a, b); }, {"self", "a", "b"})
        .def("useGlobal", [](vx::Call& c, handle) -> py::object { return c.g("np").attr("pi"); }, {"self"})
        .make();
}

void defWorker(vx::Module& m) {
    m.cls("Worker", py::make_tuple(m.import("threading").attr("Thread")))
        .def("__init__",
             [](vx::Call& c, handle self) {
                 // The base initialiser must run before the thread can be started. As a daemon, a
                 // worker still looping does not hold up interpreter exit.
                 c.g("threading").attr("Thread").attr("__init__")(self, "daemon"_a = true);
                 self.attr("st") = 0;
                 self.attr("ticks") = 0;
             },
             {"self"})
        .def("run",
             [](handle self) {
                 // st is read afresh each round, so another thread ends the loop by setting it to
                 // any integer but 0.
                 while (py::cast<long>(self.attr("st")) == 0) {
                     // The wait gives up the GIL; other threads get their chance here to change
                     // st.
                     vx::waitWithoutGIL(5);
                     self.attr("ticks") = vx::add(self.attr("ticks"), py::int_(1));
                 }
             },
             {"self"})
        .make();
}

void defPainter(vx::Module& m) {
    py::object qw = m.import("PyQt5.QtWidgets");
    // There is no __init__, so the user of the class must set clicks and cb on the instance first:
    // mousePressEvent adds to clicks and slot calls cb, and a missing one raises AttributeError.
    // The default on slot's x lets it be called with or without a signal argument.
    m.cls("Painter", py::make_tuple(qw.attr("QWidget")))
        .def(
            "paintEvent",
            [](vx::Call& c, handle self, handle) {
                // Set before any drawing, so it shows that the handler was entered even if a later
                // step raises.
                self.attr("painted") = true;
                py::object qg = c.g("QtGui");
                py::object p = qg.attr("QPainter")(self);
                p.attr("fillRect")(self.attr("rect")(), qg.attr("QColor")("#ff0000"));
                // Ended explicitly, since Qt wants no painter left active on the widget once the
                // paint event returns.
                p.attr("end")();
            },
            {"self", "event"}, vx::GUARD)
        .def(
            "mousePressEvent",
            [](handle self, handle) { self.attr("clicks") = vx::add(self.attr("clicks"), py::int_(1)); },
            {"self", "event"}, vx::GUARD)
        .def(
            "slot", [](handle self, handle) { self.attr("cb")(); }, {"self", {"x", nullptr}}, vx::GUARD)
        .make();
}

void defParser(vx::Module& m) {
    m.cls("Parser", py::make_tuple(m.import("html.parser").attr("HTMLParser")))
        .def("handle_starttag",
             [](handle self, handle tag, handle) {
                 // The list is made at the first start tag because the class has no __init__;
                 // input without a start tag leaves no tags attribute at all.
                 if (!py::hasattr(self, "tags")) self.attr("tags") = py::list();
                 self.attr("tags").attr("append")(tag);
             },
             {"self", "tag", "attrs"})
        .make();
}

void defTextBox(vx::Module& m) {
    // "end-1c" leaves out the newline Tk keeps at the end of a Text widget. The split is on runs
    // of whitespace, so an empty box gives an empty list.
    m.cls("TextBox", py::make_tuple(m.import("tkinter").attr("Text")))
        .def("words", [](handle self) -> py::object { return self.attr("get")("1.0", "end-1c").attr("split")(); },
             {"self"})
        .make();
}

// Chart-like setters that may be called from a worker thread: show replaces,
// add appends.  The Tk sink starts the GUI thread's poll as a control does.
py::object record(vx::Call& c, handle self, handle v) {
    // The thread's name is kept beside the value, so a test can tell which thread ran the setter's
    // body.
    self.attr("got").attr("append")(py::make_tuple(v, c.g("threading").attr("current_thread")().attr("name")));
    return vx::none();
}

void defSink(vx::Module& m, const char* name, vx::Toolkit tk) {
    // Set before the class is defined. The last line puts NO_TOOLKIT back, not the earlier value,
    // so a definition that follows must choose its own toolkit.
    m.toolkit = tk;
    m.cls(name)
        .widget({"ax"})
        .def("__init__",
             [](handle self, handle widget) {
                 self.attr("ax") = widget;
                 self.attr("got") = py::list();
                 // Only a widget with an after method, as Tk's have, starts the pump; with the
                 // default widget nothing is started.
                 if (py::hasattr(widget, "after")) vx::tk::startPump(widget);
             },
             {"self", {"widget", nullptr}})
        .def("show", record, {"self", "v"}, vx::SHOW)
        .def("show2", record, {"self", "v"}, vx::SHOW)
        .def("add", record, {"self", "v"}, vx::ADD)
        .def("showNumber", record, {"self", P("v").number()}, vx::SHOW)
        .def(
            "showAt",
            [](vx::Call& c, handle self, handle k, handle v) { return record(c, self, py::make_tuple(k, v)); },
            {"self", "k", "v"}, vx::SHOW | vx::PER_PANEL)
        .make();
    m.toolkit = vx::NO_TOOLKIT;
}

// A kernel that runs without the GIL from 1000 elements on.
py::object spin(vx::Call& c, handle n) {
    size_t k = py::cast<size_t>(n);
    // volatile keeps the compiler from dropping the loop, whose sum is never used.
    volatile double acc = 0;
    bool released = false;
    // k is the size the kernel call gets, while the loop does 1000 additions for each of the k.
    // The lambda may run without the GIL, so it touches no Python object; released becomes a
    // Python bool only afterwards.
    c.kernel(k, [&] {
        released = !PyGILState_Check();
        for (size_t i = 0; i < k * 1000; ++i) acc = acc + 1.0;
    });
    return py::bool_(released);
}

// Runs the table check on a fresh module object named name.
py::object tableCheck(handle name, handle names) {
    vx::Module t(vx::import("types").attr("ModuleType")(name));
    std::vector<std::string> v;
    for (handle n : names) v.push_back(py::str(n));
    // The lookup goes by the module's name, so name should be one with definitions registered at
    // the end of this file, such as "tablemod" with alpha and beta.
    t.defineTable(v);
    return t.mod;
}

// The conversion pieces of the layer (ndbuf.h, convert.h).

// readF64(x), then f(): f sees the buffer exported; an exception of f leaves
// through the holder's destructor.  Returns (sum, x read in place, f()).
py::object holdF64(vx::Call& c, handle x, handle f) {
    vx::F64In in = vx::readF64(c, x);
    double sum = 0;
    for (size_t i = 0; i < in.n; ++i) sum += in.p[i];
    // Called while in is still alive, and after the sum is taken, so what f does to the data does
    // not change the sum.
    py::object r = f();
    return py::make_tuple(sum, in.array().is(x), r);
}

// writeF64(x) (kind "w"), newArray of float64 (kind "new", x = length) or the
// raw int16 / uint8 holders ("i16", "u8"); then f().  Writes v into every
// element it holds for writing.
py::object holdBuf(vx::Call& c, handle kind, handle x, handle v, handle f) {
    std::string k = py::str(kind);
    if (k == "w") {
        vx::F64Out out = vx::writeF64(x, true);
        // v is converted once per element, inside the loop: an empty buffer never converts it, and
        // a failed conversion leaves while the holder is alive.
        for (size_t i = 0; i < out.n; ++i) out.p[i] = vx::toDouble(v);
        f();
        return py::int_(out.n);
    }
    if (k == "new") {
        vx::F64Out out = vx::newF64(c, py::cast<size_t>(x), "empty");
        // Every element is written before f runs or the array is returned, so no unset content
        // gets out.
        for (size_t i = 0; i < out.n; ++i) out.p[i] = vx::toDouble(v);
        f();
        return out.array();
    }
    if (k == "i16") {
        vx::Buf<int16_t> b(x, PyBUF_C_CONTIGUOUS | PyBUF_FORMAT);
        // Checked before the first write; otherwise elements of another type would be overwritten
        // as if they were int16.
        if (!b.elementsAre()) vx::raise(PyExc_TypeError, "not int16");
        for (size_t i = 0; i < b.n; ++i) b.p[i] = static_cast<int16_t>(vx::toInt(v));
        f();
        return py::int_(b.n);
    }
    // Any other kind ends up here, not just "u8". This holder only reads: v is ignored, a refused
    // buffer returns None without calling f, and an element type that differs is reported in the
    // result instead of raised.
    vx::Buf<const uint8_t> b;
    if (!b.tryGetQuiet(x, PyBUF_C_CONTIGUOUS | PyBUF_FORMAT)) return py::none();
    f();
    return py::make_tuple(b.n, b.elementsAre());
}

// A holder moved twice keeps its view whole: (n, shape[0], the moved-from
// holder's ok()), for an exporter that points shape into the view (bytes).
py::object movedView(handle x) {
    vx::Buf<const uint8_t> a(x, PyBUF_ND);
    // The first move goes through the constructor and the second through assignment to an empty
    // holder, so both paths are exercised.
    vx::Buf<const uint8_t> b(std::move(a));
    vx::Buf<const uint8_t> m;
    m = std::move(b);
    return py::make_tuple(m.n, m.view().shape[0], a.ok() || b.ok(), m.array().is(x));
}

py::object toDouble(handle x, handle refuse) {
    return py::float_(vx::toDouble(x, vx::truthy(refuse) ? vx::Text::refuse : vx::Text::parse));
}

// Each key selects one message and returns it as text; an unknown key raises KeyError. The two
// bounds keys pass numbers and strings, to cover both forms of the call.
py::object npText(handle which) {
    namespace t = vx::nptext;
    std::string w = py::str(which);
    if (w == "bounds0") return py::str(t::outOfBounds(5, 0, 3));
    if (w == "bounds1") return py::str(t::outOfBounds("7", 1, "3"));
    if (w == "zeroSize") return py::str(t::zeroSize("maximum"));
    if (w == "broadcast") return py::str(t::broadcast("(3,)", "(4,)"));
    if (w == "negative") return py::str(t::negativeDimensions());
    if (w == "sequence") return py::str(t::sequenceElement());
    if (w == "truth") return py::str(t::ambiguousTruth());
    if (w == "real") return py::str(t::notRealNumber("str"));
    if (w == "operands") return py::str(t::unsupportedOperands("** or pow()", "list", "int"));
    if (w == "nan") return py::str(t::nanToInteger());
    if (w == "inf") return py::str(t::infinityToInteger());
    // Unlike the other keys this one issues a warning and returns None.
    if (w == "warn") {
        t::warnInvalid("scalar divide");
        return py::none();
    }
    vx::raise(PyExc_KeyError, w);
}

void defConvert(vx::Module& m) {
    m.def("holdF64", holdF64, {"x", "f"});
    m.def("holdBuf", holdBuf, {"kind", "x", "v", "f"});
    m.def("movedView", movedView, {"x"});
    m.def("toDouble", toDouble, {"x", {"refuse", false}});
    m.def("toInt", [](handle x) -> py::object { return py::int_(vx::toInt(x)); }, {"x"});
    m.def("npText", npText, {"which"});
    // Every kind of argument, returned as the body got them.
    m.def("kinds",
          [](handle a, handle b, handle c, handle d, handle e, handle f, handle g, handle h, handle i) -> py::object {
              return py::make_tuple(a, b, c, d, e, f, g, h, i);
          },
          {P("a", 1).number(), P("b", 1).real(), P("c", 1).whole(), P("d", "").text(), P("e", 0).array(),
           P("f", 0).callback(), P("g", nullptr).number().orNone(), P("h", 1).step(), P("i", 1).rate()});
}

void body(vx::Module& m) {
    m.importAs("threading", "threading");
    m.importAs("numpy", "np");
    m.from("PyQt5", "QtGui");
    m.def("sig", sig, {"a", {"b", 1}, {"c", "s"}, {"d", 2.5}, {"e", nullptr}});
    m.def("varargs", varargs, {"a", "*rest", "**kw"});
    // The default is the numpy module object itself, read from the module's dict at this point, so
    // the import above has to come first.
    m.def("withObjectDefault", [](handle x) -> py::object { return py::reinterpret_borrow<py::object>(x); },
          {{"x", m.dict["np"]}});
    m.def(
        "guarded", [](handle f) -> py::object { return f(); }, {"f"}, vx::GUARD);
    m.def("raiser", [](handle msg) -> py::object { vx::raise(PyExc_ZeroDivisionError, py::str(msg)); }, {"msg"});
    // An int outside the range of a C long, such as 2**70, makes the cast fail, so the call raises
    // instead of wrapping.
    m.def("overflow", [](handle x) -> py::object { return py::int_(py::cast<long>(x)); }, {"x"});
    // The threshold is compared with the k that spin passes to its kernel: 1000 releases the GIL,
    // 999 does not.
    m.def("spin", spin, {"n"}, vx::nogil(1000));
    m.def("pending",
          [](handle self) -> py::object { return py::int_(vx::pendingCalls(self.is_none() ? handle() : self)); },
          {{"self", nullptr}});
    // (calls, bytes) of the toolkit ("tk" or "qt") not yet run or dropped.
    m.def("tally",
          [](handle tk) -> py::object {
              // Any text other than "tk" counts as Qt, here and in rounds.
              auto t = vx::pendingTally(py::str(tk).cast<std::string>() == "tk" ? vx::TK : vx::QT);
              return py::make_tuple(t.first, t.second);
          },
          {"tk"});
    // Rounds the toolkit's GUI thread has begun with calls to run.
    m.def("rounds",
          [](handle tk) -> py::object {
              return py::int_(vx::handover::roundsOf(py::str(tk).cast<std::string>() == "tk" ? vx::TK : vx::QT));
          },
          {"tk"});
    m.def("tableCheck", tableCheck, {"name", "names"});
    m.def("qtPrepare", []() { vx::qt::prepare(); }, {});
    vx::defHex2rgb(m);
    vx::defRgb(m);
    vx::defIsNumber(m);
    vx::defQvResize(m);
    defConvert(m);
    defThing(m);
    defWorker(m);
    defPainter(m);
    defParser(m);
    defTextBox(m);
    vx::tk::registerHandOver();
    vx::qt::registerHandOver();
    defSink(m, "TkSink", vx::TK);
    defSink(m, "QtSink", vx::QT);
}

// The -1 says the module keeps its state in globals, so it has no per-interpreter state.
PyModuleDef def = {PyModuleDef_HEAD_INIT, "_vxcoretest", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

// Definitions for the table checks: "tablemod" has alpha and beta, "dupmod" alpha twice.
VX_DEFINE(tablemod, alpha) { m.bind("alpha", py::int_(1)); }
VX_DEFINE(tablemod, beta) { m.bind("beta", py::int_(2)); }
static void dupAlpha(vx::Module& m) { m.bind("alpha", py::int_(1)); }
// Two static registrars built by hand give "dupmod" the same name twice, which lets tableCheck
// meet a duplicate.
static vx::Registrar dupFirst("dupmod", "alpha", dupAlpha);
static vx::Registrar dupSecond("dupmod", "alpha", dupAlpha);

// The double underscore is PyInit_ followed by the module name _vxcoretest; the import system
// finds the function by that exact name.
extern "C" PYBIND11_EXPORT PyObject* PyInit__vxcoretest() { return vx::initModule(&def, vx::banner(), body); }
