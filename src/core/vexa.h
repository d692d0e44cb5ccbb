// The binding layer every vexa module is written against.
//
// A vexa module is a set of plain Python functions and classes whose bodies are
// C++.  Read this header and runtime.h top to bottom once; they are all a module needs:
//
//   * bodies          - ordinary C++ functions whose parameters are the declared
//                       Python parameters, by name and in order:
//                         py::object setInner(vx::Call& c, py::handle self, py::handle event)
//                       (the leading Call& is optional; it gives module globals
//                       read at call time and the no-GIL kernel runner).
//   * P / Params      - the declared parameters with constant defaults and the
//                       kind of value each takes (Kind: number, text, array
//                       ...), checked before the body runs.
//   * Policy          - what the dispatcher does around a body, declared at the
//                       definition: GUARD, SHOW / COUNT / ADD (GUI setters),
//                       nogil(n).
//   * Module          - module initialisation: imports under their aliases, then
//                       the module's table of definitions, in order.
//   * ClassDef        - a class made with the metaclass of its bases (type,
//                       threading.Thread, QWidget, HTMLParser, tkinter.Text ...).
//   * VX_DEFINE       - registers one named definition of a module's table.
//   * helpers         - Python semantics (int(), str(), ==), imports, the firing
//                       rule of callback lists, scaled geometry.
//   * conversions     - beside this header: ndbuf.h (Buf<T>, the one holder of
//                       an exported buffer; readF64, newArray, writeF64) and
//                       convert.h (toDouble, toInt, numpy's error texts).
//
// Only pybind11's light headers are used: py::object, attribute access, calls
// and arithmetic through the interpreter.
#pragma once

#include <pybind11/cast.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace vx {

// ---------------------------------------------------------------- parameters

// The kind of value a parameter takes.  The dispatcher checks (and, for
// arrays, converts) every declared argument before the body, the hand-over
// and any check run before it; a default left as it is is not checked.
//   number    a finite real number: int, float, bool, numpy scalars, anything
//             with __float__ or __index__; no text, None, sequence, NaN or inf
//   real      the same, NaN and infinities taken
//   step      a sample step: a number above 0 (0 ZeroDivisionError, below 0
//             ValueError: no step makes a signal of it)
//   rate      a sampling rate, above 0 as a step is
//   whole     an integer: anything with __index__ (no float)
//   count     a count, a length or an order: an integer (__index__, bools
//             too; no float) from lo to hi (count(lo, hi)); the body gets
//             the int it was checked as (True as 1); size(lo, hi) takes a
//             whole float too (8.0 as 8)
//   integer   a channel, a rate in Hz: an integer as count is, no bool
//             (integer(lo, hi)); index(lo, hi) the same for an index, one
//             out of range IndexError
//   above     a finite number above lo (a clip or range level, a width)
//   atLeast   a finite number from lo on (a period in ms: atLeast(1)), up to
//             hi when one is given (atLeast(lo, hi))
//   mode      one of the listed values (oneOf): a number equal to one of
//             them (True as 1, as == compares), or one of the listed texts
//   text      a str
//   array     an array of numbers, taken as numpy.asarray takes it (lists,
//             tuples, buffers, a number); the body gets the array
//             numpy.asarray gives (a number as it was given)
//   callback  anything callable
//   any       the Part reads every value (a label's text, an "any other state")
// None is taken besides the kind with orNone() or a default of None.
// A wrong kind raises TypeError (NaN, infinity, an int beyond a double and
// a value outside a count's, a level's or a mode's domain: ValueError)
// naming the call and the argument:
//   "QvGauge.setValueSingle: v must be a number, not str ('50')"
// The declared kinds are listed by the function's __vexa_kinds__ (a dict of
// parameter name to kind, "... or None" where None is taken too).
enum class Kind : unsigned char {
    undeclared,
    any,
    number,
    real,
    whole,
    text,
    array,
    callback,
    step,
    rate,
    count,
    integer,
    above,
    atLeast,
    mode
};

// The domain of a count (lo to hi), of a number above or from lo, and the
// values of a mode (a tuple).
struct Domain {
    double lo = 0, hi = 0;
    py::object values;
    bool index = false;   // outside lo to hi: IndexError, as an index out of range
    bool floats = false;  // a count that takes a whole float too (8.0 as 8), as numpy's sizes do
};

// The largest count a count() without a bound of its own takes.
constexpr long long kMaxCount = 1LL << 53;

// One declared parameter: a name and, optionally, a constant default made once.
// "*args" and "**kw" declare the variadic forms (a tuple and a dict).
// The kind follows: P("v").number(), P("fsize", 12).whole(), P("par", nullptr).any().
struct P {
    std::string name;
    py::object def;
    bool hasDef = false;
    Kind kind = Kind::undeclared;
    bool none = false;  // None taken besides the kind
    Domain dom;         // count, above, atLeast, mode
    P number() const { return as(Kind::number); }
    P real() const { return as(Kind::real); }
    P step() const { return as(Kind::step); }
    P rate() const { return as(Kind::rate); }
    P whole() const { return as(Kind::whole); }
    P text() const { return as(Kind::text); }
    P array() const { return as(Kind::array); }
    P callback() const { return as(Kind::callback); }
    P any() const { return as(Kind::any); }
    P count(long long lo = 1, long long hi = kMaxCount) const { return within(Kind::count, double(lo), double(hi)); }
    P integer(long long lo = 0, long long hi = kMaxCount) const {
        return within(Kind::integer, double(lo), double(hi));
    }
    P index(long long lo = 0, long long hi = kMaxCount) const {
        P p = integer(lo, hi);
        p.dom.index = true;
        return p;
    }
    // A count that takes a whole float as its int (a window length, a font
    // size, a colour channel): __vexa_kinds__ "size lo..hi".
    P size(long long lo = 1, long long hi = kMaxCount) const {
        P p = count(lo, hi);
        p.dom.floats = true;
        return p;
    }
    P above(double lo = 0) const { return within(Kind::above, lo, 0); }
    P atLeast(double lo, double hi = __builtin_huge_val()) const { return within(Kind::atLeast, lo, hi); }
    P oneOf(std::initializer_list<int> values) const;
    P oneOf(std::initializer_list<const char*> values) const;
    P orNone() const {
        P p(*this);
        p.none = true;
        return p;
    }
    P as(Kind k) const {
        P p(*this);
        p.kind = k;
        return p;
    }
    P within(Kind k, double lo, double hi) const {
        P p = as(k);
        p.dom.lo = lo;
        p.dom.hi = hi;
        return p;
    }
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

// ---------------------------------------------------------------- policies

enum Flags : unsigned {
    NONE = 0,
    // Called by Qt (slots, overridden virtuals, timers): an exception is printed
    // as sys.excepthook would and the call returns None, so Qt never aborts.  A
    // KeyboardInterrupt instead quits the Qt event loops and is raised again
    // once they have returned (in the code that ran app.exec_()).
    GUARD = 1,
    // GUI setters.  Called on the GUI thread, a setter first runs the
    // control's handed-over calls not yet run, then runs itself: calls take
    // effect in the order they were made.  Called from any other thread, the
    // call is handed to the GUI thread (it runs in a later round of the
    // toolkit's loop) and returns None at once; the kind declared here says
    // which calls may replace a pending one:
    //   SHOW  replaces everything its previous call set (data, limits, a
    //         colour, a size): a new call takes the place of the pending call
    //         of the same method (and, with PER_PANEL, the same panel or
    //         trace), after every call made before it, so the last call made
    //         shows.  Only such a call may replace another.
    //   COUNT builds on the state (a zoom step, the next theme): every call
    //         is queued and runs, in order.
    //   ADD   adds (a curve, a frame, a trace, a column): every call is
    //         queued and runs, in order.
    // A handed-over call uses its arguments as they were when the worker
    // called.  Copied at the call: numpy arrays (any ndarray type: same type,
    // dtype and shape), array.array, bytearray and memoryview (same format,
    // shape and writability), and list, tuple and dict recursively, keeping
    // their types; numbers, strings, bytes and numpy scalars are kept.  A copy
    // that fails raises in the worker, as reading the argument would on the
    // GUI thread.  With any other object among the arguments (a figure, an
    // image, a list holding one ...) the worker waits until the GUI thread
    // has run the call, as a plain call returns once it ran.
    // A worker never waits for the display: a call replaced before it ran is
    // never drawn, every other call runs.  The GUI thread runs the calls in
    // rounds of at most 50 ms, its own events between.  Calls of a control
    // run together (its calls in a round, or its backlog ahead of a call
    // made on the GUI thread, with that call) apply their data in order and
    // draw once, at the end (drawOnce).  Pending calls are bounded: 256 per
    // control and 512 MiB of copies per toolkit, a call counted from its
    // queueing until it ran or was dropped; a call that would pass a bound
    // (one taking the place of a pending call frees that call's share first)
    // waits, without the GIL, for the GUI thread to take calls.  Each wait
    // ends after one second in which the GUI thread took and ran no call of
    // the toolkit: a round or a call that stays running (a callback that
    // joins the worker) renews nothing.  When its wait ends, a call beyond a
    // bound is not queued and the worker gets RuntimeError; so is a call
    // whose arguments could not be copied, unless the GUI thread took it
    // (then the worker gets None, the call runs on).  A worker whose `st`
    // flag is set (a number or a bool not zero; an `st` of any other kind is
    // no flag) waits for nothing: its call is queued, unless a bound is
    // reached (RuntimeError at once).  Once the main thread's code has ended
    // no loop runs a call again: a worker that is no daemon gets
    // RuntimeError at once, from every call and from a wait under way, so it
    // cannot keep the script alive; a daemon worker waits for nothing, as
    // with `st` set.  A call dropped unrun (its widget destroyed, a
    // KeyboardInterrupt on the GUI thread) ends its worker's wait.
    SHOW = 2,
    ADD = 4,
    COUNT = 16,
    // A worker thread's loop (a `run`) whose frame holds no Python object
    // across its calls into Python: the exit hook does not wait for it.
    LOOP = 8,
    // With SHOW or ADD: the setter replaces what the checks of the control's other
    // setters read (a choice control's items).  From its call until it ran
    // or was dropped, the hand-over counts it for its control (redefining).
    REDEFINES = 32,
    // With SHOW: the setter's first argument after self names the panel or
    // trace it sets (a whole number); a call takes the place only of the
    // pending call of its method for an equal number.
    PER_PANEL = 64,
};

struct Policy {
    unsigned flags = NONE;
    size_t nogilAt = static_cast<size_t>(-1);  // Call::kernel releases the GIL from this size on
    Policy(unsigned f = NONE) : flags(f) {}
    Policy(unsigned f, size_t n) : flags(f), nogilAt(n) {}
};
inline Policy nogil(size_t n, unsigned f = NONE) { return Policy(f, n); }

// ---------------------------------------------------------------- calls

struct Record;

// What a body gets besides its arguments.
class Call {
  public:
    explicit Call(const Record* r) : r_(r) {}
    // A global of the defining module (then a builtin), read at call time, so a
    // script or test that rebinds it is seen.
    py::object g(const char* name) const;
    py::handle globals() const;
    const std::string& qualname() const;
    // The name a refusal gives: the qualname, a constructor's without ".__init__".
    const std::string& where() const;

    // Runs f() -- which must touch no Python object -- without the GIL when n
    // reaches the threshold declared with nogil(n).  An exception of f is
    // rethrown with the GIL held.  At interpreter exit a thread never takes the
    // GIL back (it waits for the process to end instead).
    template <class F>
    void kernel(size_t n, F&& f) const {
        if (n < nogilAt()) {
            f();
            return;
        }
        void* s = releaseGIL();
        std::exception_ptr ep;
        try {
            f();
        } catch (...) {
            ep = std::current_exception();
        }
        reacquireGIL(s);
        if (ep) std::rethrow_exception(ep);
    }

  private:
    size_t nogilAt() const;
    static void* releaseGIL();
    static void reacquireGIL(void* s);
    const Record* r_;
};

// ---------------------------------------------------------------- bodies

// A body with its arity, type-erased for the dispatcher.
struct Body {
    using Thunk = py::object (*)(void (*)(), Call&, PyObject* const*, size_t);
    void (*fn)() = nullptr;
    Thunk thunk = nullptr;
    size_t arity = 0;
};

}  // namespace vx

namespace vx::detail {
template <class R>
py::object result(R&& r) {
    return py::object(std::forward<R>(r));
}
template <class R, class... H, size_t... I>
py::object callC(void (*g)(), Call& c, PyObject* const* v, std::index_sequence<I...>) {
    auto f = reinterpret_cast<R (*)(Call&, H...)>(g);
    if constexpr (std::is_void_v<R>) {
        f(c, py::handle(v[I])...);
        return py::none();
    } else {
        return result(f(c, py::handle(v[I])...));
    }
}
template <class R, class... H, size_t... I>
py::object callP(void (*g)(), PyObject* const* v, std::index_sequence<I...>) {
    auto f = reinterpret_cast<R (*)(H...)>(g);
    if constexpr (std::is_void_v<R>) {
        f(py::handle(v[I])...);
        return py::none();
    } else {
        return result(f(py::handle(v[I])...));
    }
}
template <class... H>
constexpr bool allHandles = (std::is_same_v<H, py::handle> && ...);
}  // namespace vx::detail

namespace vx {

template <class R, class... H>
Body body(R (*f)(Call&, H...)) {
    static_assert(detail::allHandles<H...>, "body parameters are py::handle");
    return {reinterpret_cast<void (*)()>(f),
            [](void (*g)(), Call& c, PyObject* const* v, size_t) -> py::object {
                return detail::callC<R, H...>(g, c, v, std::index_sequence_for<H...>{});
            },
            sizeof...(H)};
}
template <class R, class... H>
Body body(R (*f)(H...)) {
    static_assert(detail::allHandles<H...>, "body parameters are py::handle");
    return {reinterpret_cast<void (*)()>(f),
            [](void (*g)(), Call&, PyObject* const* v, size_t) -> py::object {
                return detail::callP<R, H...>(g, v, std::index_sequence_for<H...>{});
            },
            sizeof...(H)};
}
inline Body body(Body b) { return b; }
// Capture-less lambdas.
template <class F, class = decltype(+std::declval<F>())>
Body body(F f) {
    return body(+f);
}

// ---------------------------------------------------------------- modules

class Module;

enum Toolkit { NO_TOOLKIT = 0, TK = 1, QT = 2 };

// A class under construction: add methods in order, then make().
class ClassDef {
  public:
    ClassDef(Module& m, const char* name, py::tuple bases = py::tuple());
    template <class F>
    ClassDef& def(const char* name, F f, Params params, Policy pol = Policy()) {
        return defBody(name, body(f), params, pol);
    }
    ClassDef& defBody(const char* name, Body b, Params params, Policy pol);
    // The kinds of some parameters of a method defined above, by name (where
    // its parameter list stays short without them).
    ClassDef& kinds(const char* method, Params params);
    // The check of a method defined above: a body with the method's own
    // parameters, run on the calling thread after the kinds and before the
    // hand-over or the body.  It reads the arguments and stores nothing, draws
    // nothing and touches no widget.  Raising refuses the call (a worker gets
    // the refusal itself, so a refused call never takes a pending call's
    // place); returning False makes the call a no-op: nothing is queued,
    // replaced or run, and the call returns None.
    template <class F>
    ClassDef& check(const char* method, F f) {
        return checkBody(method, body(f));
    }
    ClassDef& checkBody(const char* method, Body b);
    // Any other namespace entry (e.g. a Qt signal of an internal helper class).
    ClassDef& set(const char* name, py::object value);
    // The control protocol: the attribute(s) holding the control's toolkit
    // widget, in the order the hand-over asks whether they live ("self": the
    // control is the widget; none: no widget).  Stored as __widgets__; the
    // module's default (Module::widgets) until a class says otherwise.
    ClassDef& widget(std::initializer_list<const char*> attrs);
    py::object make();        // builds the class with the bases' metaclass and binds it
    Toolkit toolkit() const;  // the defining module's toolkit

  private:
    Module& m_;
    std::string name_;
    py::tuple bases_;
    py::dict ns_;
    std::vector<std::string> widgets_;
    bool declared_ = false;
};

class Module {
  public:
    Module(py::object mod);
    py::object mod;
    py::dict dict;
    std::string name;              // the module's __name__
    Toolkit toolkit = NO_TOOLKIT;  // where SHOW / COUNT / ADD setters hand their calls over
    // The widget attribute(s) every class of the module declares unless it
    // says otherwise (ClassDef::widget); set by a toolkit's scaffold.
    std::vector<std::string> widgets;
    bool declaresWidgets = false;
    // Checks run before the body of every method of a name in the module's
    // classes, with the method's own arguments (set by a toolkit's scaffold:
    // the Tk size bound before each resize).  The check's parameters must be
    // the method's.
    std::vector<std::pair<std::string, Body>> before;
    // The kinds of the parameters the methods of the module's classes share
    // by name (geometry, colours, callbacks): a parameter of that name not
    // declared otherwise takes the kind given here (set by a toolkit's
    // scaffold, before the module's definitions).
    std::vector<P> common;

    py::object import(const char* module);                                         // import a.b (returns a.b)
    void importAs(const char* module, const char* alias);                          // import a.b as alias
    void from(const char* module, const char* name, const char* alias = nullptr);  // from a import name [as alias]
    void star(const char* module);                                                 // from a import *
    void bind(const char* name, py::object value) { dict[name] = std::move(value); }
    template <class F>
    py::object def(const char* name, F f, Params params, Policy pol = Policy()) {
        return defBody(name, body(f), params, pol);
    }
    py::object defBody(const char* name, Body b, Params params, Policy pol);
    ClassDef cls(const char* name, py::tuple bases = py::tuple()) { return ClassDef(*this, name, bases); }
    // Runs the registered definitions named in table, in its order.  A name
    // without a definition, a definition named twice or one missing from the
    // table fails the import.
    void defineTable(const std::vector<std::string>& table);
};

// Makes a vexa function object (also for callables handed to toolkits).
py::object makeFunction(const char* name, const char* qualname, Body b, Params params, Policy pol, py::handle globals,
                        py::handle module_name, Toolkit tk = NO_TOOLKIT);

// Module initialisation entry: creates the module object, sets __doc__, runs
// body(m) and returns the module, or nullptr with the exception set.
PyObject* initModule(PyModuleDef* def, const char* doc, void (*body)(Module&));

// Registration of a named definition of a module's table.  In a .cpp file:
//   VX_DEFINE(vexaControlls, QvButton) { m.cls("QvButton")...; }
struct Registrar {
    Registrar(const char* module, const char* what, void (*fn)(Module&));
};
#define VX_DEFINE(module, ident)                                                      \
    static void vx_define_##ident(::vx::Module& m);                                   \
    static ::vx::Registrar vx_registrar_##ident(#module, #ident, &vx_define_##ident); \
    static void vx_define_##ident([[maybe_unused]] ::vx::Module& m)

}  // namespace vx

// Python semantics, the control protocol, threads and the hand-over.
#include "runtime.h"
