// A sub-plot panel's drawing replaced by one of the same call and format:
// the new points put into the artists drawn, where that shows what the
// plain road's removal and new drawing would.
#pragma once
#include "ops.h"

namespace vx::panels {

// What a panel's drawing keeps on its axes for the next one: (drawing call,
// format, line or stems); the look of axes and artists kept beside it (vx::own).
inline constexpr const char* kDrawn = "_vexa_drawn";

// A line drawing of call S (plot, semilogx, semilogy, loglog) into the one line drawn before.
bool lineInPlace(handle ax, handle old, int S, handle cf3, handle t, handle x);

// A stem drawing into the stems drawn before.
bool stemInPlace(handle ax, handle old, handle cf3, handle t, handle x);

}  // namespace vx::panels
