// get_existing_font: the first candidate family that Tk has installed.
#include "qvhtml.h"

// This file's own names, apart from those of the files built with it.
namespace unit_fonts {

namespace {

py::object getExistingFont(vx::Call& c, py::handle font_families) {
    try {
        py::object families = c.g("font").attr("families");
        for (auto cand : font_families) {
            py::object lowered = cand.attr("lower")();
            bool found = false;
            for (auto fam : families()) {
                if (vx::eq(fam.attr("lower")(), lowered)) {
                    found = true;
                    break;
                }
            }
            if (found) return py::reinterpret_borrow<py::object>(cand);
        }
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
    }
    return py::str("TkTextFont");
}

}  // namespace

VX_DEFINE(Qvhtml, get_existing_font) { m.def("get_existing_font", getExistingFont, {"font_families"}); }

}  // namespace unit_fonts
