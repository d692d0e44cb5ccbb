// Python semantics, the control protocol's shared rules, and exception printing.
#include "interrupt.h"
#include "vexa.h"

using namespace pybind11::literals;

namespace vx {

// Both lookups give borrowed references, so the result takes a reference of its own before it is
// handed out.
py::object builtin(const char* name) {
    PyObject* o = PyDict_GetItemString(PyEval_GetBuiltins(), name);
    if (!o) raise(PyExc_NameError, std::string("name '") + name + "' is not defined");
    return py::reinterpret_borrow<py::object>(o);
}

py::object pyInt(py::handle o) {
    PyObject* r = PyNumber_Long(o.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

py::object pyFloat(py::handle o) {
    PyObject* r = PyNumber_Float(o.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

py::str pyStr(py::handle o) { return py::str(o); }

py::object pyFormat(const char* spec, py::handle o) { return py::str(spec).attr("format")(o); }

bool isInt(py::handle o) { return PyLong_Check(o.ptr()); }

// An object compared with itself is equal without its __eq__ being asked, so one and the same NaN
// object passes Py_EQ. A comparison whose result has no truth value, such as one of multi-element
// arrays, throws.
bool cmp(py::handle a, py::handle b, int op) {
    int r = PyObject_RichCompareBool(a.ptr(), b.ptr(), op);
    if (r < 0) throw py::error_already_set();
    return r == 1;
}

bool truthy(py::handle o) {
    int r = PyObject_IsTrue(o.ptr());
    if (r < 0) throw py::error_already_set();
    return r == 1;
}

// Takes over the reference it is given, so pass only new ones: a borrowed one would be released
// once too often.
py::object check(PyObject* r) {
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

py::object import(const char* module) { return check(PyImport_ImportModule(module)); }

py::object add(py::handle a, py::handle b) { return check(PyNumber_Add(a.ptr(), b.ptr())); }
py::object sub(py::handle a, py::handle b) { return check(PyNumber_Subtract(a.ptr(), b.ptr())); }
py::object mul(py::handle a, py::handle b) { return check(PyNumber_Multiply(a.ptr(), b.ptr())); }
py::object div(py::handle a, py::handle b) { return check(PyNumber_TrueDivide(a.ptr(), b.ptr())); }

void raise(PyObject* type, const std::string& msg) {
    PyErr_SetString(type, msg.c_str());
    throw py::error_already_set();
}

// ---------------------------------------------------------------- control protocol

void setLinked(py::handle self, py::handle value, const char* var) {
    py::object v = self.attr(var);
    // An int in var means that no variable is linked; Control::lists puts 0 there for this.
    if (!isInt(v)) v.attr("set")(value);
}

void fire(py::handle self, const char* list, const std::function<py::object()>& value) {
    interrupt::ScriptCode script;  // the entries are the script's code
    // The count is fixed here, so an entry appended during the pass waits for the next one.
    // Removal shifts the rest: if the first of three removes itself, index 1 finds the former
    // third, the second is skipped and index 2 raises IndexError.
    Py_ssize_t n = py::len(self.attr(list));
    for (Py_ssize_t i = 0; i < n; ++i) {
        // Holding the entry keeps it alive even if its own call takes it off the list.
        py::object entry = self.attr(list)[py::int_(i)];
        entry(value());
    }
}

void appendTo(py::handle self, const char* list, py::handle fun) { self.attr(list).attr("append")(fun); }

void fire(py::handle self, const char* list, py::handle value) {
    fire(self, list, [&] { return py::reinterpret_borrow<py::object>(value); });
}

void fireArgs(py::handle self, const char* list, const std::function<py::tuple()>& args) {
    interrupt::ScriptCode script;  // the entries are the script's code
    Py_ssize_t n = py::len(self.attr(list));
    for (Py_ssize_t i = 0; i < n; ++i) {
        py::object entry = self.attr(list)[py::int_(i)];
        // Built after the entry is looked up, so each entry gets the state its predecessors left
        // behind.
        py::tuple t = args();
        PyObject* r = PyObject_Call(entry.ptr(), t.ptr(), nullptr);
        if (!r) throw py::error_already_set();
        Py_DECREF(r);
    }
}

void fireArgs(py::handle self, const char* list, const py::tuple& args) {
    fireArgs(self, list, [&] { return args; });
}

Geom storeGeometry(py::handle self, py::handle x0, py::handle y0, py::handle w, py::handle h, py::handle rx,
                   py::handle ry) {
    // All four values are computed before the first is stored, so a failing product leaves self
    // unchanged. With x0 = 15 and rx = 1.5, 22.5 is stored as 22.
    Geom g{pyInt(mul(x0, rx)), pyInt(mul(y0, ry)), pyInt(mul(w, rx)), pyInt(mul(h, ry))};
    self.attr("x0") = g.x0;
    self.attr("y0") = g.y0;
    self.attr("w") = g.w;
    self.attr("h") = g.h;
    return g;
}

// Starts from the already truncated values and writes nothing back, so repeated resizes don't
// accumulate: a stored 22 with rx = 2 gives 44 every time.
Geom scaledGeometry(py::handle self, py::handle rx, py::handle ry) {
    return Geom{pyInt(mul(self.attr("x0"), rx)), pyInt(mul(self.attr("y0"), ry)), pyInt(mul(self.attr("w"), rx)),
                pyInt(mul(self.attr("h"), ry))};
}

void place(py::handle widget, const Geom& g) {
    widget.attr("place")("x"_a = g.x0, "y"_a = g.y0, "width"_a = g.w, "height"_a = g.h);
}

}  // namespace vx
