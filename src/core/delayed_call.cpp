// A helper thread that queues a pending call on the main thread again after
// a short pause.  For a call that waits for a state the main thread reaches
// without running anything that could notice: Python called from native code
// (a Qt slot or virtual) returning to the native code that called it.  A
// pending call queuing itself at once would run again at every check of the
// interpreter, slowing the code it waits for; this one runs once a pause.
//
// The thread queues the call without the GIL, under its lock, and never once
// the interpreter has begun to exit (the atexit hook takes the lock).  Queued
// so, the interpreter reckons the main thread's "pending calls" flag from the
// queuing thread, which may not run them: the main thread runs the call when
// it next lets the GIL go, as in a sleep or a loop's wait.  A main thread
// computing in Python never does: once a call has waited NUDGE, the thread
// asks for the GIL (with its lock let go) and gives it back, and the main
// thread runs its pending calls before it lets the GIL go.  A forked child
// starts a thread of its own.
#include "process.h"
#include "record.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace vx {

namespace {

using Clock = std::chrono::steady_clock;
using Call = int (*)(void*);

constexpr auto PAUSE = std::chrono::milliseconds(2);
constexpr auto LOOK = std::chrono::milliseconds(10);    // whether the queued call ran
constexpr auto NUDGE = std::chrono::milliseconds(100);  // a call not run by then: the GIL is asked for

struct Delayed {
    std::mutex mu;
    std::condition_variable cv;
    Call wanted = nullptr;  // queued after the pause
    bool stopped = false;
    std::atomic<Call> queued{nullptr};  // queued, not run yet
    PyInterpreterState* interp = nullptr;
    PyThreadState* ts = nullptr;  // the thread's own, made at its first ask for the GIL
};

// The queued call, run by the main thread.  It takes no lock: a forked child
// may run the call its parent queued.
int runQueued(void* p) {
    Call fn = static_cast<Delayed*>(p)->queued.exchange(nullptr);
    return fn ? fn(nullptr) : 0;
}

// Takes the GIL and gives it back (with the lock let go: the exit hook takes
// it holding the GIL).  Once the exit began the GIL is taken back as a
// worker's is, and the thread waits for the end of the process instead.
void nudge(Delayed* r) {
    if (exiting()) return;
    if (!r->ts) r->ts = PyThreadState_New(r->interp);  // needs no GIL
    if (!r->ts) return;
    restoreWorker(r->ts);
    PyEval_SaveThread();
}

void run(Delayed* r) {
    std::unique_lock<std::mutex> lk(r->mu);
    for (;;) {
        r->cv.wait(lk, [r] { return r->wanted || r->stopped; });
        if (r->stopped) return;
        if (r->cv.wait_for(lk, PAUSE, [r] { return r->stopped; })) return;
        r->queued = std::exchange(r->wanted, nullptr);
        if (Py_AddPendingCall(runQueued, r) != 0) {  // the interpreter's queue is full: asked again after a pause
            r->wanted = r->queued.exchange(nullptr);
            continue;
        }
        auto ask = Clock::now() + NUDGE;
        while (r->queued.load()) {
            if (r->cv.wait_for(lk, LOOK, [r] { return r->stopped; })) return;
            if (Clock::now() < ask || !r->queued.load()) continue;
            lk.unlock();
            nudge(r);
            lk.lock();
            ask = Clock::now() + NUDGE;
        }
    }
}

// The old state belongs to a thread that does not exist in the child (its
// lock may be held): left as it is, and the child's first ask starts a
// thread of its own.
Delayed* current() {
    return static_cast<Delayed*>(process::part(
        process::DELAYED,
        +[]() -> void* {
            auto* r = new Delayed();  // never destroyed (the thread waits on it at exit)
            r->interp = PyThreadState_Get()->interp;
            std::thread(run, r).detach();
            return r;
        },
        +[](void*) -> void* { return nullptr; }));
}

py::object stop() {
    if (auto* r = static_cast<Delayed*>(process::made(process::DELAYED))) {
        std::lock_guard<std::mutex> lk(r->mu);
        r->stopped = true;
        r->cv.notify_all();
    }
    return none();
}

}  // namespace

void callAfterPause(int (*fn)(void*)) {
    if (exiting()) return;
    static bool hooked = false;  // this module's copy stops the thread at exit
    if (!hooked) {
        hooked = true;
        import("atexit").attr("register")(makeFunction("_vexaDelayedStop", "_vexaDelayedStop", body(stop), {}, Policy(),
                                                       PyEval_GetBuiltins(), py::str("vexa")));
    }
    Delayed* r = current();
    std::lock_guard<std::mutex> lk(r->mu);
    if (r->stopped) return;
    r->wanted = fn;
    r->cv.notify_one();
}

}  // namespace vx
