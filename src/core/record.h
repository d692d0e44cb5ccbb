// What the dispatcher knows of one function (internal to the core).
#pragma once
#include "vexa.h"

namespace vx {

struct Record {
    std::string name, qualname, textSig;
    py::object module;               // __module__ (str)
    py::object globals;              // the defining module's dict
    std::vector<std::string> names;  // regular parameters
    std::vector<py::object> keys;    // the same names as interned str
    std::vector<py::object> defaults;
    std::vector<bool> hasDef;
    std::vector<Kind> kinds;   // the declared kind of each regular parameter
    std::vector<bool> orNone;  // None taken besides it
    std::vector<Domain> doms;  // the domain of a count, a level or a mode
    bool checks = false;       // some parameter has a kind to check
    std::string where;         // the call as refusals name it ("QvKnob", "QvKnob.setValueSingle")
    bool varPos = false, varKw = false;
    std::string varPosName, varKwName;
    Body body;
    Body before;  // a check run first, with the same arguments (Module::before)
    Body check;   // the method's own check (ClassDef::check), run after before
    Policy pol;
    Toolkit tk = NO_TOOLKIT;
    py::object signature;  // inspect.Signature, made on first request
};

// A GUI setter's hand-over kind (SHOW, COUNT or ADD), read from its declared
// policy; 0 for a callable that is no GUI setter.  What the hand-over does
// and what __vexa_handover__ reports.
inline unsigned handOverKind(const Policy& pol) {
    if (pol.flags & ADD) return ADD;
    if (pol.flags & COUNT) return COUNT;
    return (pol.flags & SHOW) ? unsigned(SHOW) : 0u;
}

// Hands a GUI setter's call to the GUI thread (handover.cpp).  slots are the
// bound arguments in declared order (self first), then *args and **kw.
void handOver(const Record& r, PyObject* const* slots);

// What takeArguments learnt of the arguments it took.
struct Taken {
    size_t bytes = 0;   // memory the pending call holds (copies and containers)
    bool exact = true;  // false: some object was passed as it is (not copyable)
};
// The positional arguments of a setter's call (self left out) and its **kw
// (None without): numpy arrays, buffers and list, tuple and dict containers
// copied, recursively; immutable objects kept.  A failing copy raises.
py::tuple takeArguments(const Record& r, PyObject* const* slots, py::object& kw, Taken& t);

// The calls of one control run together on the GUI thread: a round's calls
// of it, or the backlog a GUI-thread call runs first with that call.  The
// draws they ask of drawOnce run once, in the order first asked: at finish()
// or, when an error leaves first, as the batch ends (their errors printed).
class Batch {
  public:
    Batch() = default;
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Opens the batch of self on this thread (once).
    void open(PyObject* self);
    // Runs the draws asked for; the first error is raised after all ran.
    void finish();
    // Closes it without its draws: what they would show is left to the next.
    void drop();

  private:
    bool open_ = false;
    size_t depth_ = 0;
};

// Runs the handed-over calls of self not yet run, on the GUI thread, before
// a call of self made there (calls take effect in the order they were made);
// when there are some, opens batch for them and the call.
void runPendingCalls(PyObject* self, Batch& batch);
// A setter called on the GUI thread of a control whose declared widget is
// destroyed (with its window or its application) raises RuntimeError
// before anything of it runs.
void refuseDestroyed(const Record& r, PyObject* self);
// A setter called, on any thread, in a forked child on a control whose
// window the parent made raises RuntimeError before anything of it runs: a
// child never touches its parent's window (the connection to the display is
// the parent's).  Nothing is asked in a process that was never forked.
void refuseForeign(const Record& r, PyObject* self);

// The error set is not an Exception (a KeyboardInterrupt): takes it, quits
// the Qt event loops if one runs, and raises it again once they have
// returned.  False (the error left as it is) for an Exception or a SystemExit.
bool interruptEventLoop();

// Queues fn as a pending call of the main thread after a short pause, from a
// helper thread (delayed_call.cpp); one at a time, nothing once the exit
// began.  With the GIL held.
void callAfterPause(int (*fn)(void*));

// Wakes the workers waiting in a hand-over: the interpreter begins to exit.
void wakeHandOverWaiters();

// Takes the GIL back for a worker that waited without it, unless the exit
// hook no longer waits for workers (then the thread waits for the end of the
// process instead).
void restoreWorker(PyThreadState* ts);

// Translates the C++ exception being handled into a Python one (a thread
// being ended by the interpreter is let through).
void translateException();

// Counts a vexa call made on a worker thread, so the exit hook can wait for
// it to leave; a worker entering a call after the exit began waits for the
// end of the process instead.  LOOP functions (worker loops whose frames hold
// no Python object across a call into Python) are not counted.
class WorkerCall {
  public:
    explicit WorkerCall(bool loop);
    ~WorkerCall();
    WorkerCall(const WorkerCall&) = delete;
    WorkerCall& operator=(const WorkerCall&) = delete;

  private:
    bool counted_;
    uint64_t generation_;  // a call begun before a fork is not the child's
};

// Registers the module's exit hook and notes the main thread (initModule).
void installExitHook(Module& m);

}  // namespace vx
