// A matplotlib chart's pixels drawn on the next turn of the loop (redraw.h).
#include "redraw.h"

#include <vector>

#include "QvPlotBlit.h"

namespace vx::charts {

namespace {

enum Loop { NONE, TK_LOOP, QT_LOOP };

struct Waiting {
    py::object self;
    void (*pixels)(py::handle);
    Loop loop;
};

// The showings asked for and not yet run, in the order first asked, and
// whether each loop has its turn scheduled.  Touched on the GUI thread only.
struct Pending {
    std::vector<Waiting> list;
    bool scheduled[3] = {false, false, false};
    PyObject* running = nullptr;  // the chart whose showing runs now
};

Pending& pending() {
    static Pending* p = new Pending;  // never freed: used until the interpreter ends
    return *p;
}

Loop loopOf(py::handle canvas) {
    if (vx::hasattr(canvas, "get_tk_widget")) return TK_LOOP;
    py::object qt = vx::getattr(import("sys").attr("modules"), "get", py::none());
    py::object widgets = qt("PyQt5.QtWidgets");
    if (!widgets.is_none() && py::isinstance(canvas, widgets.attr("QWidget"))) return QT_LOOP;
    return NONE;
}

// The canvas of self is still there to draw on.
bool alive(py::handle self, Loop loop) {
    py::object canvas = vx::getattr(self, "chart", py::none());
    if (canvas.is_none()) return false;
    if (loop == QT_LOOP) return !truthy(import("PyQt5.sip").attr("isdeleted")(canvas));
    try {
        return truthy(canvas.attr("get_tk_widget")().attr("winfo_exists")());
    } catch (py::error_already_set& e) {
        if (!e.matches(import("tkinter").attr("TclError"))) throw;
        return false;  // its application is gone
    }
}

// Runs w's pixels, self marked as running.
void runOne(const Waiting& w) {
    Pending& p = pending();
    PyObject* was = p.running;
    p.running = w.self.ptr();
    try {
        if (alive(w.self, w.loop)) w.pixels(w.self);
    } catch (...) {
        p.running = was;
        throw;
    }
    p.running = was;
}

void schedule(py::handle canvas, Loop loop);

// The turn of loop: the showings of its canvases asked for before it run,
// each once; the errors printed, a KeyboardInterrupt let through (the
// showings not run yet wait for the next turn).
void turn(Loop loop) {
    Pending& p = pending();
    p.scheduled[loop] = false;
    std::vector<Waiting> now, rest;
    for (Waiting& w : p.list) (w.loop == loop ? now : rest).push_back(std::move(w));
    p.list = std::move(rest);
    for (size_t i = 0; i < now.size(); ++i) {
        try {
            runOne(now[i]);
        } catch (py::error_already_set& e) {
            if (!e.matches(PyExc_Exception)) {
                for (size_t j = i + 1; j < now.size(); ++j) {
                    py::object canvas = now[j].self.attr("chart");
                    p.list.push_back(std::move(now[j]));
                    schedule(canvas, loop);
                }
                throw;
            }
            e.restore();
            printException();
        }
    }
}

void tkTurn() { turn(TK_LOOP); }
void qtTurn() { turn(QT_LOOP); }

void schedule(py::handle canvas, Loop loop) {
    Pending& p = pending();
    if (p.scheduled[loop]) return;
    if (loop == TK_LOOP) {
        static py::object* fn = new py::object(
            makeFunction("showings", "charts.showings", body(tkTurn), {}, Policy(), py::dict(), py::str("vexa")));
        canvas.attr("get_tk_widget")().attr("_root")().attr("after_idle")(*fn);
    } else {
        static py::object* fn = new py::object(
            makeFunction("showings", "charts.showings", body(qtTurn), {}, Policy(GUARD), py::dict(), py::str("vexa")));
        import("PyQt5.QtCore").attr("QTimer").attr("singleShot")(0, *fn);
    }
    p.scheduled[loop] = true;
}

void drawCanvas(py::handle self) { blit::drawWhole(self.attr("chart")); }

}  // namespace

void showSoon(py::handle self, void (*pixels)(py::handle self)) {
    Pending& p = pending();
    py::object canvas = vx::getattr(self, "chart", py::none());
    Loop loop = p.running == self.ptr() || canvas.is_none() ? NONE : loopOf(canvas);
    if (loop == NONE) {
        pixels(self);
        return;
    }
    for (Waiting& w : p.list) {
        if (w.self.ptr() != self.ptr()) continue;
        w.pixels = pixels;
        schedule(canvas, loop);
        return;
    }
    p.list.push_back(Waiting{py::reinterpret_borrow<py::object>(self), pixels, loop});
    schedule(canvas, loop);
}

void showPending(py::handle self) {
    Pending& p = pending();
    for (size_t i = 0; i < p.list.size(); ++i) {
        if (p.list[i].self.ptr() != self.ptr()) continue;
        Waiting w = std::move(p.list[i]);
        p.list.erase(p.list.begin() + long(i));
        runOne(w);
        return;
    }
}

void redraw(py::handle self) { show<drawCanvas>(self); }

}  // namespace vx::charts
