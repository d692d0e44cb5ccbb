// Selection of matplotlib's Qt 5 back end at the Qt module's import.
#pragma once

#include "../core/vexa.h"

// Calls matplotlib.use("Qt5Agg").  When that fails because matplotlib finds
// no display, the import goes on with pyplot's current back end, and pyplot
// is switched to Qt5Agg as soon as a QApplication has been constructed
// (with one, Qt draws offscreen).  Any other failure reaches the importer.
void selectQtBackend(vx::Module& m);
