// vexa._control: the stand-in for python-control where it is not installed.
// tf("s") and arithmetic on transfer functions, frequency_response unpacked as
// (mag, phase, omega) and forced_response unpacked as (T, yout), from rest
// with the input linear between samples (scipy.signal.lsim).
#include "../core/lazy.h"
#include "tf.h"

using py::handle;
using namespace pybind11::literals;

// This file's own names, apart from those of the files built with it.
namespace unit_module {

namespace {

using vx::Call;

// Defines the module's Python functions and its start-up. At import, body binds numbers and numpy,
// which the transfer function code looks up by name, sets up scipy's signal lazily and then names
// the definitions to fill in. Both response functions reject a sys that is not a TransferFunction
// before anything else; one evaluates the polynomials through poly, the other leaves the
// simulation to scipy.
void requireSystem(Call& c, handle sys) {
    if (!vx::ctl::isTransferFunction(c, sys)) vx::raise(PyExc_TypeError, "sys must be a TransferFunction");
}

py::object tf(Call& c, handle args) {
    py::tuple a = py::reinterpret_borrow<py::tuple>(args);
    if (a.size() == 1 && PyUnicode_Check(a[0].ptr())) {
        if (std::string(py::str(a[0])) != "s") vx::raise(PyExc_ValueError, "tf: the only variable is 's'");
        py::object np = c.g("np");
        // s is the polynomial {1, 0} over {1}; larger expressions such as 1/(s + 1) grow from it
        // through the operators.
        return c.g("TransferFunction")(np.attr("array")(py::make_tuple(1.0, 0.0)),
                                       np.attr("array")(py::make_tuple(1.0)));
    }
    if (a.size() == 2) return c.g("TransferFunction")(a[0], a[1]);
    vx::raise(PyExc_TypeError, "tf() takes the text 's' or the two arguments num, den");
}

py::object frequencyResponse(Call& c, handle sys, handle omega) {
    requireSystem(c, sys);
    py::object np = c.g("np");
    vx::F64In w = vx::readF64(omega, np);
    if (py::cast<long>(np.attr("ndim")(omega)) > 1) vx::raise(PyExc_ValueError, "omega must be one-dimensional");
    vx::poly::Poly num = vx::ctl::numerator(c, sys), den = vx::ctl::denominator(c, sys);
    py::object mag = np.attr("empty")(py::int_(w.n)), phase = np.attr("empty")(py::int_(w.n));
    vx::F64Out m = vx::writeF64(mag);
    vx::F64Out p = vx::writeF64(phase);
    // Writes straight into mag and phase. For 1/(s + 1) at omega = 1, H = 0.5 - 0.5j, giving
    // magnitude 0.707 and phase -0.785.
    vx::poly::freqResp(num, den, w.p, w.n, m.p, p.p);
    return py::make_tuple(mag, phase, np.attr("array")(w.array(), "dtype"_a = "float64", "ndmin"_a = 1));
}

py::object forcedResponse(Call& c, handle sys, handle T, handle U) {
    requireSystem(c, sys);
    // lsim takes the input before the times, the reverse of this function's order, and its third
    // result, the state, is dropped.
    py::object r = c.g("signal").attr("lsim")(py::make_tuple(sys.attr("num"), sys.attr("den")), U, T);
    return py::make_tuple(r[py::int_(0)], r[py::int_(1)]);
}

void body(vx::Module& m) {
    m.importAs("numbers", "numbers");
    m.importAs("numpy", "np");
    vx::lazyFrom(m, "scipy", "signal");
    m.defineTable({"TransferFunction", "tf", "frequency_response", "forced_response"});
}

PyModuleDef def = {PyModuleDef_HEAD_INIT, "_control", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

VX_DEFINE(_control, tf) { m.def("tf", tf, {"*args"}); }
VX_DEFINE(_control, frequency_response) { m.def("frequency_response", frequencyResponse, {"sys", "omega"}); }
VX_DEFINE(_control, forced_response) { m.def("forced_response", forcedResponse, {"sys", "T", "U"}); }

// The double underscore is needed: Python looks for PyInit_ followed by the module name, _control.
extern "C" PYBIND11_EXPORT PyObject* PyInit__control() {
    return vx::initModule(&def, "Stand-in for python-control: transfer functions in s and their responses.", body);
}

}  // namespace unit_module
