// A matplotlib chart drawn after its state changed: its pixels on the next
// turn of the event loop, once however many calls asked.
#pragma once
#include "../core/vexa.h"

namespace vx::charts {

// pixels(self) on the next turn of the event loop of self's canvas
// (self.chart: Tk an after_idle on its root, Qt a zero timer), once for
// self however many calls asked before (the last pixels asked run); at once
// on a canvas with no loop, or when asked by self's own showing as it runs.
// A canvas destroyed meanwhile is left alone.  Errors are printed as
// sys.excepthook would.
void showSoon(py::handle self, void (*pixels)(py::handle self));
// The pixels self was still to show, shown now (nothing when none).
void showPending(py::handle self);

namespace detail {
template <void (*View)(py::handle), void (*Pixels)(py::handle)>
void staged(py::handle self) {
    View(self);
    showSoon(self, Pixels);
}
template <void (*Pixels)(py::handle)>
void soon(py::handle self) {
    showSoon(self, Pixels);
}
}  // namespace detail

// A chart's showing asked for by one of its calls: View(self) (the view
// made from all it holds, so that what a script reads after the call is
// what the call set) at once, or, while a batch of self's calls runs, once
// as it ends (vx::drawOnce); Pixels(self) on the next turn of the loop
// (showSoon).
template <void (*View)(py::handle), void (*Pixels)(py::handle)>
void show(py::handle self) {
    drawOnce(self, detail::staged<View, Pixels>);
}
// The same for a chart whose calls make its view themselves.
template <void (*Pixels)(py::handle)>
void show(py::handle self) {
    drawOnce(self, detail::soon<Pixels>);
}

// The whole figure of self's canvas drawn (canvas.draw()) on the next turn
// of the loop (show with no view).
void redraw(py::handle self);

}  // namespace vx::charts
