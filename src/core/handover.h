// The hand-over's shared queues (internal to handover_*.cpp).
//
// GUI setters called off the GUI thread are run on the GUI thread instead
// (the rules: SHOW, COUNT and ADD in vexa.h).  Each control has one queue of
// calls not yet taken, in the order they were made.  A worker takes its
// arguments (snapshot.cpp) and queues its call at once.  The call is "held"
// while its worker waits: for the GUI thread to take the control's earlier
// calls, for room under the bounds, or, for arguments that could not be
// copied, until the call ran.  A round takes the calls ahead of the first
// held one and lets the held ones go (they are taken by the next round); a
// call made on the GUI thread first runs the control's calls not yet run.
// Workers never call into the toolkit: the toolkit registers how its GUI
// thread is asked for a round and how a widget is known to be destroyed
// (ToolkitHooks).  Calls of a control whose declared widget was destroyed
// are dropped.
//
// The rule of the shared state: no Python runs while a reference, iterator
// or pointer into it is alive.  Freeing an object, reading an attribute or
// comparing values runs Python, which lets other threads change the queues.
// The state is reached only through a Section: whatever leaves the queues
// moves into the section's holder and is released when the section ends,
// after every local declared after it.  Python (a hook, a stop flag, a call)
// runs outside sections, on what was moved out of them.
#pragma once
#include "record.h"

#include <chrono>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vx::handover {

using Clock = std::chrono::steady_clock;

constexpr size_t MAX_PENDING = 256;                      // calls of one control not yet taken
constexpr size_t MAX_BYTES = size_t(512) << 20;          // held by a toolkit's calls not yet taken
constexpr auto MAX_WAIT = std::chrono::seconds(1);       // for a GUI thread that takes no call
constexpr auto RECHECK = std::chrono::milliseconds(50);  // a waiting worker looks at its stop flag
constexpr uint64_t NO_ROUND = static_cast<uint64_t>(-1);

// done: the call ran or was dropped; its worker waits no more.
enum class Stage { queued, taken, done };

// What a waiting worker follows of its call (touched with the GIL held).
struct Ticket {
    Stage stage = Stage::queued;
};

struct Pending {
    std::string method;
    py::object args, kw;  // tuple, dict or None
    unsigned kind;        // SHOW, COUNT or ADD
    size_t bytes;
    bool held;
    bool waitsRun;                   // its worker waits until it ran
    std::shared_ptr<Ticket> ticket;  // null: no worker waits for it
};
using Calls = std::deque<Pending>;

struct Queue {
    py::object self;
    Toolkit tk = NO_TOOLKIT;
    Calls calls;
};

struct State {
    std::unordered_map<PyObject*, Queue> queues;
    std::deque<PyObject*> order;     // controls in the order of their first queued call
    std::vector<Queue> round[3];     // calls a running round took and has not run yet
    std::vector<PyObject*> running;  // controls whose handed-over calls run now
    ToolkitHooks hooks[3];
    size_t bytes[3] = {0, 0, 0};
    bool scheduled[3] = {false, false, false};
    // The round of a toolkit during which a worker waited a whole MAX_WAIT
    // in vain: until the next round, workers do not wait for that toolkit.
    uint64_t stalled[3] = {NO_ROUND, NO_ROUND, NO_ROUND};
    bool inRound[3] = {false, false, false};
};

// The shared state, with the GIL held and no Python run until it ends (see
// the rule above).
class Section {
  public:
    Section();
    ~Section();
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    State& s;

    // q's queue, made (and listed) when missing.
    Queue& queueFor(PyObject* self, Toolkit tk);
    // self's queue, or null.
    Queue* queue(PyObject* self);
    // Takes a call off its queue (and off the bounds' count).
    void drop(Calls& from, const Calls::iterator& p, Toolkit tk);
    // Takes self's queue off the state.
    void dropQueue(PyObject* self);
    // Keeps an object that leaves the state until the section ends.
    void keep(Queue&& q);
    // True when the GUI thread must be asked for a round (run the toolkit's
    // schedule hook after the section; on failure, call unschedule).
    bool askRound(Toolkit tk);

  private:
    std::vector<Pending> calls_;
    std::vector<Queue> queues_;
};

// Runs the schedule hook the section asked for (Python: after the section).
void scheduleRound(Toolkit tk, bool asked);

// Rounds each toolkit's GUI thread has begun, calls taken or run: what
// waiting workers are woken by (read without the GIL).
uint64_t roundsOf(Toolkit tk);
uint64_t changesSeen();
void changed(Toolkit tk = NO_TOOLKIT, bool round = false);
// Without the GIL until a call is taken or run, the exit begins or `until`.
void waitForChange(uint64_t seen, Clock::time_point until);

Calls::iterator find(Queue& q, const Ticket* t);
// A SHOW call takes the place of the pending call of the same method made
// before it (one no worker waits for), before `end`.
void dropOlder(Section& sec, Calls& calls, Toolkit tk, const std::string& method, const Calls::iterator& end);
// The call of t, held by its worker, may be taken; the worker follows it no
// longer.  True when a round must be asked for.
bool release(Section& sec, Queue& q, const Ticket* t);
// Moves the calls of `from` not held (all of them with `all`) into a queue of
// their own; the held ones may be taken by the next round.
Queue takeCalls(Section& sec, Queue& from, bool all);
// Puts the calls a round did not run back in front of their controls' queues.
void putBack(Section& sec, Toolkit tk);
bool anyQueued(const State& s, Toolkit tk);

}  // namespace vx::handover
