// QvPlotFast: its data read the one way every input takes, before anything
// is stored or drawn: the fast charts' one rule of shapes (the Tk chart's
// too, ../charts/plotargs.h), then read as float64.  A refusal names the
// call and the argument.
#include "../charts/plotargs.h"
#include "QvPlotFast.h"

using py::handle;

namespace vx::plotfast {

Data readData(const vx::Call& c, const std::string& where, handle t, handle x, const char* tArg, const char* xArg) {
    vx::plotargs::Samples s = vx::plotargs::fast(where, t, x, tArg, xArg);
    Data d;
    d.x = vx::readF64(c, s.x);
    d.n = d.x.n;
    if (t) d.t = vx::readF64(c, s.t);
    return d;
}

}  // namespace vx::plotfast
