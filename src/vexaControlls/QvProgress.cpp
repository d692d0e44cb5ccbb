// QvProgress: a ttk progress bar in a named style, with the toolkit's automatic advance.
#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvProgress {

namespace {

// Wraps a ttk progress bar whose value is either set directly or advanced by the toolkit's timer.
// The constructor picks style and orientation from d, places the bar and keeps the value in v and
// the timer interval in dt. Run and stop control the advance, and setVSOnOff maps a switch value
// onto them. The timer changes the widget and not self.v, so getVSPosition asks the widget.
void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle d, handle dt, handle val, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    self.attr("v") = val;
    self.attr("dt") = dt;
    const char* style = nullptr;
    const char* orient = nullptr;
    if (vx::eq(d, py::int_(0))) {
        style = "green.Horizontal.TProgressbar";
        orient = "HORIZONTAL";
    } else if (vx::eq(d, py::int_(1))) {
        style = "green.Vertical.TProgressbar";
        orient = "VERTICAL";
    }
    py::object bar = py::int_(0);  // no bar for any other form: placing it fails
    if (style) {
        py::object ttk = c.g("ttk");
        py::object st = ttk.attr("Style")();
        // The theme is switched before configure because ttk keeps style settings per theme. The
        // switch applies to the ttk widgets of the whole Tk application, not to this bar alone.
        st.attr("theme_use")("alt");
        st.attr("configure")(style, "foreground"_a = cf, "background"_a = cb);
        bar = ttk.attr("Progressbar")(win, "length"_a = k.g.w, "mode"_a = "determinate",
                                      "orient"_a = c.g("tk").attr(orient), "style"_a = style);
    }
    k.widget(bar).place();
    k.ax.attr("configure")("value"_a = val);
}

void Run(handle self, handle v) {
    py::object ax = self.attr("ax");
    // 0 starts the advance, one step every dt milliseconds (50 by default); any other value,
    // negative ones included, stops it.
    if (vx::eq(v, py::int_(0)))
        ax.attr("start")(self.attr("dt"));
    else
        ax.attr("stop")();
}

void stop(handle self, handle) { self.attr("ax").attr("stop")(); }

void setVSOnOff(handle self, handle v) {
    py::int_ zero(0);
    // 0 starts and a positive value stops; a negative one matches neither branch and leaves the
    // bar as it is.
    if (vx::eq(v, zero))
        self.attr("Run")(0);
    else if (vx::gt(v, zero))
        self.attr("stop")(0);
}

void setVSPosition(handle self, handle v) {
    // The widget comes first: if configure raises, v keeps its former value.
    self.attr("ax").attr("configure")("value"_a = v);
    self.attr("v") = v;
}

py::object getVSPosition(handle self) { return self.attr("ax").attr("cget")("value"); }

}  // namespace

VX_DEFINE(vexaControlls, QvProgress) {
    m.cls("QvProgress")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#00dd00"},
              {"cf", "#003355"},
              vx::P("d", 0).number(),
              vx::P("dt", 50).number(),
              vx::P("val", 0).number(),
              {"rx", 1},
              {"ry", 1}})
        .def("Run", Run, {"self", vx::P("v").any()})
        .def("stop", stop, {"self", vx::P("v").any()})
        .def("setVSOnOff", setVSOnOff, {"self", vx::P("v").any()})
        .def("setVSPosition", setVSPosition, {"self", vx::P("v").number()}, vx::SHOW)
        .def("getVSPosition", getVSPosition, {"self"})
        .def("resize", vx::tk::resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvProgress
