// A helper thread that queues a pending call on the main thread again after
// a short pause.  For a call that waits for a state the main thread reaches
// without running anything that could notice: Python called from native code
// (a Qt slot or virtual) returning to the native code that called it.  A
// pending call queuing itself at once would run again at every check of the
// interpreter, slowing the code it waits for; this one runs once a pause.
//
// The thread queues the call holding the GIL (a thread state of its own).
// Queued without it, the interpreter reckons the main thread's "pending
// calls" flag from the queuing thread, which may not run them: the flag stays
// unset, or is cleared under a main thread that had it set, until the main
// thread next lets the GIL go, so a main thread computing in Python would
// not run the call at all.  Asking for the GIL makes the main thread let it
// go, and it reckons the flag afresh as it takes it back.  Nothing is queued
// once the interpreter has begun to exit (the atexit hook takes the lock);
// the GIL is taken back as a worker's is then.  A forked child starts a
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

constexpr auto PAUSE = std::chrono::milliseconds(2);

struct Delayed {
    std::mutex mu;
    std::condition_variable cv;
    int (*wanted)(void*) = nullptr;  // queued after the pause
    bool stopped = false;
    PyThreadState* ts = nullptr;  // the thread's own, made as it starts
    bool started = false;
};

// The GIL is taken with the lock let go (the exit hook takes the lock with the GIL).
void run(Delayed* r, PyInterpreterState* interp) {
    std::unique_lock<std::mutex> lk(r->mu);
    r->ts = PyThreadState_New(interp);
    r->started = true;
    r->cv.notify_all();
    if (!r->ts) return;  // no memory: nothing is queued again
    for (;;) {
        r->cv.wait(lk, [r] { return r->wanted || r->stopped; });
        if (r->stopped) return;
        if (r->cv.wait_for(lk, PAUSE, [r] { return r->stopped; })) return;
        lk.unlock();
        restoreWorker(r->ts);  // once the exit began, waits for the end of the process instead
        lk.lock();
        if (!r->stopped && r->wanted) Py_AddPendingCall(std::exchange(r->wanted, nullptr), nullptr);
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
            std::thread(run, r, PyThreadState_Get()->interp).detach();
            std::unique_lock<std::mutex> lk(r->mu);  // its thread state needs no GIL
            r->cv.wait(lk, [r] { return r->started; });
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
