// The binding layer every vexa module is written against.
//
// A vexa module is a set of plain Python functions and classes whose bodies are
// C++.  Read this header top to bottom once; it is all a module needs:
//
//   * Params / Args   - how a C++ body declares its parameters and reads its
//                       arguments (CPython argument rules, defaults fixed once).
//   * Module          - module initialisation: imports under their aliases, then
//                       functions and classes created in a fixed order.
//   * ClassDef        - a class made with the interpreter's own metaclass of its
//                       bases (type, threading.Thread, QWidget, HTMLParser, ...).
//   * VX_DEFINE       - lets each .cpp file register "create me at position N"
//                       so module.cpp never has to list the files.
//   * helpers         - Python semantics (int(), str(), format), GIL guards,
//                       the firing rule of callback lists, scaled geometry,
//                       hand-over of setter calls made off the GUI thread.
//
// Only pybind11's light headers are used: py::object, attribute access, calls
// and arithmetic through the interpreter.
#pragma once

#include <pybind11/cast.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace py = pybind11;

namespace vx {

// ---------------------------------------------------------------- parameters

// One declared parameter: a name and, optionally, a constant default.
// "*args" and "**kw" declare the variadic forms.
struct P {
    std::string name;
    py::object def;
    bool hasDef = false;
    P(const char* n) : name(n) {}
    P(const char* n, int v);
    P(const char* n, long v);
    P(const char* n, double v);
    P(const char* n, bool v);
    P(const char* n, const char* v);
    P(const char* n, std::nullptr_t);  // default None
    P(const char* n, py::object v);    // any object, made once
};
using Params = std::initializer_list<P>;

// The arguments of one call, in declared order, defaults filled in.
// For methods a[0] is self.  g("np") reads a global of the defining module at
// call time, so a script or test that rebinds it is seen.
class Args {
  public:
    Args(PyObject* const* v, size_t n, PyObject* globals) : v_(v), n_(n), globals_(globals) {}
    py::handle operator[](size_t i) const { return v_[i]; }
    PyObject* const& v(size_t i) const { return v_[i]; }
    size_t size() const { return n_; }
    py::object g(const char* name) const;
    py::handle globals() const { return globals_; }

  private:
    PyObject* const* v_;
    size_t n_;
    PyObject* globals_;
};

// A body: a capture-less lambda or function.  It returns a py::object (write
// "-> py::object" on a lambda that returns a py::tuple, a list or an accessor).
using Fn = py::object (*)(Args&);

enum Flags : unsigned {
    NONE = 0,
    // Called by Qt (slots, overridden virtuals, timers): an exception is printed
    // as sys.excepthook would and the call returns None, so Qt never aborts.
    GUARD = 1,
};

// ---------------------------------------------------------------- modules

class Module;

// A class under construction: add methods in order, then make().
class ClassDef {
  public:
    ClassDef(Module& m, const char* name, py::tuple bases = py::tuple());
    ClassDef& def(const char* name, Fn f, Params params, unsigned flags = NONE);
    // Any other namespace entry (e.g. a Qt signal of an internal helper class).
    ClassDef& set(const char* name, py::object value);
    py::object make();  // builds the class with the bases' metaclass and binds it

  private:
    Module& m_;
    std::string name_;
    py::tuple bases_;
    py::dict ns_;
};

class Module {
  public:
    Module(py::object mod);
    py::object mod;
    py::dict dict;
    std::string name;  // the module's __name__

    py::object import(const char* module);                              // import a.b (returns a.b)
    void importAs(const char* module, const char* alias);                // import a.b as alias
    void from(const char* module, const char* name, const char* alias = nullptr);  // from a import name [as alias]
    void star(const char* module);                                       // from a import *
    void bind(const char* name, py::object value) { dict[name] = std::move(value); }
    py::object def(const char* name, Fn f, Params params, unsigned flags = NONE);
    ClassDef cls(const char* name, py::tuple bases = py::tuple()) { return ClassDef(*this, name, bases); }
    // Runs every VX_DEFINE of this module in ascending order.
    void defineRegistered();
};

// Makes a builtin function object with the given parameters (also used for
// callables handed to toolkits that must not capture anything).
py::object makeFunction(const char* name, const char* qualname, Fn f, Params params, unsigned flags,
                        py::handle globals, py::handle module_name);

// Module initialisation entry: creates the module object, sets __doc__, runs
// body(m) and returns the module, or nullptr with the exception set.
PyObject* initModule(PyModuleDef* def, const char* doc, void (*body)(Module&));

// Registration of definitions by position.  In a module's .cpp file:
//   VX_DEFINE(vexaControlls, 62, QvResize) { vx::defQvResize(m); }
struct Registrar {
    Registrar(const char* module, int order, const char* what, void (*fn)(Module&));
};
#define VX_DEFINE(module, order, ident)                                                        \
    static void vx_define_##ident(::vx::Module& m);                                             \
    static ::vx::Registrar vx_registrar_##ident(#module, order, #ident, &vx_define_##ident);    \
    static void vx_define_##ident([[maybe_unused]] ::vx::Module& m)

// ---------------------------------------------------------------- Python semantics

py::object builtin(const char* name);          // builtins.<name>
py::object pyInt(py::handle o);                // int(o): truncates toward zero
py::object pyFloat(py::handle o);              // float(o)
py::str pyStr(py::handle o);                   // str(o)
py::object pyFormat(const char* spec, py::handle o);  // spec.format(o), e.g. "{:.6g}"
bool isInt(py::handle o);                      // int or a subclass (bool included)
bool eq(py::handle a, py::handle b);           // a == b, Python rules
bool truthy(py::handle o);
[[noreturn]] void raise(PyObject* type, const std::string& msg);  // raises a Python exception
// Arithmetic on any two handles (attribute accessors included), Python rules.
py::object add(py::handle a, py::handle b);
py::object sub(py::handle a, py::handle b);
py::object mul(py::handle a, py::handle b);
py::object div(py::handle a, py::handle b);  // true division
inline py::object none() { return py::none(); }
inline py::object num(double d) { return py::float_(d); }
inline py::object num(long v) { return py::int_(v); }
inline py::object num(int v) { return py::int_(v); }
// obj.attr(name)(args...) shorthand is plain pybind11: o.attr("place")("x"_a = 1)

// ---------------------------------------------------------------- GIL

// Releases the GIL for its scope: only for code that touches no Python object.
class NoGIL {
  public:
    NoGIL() : s_(PyEval_SaveThread()) {}
    ~NoGIL() { PyEval_RestoreThread(s_); }
    NoGIL(const NoGIL&) = delete;
    NoGIL& operator=(const NoGIL&) = delete;

  private:
    PyThreadState* s_;
};

// Takes the GIL for its scope, from any thread.
class WithGIL {
  public:
    WithGIL() : s_(PyGILState_Ensure()) {}
    ~WithGIL() { PyGILState_Release(s_); }
    WithGIL(const WithGIL&) = delete;
    WithGIL& operator=(const WithGIL&) = delete;

  private:
    PyGILState_STATE s_;
};

// ---------------------------------------------------------------- control protocol

// Step 2 of the firing rule: calls var.set(value) unless var holds an int.
void setLinked(py::handle self, py::handle value, const char* var = "var");

// Steps 3/4: takes len(self.<list>) once, then for each index looks the list
// and the value up again and calls the entry.  A raising entry ends the pass.
void fire(py::handle self, const char* list, const std::function<py::object()>& value);
// Same, with one value computed once.
void fire(py::handle self, const char* list, py::handle value);
// The same rule for entries that take several arguments (time array and
// samples, frequencies and values ...): args() is called again for each entry.
void fireArgs(py::handle self, const char* list, const std::function<py::tuple()>& args);
void fireArgs(py::handle self, const char* list, const py::tuple& args);

// Scales the design geometry (int(x0*rx), ...), stores x0, y0, w, h on self
// and returns the four scaled values.
struct Geom {
    py::object x0, y0, w, h;
};
Geom storeGeometry(py::handle self, py::handle x0, py::handle y0, py::handle w, py::handle h,
                   py::handle rx, py::handle ry);
// The stored geometry times (rx, ry), each truncated with int().
Geom scaledGeometry(py::handle self, py::handle rx, py::handle ry);
// widget.place(x=.., y=.., width=.., height=..) with a geometry.
void place(py::handle widget, const Geom& g);

// ---------------------------------------------------------------- threads

bool onMainThread();

// A setter called off the GUI thread hands itself over: it returns true after
// scheduling self.<method>(*args) on the GUI thread (only the latest pending
// call per control and method is kept); it returns false on the GUI thread,
// where the setter simply goes on.
bool tkHandOver(py::handle widget, py::handle self, const char* method, Args& a);
bool qtHandOver(py::handle self, const char* method, Args& a);

// Prints the pending Python exception as sys.excepthook would and clears it.
void printException();

}  // namespace vx
