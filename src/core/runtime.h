// The second half of the binding layer (vexa.h includes it): Python semantics,
// the control protocol, threads and the hand-over of GUI setters.
#pragma once
#include "vexa.h"

namespace vx {

// ---------------------------------------------------------------- Python semantics

py::object builtin(const char* name);                 // builtins.<name>
py::object import(const char* module);                // import a.b (returns a.b)
py::object pyInt(py::handle o);                       // int(o): truncates toward zero
py::object pyFloat(py::handle o);                     // float(o)
py::str pyStr(py::handle o);                          // str(o)
py::object pyFormat(const char* spec, py::handle o);  // spec.format(o), e.g. "{:.6g}"
bool isInt(py::handle o);                             // int or a subclass (bool included)
// Comparisons with Python's rules (numpy scalars, mixed int/float ...).
bool cmp(py::handle a, py::handle b, int op);  // op: Py_LT, Py_LE, Py_EQ, Py_NE, Py_GT, Py_GE
inline bool eq(py::handle a, py::handle b) { return cmp(a, b, Py_EQ); }
inline bool lt(py::handle a, py::handle b) { return cmp(a, b, Py_LT); }
inline bool le(py::handle a, py::handle b) { return cmp(a, b, Py_LE); }
inline bool gt(py::handle a, py::handle b) { return cmp(a, b, Py_GT); }
inline bool ge(py::handle a, py::handle b) { return cmp(a, b, Py_GE); }
bool truthy(py::handle o);
[[noreturn]] void raise(PyObject* type, const std::string& msg);  // raises a Python exception
// A new reference from the C API, or the pending exception thrown.
py::object check(PyObject* r);
// Arithmetic on any two handles (attribute accessors included), Python rules.
py::object add(py::handle a, py::handle b);
py::object sub(py::handle a, py::handle b);
py::object mul(py::handle a, py::handle b);
py::object div(py::handle a, py::handle b);  // true division
inline py::object none() { return py::none(); }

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
// self.<list>.append(fun): the body of every addCallBack... operation.
void appendTo(py::handle self, const char* list, py::handle fun);

// Scales the design geometry (int(x0*rx), ...), stores x0, y0, w, h on self
// and returns the four scaled values.
struct Geom {
    py::object x0, y0, w, h;
};
Geom storeGeometry(py::handle self, py::handle x0, py::handle y0, py::handle w, py::handle h, py::handle rx,
                   py::handle ry);
// The stored geometry times (rx, ry), each truncated with int().
Geom scaledGeometry(py::handle self, py::handle rx, py::handle ry);
// widget.place(x=.., y=.., width=.., height=..) with a geometry.
void place(py::handle widget, const Geom& g);

// ---------------------------------------------------------------- threads

bool onMainThread();

// True once the interpreter has begun to exit (the module's exit hook ran).
bool exiting();

// The one place a forked child learns it was forked (fork.cpp): fn runs in
// the child inside fork(), on the forking thread (the child's main thread
// from then on), after the process's parts (process.h) were reset and
// before any Python runs there; it runs no Python (objects and locks of the
// parent's other threads are left as they are).  The Python variant runs
// once Python runs again in the child, with the GIL.  A function registered
// twice runs once.
void afterForkInChild(void (*fn)());
void afterForkInChildPython(void (*fn)());

// Lets the GIL go for its lifetime: the one road of every native wait and
// blocking call (a sleep, a slice of a wait for a lock, a disk or FIFO call).
// Taking it back, a thread other than the main one never lets the
// interpreter end it inside a native frame (C++ cannot unwind that): once
// the module's exit hook no longer waits for workers, or the interpreter
// finalises, the thread waits for the end of the process instead.  Between
// the exit hook's start and its end a worker takes the GIL back as usual, so
// a wait that asks exiting() can still end its call with an exception.
class WithoutGIL {
  public:
    WithoutGIL();
    ~WithoutGIL();
    WithoutGIL(const WithoutGIL&) = delete;
    WithoutGIL& operator=(const WithoutGIL&) = delete;

  private:
    PyThreadState* s_;
};

// Sleeps ms milliseconds without the GIL (a worker at interpreter exit never
// takes it back).
void waitWithoutGIL(int ms);

// Hand-over of GUI setters (see SHOW, COUNT, ADD).  The core keeps the pending
// calls; a toolkit registers how its GUI thread drains them (the scaffolds of
// src/toolkit/tk and src/toolkit/qt do it).  Every hook runs with the GIL held.
struct ToolkitHooks {
    // Called on a worker thread (the only hooks that are): each must be safe
    // there.
    // Before a worker queues a call; may raise (nothing is queued then).
    void (*prepare)() = nullptr;
    // Asks the GUI thread to call drainHandedOver once (a worker's call);
    // false when no loop can be asked (the calls stay pending).
    bool (*schedule)() = nullptr;
    // Called on the GUI thread.
    // From the end of a round that left calls pending: asks for the next
    // round, after the GUI thread had time for its own events.
    void (*later)() = nullptr;
    // 1: the widget lives, 0: it was destroyed, -1: no widget of this toolkit.
    int (*alive)(py::handle widget) = nullptr;
    // Called on any thread in a forked child; makes no toolkit call.
    // 1: the widget's window was made in this process (or is unknown), 0: in
    // another one (the parent's), -1: no widget of this toolkit.
    int (*madeHere)(py::handle widget) = nullptr;
};
void registerToolkit(Toolkit tk, const ToolkitHooks& hooks);
// Runs one round: the calls of tk's controls pending when it starts, on the
// GUI thread, each control's in turn (its calls, then its one draw),
// starting no call once 50 ms have passed (one call runs at least); the
// calls left run in the next rounds, the control the time ended in last.  A control whose declared widget
// (ClassDef::widget) is destroyed has its calls dropped.
void drainHandedOver(Toolkit tk);
// Calls of self not yet run (all controls of every module when self is
// null): queued for a round or taken by a running round.
size_t pendingCalls(py::handle self = py::handle());
// Calls of self's REDEFINES setters made and not yet run or dropped: queued,
// taken by a round or running.  A check whose answer
// depends on what such a call replaces asks it.
size_t redefining(py::handle self);
// The calls of tk not yet run or dropped and the bytes of their copies, as
// the bounds count them.
std::pair<size_t, size_t> pendingTally(Toolkit tk);
// A control's drawing after its state changed: draw(self) runs at once, or,
// while a batch of self's calls runs on this thread (a round's calls of it,
// or the backlog a call made on the GUI thread runs first, with that call),
// once as the batch ends, after all its calls applied their data (its errors
// reported as the calls' are).  A draw must show what self holds then,
// whatever call asked for it.
void drawOnce(py::handle self, void (*draw)(py::handle self));
// Prints the pending Python exception as sys.excepthook would and clears it.
// On the main thread, one that is not an Exception (KeyboardInterrupt) is
// never lost: it is held (see interrupt.h).
void printException();
// The error set, where nothing can be raised (a destructor, a raw Qt slot):
// an Exception is reported as unraisable, anything else as printException.
void reportUnraisable(PyObject* where);
// Clears the error set when it is an Exception; anything else (a
// KeyboardInterrupt, a SystemExit) is thrown on as py::error_already_set.
void dropException();
// hasattr, and getattr with a default, as pybind11's, except that an error
// that is not an Exception (a KeyboardInterrupt) is thrown on, not cleared.
bool hasattr(py::handle o, const char* name);
bool hasattr(py::handle o, py::handle name);
py::object getattr(py::handle o, const char* name, py::handle def);

}  // namespace vx
