// The counter label of the Qt timer, player and recorder: a centred QLabel
// showing a count that each step advances.
#pragma once
#include "controlOps.h"

namespace vx::qtcontrols {

// ax = a QLabel on win showing "0", placed, coloured cb on cf, font fsize, centred.
void counterLabel(vx::qt::Control& k, py::handle cb, py::handle cf, py::handle fsize);
// self.num + 1, shown on the label.
void countUp(py::handle self, const char* counter);

}  // namespace vx::qtcontrols
