// Block turns (push.h): a fixed table of re-entrant turns, a block's turn
// chosen by its address.  Two blocks may share one; a turn is only held while
// a block computes, never while a callback runs, so sharing costs a wait at
// most.  A forked child starts with every turn free.
#include "push.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "process.h"
#include "record.h"

namespace vx {

namespace {

struct Turn {
    std::mutex mu;
    std::condition_variable cv;
    unsigned long owner = 0;  // thread ident while held
    int depth = 0;
};

constexpr size_t kTurns = 256;

Turn& turnOf(py::handle self) {
    // A forked child makes a table of its own: the threads that held the old
    // one's turns are not there (left as it is).
    auto* turns = static_cast<Turn*>(process::part(
        process::TURNS, +[]() -> void* { return new Turn[kTurns]; }, +[](void*) -> void* { return nullptr; }));
    auto a = reinterpret_cast<uintptr_t>(self.ptr());
    return turns[(a >> 4 ^ a >> 12) % kTurns];
}

// Takes t for this thread; false when it did not come within kTurnWait seconds.
bool take(Turn& t) {
    unsigned long me = PyThread_get_thread_ident();
    {
        std::lock_guard<std::mutex> lk(t.mu);
        if (t.depth == 0 || t.owner == me) {
            t.owner = me;
            ++t.depth;
            return true;
        }
    }
    bool got;
    PyThreadState* ts = PyEval_SaveThread();
    {
        std::unique_lock<std::mutex> lk(t.mu);
        got = t.cv.wait_for(lk, std::chrono::seconds(kTurnWait), [&] { return t.depth == 0; });
        if (got) {
            t.owner = me;
            t.depth = 1;
        }
    }
    restoreWorker(ts);
    return got;
}

void give(Turn& t) {
    std::lock_guard<std::mutex> lk(t.mu);
    if (--t.depth == 0) {
        t.owner = 0;
        t.cv.notify_all();
    }
}

class Held {
  public:
    explicit Held(Turn& t) : t_(t) {}
    ~Held() { give(t_); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

  private:
    Turn& t_;
};

}  // namespace

void pushWhole(py::handle self, const std::function<void(Pushes&)>& make) {
    Pushes out;
    {
        Turn& t = turnOf(self);
        if (!take(t))
            raise(PyExc_RuntimeError, std::string(Py_TYPE(self.ptr())->tp_name) + ": the block stayed busy for " +
                                          std::to_string(kTurnWait) + " s: nothing was done");
        Held held(t);
        make(out);
    }
    for (auto& [list, args] : out.items_) fireArgs(self, list, args);
}

}  // namespace vx
