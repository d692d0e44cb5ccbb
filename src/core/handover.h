// The hand-over's shared queues (internal to handover_*.cpp).
//
// GUI setters called off the GUI thread are run on the GUI thread instead
// (the rules: SHOW, COUNT and ADD in vexa.h).  Each control has one queue of
// calls not yet taken, in the order they were made.  A worker takes its
// arguments (snapshot.cpp) and queues its call at once, at the end of its
// queue: once the worker's block the call belongs to is finished (Shaping),
// its SHOW calls take the place of their methods' (and panels') older
// pending calls, wherever those wait (in the queue, or taken by a round and
// not yet begun); a round leaves an unfinished block queued, MAX_HELD at
// most.  A worker waits only for room under the bounds
// before its call is queued, or, for arguments that could not be copied,
// until its call ran.  A round takes the calls of its toolkit's controls; a
// round that ends before it ran a control's calls leaves them to the next,
// in front of the ones queued meanwhile, where that control comes first and
// a newer SHOW call queued meanwhile takes the place of its method's; a call
// made on the GUI thread first runs the control's calls not yet run.
// A worker reaches the toolkit only through the two hooks its toolkit
// registers for workers (ToolkitHooks: prepare, schedule), made safe there
// for any thread; the hook that says whether a widget lives and the one that
// asks for a later round run on the GUI thread alone.  Calls of a control
// whose declared widget was destroyed are dropped.
//
// The rule of the shared state: no Python runs while a reference, iterator
// or pointer into it is alive.  Freeing an object, reading an attribute or
// comparing values runs Python, which lets other threads change the queues.
// The state is private to a Section, and only its methods change it: what
// leaves the queues moves into the section's holder (or out, to the caller,
// as a Queue of its own) and is released when the section ends, after every
// local declared after it.  Python (a hook, a stop flag, a call) runs
// outside sections, on what was moved out of them.
#pragma once
#include "record.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vx::handover {

using Clock = std::chrono::steady_clock;

constexpr size_t MAX_PENDING = 256;                         // calls of one control not yet taken
constexpr size_t MAX_BYTES = size_t(512) << 20;             // held by a toolkit's calls not yet taken
constexpr auto MAX_WAIT = std::chrono::seconds(1);          // for a GUI thread that takes no call
constexpr auto RECHECK = std::chrono::milliseconds(50);     // a waiting worker looks at its stop flag
constexpr auto ROUND_TIME = std::chrono::milliseconds(50);  // a round starts no call after it
constexpr auto MAX_STALL = std::chrono::seconds(10);        // a wait the machine keeps from the GUI thread
constexpr auto LOOK = std::chrono::milliseconds(100);       // a waiting worker reads the GUI thread's times
constexpr auto MAX_HELD = std::chrono::milliseconds(100);   // a worker's unfinished block waits for its rest
constexpr size_t MAX_SHAPES = 4096;                         // controls whose blocks are followed

// done: the call ran or was dropped; its worker waits no more.
enum class Stage { queued, taken, done };

// What a waiting worker follows of its call (touched with the GIL held).
struct Ticket {
    Stage stage = Stage::queued;
};

// What a toolkit's calls not yet run or dropped hold: their number and the
// bytes of their copies.
struct Tally {
    size_t calls = 0, bytes = 0;
};

// Each control's calls of REDEFINES setters not yet run or dropped.
using Marks = std::unordered_map<PyObject*, size_t>;

// A call's share of its toolkit's tally and, for a REDEFINES setter's call,
// of its control's count in the marks: the only thing that changes them.
// Made by the section that queues the call (Section::push), given back once,
// when the call is destroyed, whichever road it leaves by (it ran, was
// replaced, withdrawn, dropped with its control or by an interrupt); a move
// hands the share on.  Made and destroyed with the GIL held.
class Counted {
  public:
    Counted() = default;
    Counted(Counted&& o) noexcept : t_(o.t_), bytes_(o.bytes_), marks_(o.marks_), self_(o.self_) {
        o.t_ = nullptr;
        o.marks_ = nullptr;
    }
    Counted& operator=(Counted&& o) noexcept;
    ~Counted() { give(); }

  private:
    friend class Section;
    Counted(Tally& t, size_t bytes, Marks* marks, PyObject* self);
    void give();
    // a state's: states are never freed (a forked child leaves the old one)
    Tally* t_ = nullptr;
    size_t bytes_ = 0;
    Marks* marks_ = nullptr;    // null: the call marks nothing
    PyObject* self_ = nullptr;  // its control, held by the call's queue while the call lives
};

// The panel or trace a PER_PANEL setter's call sets.
struct Panel {
    bool named = false;  // the setter names one
    bool whole = false;  // it is a whole number of a machine word (else the call replaces none, nor is replaced)
    long long n = 0;
    // Whether two calls of one setter set the same panel.
    bool same(const Panel& o) const { return !named || (whole && o.whole && n == o.n); }
};

struct Pending {
    std::string method;
    py::object args, kw;  // tuple, dict or None
    unsigned kind;        // SHOW, COUNT or ADD
    size_t bytes;
    bool waitsRun;                   // its worker waits until it ran
    std::shared_ptr<Ticket> ticket;  // null: no worker waits for it
    bool redefines = false;          // a REDEFINES setter's call
    Panel panel = {};
    uint64_t block = 0;      // its control's block it belongs to (set by push)
    bool restOfCut = false;  // the first call left of a block a round's hard end cut
    Counted counted = {};    // set by push
};
using Calls = std::deque<Pending>;

// The replacing setters (and panels) of one of a worker's blocks: a block
// sets each once, so a call of one of them again begins the next block.
class Block {
  public:
    // p is a replacing call that can belong to a block.
    static bool member(const Pending& p) { return p.kind == SHOW && !(p.panel.named && !p.panel.whole); }
    // p sets a setter (and panel) the block has.
    bool has(const Pending& p) const;
    // p belongs to the block begun: a member of its block whose setter (and
    // panel) the block has not run.
    bool continues(const Pending& p) const;
    // Every setter (and panel) of `shape` is in the block.
    bool covers(const Block& shape) const;
    bool empty() const { return ran_.empty(); }
    void note(const Pending& p);

  private:
    std::vector<std::pair<std::string, Panel>> ran_;
    uint64_t number_ = 0;  // its calls' block
};

// The blocks a control's worker makes, as its calls are queued: the one
// begun (open) is finished once it has every setter (and panel) of the one
// before it (shape) or when a call repeats one of its own.  A finished
// block takes the place of the older calls of its setters; an unfinished one
// waits for its rest, MAX_HELD at most, so no picture shows two blocks.
struct Shaping {
    Block open, shape;
    uint64_t number = 1;     // the open block's
    Clock::time_point left;  // the first round that left it unfinished (none yet: zero)
    bool finished() const { return open.covers(shape); }
};

// A draw a control asked for while a batch of its calls runs (drawOnce).
struct Deferred {
    py::object self;
    void (*draw)(py::handle self);
};

struct Queue {
    py::object self;
    Toolkit tk = NO_TOOLKIT;
    Calls calls;
    Queue() = default;
    Queue(py::object of, Toolkit in) : self(std::move(of)), tk(in) {}
    Queue(Queue&&) = default;
    Queue& operator=(Queue&&) = default;
    Queue(const Queue&) = delete;  // its calls hold counts: moved, never copied
    Queue& operator=(const Queue&) = delete;
};

// The shared state: complete in handover_section.cpp alone, so only the
// section's methods reach into it.
struct State;
// The process's state (handover_queues.cpp).
State& sharedState();
// A new state with the toolkits' hooks of `from` (null: none).
State* makeState(const State* from);

// What beginRound did.
struct RoundStart {
    bool begun = false;  // false: a round runs already
    size_t queues = 0;   // controls whose calls it took
    size_t calls = 0;    // calls it took
};

// What a new call of a control would bring to the bounds.
struct Room {
    size_t queued = 0;  // the control's calls not yet taken
    bool full = false;  // it would pass a bound
};

// The shared state, with the GIL held and no Python run until it ends (see
// the rule above).
class Section {
  public:
    Section();
    ~Section();
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    ToolkitHooks hooks(Toolkit tk) const;
    void setHooks(Toolkit tk, const ToolkitHooks& h);

    // ---- the worker's side
    // What a call p of self (not yet queued) would bring to the bounds,
    // counting the share of the pending call it would take the place of.
    Room room(PyObject* self, Toolkit tk, const Pending& p);
    // Queues a call of self (a SHOW call takes the place of its pending
    // one).  True when a round must be asked for.
    bool push(PyObject* self, Toolkit tk, Pending&& p);
    // True while the call of t is in its control's queue.
    bool queued(PyObject* self, const Ticket* t);
    // The call of t stays queued; its worker follows it no longer.
    void detach(PyObject* self, const Ticket* t);
    // Takes the call of t back; returns the number of calls before it.
    size_t withdraw(PyObject* self, const Ticket* t);

    // ---- the GUI thread's side
    // Begins tk's round: the calls of tk's controls move into the round's
    // queues.
    RoundStart beginRound(Toolkit tk);
    // The round's i-th queue, moved out (no self: none left).
    Queue roundQueue(Toolkit tk, size_t i);
    // The calls of self queued while a round ran its calls that continue
    // `block`, from the front of its queue, moved out (taken).
    Queue restOfBlock(PyObject* self, const Block& block);
    // A queue moved out by roundQueue, with the calls it did not run.
    void restoreRoundQueue(Toolkit tk, size_t i, Queue&& q);
    // Ends tk's round: the calls not run go back in front of their queues
    // (a newer SHOW call there takes the place of its method's).  The next
    // round begins with the controls from the round's queue `next` on (the
    // ones this round's time did not reach) and ends with the ones it ran,
    // so one control's calls do not hold up another's.  Returns the hook
    // that asks for the next round, when calls are left.
    void (*endRound(Toolkit tk, size_t next))();
    // The calls of self not yet run, queued or in a running round, moved out
    // (empty while a handed-over call of self runs).
    Queue takeAllOf(PyObject* self);
    // Handed-over calls of self run now (a stack).
    void enterRunning(PyObject* self);
    void leaveRunning();
    bool running(PyObject* self) const;

    // ---- rounds asked for
    // True when the GUI thread must be asked for a round (run the toolkit's
    // schedule hook after the section; on failure, call unschedule).
    bool askRound(Toolkit tk);
    void unschedule(Toolkit tk);

    // Calls not yet run, queued or in a running round (of every control
    // when self is null).
    size_t pendingCalls(PyObject* self) const;
    // self's calls of REDEFINES setters not yet run or dropped.
    size_t redefining(PyObject* self) const;
    // tk's calls not yet run or dropped, and their bytes.
    Tally tally(Toolkit tk) const;

    // ---- batches of a control's calls (the GUI thread; see Batch)
    // Opens one for self on this thread; returns its depth.
    size_t openBatch(PyObject* self);
    // True when one of self is open on this thread: draw is noted, once, in
    // the innermost.
    bool defer(PyObject* self, void (*draw)(py::handle));
    // Closes the one at depth (and any left above it): its draws, moved out.
    std::vector<Deferred> closeBatch(size_t depth);

  private:
    State& s;
    std::vector<Pending> calls_;
    std::vector<Queue> queues_;

    Queue& queueFor(PyObject* self, Toolkit tk);
    Queue* queue(PyObject* self);
    Calls::iterator at(Queue& q, const Ticket* t);
    void drop(Calls& from, const Calls::iterator& p);
    void dropQueue(PyObject* self);
    const Pending* replaced(PyObject* self, Toolkit tk, const Pending& p);
    void dropOlder(PyObject* self, Toolkit tk, const Block& b, uint64_t number);
    Shaping& shaping(PyObject* self);
    void collapse(PyObject* self, Calls& calls);
    Queue takeCalls(Queue& from, size_t n = SIZE_MAX);
    size_t heldFrom(PyObject* self, const Queue& q);
    bool anyQueued(Toolkit tk) const;
};

// Runs the schedule hook the section asked for (Python: after the section).
void scheduleRound(Toolkit tk, bool asked);

// Rounds each toolkit's GUI thread has begun, calls taken or run: what
// waiting workers are woken by (read without the GIL).
uint64_t roundsOf(Toolkit tk);
uint64_t changesSeen();
// Wakes the waiting workers; round: tk's GUI thread began a round; calls:
// the number of tk's calls taken or run.
void changed(Toolkit tk = NO_TOOLKIT, bool round = false, size_t calls = 0);
// Without the GIL until a call is taken or run, the exit begins, the main
// thread ends or `until`.
void waitForChange(uint64_t seen, Clock::time_point until);

// True once the main thread's code has ended (the interpreter joins the
// threads that are no daemons): no loop will take a call again.
bool mainEnded();

// The GUI thread of tk runs a round now (its thread is the one whose time
// deadlines count).
void noteGuiThread(Toolkit tk);

// The end of one wait of a worker: once its toolkit's GUI thread had
// MAX_WAIT of its own time (the wall clock less the time it waited for a
// processor: a busy machine does not count against it) since the wait began,
// and at MAX_STALL of the wall clock at the latest; renewed only when some
// call of its toolkit was taken or run since the last renewal.  A round or a
// call that stays running renews nothing.
class Deadline {
  public:
    explicit Deadline(Toolkit tk);
    // True once the wait is over.
    bool passed();
    Clock::time_point at() const { return at_; }

  private:
    void renew(Clock::time_point now);
    Toolkit tk_;
    uint64_t mark_;            // tk's calls taken or run at the last renewal
    Clock::time_point since_;  // the last renewal
    Clock::time_point last_;   // the last look at the GUI thread's times
    Clock::duration had_{};    // the GUI thread's own time since the renewal
    int64_t ran_ = 0;          // its time on a processor at the last look (ns)
    int64_t delayed_ = 0;      // and its wait for one
    Clock::time_point at_;
};

}  // namespace vx::handover
