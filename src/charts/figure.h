// fig2Image, shared by the Tk and the Qt control module.
#pragma once
#include "../core/vexa.h"

namespace vx {

// fig2Image(fig): the figure saved as PNG at dpi 200 into a byte buffer and
// reopened with Pillow as an RGB image.  It uses the module's globals io and
// Image where the module binds them, else imports them when it runs.
void defFig2Image(Module& m);

}  // namespace vx
