// A helper thread that queues a pending call on the main thread again after
// a short pause.  For a call that waits for a state the main thread reaches
// without running anything that could notice: Python called from native code
// (a Qt slot or virtual) returning to the native code that called it.  A
// pending call queuing itself at once would run again at every check of the
// interpreter, slowing the code it waits for; this one runs once a pause.
//
// The thread touches the interpreter only through Py_AddPendingCall, under
// its lock, and never once the interpreter has begun to exit (the atexit hook
// takes the lock).  A forked child starts a thread of its own.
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
};

void run(Delayed* r) {
    std::unique_lock<std::mutex> lk(r->mu);
    for (;;) {
        r->cv.wait(lk, [r] { return r->wanted || r->stopped; });
        if (r->stopped) return;
        if (r->cv.wait_for(lk, PAUSE, [r] { return r->stopped; })) return;
        Py_AddPendingCall(std::exchange(r->wanted, nullptr), nullptr);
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
