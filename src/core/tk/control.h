// The opening every Tk control shares: stored geometry, colours, callback
// lists, the main widget, its font, placement and bindings.  Construct it
// first in a control's __init__ (on the GUI thread); it also starts the GUI
// thread's poll of setter calls handed over from workers.
//
//   vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
//   k.colours(cb, cf);
//   k.lists({"callBack"});
//   k.widget(c.g("tk").attr("Button")(win, "text"_a = txt));   // self.ax
//   k.font(fsize).place().bind("<ButtonRelease-1>", "setInner");
#pragma once
#include "../vexa.h"

namespace vx::tk {

class Control {
  public:
    Control(py::handle self, py::handle win, py::handle x0, py::handle y0, py::handle w, py::handle h,
            py::handle rx, py::handle ry);
    py::handle self;
    py::handle win;
    Geom g;  // the scaled geometry of this construction

    // self.bg = cb, self.fg = cf
    Control& colours(py::handle cb, py::handle cf);
    // Empty callback lists; with linked, self.var = 0 first.
    Control& lists(std::initializer_list<const char*> names, bool linked = true);
    // Stores the main widget as self.<attr> and makes it the one font/place/bind act on.
    Control& widget(py::object w, const char* attr = "ax");
    // font=(family, fsize)
    Control& font(py::handle fsize, const char* family = "Arial");
    // place(x, y, width, height) at the scaled geometry
    Control& place();
    // binds event to the bound method self.<method>
    Control& bind(const char* event, const char* method);
    py::object ax;

  private:
};

// resize(self, rx, ry): self.<attr> placed at the stored geometry times the factors.
void resizeWidget(py::handle self, py::handle rx, py::handle ry, const char* attr = "ax");

}  // namespace vx::tk
