// fig2Image (shared with the Qt module), floatCut, textWindow and insertButton.
#include "../charts/figure.h"
#include "../shared/shared.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_helpers {

namespace {

// x rounded to n significant digits ("{:.ng}"), always a float.  n must equal
// a whole number of at least 1.
py::object floatCut(handle x, handle n) {
    // A text or None ends here with this message, before the conversion to a whole number could
    // fail with another one.
    if (!PyNumber_Check(n.ptr())) vx::raise(PyExc_ValueError, "floatCut: n must be a whole number of at least 1");
    py::object whole = vx::pyInt(n);
    // Comparing the truncated value with n lets 2.0 pass as 2 but refuses 2.5, which truncates to
    // 2; 0 and negative numbers fail the second test.
    if (!vx::eq(whole, n) || py::cast<long>(whole) < 1)
        vx::raise(PyExc_ValueError, "floatCut: n must be a whole number of at least 1");
    // With n = 3 the spec is "{:.3g}": 1234.5 formats as "1.23e+03", which the float conversion
    // turns into 1230.0.
    std::string spec = "{:." + std::to_string(py::cast<long>(whole)) + "g}";
    return vx::pyFloat(vx::pyFormat(spec.c_str(), x));
}

py::object textWindow(vx::Call& c, handle t, handle w, handle h, handle d) {
    py::object tk = c.g("tk");
    py::object top = tk.attr("Toplevel")();
    top.attr("title")(t);
    // Tk takes the size as one string, so w = 400 and h = 300 become "400x300".
    top.attr("geometry")(vx::pyStr(w) + py::str("x") + vx::pyStr(h));
    // Scrollbar and text refer to each other: the bar is made first so the text can take its set
    // method, and the bar gets its command once the text exists.
    py::object sb = c.g("Scrollbar")(top, "orient"_a = c.g("VERTICAL"));
    py::object text = c.g("Text")(top, "yscrollcommand"_a = sb.attr("set"), "font"_a = 12, "state"_a = "normal",
                                  "relief"_a = c.g("GROOVE"));
    // Packed before the text because pack hands out space in order; the expanding text then takes
    // what remains and the bar keeps its edge.
    sb.attr("pack")("side"_a = c.g("RIGHT"), "fill"_a = c.g("Y"));
    sb.attr("config")("command"_a = text.attr("yview"));
    text.attr("pack")("fill"_a = c.g("BOTH"), "expand"_a = 1);
    text.attr("insert")(tk.attr("INSERT"), d);
    // Blocks in the Tk event loop, so the 1 is returned only after that loop has ended.
    top.attr("mainloop")();
    return py::int_(1);
}

py::object insertButton(vx::Call& c, handle win, handle x0, handle y0, handle w, handle h, handle bg1, handle fg1,
                        handle data, handle fun) {
    py::object b = c.g("tk").attr("Button")(win, "bg"_a = bg1, "fg"_a = fg1, "font"_a = "bold", "text"_a = data);
    // Width and height go to place, where they are pixels; the button's own width option would
    // count characters for a text.
    b.attr("place")("x"_a = x0, "y"_a = y0, "width"_a = w, "height"_a = h);
    // A bound handler receives the Tk event as its argument and runs on the press, whereas a
    // command option would call it without arguments on release.
    b.attr("bind")("<Button-1>", fun);
    return b;
}

}  // namespace

VX_DEFINE(vexaControlls, fig2Image) { vx::defFig2Image(m); }
VX_DEFINE(vexaControlls, floatCut) { m.def("floatCut", floatCut, {vx::P("x").real(), vx::P("n", 2).size(1, 1000)}); }
VX_DEFINE(vexaControlls, textWindow) {
    m.def("textWindow", textWindow, {vx::P("t").any(), vx::P("w").number(), vx::P("h").number(), vx::P("d").any()});
}
VX_DEFINE(vexaControlls, insertButton) {
    m.def("insertButton", insertButton,
          {vx::P("win").any(), vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
           vx::P("bg1").any(), vx::P("fg1").any(), vx::P("data").any(), vx::P("fun").any()});
}

}  // namespace unit_helpers
