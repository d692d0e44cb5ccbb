// A helper thread that queues a pending call on the main thread again after
// a short pause.  For a call that waits for a state the main thread reaches
// without running anything that could notice: Python called from native code
// (a Qt slot or virtual) returning to the native code that called it.  A
// pending call queuing itself at once would run again at every check of the
// interpreter, slowing the code it waits for; this one runs once a pause.
//
// Py_AddPendingCall reckons the main thread's "pending calls" flag from the
// thread that queues: queued from another thread while the main thread holds
// the GIL, the flag stays unset (or is cleared under a main thread that had
// it set for its own call or a signal) and the main thread runs on past the
// point the call waited for, as far as the end of the script.  So the thread
// queues holding the GIL (a thread state of its own): the main thread has
// let it go and reckons the flag afresh as it takes it back.  It takes the
// GIL with its lock let go (the exit hook takes the lock holding the GIL),
// and never once the interpreter has begun to exit.  A forked child starts a
// thread of its own.
#include "process.h"
#include "record.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace vx {

namespace {

using PendingCall = int (*)(void*);

constexpr auto PAUSE = std::chrono::milliseconds(2);

struct Delayed {
    std::mutex mu;
    std::condition_variable cv;
    PendingCall wanted = nullptr;  // queued after the pause
    bool stopped = false;
    PyInterpreterState* interp = nullptr;
    PyThreadState* ts = nullptr;  // the thread's own, made at its first queuing
};

// Takes the GIL (false once the exit began, or with no memory for a thread
// state: nothing is queued then).
bool takeGIL(Delayed* r) {
    if (exiting()) return false;
    if (!r->ts) r->ts = PyThreadState_New(r->interp);  // needs no GIL
    if (!r->ts) return false;
    restoreWorker(r->ts);  // once the exit hook stopped waiting, waits for the end of the process
    return true;
}

void run(Delayed* r) {
    std::unique_lock<std::mutex> lk(r->mu);
    for (;;) {
        r->cv.wait(lk, [r] { return r->wanted || r->stopped; });
        if (r->stopped) return;
        if (r->cv.wait_for(lk, PAUSE, [r] { return r->stopped; })) return;
        lk.unlock();
        if (!takeGIL(r)) return;
        lk.lock();
        PendingCall fn = std::exchange(r->wanted, nullptr);
        // the interpreter's queue full: asked again after a pause
        if (!r->stopped && fn && Py_AddPendingCall(fn, nullptr) != 0) r->wanted = fn;
        lk.unlock();
        PyEval_SaveThread();
        lk.lock();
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
