// Frames of the Qt player and recorder: every nFrame-th frame, delivered as
// an image to each callBack4 entry.
#pragma once
#include "controlOps.h"

namespace vx::qtcontrols {

// kFrame + 1; true (kFrame back at 0) when it reaches nFrame.
bool frameDue(py::handle self);
// Every callBack4 entry gets an image of its own made from the frame: an
// array (sVideo 0) or the QImage (sVideo 1).
void deliverFrame(const vx::Call& c, py::handle self, py::handle frame);

}  // namespace vx::qtcontrols
