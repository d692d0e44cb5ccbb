// VibeSystem: the linear model M q'' + C q' + K q = f of n degrees of freedom
// in state-space form (x = displacements, then velocities; inputs the forces,
// outputs the displacements), its modes in a fixed order, time response and
// frequency response: the transfer matrix, or the modal sum over chosen modes.
#include <algorithm>
#include <complex>
#include <vector>

#include "../core/convert.h"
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

// -Re lam / |lam| of the first n roots (never -0.0), +0.0 for a rigid body's zero root
// (no stiffness: its ratio is undefined, -1, NaN or +1 by rounding) and for a
// mode without damping (-0.0 or a rounding error's sign otherwise), each
// judged on its own mode's mass, damping and stiffness.
py::object dampingRatios(Call& c, const py::object& np, handle self, handle evals, handle evectors, size_t n) {
    vx::dsp::Modes md = vx::dsp::physicalModes(np, self, evals, evectors);
    vx::F64Out r = vx::newF64(c, std::min(n, md.lam.size()), "empty");
    for (size_t k = 0; k < r.n; ++k) {
        double size = std::abs(md.lam[k]);
        r.p[k] = md.rigid[k] || md.undamped[k] || !(size > 0) ? 0.0 : -md.lam[k].real() / size + 0.0;
    }
    return r.array();
}

void calcSystem(Call& c, handle self) {
    py::object np = c.g("np"), n = self.attr("n");
    std::vector<py::object> e = vx::dsp::unpack(self.attr("_eigen")(), 2);
    py::object ev = e[0];
    py::object wn = np.attr("absolute")(head(ev, n));
    py::object wd = np.attr("imag")(head(ev, n));
    py::object ratio = dampingRatios(c, np, self, ev, e[1], py::cast<size_t>(n));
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

// The chosen roots, each a whole number from 0 to twoN-1; modes must be a
// list (any iterable but text) that names at least one.
std::vector<long> modeIndex(Call& c, handle modes, long twoN) {
    const char* what = "a list of mode indices (whole numbers into evalues) or None";
    if (PyUnicode_Check(modes.ptr()) || PyBytes_Check(modes.ptr()))
        vx::wrongArgument(PyExc_TypeError, c.where(), "modes", what, modes);
    PyObject* it = PyObject_GetIter(modes.ptr());
    if (!it) {
        vx::dropException();
        vx::wrongArgument(PyExc_TypeError, c.where(), "modes", what, modes);
    }
    std::vector<long> chosen;
    for (handle m : py::reinterpret_steal<py::iterable>(it)) {
        PyObject* k = PyNumber_Index(m.ptr());
        if (!k) {
            vx::dropException();
            vx::wrongArgument(PyExc_TypeError, c.where(), "modes", what, m);
        }
        py::int_ i = py::reinterpret_steal<py::int_>(k);
        if (vx::lt(i, py::int_(0)) || vx::ge(i, py::int_(twoN)))
            vx::raise(PyExc_IndexError, c.where() + ": modes: " + std::string(py::str(i)) +
                                            " is no index into evalues (0 to " + std::to_string(twoN - 1) + ")");
        chosen.push_back(py::cast<long>(i));
    }
    if (chosen.empty()) vx::raise(PyExc_ValueError, c.where() + ": modes must name at least one mode");
    return chosen;
}

// The chosen roots with the other root of each one's physical mode, each
// index once: a mode named twice or by both its roots is one mode.
std::vector<long> withPartners(const std::vector<long>& chosen, const vx::dsp::Modes& md) {
    std::vector<long> idx;
    std::vector<char> seen(md.lam.size(), 0);
    auto add = [&](long k) {
        if (k >= 0 && !seen[size_t(k)]) idx.push_back(k);
        if (k >= 0) seen[size_t(k)] = 1;
    };
    for (long i : chosen) add(i);
    for (long i : chosen) add(md.partner[size_t(i)]);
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

// H[:, :, k] (outputs x inputs x frequencies) times F[k], written into its
// slice by broadcasting.
py::object weighted(const py::object& np, const py::object& H, handle F, const py::object& omega,
                    const py::object& shape) {
    py::object none = py::none(), all = py::slice(none, none, none);
    py::object magdb = np.attr("empty")(shape), phase = np.attr("empty")(shape);
    for (size_t k = 0, nw = py::len(omega); k < nw; ++k) {
        py::object key = py::make_tuple(all, all, k);
        py::object Hk = np.attr("dot")(H[key], F[py::int_(k)]);
        magdb[key] = vx::mul(py::int_(20), np.attr("log10")(np.attr("absolute")(Hk)));
        phase[key] = np.attr("rad2deg")(np.attr("angle")(Hk));
    }
    return py::make_tuple(omega, magdb, phase);
}

// The transfer matrix from the model's dynamic stiffness: H(w) solves
// (K - w^2 M + jw C) H = I at each w (numpy's solve, LU with pivoting), right
// wherever that matrix is, whatever the conditioning of M alone.
struct Transfer {
    py::object np, M, C, K, rhs, rows;  // rows: the outputs kept, or None for all
    size_t n;

    Transfer(const py::object& np_, handle self, size_t n_, const py::object* pick) : np(np_), n(n_) {
        py::object none = py::none(), cdt = np.attr("complex128");
        M = np.attr("asarray")(self.attr("_M"), "dtype"_a = cdt);
        C = np.attr("asarray")(self.attr("_C"), "dtype"_a = cdt);
        K = np.attr("asarray")(self.attr("_K"), "dtype"_a = cdt);
        for (const py::object* x : {&M, &C, &K})
            if (!py::cast<bool>(vx::eq((*x).attr("shape"), py::make_tuple(n, n))))
                vx::raise(PyExc_ValueError, "the model's matrices do not fit its modes");
        rhs = np.attr("eye")(n, "dtype"_a = cdt);
        rows = none;
        if (pick) {
            py::list i, o;
            i.append(pick[1]);
            o.append(pick[0]);
            rhs = rhs[py::make_tuple(py::slice(none, none, none), i)];
            rows = o;
        }
    }

    // b x outputs x inputs (complex) for the b frequencies w; a frequency at
    // which the matrix is singular (jw an eigenvalue) gives inf + nan*j.
    py::object block(const py::object& w) const {
        py::object none = py::none(), all = py::slice(none, none, none);
        py::object wc = w[py::make_tuple(all, none, none)];
        py::object jw = vx::mul(vx::builtin("complex")(0, 1), wc);
        py::object Z =
            np.attr("add")(K[py::make_tuple(none, all, all)], vx::mul(jw, C[py::make_tuple(none, all, all)]));
        Z = np.attr("subtract")(Z, vx::mul(np.attr("square")(wc), M[py::make_tuple(none, all, all)]));
        py::object solve = np.attr("linalg").attr("solve"), err = np.attr("linalg").attr("LinAlgError");
        py::object X;
        try {
            X = solve(Z, np.attr("broadcast_to")(rhs, vx::add(py::make_tuple(py::len(w)), rhs.attr("shape"))));
        } catch (py::error_already_set& e) {
            if (!e.matches(err)) throw;
            X = np.attr("empty")(vx::add(py::make_tuple(py::len(w)), rhs.attr("shape")), "dtype"_a = "complex128");
            for (size_t k = 0, nw = py::len(w); k < nw; ++k) {
                py::int_ kk(k);
                try {
                    X[kk] = solve(Z[kk], rhs);
                } catch (py::error_already_set& e2) {
                    if (!e2.matches(err)) throw;
                    X[kk] = vx::builtin("complex")(np.attr("inf"), np.attr("nan"));
                }
            }
        }
        if (!rows.is_none()) X = X[py::make_tuple(all, rows, all)];
        return np.attr("ascontiguousarray")(X, "dtype"_a = "complex128");
    }
};

// The response of all outputs to all inputs, or, with pick (an output and an
// input, Python ints), of that pair alone as a 1 x 1 x nw triple.  With all
// modes it is the transfer matrix; with chosen single modes their modal sum.
py::object response(Call& c, handle self, handle F, handle omegaIn, handle modes, const py::object* pick) {
    py::object np = c.g("np"), sys = self.attr("lti");
    size_t ni = py::cast<size_t>(sys.attr("inputs")), no = py::cast<size_t>(sys.attr("outputs"));
    py::object evals = self.attr("evalues");
    py::object omega = py::reinterpret_borrow<py::object>(omegaIn);
    if (omega.is_none())
        omega = np.attr("linspace")(0, vx::mul(py::float_(1.5), np.attr("max")(np.attr("imag")(evals))), 1000);
    py::object w = np.attr("asarray")(omega, "dtype"_a = np.attr("float64"));
    if (py::cast<long>(w.attr("ndim")) != 1) vx::raise(PyExc_ValueError, "omega must be one-dimensional");
    const long twoN = 2 * py::cast<long>(self.attr("n"));
    bool modal = false;
    std::vector<long> chosen, picked;
    vx::dsp::Modes md;
    if (!modes.is_none()) {
        chosen = modeIndex(c, modes, twoN);
        md = vx::dsp::physicalModes(np, self, evals, self.attr("evectors"));
        picked = withPartners(chosen, md);
        modal = long(picked.size()) < twoN;
    }
    if (pick) no = ni = 1;
    const size_t nw = py::len(omega);
    py::object none = py::none(), all = py::slice(none, none, none);
    py::object shape = py::make_tuple(no, ni, nw);
    if (!modal) {
        Transfer T(np, self, size_t(twoN / 2), pick);
        if (F.is_none()) {
            // Blocks of frequencies of about 2^21 complex numbers each.
            size_t per = std::max<size_t>(1, (size_t(1) << 21) / std::max<size_t>(1, size_t(twoN * twoN / 4)));
            py::object magdb = np.attr("empty")(shape), phase = np.attr("empty")(shape);
            for (size_t k0 = 0; k0 < nw; k0 += per) {
                size_t k1 = std::min(nw, k0 + per), count = (k1 - k0) * no * ni;
                py::object H = T.block(w[py::slice(py::int_(k0), py::int_(k1), none)]);
                vx::F64In hv = vx::readF64(H.attr("view")("float64"), np);
                vx::F64Out mg = vx::newF64(c, count, "empty"), ph = vx::newF64(c, count, "empty");
                c.kernel(count, [&] {
                    vx::kern::magPhaseDeg(reinterpret_cast<const vx::kern::cplx*>(hv.p), count, mg.p, ph.p);
                });
                py::object key = py::make_tuple(all, all, py::slice(py::int_(k0), py::int_(k1), none));
                py::object bshape = py::make_tuple(k1 - k0, no, ni);
                magdb[key] = np.attr("moveaxis")(mg.array().attr("reshape")(bshape), 0, -1);
                phase[key] = np.attr("moveaxis")(ph.array().attr("reshape")(bshape), 0, -1);
            }
            return py::make_tuple(omega, magdb, phase);
        }
        return weighted(np, np.attr("moveaxis")(T.block(w), 0, -1), F, omega, shape);
    }
    vx::dsp::Residues res = vx::dsp::modalResidues(np, c.g("la"), c.where(), md, chosen, picked, self, self.attr("A")(),
                                                   sys.attr("B"), sys.attr("C"));
    const size_t m = picked.size();
    size_t nio = res.L.size() / m, nii = res.R.size() / m;
    py::list roots;
    for (const vx::dsp::cplx& z : res.lam) roots.append(vx::builtin("complex")(z.real(), z.imag()));
    py::object cdt = np.attr("complex128");
    py::object lam = np.attr("array")(roots, "dtype"_a = cdt);
    auto matrix = [&](const std::vector<vx::dsp::cplx>& x, size_t rows, size_t cols) {
        py::object z = np.attr("empty")(2 * x.size());
        vx::F64Out f = vx::writeF64(z);
        for (size_t k = 0; k < x.size(); ++k) {
            f.p[2 * k] = x[k].real();
            f.p[2 * k + 1] = x[k].imag();
        }
        return z.attr("view")(cdt).attr("reshape")(rows, cols);
    };
    py::object L = matrix(res.L, nio, m), RT = matrix(res.R, m, nii).attr("T").attr("copy")();
    py::object Dr = np.attr("asarray")(sys.attr("D"), "dtype"_a = np.attr("float64"));
    if (py::cast<size_t>(Dr.attr("size")) != nio * nii)
        vx::raise(PyExc_ValueError, "the model's matrices do not fit its modes");
    Dr = Dr.attr("reshape")(nio, nii);
    if (pick) {
        py::list o, i;
        o.append(pick[0]);
        i.append(pick[1]);
        L = L[o];
        RT = RT[i];
        Dr = Dr[py::make_tuple(o, i)].attr("reshape")(1, 1);
    }
    py::object Dm = np.attr("reciprocal")(np.attr("subtract")(
        vx::mul(vx::builtin("complex")(0, 1), w)[py::make_tuple(none, all)], lam[py::make_tuple(all, none)]));
    if (F.is_none()) {
        const size_t total = no * ni * nw;
        // Blocks of outputs whose products hold about 2^21 complex numbers.
        size_t cells = std::max<size_t>(1, ni * std::max(m, nw));
        size_t per = std::max<size_t>(1, (size_t(1) << 21) / cells);
        py::object magdb = np.attr("empty")(total), phase = np.attr("empty")(total);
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
    return weighted(np, modalBlock(np, L, RT, Dm, Dr, 0, no, m).attr("reshape")(shape), F, omega, shape);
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

// A degree of freedom of the model named by arg: a whole number from 0 to n-1.
py::int_ dofIndex(Call& c, handle self, handle v, const char* arg) {
    long long n = py::cast<long long>(self.attr("n"));
    PyObject* k = PyNumber_Index(v.ptr());
    if (!k) {
        vx::dropException();
        vx::raise(PyExc_TypeError, c.where() + ": " + arg + " must be a whole number (a degree of freedom), not " +
                                       Py_TYPE(v.ptr())->tp_name);
    }
    py::int_ i = py::reinterpret_steal<py::int_>(k);
    if (vx::lt(i, py::int_(0)) || vx::ge(i, py::int_(n)))
        vx::raise(PyExc_IndexError, c.where() + ": " + arg + " must be a degree of freedom from 0 to " +
                                        std::to_string(n - 1) + ", not " + std::string(py::str(i)));
    return i;
}

// ax0 and ax1 are taken and unused (nothing is drawn); any other keyword is
// refused, so that a keyword meant for freq_response (omega, F) is not lost.
py::object getFreqResponse(Call& c, handle self, handle outArg, handle inpArg, handle modes, handle, handle,
                           handle kwargs) {
    if (kwargs && !kwargs.is_none() && py::len(kwargs) > 0) {
        py::object key = py::reinterpret_borrow<py::object>(kwargs).attr("__iter__")().attr("__next__")();
        vx::raise(PyExc_TypeError, c.where() + "() got an unexpected keyword argument " + std::string(py::repr(key)) +
                                       " (it answers on the default grid and draws nothing; freq_response takes "
                                       "omega and F)");
    }
    py::int_ out = dofIndex(c, self, outArg, "out"), inp = dofIndex(c, self, inpArg, "inp");
    // One pair is all it shows: only that pair is summed, unless a script
    // replaced freq_response.
    if (ownFreqResponse(self)) {
        py::object pick[2] = {out, inp};
        std::vector<py::object> r = vx::dsp::unpack(response(c, self, py::none(), py::none(), modes, pick), 3);
        py::object key = py::make_tuple(0, 0, py::slice(py::none(), py::none(), py::none()));
        return py::make_tuple(vx::div(r[0], c.g("np").attr("pi")), r[1][key], r[2][key]);
    }
    std::vector<py::object> r = vx::dsp::unpack(self.attr("freq_response")("modes"_a = modes), 3);
    py::object key = py::make_tuple(out, inp, py::slice(py::none(), py::none(), py::none()));
    return py::make_tuple(vx::div(r[0], c.g("np").attr("pi")), r[1][key], r[2][key]);
}

py::object getTimeResponse(Call& c, handle self, handle M, handle kArg, handle t, handle F) {
    py::int_ k = dofIndex(c, self, kArg, "k");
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
        .def("__init__", init,
             {"self", vx::P("M").array(), vx::P("C").array(), vx::P("K").array(), vx::P("name", "").any()})
        .def("_calc_system", calcSystem, {"self"})
        .def("A", stateMatrix, {"self"})
        .set("_index", vx::builtin("staticmethod")(indexFn))
        .def("_eigen", eigen, {"self", {"sorted_", true}})
        .def("_lti", lti, {"self"})
        .def("time_response", timeResponse,
             {"self", vx::P("F").array(), vx::P("t").array(), vx::P("ic", nullptr).any()})
        .def("freq_response", freqResponse,
             {"self", vx::P("F", nullptr).any(), vx::P("omega", nullptr).any(), vx::P("modes", nullptr).any()},
             vx::nogil(vx::kNoGilSize))
        .def("getFreqResponse", getFreqResponse,
             {"self", vx::P("out").any(), vx::P("inp").any(), vx::P("modes", nullptr).any(),
              vx::P("ax0", nullptr).any(), vx::P("ax1", nullptr).any(), "**kwargs"})
        .def("getTimeResponse", getTimeResponse,
             {"self", vx::P("M").any(), vx::P("k").any(), vx::P("t").any(), vx::P("F").any()})
        .make();
}
