// fig2Image, floatCut, textWindow and insertButton.
#include "../core/shared.h"

using namespace pybind11::literals;

namespace {

py::object fig2Image(vx::Args& a) {
    py::object buf = a.g("io").attr("BytesIO")();
    a[0].attr("savefig")(buf, "format"_a = "png", "dpi"_a = 200);
    buf.attr("seek")(0);
    return a.g("Image").attr("open")(buf).attr("convert")("RGB");
}

// x rounded to n significant digits ("{:.ng}"), always a float.  n must equal
// a whole number of at least 1.
py::object floatCut(vx::Args& a) {
    py::handle n = a[1];
    if (!PyNumber_Check(n.ptr())) vx::raise(PyExc_ValueError, "floatCut: n must be a whole number of at least 1");
    py::object whole = vx::pyInt(n);
    if (!vx::eq(whole, n) || py::cast<long>(whole) < 1)
        vx::raise(PyExc_ValueError, "floatCut: n must be a whole number of at least 1");
    std::string spec = "{:." + std::to_string(py::cast<long>(whole)) + "g}";
    return vx::pyFloat(vx::pyFormat(spec.c_str(), a[0]));
}

py::object textWindow(vx::Args& a) {
    py::object tk = a.g("tk");
    py::object top = tk.attr("Toplevel")();
    top.attr("title")(a[0]);
    top.attr("geometry")(vx::pyStr(a[1]) + py::str("x") + vx::pyStr(a[2]));
    py::object sb = a.g("Scrollbar")(top, "orient"_a = a.g("VERTICAL"));
    py::object text = a.g("Text")(top, "yscrollcommand"_a = sb.attr("set"), "font"_a = 12, "state"_a = "normal",
                                  "relief"_a = a.g("GROOVE"));
    sb.attr("pack")("side"_a = a.g("RIGHT"), "fill"_a = a.g("Y"));
    sb.attr("config")("command"_a = text.attr("yview"));
    text.attr("pack")("fill"_a = a.g("BOTH"), "expand"_a = 1);
    text.attr("insert")(tk.attr("INSERT"), a[3]);
    top.attr("mainloop")();
    return py::int_(1);
}

py::object insertButton(vx::Args& a) {
    py::object b = a.g("tk").attr("Button")(a[0], "bg"_a = a[5], "fg"_a = a[6], "font"_a = "bold", "text"_a = a[7]);
    b.attr("place")("x"_a = a[1], "y"_a = a[2], "width"_a = a[3], "height"_a = a[4]);
    b.attr("bind")("<Button-1>", a[8]);
    return b;
}

}  // namespace

VX_DEFINE(vexaControlls, fig2Image) { m.def("fig2Image", fig2Image, {"fig"}); }
VX_DEFINE(vexaControlls, floatCut) { m.def("floatCut", floatCut, {"x", {"n", 2}}); }
VX_DEFINE(vexaControlls, textWindow) { m.def("textWindow", textWindow, {"t", "w", "h", "d"}); }
VX_DEFINE(vexaControlls, insertButton) {
    m.def("insertButton", insertButton, {"win", "x0", "y0", "w", "h", "bg1", "fg1", "data", "fun"});
}
