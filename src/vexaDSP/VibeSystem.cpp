// VibeSystem: the linear model M q'' + C q' + K q = f of n degrees of freedom
// in state-space form (x = displacements, then velocities; inputs the forces,
// outputs the displacements), its modes in a fixed order, time response and
// frequency response as a modal sum (matrix products on BLAS).
#include <algorithm>

#include "../core/ndbuf.h"
#include "../kernels/modalsum.h"
#include "vibration.h"

using namespace pybind11::literals;
using py::handle;
using vx::Call;

namespace vx::dsp {

std::vector<py::object> unpack(handle r, size_t n) {
    PyObject* i = PyObject_GetIter(r.ptr());
    if (!i && PyErr_ExceptionMatches(PyExc_TypeError))
        raise(PyExc_TypeError, std::string("cannot unpack non-iterable ") + Py_TYPE(r.ptr())->tp_name + " object");
    py::object it = check(i);
    std::vector<py::object> v;
    while (PyObject* item = PyIter_Next(it.ptr())) {
        if (v.size() == n) {
            Py_DECREF(item);
            raise(PyExc_ValueError, "too many values to unpack (expected " + std::to_string(n) + ")");
        }
        v.push_back(py::reinterpret_steal<py::object>(item));
    }
    if (PyErr_Occurred()) throw py::error_already_set();
    if (v.size() < n)
        raise(PyExc_ValueError,
              "not enough values to unpack (expected " + std::to_string(n) + ", got " + std::to_string(v.size()) + ")");
    return v;
}

py::object column(handle x, handle k) { return x[py::make_tuple(py::slice(py::none(), py::none(), py::none()), k)]; }

}  // namespace vx::dsp

namespace {

py::object head(handle x, handle n) { return x[py::slice(py::none(), n, py::none())]; }

void init(handle self, handle M, handle C, handle K, handle /*name*/) {
    self.attr("_M") = M;
    self.attr("_C") = C;
    self.attr("_K") = K;
    self.attr("n") = py::int_(py::len(M));
    self.attr("_calc_system")();
}

void calcSystem(Call& c, handle self) {
    py::object np = c.g("np"), n = self.attr("n");
    std::vector<py::object> e = vx::dsp::unpack(self.attr("_eigen")(), 2);
    py::object ev = e[0];
    py::object wn = np.attr("absolute")(head(ev, n));
    py::object wd = np.attr("imag")(head(ev, n));
    py::object ratio = head(vx::div(np.attr("negative")(np.attr("real")(ev)), np.attr("absolute")(ev)), n);
    py::object lti = self.attr("_lti")();
    self.attr("evalues") = ev;
    self.attr("evectors") = e[1];
    self.attr("wn") = wn;
    self.attr("wd") = wd;
    self.attr("damping_ratio") = ratio;
    self.attr("lti") = lti;
}

// [[Z, I], [-M^-1 K, -M^-1 C]], each block from a solve with -M.
py::object stateMatrix(Call& c, handle self) {
    py::object np = c.g("np"), la = c.g("la"), n = self.attr("n");
    py::object Z = np.attr("zeros")(py::make_tuple(n, n)), I = np.attr("eye")(n);
    py::object negM = np.attr("negative")(self.attr("_M"));
    py::object XK = la.attr("solve")(negM, self.attr("_K"));
    py::object XC = la.attr("solve")(negM, self.attr("_C"));
    return np.attr("vstack")(
        py::make_tuple(np.attr("hstack")(py::make_tuple(Z, I)), np.attr("hstack")(py::make_tuple(XK, XC))));
}

// Positive imaginary parts first (ascending), then the negative ones; keys
// rounded to 10 decimals, imaginary part first, then modulus, stable.
py::object index(Call& c, handle eigenvalues) {
    py::object np = c.g("np");
    py::object r = np.attr("around")(eigenvalues, 10);
    py::object idx = np.attr("lexsort")(py::make_tuple(np.attr("absolute")(r), np.attr("imag")(r)));
    py::int_ h(py::len(eigenvalues) / 2);
    py::object none = py::none();
    return np.attr("hstack")(py::make_tuple(idx[py::slice(h, none, none)], idx[py::slice(none, h, none)]));
}

py::object eigen(Call& c, handle self, handle sorted_) {
    std::vector<py::object> e = vx::dsp::unpack(c.g("la").attr("eig")(self.attr("A")()), 2);
    if (sorted_.ptr() == Py_False) return py::make_tuple(e[0], e[1]);
    py::object idx = self.attr("_index")(e[0]);
    return py::make_tuple(e[0][idx], vx::dsp::column(e[1], idx));
}

// (A, B, C, D) with B = [[Z], [M^-1]], C = [I | Z] (displacements), D = Z.
py::object lti(Call& c, handle self) {
    py::object np = c.g("np"), n = self.attr("n");
    py::object shape = py::make_tuple(n, n);
    py::object Z = np.attr("zeros")(shape), I = np.attr("eye")(n);
    py::object A = self.attr("A")();
    py::object B = np.attr("vstack")(py::make_tuple(Z, c.g("la").attr("solve")(self.attr("_M"), I)));
    py::object C = np.attr("hstack")(py::make_tuple(I, Z));
    return c.g("signal").attr("lti")(A, B, C, np.attr("zeros")(shape));
}

py::object timeResponse(Call& c, handle self, handle F, handle t, handle ic) {
    return c.g("signal").attr("lsim")(self.attr("lti"), F, t, "X0"_a = ic);
}

// Chosen modes with their conjugates (index 2n-1-i), as Python ints.
py::list modeIndex(handle modes, long twoN) {
    py::list idx, conj;
    for (handle m : modes) {
        long i = PyLong_AsLong(vx::check(PyNumber_Index(m.ptr())).ptr());
        if (i == -1 && PyErr_Occurred()) throw py::error_already_set();
        if (i < -twoN || i >= twoN) vx::raise(PyExc_IndexError, vx::nptext::outOfBounds(i, 0, twoN));
        if (i < 0) i += twoN;
        idx.append(py::int_(i));
        conj.append(py::int_(twoN - 1 - i));
    }
    if (idx.size() == 0) vx::raise(PyExc_ValueError, "modes must name at least one mode");
    for (handle k : conj) idx.append(k);
    return idx;
}

// H[o0:o1] (outputs o0..o1-1 x inputs x frequencies, complex) = D + the modal
// sum, as one matrix product: (L[o, j] * R[j, i]) rows times the m x nw matrix
// Dm[j, k] = 1 / (1j * omega[k] - lam[j]).  numpy's matmul runs it on BLAS.
py::object modalBlock(const py::object& np, const py::object& L, const py::object& RT, const py::object& Dm,
                      const py::object& D, size_t o0, size_t o1, size_t m) {
    py::object none = py::none(), all = py::slice(none, none, none);
    py::object rows = py::slice(py::int_(o0), py::int_(o1), none);
    py::object P = vx::mul(L[py::make_tuple(rows, none, all)], RT[py::make_tuple(none, all, all)]);
    py::object H = np.attr("matmul")(P.attr("reshape")(-1, m), Dm);
    H.attr("__iadd__")(D[rows].attr("reshape")(-1, 1));
    return H;
}

// The response of all outputs to all inputs, or, with pick (an output and an
// input, Python ints), of that pair alone as a 1 x 1 x nw triple.
py::object response(Call& c, handle self, handle F, handle omegaIn, handle modes, const py::object* pick) {
    py::object np = c.g("np"), sys = self.attr("lti");
    size_t ni = py::cast<size_t>(sys.attr("inputs")), no = py::cast<size_t>(sys.attr("outputs"));
    py::object B = sys.attr("B"), C = sys.attr("C"), D = sys.attr("D");
    py::object evals = self.attr("evalues"), psi = self.attr("evectors");
    py::object psiInv = c.g("la").attr("inv")(psi);
    py::object omega = py::reinterpret_borrow<py::object>(omegaIn);
    if (omega.is_none())
        omega = np.attr("linspace")(0, vx::mul(py::float_(1.5), np.attr("max")(np.attr("imag")(evals))), 1000);
    if (!modes.is_none()) {
        py::list idx = modeIndex(modes, 2 * py::cast<long>(self.attr("n")));
        evals = evals[idx];
        psi = vx::dsp::column(psi, idx);
        psiInv = psiInv[idx];
    }
    py::object cdt = np.attr("complex128");
    py::object L = np.attr("ascontiguousarray")(np.attr("dot")(C, psi), "dtype"_a = cdt);
    py::object RT = np.attr("ascontiguousarray")(np.attr("dot")(psiInv, B).attr("T"), "dtype"_a = cdt);
    py::object lam = np.attr("ravel")(np.attr("asarray")(evals, "dtype"_a = cdt));
    py::object w = np.attr("asarray")(omega, "dtype"_a = np.attr("float64"));
    py::object Dr = np.attr("asarray")(D, "dtype"_a = np.attr("float64"));
    const size_t m = py::len(lam), nw = py::len(omega);
    if (py::cast<long>(w.attr("ndim")) != 1) vx::raise(PyExc_ValueError, "omega must be one-dimensional");
    if (py::cast<size_t>(L.attr("size")) != no * m || py::cast<size_t>(RT.attr("size")) != m * ni ||
        py::cast<size_t>(Dr.attr("size")) != no * ni)
        vx::raise(PyExc_ValueError, "the model's matrices do not fit its modes");
    L = L.attr("reshape")(no, m);
    RT = RT.attr("reshape")(ni, m);
    Dr = Dr.attr("reshape")(no, ni);
    if (pick) {
        py::list o, i;
        o.append(pick[0]);
        i.append(pick[1]);
        L = L[o];
        RT = RT[i];
        Dr = Dr[py::make_tuple(o, i)].attr("reshape")(1, 1);
        no = ni = 1;
    }
    py::object none = py::none(), all = py::slice(none, none, none);
    py::object Dm = np.attr("reciprocal")(np.attr("subtract")(
        vx::mul(vx::builtin("complex")(0, 1), w)[py::make_tuple(none, all)], lam[py::make_tuple(all, none)]));
    const size_t total = no * ni * nw;
    py::object shape = py::make_tuple(no, ni, nw);
    // Blocks of outputs whose products hold about 2^21 complex numbers.
    size_t cells = std::max<size_t>(1, ni * std::max(m, nw));
    size_t per = std::max<size_t>(1, (size_t(1) << 21) / cells);
    py::object magdb = np.attr("empty")(total), phase = np.attr("empty")(total);
    if (F.is_none()) {
        vx::F64Out mg = vx::writeF64(magdb);
        vx::F64Out ph = vx::writeF64(phase);
        for (size_t o0 = 0; o0 < no; o0 += per) {
            size_t o1 = std::min(no, o0 + per);
            py::object H = modalBlock(np, L, RT, Dm, Dr, o0, o1, m);
            vx::F64In hv = vx::readF64(H.attr("view")("float64"), np);
            size_t at = o0 * ni * nw, count = (o1 - o0) * ni * nw;
            c.kernel(count, [&] {
                vx::kern::magPhaseDeg(reinterpret_cast<const vx::kern::cplx*>(hv.p), count, mg.p + at, ph.p + at);
            });
        }
        return py::make_tuple(omega, magdb.attr("reshape")(shape), phase.attr("reshape")(shape));
    }
    // H[:, :, k] times F[k], written into its slice by broadcasting.
    py::object H = modalBlock(np, L, RT, Dm, Dr, 0, no, m).attr("reshape")(shape);
    magdb = magdb.attr("reshape")(shape);
    phase = phase.attr("reshape")(shape);
    for (size_t k = 0; k < nw; ++k) {
        py::object key = py::make_tuple(all, all, k);
        py::object Hk = np.attr("dot")(H[key], F[py::int_(k)]);
        magdb[key] = vx::mul(py::int_(20), np.attr("log10")(np.attr("absolute")(Hk)));
        phase[key] = np.attr("rad2deg")(np.attr("angle")(Hk));
    }
    return py::make_tuple(omega, magdb, phase);
}

py::object freqResponse(Call& c, handle self, handle F, handle omegaIn, handle modes) {
    return response(c, self, F, omegaIn, modes, nullptr);
}

// True when self's freq_response is this class's own, not a script's override.
bool ownFreqResponse(handle self) {
    py::object d = self.attr("__dict__");
    if (d.contains("freq_response")) return false;
    py::object fn = py::type::handle_of(self).attr("freq_response");
    return vx::hasattr(fn, "__qualname__") &&
           py::str(fn.attr("__qualname__")).equal(py::str("VibeSystem.freq_response")) &&
           vx::hasattr(fn, "__module__") && py::str(fn.attr("__module__")).attr("startswith")("vexa").cast<bool>();
}

py::object getFreqResponse(Call& c, handle self, handle out, handle inp, handle modes, handle, handle, handle) {
    // One pair is all it shows: only that pair is summed, unless a script
    // replaced freq_response.
    if (PyLong_CheckExact(out.ptr()) && PyLong_CheckExact(inp.ptr()) && ownFreqResponse(self)) {
        py::object pick[2] = {py::reinterpret_borrow<py::object>(out), py::reinterpret_borrow<py::object>(inp)};
        std::vector<py::object> r = vx::dsp::unpack(response(c, self, py::none(), py::none(), modes, pick), 3);
        py::object key = py::make_tuple(0, 0, py::slice(py::none(), py::none(), py::none()));
        return py::make_tuple(vx::div(r[0], c.g("np").attr("pi")), r[1][key], r[2][key]);
    }
    std::vector<py::object> r = vx::dsp::unpack(self.attr("freq_response")("modes"_a = modes), 3);
    py::object key = py::make_tuple(out, inp, py::slice(py::none(), py::none(), py::none()));
    return py::make_tuple(vx::div(r[0], c.g("np").attr("pi")), r[1][key], r[2][key]);
}

py::object getTimeResponse(Call& c, handle self, handle M, handle k, handle t, handle F) {
    py::object F1 = c.g("np").attr("zeros")(py::make_tuple(py::len(t), M));
    F1[py::make_tuple(py::slice(py::none(), py::none(), py::none()), k)] = F;
    std::vector<py::object> r = vx::dsp::unpack(self.attr("time_response")(F1, t), 3);
    return py::make_tuple(r[0], r[1]);
}

}  // namespace

VX_DEFINE(vexaDSP, VibeSystem) {
    py::object indexFn = vx::makeFunction("_index", "VibeSystem._index", vx::body(index), {"eigenvalues"}, vx::Policy(),
                                          m.dict, py::str(m.name));
    m.cls("VibeSystem", py::make_tuple(vx::builtin("object")))
        .def("__init__", init, {"self", "M", "C", "K", {"name", ""}})
        .def("_calc_system", calcSystem, {"self"})
        .def("A", stateMatrix, {"self"})
        .set("_index", vx::builtin("staticmethod")(indexFn))
        .def("_eigen", eigen, {"self", {"sorted_", true}})
        .def("_lti", lti, {"self"})
        .def("time_response", timeResponse, {"self", "F", "t", {"ic", nullptr}})
        .def("freq_response", freqResponse, {"self", {"F", nullptr}, {"omega", nullptr}, {"modes", nullptr}},
             vx::nogil(vx::kNoGilSize))
        .def("getFreqResponse", getFreqResponse,
             {"self", "out", "inp", {"modes", nullptr}, {"ax0", nullptr}, {"ax1", nullptr}, "**kwargs"})
        .def("getTimeResponse", getTimeResponse, {"self", "M", "k", "t", "F"})
        .make();
}
