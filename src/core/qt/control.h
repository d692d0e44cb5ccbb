// The Qt twin of the Tk control opening: stored geometry (truncated as the
// Tk controls do), colours, callback lists, the main widget and its
// geometry.  Construct it first in a Qt control's __init__ (on the GUI
// thread); it also makes the hand-over object for setters called by workers.
//
//   vx::qt::Control k(self, win, x0, y0, w, h, rx, ry);
//   k.lists({"callBack"});
//   k.widget(c.g("QPushButton")(win));       // self.ax
//   k.geometry();                             // ax.setGeometry(x0, y0, w, h)
#pragma once
#include "../vexa.h"

namespace vx::qt {

class Control {
  public:
    Control(py::handle self, py::handle win, py::handle x0, py::handle y0, py::handle w, py::handle h,
            py::handle rx, py::handle ry);
    py::handle self;
    py::handle win;
    Geom g;
    py::object ax;

    Control& colours(py::handle cb, py::handle cf);
    Control& lists(std::initializer_list<const char*> names, bool linked = false);
    Control& widget(py::object w, const char* attr = "ax");
    // ax.setGeometry(x0, y0, w, h) at the scaled geometry
    Control& geometry();
    // ax.<signal>.connect(self.<method>)
    Control& connect(const char* signal, const char* method);
};

// resize(self, rx, ry): self.<attr>.setGeometry at the stored geometry times the factors.
void resizeWidget(py::handle self, py::handle rx, py::handle ry, const char* attr = "ax");
void setGeometry(py::handle widget, const Geom& g);

// Integer widget values and limits: the nearest int; a step: max(1, round(step)).
py::object nearestInt(py::handle v);
py::object intStep(py::handle step);

}  // namespace vx::qt
