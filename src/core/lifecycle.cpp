// Interpreter exit: native code never touches the C API after the interpreter
// began to finalise, and no thread is ended inside a native frame.
//
// The module's exit hook (atexit, which runs before finalisation) raises the
// exiting flag, asks long kernels to stop and waits for kernels in progress to
// leave.  A worker thread that would take the GIL back after that waits for
// the end of the process instead: taking it during finalisation ends the
// thread with pthread_exit, whose unwinding would run destructors of Python
// objects without the GIL (and ends the process in a noexcept frame).  A
// worker that found the hook still waiting takes the GIL before the hook
// lets the interpreter go on (the two ask each other's mark, so one of them
// sees the other's).
#include "record.h"

#include "interrupt.h"

#include "../kernels/stop.h"
#include "process.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace vx {

namespace {
std::atomic<bool> exitingFlag{false};
std::atomic<bool> exitWaitOver{false};  // the exit hook stopped waiting for workers
std::atomic<int> inKernel{0};
std::atomic<int> inWorkerCalls{0};  // vexa calls in progress on threads other than the main one
std::atomic<int> retaking{0};       // workers taking the GIL back past the check of exitWaitOver

// A forked child has no kernel and no worker call in progress (their
// threads are not there); a call its forking thread was in leaves uncounted.
void forked() {
    inKernel = 0;
    inWorkerCalls = 0;
    retaking = 0;
}

bool finalizing() {
#if PY_VERSION_HEX >= 0x030D0000
    return Py_IsFinalizing();
#else
    return _Py_IsFinalizing();
#endif
}

[[noreturn]] void parkForever() {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

py::object exitHook() {
    interrupt::showHeldAtExit();
    exitingFlag = true;
    kern::requestStop();  // long kernels leave at their next chunk
    wakeHandOverWaiters();
    PyThreadState* s = PyEval_SaveThread();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while ((inKernel.load() > 0 || inWorkerCalls.load() > 0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    exitWaitOver = true;
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (retaking.load() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    PyEval_RestoreThread(s);
    return none();
}
}  // namespace

bool exiting() { return exitingFlag.load(); }

WorkerCall::WorkerCall(bool loop) : counted_(!loop && !onMainThread()), generation_(process::generation()) {
    if (!counted_) return;
    if (exitingFlag.load()) {  // no new native frame on a worker once the exit began
        PyEval_SaveThread();
        parkForever();
    }
    ++inWorkerCalls;
}

WorkerCall::~WorkerCall() {
    if (counted_ && generation_ == process::generation()) --inWorkerCalls;
}

bool onMainThread() { return PyThread_get_thread_ident() == process::mainThread(); }

void* Call::releaseGIL() {
    ++inKernel;
    return PyEval_SaveThread();
}

void Call::reacquireGIL(void* s) {
    --inKernel;
    if (exitingFlag.load() && !onMainThread()) parkForever();
    restoreWorker(static_cast<PyThreadState*>(s));
}

WithoutGIL::WithoutGIL() : s_(PyEval_SaveThread()) {}

WithoutGIL::~WithoutGIL() { restoreWorker(s_); }

void waitWithoutGIL(int ms) {
    PyThreadState* s = PyEval_SaveThread();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    if (exitingFlag.load() && !onMainThread()) parkForever();
    restoreWorker(s);
}

void restoreWorker(PyThreadState* ts) {
    if (onMainThread()) {
        PyEval_RestoreThread(ts);
        return;
    }
    ++retaking;
    if (exitWaitOver.load() || finalizing()) {
        --retaking;
        parkForever();
    }
    PyEval_RestoreThread(ts);
    --retaking;
}

void installExitHook(Module& m) {
    process::link();
    afterForkInChild(forked);
    py::object hook = makeFunction("_vexaExit", "_vexaExit", body(+[]() { return exitHook(); }), {}, Policy(), m.dict,
                                   py::str(m.name));
    import("atexit").attr("register")(hook);
}

}  // namespace vx
