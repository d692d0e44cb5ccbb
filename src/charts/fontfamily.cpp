// The font family matplotlib can serve (fontfamily.h).
#include "fontfamily.h"

namespace vx::charts {

py::str installedFamily(const char* family) {
    py::object fm = import("matplotlib.font_manager").attr("fontManager");
    py::object wanted = py::str(family).attr("casefold")();
    for (py::handle font : fm.attr("ttflist"))
        if (eq(font.attr("name").attr("casefold")(), wanted)) return py::str(family);
    return py::str(fm.attr("defaultFamily")["ttf"]);
}

}  // namespace vx::charts
