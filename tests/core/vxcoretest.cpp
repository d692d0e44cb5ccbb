// Test module: exposes the binding layer's pieces so they can be tested alone.
#include "core/shared.h"

#include <chrono>
#include <thread>

using namespace pybind11::literals;

namespace {

py::object sig(vx::Args& a) {
    return py::make_tuple(a[0], a[1], a[2], a[3], a[4]);
}

void defThing(vx::Module& m) {
    m.cls("Thing")
        .def("__init__",
             [](vx::Args& a) {
                 py::handle self = a[0];
                 vx::storeGeometry(self, a[1], a[2], a[3], a[4], a[5], a[6]);
                 self.attr("v") = 0;
                 self.attr("var") = 0;
                 self.attr("callBack") = py::list();
                 return vx::none();
             },
             {"self", "x0", "y0", "w", "h", {"rx", 1}, {"ry", 1}})
        .def("scaled",
             [](vx::Args& a) -> py::object {
                 vx::Geom g = vx::scaledGeometry(a[0], a[1], a[2]);
                 return py::make_tuple(g.x0, g.y0, g.w, g.h);
             },
             {"self", "rx", "ry"})
        .def("userAction",
             [](vx::Args& a) {
                 py::handle self = a[0];
                 self.attr("v") = a[1];
                 vx::setLinked(self, self.attr("v"));
                 vx::fire(self, "callBack", [&] { return py::object(self.attr("v")); });
                 return vx::none();
             },
             {"self", "v"})
        .def("useGlobal", [](vx::Args& a) -> py::object { return a.g("np").attr("pi"); }, {"self"})
        .make();
}

void defWorker(vx::Module& m) {
    m.cls("Worker", py::make_tuple(m.import("threading").attr("Thread")))
        .def("__init__",
             [](vx::Args& a) {
                 py::handle self = a[0];
                 a.g("threading").attr("Thread").attr("__init__")(self, "daemon"_a = true);
                 self.attr("st") = 0;
                 self.attr("ticks") = 0;
                 return vx::none();
             },
             {"self"})
        .def("run",
             [](vx::Args& a) {
                 py::handle self = a[0];
                 while (py::cast<long>(self.attr("st")) == 0) {
                     {
                         vx::NoGIL nogil;
                         std::this_thread::sleep_for(std::chrono::milliseconds(5));
                     }
                     self.attr("ticks") = vx::add(self.attr("ticks"), py::int_(1));
                 }
                 return vx::none();
             },
             {"self"})
        .make();
}

void defPainter(vx::Module& m) {
    py::object qw = m.import("PyQt5.QtWidgets");
    m.cls("Painter", py::make_tuple(qw.attr("QWidget")))
        .def("paintEvent",
             [](vx::Args& a) {
                 py::handle self = a[0];
                 self.attr("painted") = true;
                 py::object qg = a.g("QtGui");
                 py::object p = qg.attr("QPainter")(self);
                 p.attr("fillRect")(self.attr("rect")(), qg.attr("QColor")("#ff0000"));
                 p.attr("end")();
                 return vx::none();
             },
             {"self", "event"}, vx::GUARD)
        .def("mousePressEvent",
             [](vx::Args& a) {
                 a[0].attr("clicks") = vx::add(a[0].attr("clicks"), py::int_(1));
                 return vx::none();
             },
             {"self", "event"}, vx::GUARD)
        .def("slot",
             [](vx::Args& a) {
                 a[0].attr("cb")();
                 return vx::none();
             },
             {"self", {"x", nullptr}}, vx::GUARD)
        .make();
}

void defParser(vx::Module& m) {
    m.cls("Parser", py::make_tuple(m.import("html.parser").attr("HTMLParser")))
        .def("handle_starttag",
             [](vx::Args& a) {
                 py::handle self = a[0];
                 if (!py::hasattr(self, "tags")) self.attr("tags") = py::list();
                 self.attr("tags").attr("append")(a[1]);
                 return vx::none();
             },
             {"self", "tag", "attrs"})
        .make();
}

void defTextBox(vx::Module& m) {
    m.cls("TextBox", py::make_tuple(m.import("tkinter").attr("Text")))
        .def("words", [](vx::Args& a) -> py::object { return a[0].attr("get")("1.0", "end-1c").attr("split")(); }, {"self"})
        .make();
}

// A chart-like setter that may be called from a worker thread.
void defSink(vx::Module& m) {
    m.cls("Sink")
        .def("__init__",
             [](vx::Args& a) {
                 a[0].attr("widget") = a[1];
                 a[0].attr("got") = py::list();
                 return vx::none();
             },
             {"self", {"widget", nullptr}})
        .def("setTk",
             [](vx::Args& a) {
                 if (vx::tkHandOver(a[0].attr("widget"), a[0], "setTk", a)) return vx::none();
                 a[0].attr("got").attr("append")(py::make_tuple(a[1], a.g("threading").attr("current_thread")().attr("name")));
                 return vx::none();
             },
             {"self", "v"})
        .def("setQt",
             [](vx::Args& a) {
                 if (vx::qtHandOver(a[0], "setQt", a)) return vx::none();
                 a[0].attr("got").attr("append")(py::make_tuple(a[1], a.g("threading").attr("current_thread")().attr("name")));
                 return vx::none();
             },
             {"self", "v"})
        .make();
}

void body(vx::Module& m) {
    m.importAs("threading", "threading");
    m.importAs("numpy", "np");
    m.from("PyQt5", "QtGui");
    m.def("sig", sig, {"a", {"b", 1}, {"c", "s"}, {"d", 2.5}, {"e", nullptr}});
    m.def("varargs", [](vx::Args& a) -> py::object { return py::make_tuple(a[0], a[1], a[2]); }, {"a", "*rest", "**kw"});
    m.def("guarded", [](vx::Args& a) { return a[0](); }, {"f"}, vx::GUARD);
    m.def("raiser", [](vx::Args& a) -> py::object { vx::raise(PyExc_ZeroDivisionError, py::str(a[0])); }, {"msg"});
    vx::defHex2rgb(m);
    vx::defRgb(m);
    vx::defIsNumber(m);
    vx::defQvResize(m);
    defThing(m);
    defWorker(m);
    defPainter(m);
    defParser(m);
    defTextBox(m);
    defSink(m);
}

PyModuleDef def = {PyModuleDef_HEAD_INIT, "_vxcoretest", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

extern "C" PYBIND11_EXPORT PyObject* PyInit__vxcoretest() { return vx::initModule(&def, vx::banner(), body); }
