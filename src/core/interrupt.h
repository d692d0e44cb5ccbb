// Ctrl-C in a script that imported vexa: the one rule.
//
// vexa's SIGINT handler, set in place of Python's default one (never in
// place of one the script set), raises the KeyboardInterrupt where plain
// Python would, except where PyQt would abort on it or the package's own
// work would be cut short:
// - In the script's own code (its top level, its own processEvents loop, a
//   slot or virtual of its own Qt calls, a callback a control fires) it is
//   raised at once.  One raised inside Python that Qt called leaves that code
//   (its finally blocks run) and is taken where it reaches PyQt (which would
//   abort on it): from there on it is held.
// - In the package's own code a toolkit calls (its slots, virtuals, timers
//   and the hand-over's rounds), in any paintEvent and in a library's drawing
//   a toolkit calls (matplotlib's idle draw of a chart) it is held.
// - Held under Qt: every event loop of the main thread quits (one entered
//   while it is held quits at once), and it is raised once Python is back in
//   the script's code outside every loop and every call Qt made into Python
//   (app.exec_()'s return, the script's own loop); still held after GRACE,
//   it is raised in the script's code wherever that runs (a slot that never
//   returns).  Held on Tk (no Qt loop to quit): the signal is sent again as
//   the package's code returns, so it strikes where plain tkinter's would.
// - A second Ctrl-C while one is held is raised at once, wherever Python runs.
// - "Inside Python that Qt called" is the thread state's PyGILState count
//   above the script's own level, which is the lowest seen where the package
//   was imported and where the outermost loop began: a host that entered
//   the interpreter through PyGILState_Ensure has a higher one.
// - A forked child starts with no held interrupt, no loop depth, and the
//   level it was forked at as its own.
// An idle loop runs no Python: the Qt scaffold's wake-up descriptor lets the
// handler run (src/toolkit/qt/wakeup.cpp).
#pragma once
#include "vexa.h"

namespace vx::interrupt {

// What a toolkit with event loops of its own tells the rule (Qt's scaffold).
struct Loops {
    bool (*application)() = nullptr;  // an application object exists
    bool (*running)() = nullptr;      // an event loop of the main thread runs (beyond those counted)
    void (*quit)() = nullptr;         // asks every loop of the main thread to quit
    void (*quitSoon)() = nullptr;     // the same once the loop being entered runs
};
void setLoops(const Loops& loops);

// The toolkit's loop hooks: a loop begins or has ended; the main thread's
// depth of loops after it (-1 on another thread).
int loopEntered();
int loopLeft();
// Sets vexa's SIGINT handler in place of Python's default one (once).
void installHandler();
// At exit (the exit hook): a Ctrl-C still held, or waiting to be sent again,
// is printed once; the pending calls the interpreter ran last may have missed it.
void showHeldAtExit();

// Within the layer (exit_status.cpp).  A KeyboardInterrupt ends the script,
// shown after its last line ran (the exit hook, the interpreter's last
// pending calls, threading's shutdown): the process ends as one uncaught in
// the script ends it, by SIGINT after the normal exit (status 130), not with
// status 0.  The interpreter's main does so when its flag is set (3.11
// exports it); otherwise the same end runs last among the exit functions.
void endsScript();

// A KeyboardInterrupt the interpreter dropped where it only reports errors (a
// finaliser, a weak reference's callback) is sent again once the report is
// done: takeDropped is true once for the one the handler raised last.
bool takeDropped(PyObject* value);
void watchDropped();
// A KeyboardInterrupt is raised now.  Once the main thread's code has ended
// (an exit handler, threading's shutdown) the interpreter only reports it,
// and then it ends the script (endsScript); one the script catches there (an
// exit handler's own try) leaves the status as it was, as in plain Python.
void raising();

// Within the layer (interrupt_conversion.cpp): the main thread's checks
// running, and the KeyboardInterrupts raised while they ran; the references
// the rule itself holds to value (its flight, the held one).
struct Converting {
    int depth = 0;
    unsigned long raised = 0;
    PyObject* last = nullptr;  // the last of them, until the outermost ends
};
Converting& converting();
Py_ssize_t heldByTheRule(PyObject* value);

// A call's checks convert the script's values: a library may drop a
// KeyboardInterrupt raised in Python they run (numpy turns a sequence whose
// __len__ was struck into an object array) and go on.  One raised here and
// dropped on its way, kept by no one, is raised again as they end, on this
// thread, whatever they gave (an error they raised is its context).  Main
// thread only (no other thread gets one); cheap.
class Conversion {
  public:
    Conversion();
    ~Conversion();
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;
    // The checks ended (with an error set or not): throws the dropped one.
    void end();

  private:
    Converting* c_;  // the main thread's (null on another)
    unsigned long raised_;
};

// The package's own code runs, called by a toolkit (a guarded slot, the Tk
// hand-over's poll): a Ctrl-C is held.  ScriptCode: the script's code runs
// inside it (a callback a control fires).  Main thread only; cheap.
class PackageCode {
  public:
    explicit PackageCode(bool on = true);
    ~PackageCode();
    PackageCode(const PackageCode&) = delete;
    PackageCode& operator=(const PackageCode&) = delete;

  private:
    bool on_;
};
class ScriptCode {
  public:
    ScriptCode();
    ~ScriptCode();
    ScriptCode(const ScriptCode&) = delete;
    ScriptCode& operator=(const ScriptCode&) = delete;

  private:
    int saved_;
};

}  // namespace vx::interrupt
