// setStringWinX: a modal dialog editing a longer text; getInput returns the
// confirmed text, or "" after cancel or close.
#include "toolwin.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_setStringWinX {

namespace {

void init(vx::Call& c, handle self, handle win, handle tit, handle w, handle h, handle mStr) {
    self.attr("win") = win;
    py::object top = vx::toolwin::window(c, py::none(), win, tit, w, h);
    self.attr("top") = top;
    top.attr("attributes")("-topmost", true);
    py::object tk = c.g("tk");
    py::object sBar = tk.attr("Scrollbar")(top);
    self.attr("sBar") = sBar;
    py::object mTxt = tk.attr("Text")(top, "yscrollcommand"_a = sBar.attr("set"), "font"_a = 12, "state"_a = "normal",
                                      "relief"_a = tk.attr("GROOVE"), "height"_a = 40, "width"_a = 160);
    self.attr("mTxt") = mTxt;
    sBar.attr("pack")("side"_a = tk.attr("RIGHT"), "fill"_a = tk.attr("Y"));
    sBar.attr("config")("command"_a = mTxt.attr("yview"));
    mTxt.attr("pack")("side"_a = tk.attr("LEFT"), "fill"_a = tk.attr("BOTH"), "expand"_a = true);
    c.g("colorWin").attr("colorText")(mTxt);
    mTxt.attr("delete")("1.0", "end");
    mTxt.attr("insert")("1.0", mStr);
    py::object y = vx::sub(h, py::int_(30));
    self.attr("ax") = vx::toolwin::button(c, top, "确认", vx::sub(w, py::int_(130)), y, 60, 26, self, "onOK");
    self.attr("ax1") = vx::toolwin::button(c, top, "取消", vx::sub(w, py::int_(70)), y, 60, 26, self, "onDEL");
    top.attr("transient")(win);
    top.attr("grab_set")();
    self.attr("Input") = "";
}

void close(handle self) {
    py::object top = self.attr("top");
    top.attr("grab_release")();
    top.attr("destroy")();
}

void onOK(handle self, handle) {
    self.attr("Input") = self.attr("mTxt").attr("get")(1.0, "end-1c");
    close(self);
}

void onDEL(handle self, handle) { close(self); }

// Waits (the event loop running) until the dialog is gone; at once when it
// already is.
py::object getInput(handle self) {
    py::object top = self.attr("top");
    if (vx::truthy(top.attr("winfo_exists")())) top.attr("wait_window")(top);
    return self.attr("Input");
}

}  // namespace

VX_DEFINE(vexaCodeGenerator, setStringWinX) {
    m.cls("setStringWinX")
        .def("__init__", init, {"self", "win", "tit", "w", "h", "mStr"})
        .def("onOK", onOK, {"self", "event"})
        .def("onDEL", onDEL, {"self", "event"})
        .def("getInput", getInput, {"self"})
        .make();
}

}  // namespace unit_setStringWinX
