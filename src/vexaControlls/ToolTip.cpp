// ToolTip: a hover tip beside a widget's insertion point, closed on leave or
// after one second.  A widget without an insertion box gets the tip at its
// own top-left corner plus (25, 20).  Not a control: no geometry of its own.
#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_ToolTip {

namespace {

void init(handle self, handle widget, handle text) {
    self.attr("widget") = widget;
    self.attr("text") = text;
    widget.attr("bind")("<Enter>", self.attr("enter"));
    widget.attr("bind")("<Leave>", self.attr("close"));
}

// The box of the "insert" index, or (0, 0) where there is none.
std::pair<py::object, py::object> insertCorner(const vx::Call& c, handle widget) {
    py::object zero = py::int_(0);
    py::object box;
    try {
        box = widget.attr("bbox")("insert");
    } catch (py::error_already_set& e) {
        if (!e.matches(c.g("tk").attr("TclError"))) throw;
        return {zero, zero};
    }
    if (box.is_none() || py::len(box) != 4) return {zero, zero};
    return {box[py::int_(0)], box[py::int_(1)]};
}

void enter(vx::Call& c, handle self, handle) {
    py::object widget = self.attr("widget");
    auto [bx, by] = insertCorner(c, widget);
    py::object x = vx::add(vx::add(bx, widget.attr("winfo_rootx")()), py::int_(25));
    py::object y = vx::add(vx::add(by, widget.attr("winfo_rooty")()), py::int_(20));
    py::object tk = c.g("tk");
    py::object tw = tk.attr("Toplevel")(widget);
    self.attr("tw") = tw;
    tw.attr("wm_overrideredirect")(true);
    tw.attr("wm_geometry")(py::str("+") + vx::pyStr(vx::pyInt(x)) + py::str("+") + vx::pyStr(vx::pyInt(y)));
    py::object label =
        tk.attr("Label")(tw, "text"_a = self.attr("text"), "justify"_a = "left", "background"_a = "#ffff66",
                         "relief"_a = "solid", "borderwidth"_a = 1, "font"_a = py::make_tuple("times", "10", "normal"));
    label.attr("pack")("ipadx"_a = 1);
    vx::tk::cancelTimersOnDestroy(label);
    label.attr("after")(1000, self.attr("eTimer"));
}

void closeTip(handle self) {
    if (vx::hasattr(self, "tw")) self.attr("tw").attr("destroy")();
}

}  // namespace

VX_DEFINE(vexaControlls, ToolTip) {
    m.cls("ToolTip", py::make_tuple(vx::builtin("object")))
        .widget({"widget"})
        .def("__init__", init, {"self", vx::P("widget").any(), vx::P("text", "widget info").any()})
        .def("enter", enter, {"self", {"event", nullptr}})
        .def("close", [](handle self, handle) { closeTip(self); }, {"self", {"event", nullptr}})
        .def("eTimer", closeTip, {"self"})
        .make();
}

}  // namespace unit_ToolTip
