// Stem and log chart operations of both control modules (logcharts.h).
#include "logcharts.h"

#include "plotargs.h"

namespace vx::charts {

// One value (a number, a 0-d array) is one sample, as setValue2D takes it.
py::object abscissa(const Call& c, py::handle dx, py::handle x) {
    Py_ssize_t len = PyObject_Length(x.ptr());
    if (len < 0) {
        if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
        PyErr_Clear();
        len = 1;
    }
    py::int_ n(len);
    return mul(c.g("np").attr("arange")(n), dx);
}

void setValue2DX(Call& c, py::handle self, py::handle dx, py::handle x) {
    self.attr("setValue2D")(abscissa(c, dx, x), x);
}

void setValue2DFast(Call& c, py::handle self, py::handle t, py::handle x) {
    plotargs::curve(c.qualname(), t, x, plotargs::Draw::lines);
    self.attr("setValue2D")(t, x);
}

}  // namespace vx::charts
