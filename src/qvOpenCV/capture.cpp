// The capture thread and frame hand-over of the camera and video classes (capture.h).
#include "capture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "../core/threads.h"

using namespace pybind11::literals;

namespace vx::capture {

// The base constructor has to run before the thread can be started. As a daemon, a thread stuck in
// a read does not hold up interpreter exit.
void initThread(vx::Call& c, handle self) {
    c.g("threading").attr("Thread").attr("__init__")(self, "daemon"_a = true);
    self.attr("st") = 0;
}

void withCapture(py::object cap, const std::function<void(py::handle)>& loop,
                 const std::function<void(py::handle)>& cleanup) {
    try {
        loop(cap);
    } catch (py::error_already_set&) {
        cleanup(cap);
        throw;
    } catch (std::exception&) {
        cleanup(cap);
        throw;
    }
    // Outside the try, so an exception from cleanup itself does not run it a second time.
    cleanup(cap);
}

bool running(handle self) { return !vx::exiting() && vx::eq(self.attr("st"), py::int_(0)); }

double now(vx::Call& c) { return vx::toDouble(c.g("time").attr("time")()); }

void sleepLeft(double seconds) {
    // a period set since may be any number: at most the longest, slept in waits an int holds
    double ms = std::min(seconds * 1000, vx::kLongestPeriod);
    // Below half a millisecond lround would give 0, and a late frame gives a negative rest:
    // neither waits. 0.0123 s becomes one wait of 12 ms, after which ms is 0.
    while (ms >= 0.5 && !vx::exiting()) {
        double part = std::min(ms, static_cast<double>(std::numeric_limits<int>::max()));
        vx::waitWithoutGIL(static_cast<int>(std::lround(part)));
        ms -= part;
    }
}

// The control's st is 1 while started, the reverse of the thread's own st, where 0 means keep
// running. With toggleAbove 1, v = 2 becomes 0 (start) at st 0 and 1 (stop) at st 1.
void runCode(handle self, handle v, long toggleAbove, const std::function<py::object()>& newThread) {
    py::object code = py::reinterpret_borrow<py::object>(v);
    py::int_ above(toggleAbove), zero(0), one(1);
    if (vx::gt(code, above) && vx::eq(self.attr("st"), zero)) code = zero;
    if (vx::gt(code, above) && vx::eq(self.attr("st"), one)) code = one;
    bool started = vx::hasattr(self, "Rec");
    if (vx::eq(code, zero)) {
        // Asks the thread and not st, so code 0 can start again after a capture that ended by
        // itself.
        if (started && vx::truthy(self.attr("Rec").attr("is_alive")())) return;
        py::object rec = newThread();  // a refused setting leaves the control as it was
        self.attr("st") = 1;
        // Rec is set before start because handOver, called on the new thread, reads its frame
        // through it.
        self.attr("Rec") = rec;
        rec.attr("start")();
    } else if (vx::eq(code, one) && started) {
        self.attr("st") = 0;
        // Only a flag: the thread sees it in running() before its next read, and until it has
        // ended a new start is ignored.
        self.attr("Rec").attr("st") = 1;
    }
}

void handOver(handle self, bool copies) {
    py::object type = self.attr("imgType");
    // An imgType other than 0 or 1 hands nothing over.
    const char* which = vx::eq(type, py::int_(1)) ? "pilImage" : vx::eq(type, py::int_(0)) ? "frame" : nullptr;
    if (!which) return;
    vx::fire(self, "callBack", [&] {
        py::object img = self.attr("Rec").attr(which);
        return copies ? img.attr("copy")() : img;
    });
}

void stop(handle self) { self.attr("st") = 1; }
void addCallBackImage(handle self, handle fun) { vx::appendTo(self, "callBack", fun); }
void resize(handle, handle, handle) {}

namespace {
py::object stopCaptures(vx::Call& c) {
    py::object threading = c.g("threading");
    py::tuple kinds = py::make_tuple(c.g("cameraThread"), c.g("videoThread"));
    py::object current = threading.attr("current_thread")();
    py::list running;
    for (handle t : threading.attr("enumerate")()) {
        // A thread that joins itself raises RuntimeError, so the current one is left out.
        if (t.is(current) || !py::isinstance(t, kinds)) continue;
        // All are flagged before the first join, so they wind down side by side.
        t.attr("st") = 1;
        running.append(t);
    }
    py::object clock = vx::import("time").attr("monotonic");  // the real clock, also under a patched time
    // One deadline for all: if the first join takes 0.3 s, the others share the remaining 0.2 s.
    double deadline = py::cast<double>(clock()) + 0.5;
    for (handle t : running) {
        double left = deadline - py::cast<double>(clock());
        if (left <= 0) break;
        t.attr("join")(left);
    }
    return vx::none();
}
}  // namespace

void stopAtExit(vx::Module& m) {
    py::object hook = vx::makeFunction("_stopCaptures", "_stopCaptures", vx::body(stopCaptures), {}, vx::NONE, m.dict,
                                       py::str(m.name));
    m.import("atexit").attr("register")(hook);
}

}  // namespace vx::capture
