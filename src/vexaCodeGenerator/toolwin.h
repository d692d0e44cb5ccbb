// The manner the generator's two tool windows share: a fixed-size top-level
// window in "#cceeee" placed 100 pixels right of and 200 below its parent,
// and buttons that act on the release of the left mouse button.
#pragma once
#include "../core/vexa.h"

namespace vx::toolwin {

// tk.Toplevel(master) (master None: the default root) titled title, w x h,
// not resizable, at win's position + (100, 200).
py::object window(vx::Call& c, py::handle master, py::handle win, py::handle title, py::handle w, py::handle h);

// A button in top at (x, y, width, height) whose "<ButtonRelease-1>" calls
// self.<handler>.
py::object button(vx::Call& c, py::handle top, const char* text, py::handle x, py::handle y, int width, int height,
                  py::handle self, const char* handler);

}  // namespace vx::toolwin
