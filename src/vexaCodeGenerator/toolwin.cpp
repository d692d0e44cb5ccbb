// The fixed-size top-level manner of the generator's tool windows (toolwin.h).
#include "toolwin.h"

using namespace pybind11::literals;
using py::handle;

namespace vx::toolwin {

// Builds the Tk pieces of a tool window: window makes and positions the top-level, and button adds
// a button to it whose release event goes to a method of self.
py::object window(vx::Call& c, handle master, handle win, handle title, handle w, handle h) {
    py::object top = master.is_none() ? c.g("tk").attr("Toplevel")() : c.g("tk").attr("Toplevel")(master);
    top.attr("config")("bg"_a = "#cceeee");
    top.attr("title")(title);
    top.attr("geometry")(vx::add(vx::add(vx::pyStr(w), py::str("x")), vx::pyStr(h)));
    top.attr("resizable")(0, 0);
    py::object x = vx::add(win.attr("winfo_x")(), py::int_(100));
    py::object y = vx::add(win.attr("winfo_y")(), py::int_(200));
    // Tk accepts size and position in separate geometry calls, so this keeps the size set above. A
    // parent at (300, 50) gives "+400+250".
    top.attr("geometry")(vx::add(vx::add(py::str("+"), vx::pyStr(x)), vx::add(py::str("+"), vx::pyStr(y))));
    return top;
}

py::object button(vx::Call& c, handle top, const char* text, handle x, handle y, int width, int height, handle self,
                  const char* handler) {
    py::object b = c.g("tk").attr("Button")(top, "text"_a = text);
    b.attr("place")("x"_a = x, "y"_a = y, "width"_a = width, "height"_a = height);
    // The method is looked up now, so a missing one raises here rather than on the first click.
    b.attr("bind")("<ButtonRelease-1>", self.attr(handler));
    return b;
}

}  // namespace vx::toolwin
