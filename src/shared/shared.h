// Helpers several modules expose under the same name.  Each module calls the
// definer at the position its own table of definitions gives.
#pragma once
#include "../core/vexa.h"

namespace vx {

const char* banner();  // the module __doc__ banner

void defHex2rgb(Module& m);   // hex2rgb(rgb)
void defRgb(Module& m);       // rgb(r, g, b)
void defIsNumber(Module& m);  // isNumber(txt)
void defQvResize(Module& m);  // class QvResize

py::object hex2rgb(py::handle txt);
// complex(txt) succeeds; only its ValueError means false, other errors propagate.
bool isNumber(py::handle txt);
py::object rgb(py::handle r, py::handle g, py::handle b);

// The state a lamp lights for v: 0, 1 or 2 compared as numbers (1.0 is 1),
// -1 for any other value.  A value with no truth in == (an array of several
// numbers) raises its own error.  checkLampState: the same as the check of
// a setter taking v (ClassDef::check), so a refused state never takes a
// pending one's place.
int lampState(py::handle v);
py::object checkLampState(py::handle self, py::handle v);

}  // namespace vx
