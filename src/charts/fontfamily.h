// A font family matplotlib can serve: the one named when its font manager
// has it installed, else matplotlib's default family, so that asking for it
// prints no "findfont: ... not found" warning.
#pragma once
#include "../core/vexa.h"

namespace vx::charts {

// family when a font of that family (compared case-insensitively, as
// matplotlib does) is known to matplotlib.font_manager.fontManager, else its
// defaultFamily["ttf"].
py::str installedFamily(const char* family);

}  // namespace vx::charts
