// The hand-over's shared state and what wakes its waiting workers (the rule
// of the state is stated in handover.h).  Every module of the package links its own copy
// of this code, yet there is one hand-over in the process, a part of the
// process's state (process.h): a call of any module is counted, ordered and
// bounded with all the others.  A forked child starts with no hand-over
// state: the threads that used it are not there.
#include "handover.h"
#include "handover_running.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "process.h"

namespace vx::handover {

namespace {

// What waiting workers are woken by, read without the GIL.
struct Wake {
    std::mutex mu;
    std::condition_variable cv;
    uint64_t rounds[3] = {0, 0, 0};  // rounds each toolkit's GUI thread has begun
    uint64_t calls[3] = {0, 0, 0};   // calls of each toolkit taken or run
    uint64_t changes = 0;            // anything a waiting worker looks at
    bool exit = false;
    std::atomic<bool> mainEnded{false};
    std::atomic<long> gui[3] = {0, 0, 0};  // each toolkit's GUI thread (0: the process's first)
};

// The process's hand-over (a part of process.h); never destroyed: it
// outlives the interpreter's objects and waiting workers.
struct Shared {
    State* state;
    Wake* wake;
    bool watching = false;  // the end of the main thread is watched
};

// In a forked child the old state is left as it is (its objects and its lock
// belong to threads that do not exist there); the toolkits' hooks stay.
void* forked(void* old) {
    auto* sh = static_cast<Shared*>(old);
    sh->state = makeState(sh->state);
    sh->wake = new Wake();
    return sh;
}

// With the GIL held (every entry of the hand-over has it); no Python runs.
Shared& link() {
    return *static_cast<Shared*>(process::part(
        process::HANDOVER,
        +[]() -> void* {
            return new Shared{makeState(nullptr), new Wake()};
        },
        forked));
}

Wake& wake() { return *link().wake; }

}  // namespace

State& sharedState() { return *link().state; }

void scheduleRound(Toolkit tk, bool asked) {
    if (!asked) return;
    bool (*hook)() = nullptr;
    {
        Section sec;
        hook = sec.hooks(tk).schedule;
    }
    if (!hook) return;
    bool ok = false;
    try {
        ok = hook();
    } catch (...) {
        Section sec;
        sec.unschedule(tk);
        throw;
    }
    if (!ok) {  // no loop runs: the next call asks again
        Section sec;
        sec.unschedule(tk);
    }
}

uint64_t roundsOf(Toolkit tk) {
    Wake& w = wake();
    std::lock_guard<std::mutex> lk(w.mu);
    return w.rounds[tk];
}

uint64_t changesSeen() {
    Wake& w = wake();
    std::lock_guard<std::mutex> lk(w.mu);
    return w.changes;
}

void changed(Toolkit tk, bool round, size_t calls) {
    Wake& w = wake();
    {
        std::lock_guard<std::mutex> lk(w.mu);
        ++w.changes;
        if (round) ++w.rounds[tk];
        w.calls[tk] += calls;
    }
    w.cv.notify_all();
}

bool mainEnded() { return wake().mainEnded.load(); }

void noteGuiThread(Toolkit tk) { wake().gui[tk].store(long(syscall(SYS_gettid)), std::memory_order_relaxed); }

namespace {

// What the scheduler says of thread `tid` of this process (0: the first).
struct Sched {
    int64_t ran = 0, waited = 0;  // ns on a processor, and waiting for one
    bool runnable = false;        // running or waiting for a processor now
};

// Reads /proc's file of the thread into buf; false where there is none.
bool readTask(long tid, const char* what, char* buf, size_t size) {
    char path[80];
    std::snprintf(path, sizeof path, "/proc/self/task/%ld/%s", tid ? tid : long(getpid()), what);
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n = ::read(fd, buf, size - 1);
    ::close(fd);
    if (n <= 0) return false;
    buf[n] = 0;
    return true;
}

Sched schedOf(long tid) {
    Sched out;
    char buf[512];
    unsigned long long ran = 0, waited = 0;
    if (readTask(tid, "schedstat", buf, sizeof buf) && std::sscanf(buf, "%llu %llu", &ran, &waited) == 2) {
        out.ran = int64_t(ran);
        out.waited = int64_t(waited);
    }
    if (readTask(tid, "stat", buf, sizeof buf)) {
        const char* state = std::strrchr(buf, ')');  // after the thread's name
        out.runnable = state && state[1] == ' ' && state[2] == 'R';
    }
    return out;
}

}  // namespace

Deadline::Deadline(Toolkit tk) : tk_(tk) {
    {
        Wake& w = wake();
        std::lock_guard<std::mutex> lk(w.mu);
        mark_ = w.calls[tk];
    }
    renew(Clock::now());
}

void Deadline::renew(Clock::time_point now) {
    since_ = last_ = now;
    had_ = Clock::duration::zero();
    Sched gui = schedOf(wake().gui[tk_].load(std::memory_order_relaxed));
    ran_ = gui.ran;
    delayed_ = gui.waited;
    at_ = now + MAX_WAIT;
}

bool Deadline::passed() {
    auto now = Clock::now();
    if (now < at_ && now < last_ + LOOK) return false;
    Wake& w = wake();
    bool progressed;
    {
        std::lock_guard<std::mutex> lk(w.mu);
        progressed = w.calls[tk_] != mark_;
        mark_ = w.calls[tk_];
    }
    if (progressed) {  // the scheduler's files are read outside the lock
        renew(now);
        return false;
    }
    if (now >= since_ + MAX_STALL) return true;
    // The time the GUI thread had since the last look: the wall clock less
    // its waits for a processor.  Those are counted as each ends, so while it
    // is runnable (computing, or waiting for a processor still), or waited for
    // one more than it ran (a starved thread that now waits for the
    // interpreter's lock), only its processor time counts.  Each stretch is
    // judged on its own: a thread starved once and asleep since (no loop runs)
    // has the wall clock again.
    Sched gui = schedOf(w.gui[tk_].load(std::memory_order_relaxed));
    auto ran = std::chrono::nanoseconds(gui.ran - ran_), waited = std::chrono::nanoseconds(gui.waited - delayed_);
    auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last_);
    auto stretch = gui.runnable || waited > ran ? ran : std::max(wall - waited, std::chrono::nanoseconds::zero());
    had_ += std::chrono::duration_cast<Clock::duration>(stretch);
    ran_ = gui.ran;
    delayed_ = gui.waited;
    last_ = now;
    if (had_ >= MAX_WAIT) return true;
    at_ = std::min(now + (MAX_WAIT - had_), since_ + MAX_STALL);
    return false;
}

void waitForChange(uint64_t seen, Clock::time_point until) {
    Wake& w = wake();
    PyThreadState* ts = PyEval_SaveThread();
    {
        std::unique_lock<std::mutex> lk(w.mu);
        w.cv.wait_until(lk, until, [&] { return w.changes != seen || w.exit || w.mainEnded.load(); });
    }
    restoreWorker(ts);
}

}  // namespace vx::handover

namespace vx {

using namespace handover;

namespace {

// Run once the main thread's code has ended, before anything joins the
// threads that are no daemons.
py::object mainThreadEnded() {
    Wake& w = wake();
    {
        std::lock_guard<std::mutex> lk(w.mu);
        w.mainEnded = true;
        ++w.changes;
    }
    w.cv.notify_all();
    return none();
}

// The interpreter calls threading._shutdown once the main thread's code has
// ended; its exit hooks run in the reverse order of registration, and one
// registered after ours (a thread pool's) may join a worker that only our
// RuntimeError ends.  So the end is marked before _shutdown runs anything.
py::object shutdownThreads(py::handle original) {
    mainThreadEnded();
    return py::reinterpret_borrow<py::object>(original)();
}

// Once per process, with the GIL held.
void watchMainThread() {
    Shared& sh = link();
    if (sh.watching) return;
    sh.watching = true;
    py::object threading = import("threading");
    if (truthy(vx::getattr(threading, "_SHUTTING_DOWN", py::bool_(false)))) {
        mainThreadEnded();  // the interpreter joins its threads already
        return;
    }
    py::object original = vx::getattr(threading, "_shutdown", py::none());
    if (original.is_none()) return;
    threading.attr("_shutdown") =
        makeFunction("_shutdown", "_shutdown", body(shutdownThreads), {P("original", original)}, Policy(),
                     PyEval_GetBuiltins(), py::str("threading"));
}

}  // namespace

void registerToolkit(Toolkit tk, const ToolkitHooks& h) {
    {
        Section sec;
        sec.setHooks(tk, h);
    }
    watchMainThread();
}

void wakeHandOverWaiters() {
    Wake& w = wake();
    {
        std::lock_guard<std::mutex> lk(w.mu);
        w.exit = true;
    }
    w.cv.notify_all();
}

size_t pendingCalls(py::handle self) {
    Section sec;
    return sec.pendingCalls(self.ptr());
}

size_t redefining(py::handle self) {
    Section sec;
    return sec.redefining(self.ptr());
}

bool runningHandedOver(py::handle self) {
    Section sec;
    return sec.running(self.ptr());
}

std::pair<size_t, size_t> pendingTally(Toolkit tk) {
    Section sec;
    Tally t = sec.tally(tk);
    return {t.calls, t.bytes};
}

}  // namespace vx
