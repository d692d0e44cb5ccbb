// The physical modes behind a vibration model's state-space roots (see
// vibration.h): which two roots make one mode, which roots are a rigid body's
// and which modes carry no damping, read from the displacement parts phi of
// the eigenvectors (a state eigenvector is [phi; lam phi]) and the model's own
// M, C and K, never from a scale of the whole model.
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "../core/ndbuf.h"
#include "vibration.h"

using namespace pybind11::literals;

namespace vx::dsp {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
// Rounding of a mode's damping (|phi^H C phi| against |phi|^T |C| |phi|) and
// of a root's real part (against |A|_1).
constexpr double kUndamped = 64 * kEps;
// A displacement shape whose part outside the null space of K is at most this
// share of it moves no spring: a rigid body's (the eigen-solver gives the
// shapes of a rigid body's split double zero to about 1e-7).
constexpr double kRigidShape = 1e-3;
// Two roots in conjugate places: within this share of their size.
constexpr double kConjugate = 1e-6;

// For every column j of the n x m shapes phi: phi_j^H X phi_j and
// |phi_j|^T |X| |phi_j|; with XP, X phi as a row-major n x m matrix.
struct Forms {
    std::vector<cplx> XP, value;
    std::vector<double> size;
};

Forms forms(const std::vector<cplx>& X, const std::vector<cplx>& V, size_t n, size_t m) {
    Forms f{std::vector<cplx>(n * m), std::vector<cplx>(m), std::vector<double>(m)};
    for (size_t j = 0; j < m; ++j) {
        cplx v = 0;
        double s = 0;
        for (size_t r = 0; r < n; ++r) {
            cplx a = 0;
            double b = 0;
            for (size_t k = 0; k < n; ++k) {
                a += X[r * n + k] * V[k * m + j];
                b += std::abs(X[r * n + k]) * std::abs(V[k * m + j]);
            }
            f.XP[r * m + j] = a;
            v += std::conj(V[r * m + j]) * a;
            s += std::abs(V[r * m + j]) * b;
        }
        f.value[j] = v;
        f.size[j] = s;
    }
    return f;
}

// True for the columns whose shape lies in the null space of K (singular
// values within n eps of the largest, as numpy's matrix_rank counts them);
// zeros: the number of zero roots the model has, two for each direction of
// that space that no damper holds (Z^H C Z, Z its basis, singular there) and
// one for each other.
std::vector<char> rigidShapes(const py::object& np, py::handle K, py::handle C, const std::vector<cplx>& V, size_t n,
                              size_t m, size_t& zeros) {
    std::vector<char> out(m, 0);
    zeros = 0;
    py::object Kc = np.attr("asarray")(K, "dtype"_a = np.attr("complex128"));
    std::vector<py::object> usv = unpack(np.attr("linalg").attr("svd")(Kc), 3);
    F64In s = readF64(usv[1], np);
    std::vector<cplx> Vh = complexValues(np, usv[2], n * n);
    double top = s.n ? s.p[0] : 0;
    std::vector<size_t> null;
    for (size_t k = 0; k < s.n; ++k)
        if (s.p[k] <= double(n) * kEps * top) null.push_back(k);
    if (null.empty()) return out;
    // Z^H C Z: its rank is the number of directions a damper holds
    py::object none = py::none(), all = py::slice(none, none, none);
    py::list rows;
    for (size_t k : null) rows.append(py::int_(k));
    py::object Zh = usv[2][py::make_tuple(rows, all)];
    py::object Cc = np.attr("asarray")(C, "dtype"_a = np.attr("complex128"));
    py::object CZ = np.attr("matmul")(np.attr("matmul")(Zh, Cc), np.attr("conj")(Zh).attr("T"));
    F64In cs = readF64(np.attr("linalg").attr("svd")(CZ, "compute_uv"_a = false), np);
    py::object Cabs = np.attr("absolute")(Cc);
    double cTop = py::cast<double>(np.attr("max")(Cabs)) * double(n);
    size_t held = 0;
    for (size_t k = 0; k < cs.n; ++k)
        if (cs.p[k] > double(n) * kEps * cTop) ++held;
    zeros = 2 * null.size() - held;
    for (size_t j = 0; j < m; ++j) {
        double whole = 0, inside = 0;
        for (size_t r = 0; r < n; ++r) whole += std::norm(V[r * m + j]);
        for (size_t k : null) {
            cplx a = 0;
            for (size_t r = 0; r < n; ++r) a += Vh[k * n + r] * V[r * m + j];
            inside += std::norm(a);
        }
        out[j] = whole - inside <= kRigidShape * kRigidShape * whole ? 1 : 0;
    }
    return out;
}

}  // namespace

std::vector<cplx> complexValues(const py::object& np, py::handle x, size_t count) {
    py::object z = np.attr("ascontiguousarray")(x, "dtype"_a = np.attr("complex128"));
    if (count != size_t(-1) && py::cast<size_t>(z.attr("size")) != count)
        raise(PyExc_ValueError, "the model's matrices do not fit its modes");
    F64In v = readF64(np.attr("ravel")(z).attr("view")("float64"), np);
    std::vector<cplx> out(v.n / 2);
    for (size_t k = 0; k < out.size(); ++k) out[k] = {v.p[2 * k], v.p[2 * k + 1]};
    return out;
}

double Modes::cosine(size_t i, size_t j) const {
    const size_t m = lam.size();
    cplx d = 0;
    double ni = 0, nj = 0;
    for (size_t r = 0; r < m; ++r) {
        d += std::conj(V[r * m + i]) * V[r * m + j];
        ni += std::norm(V[r * m + i]);
        nj += std::norm(V[r * m + j]);
    }
    return std::abs(d) / std::sqrt(ni * nj);
}

Modes physicalModes(const py::object& np, py::handle self, py::handle evals, py::handle evectors) {
    Modes md;
    const size_t n = py::cast<size_t>(self.attr("n"));
    md.lam = complexValues(np, evals, size_t(-1));
    const size_t m = md.lam.size();
    if (m != 2 * n) raise(PyExc_ValueError, "the model's matrices do not fit its modes");
    md.V = complexValues(np, evectors, m * m);
    md.vectors = py::reinterpret_borrow<py::object>(evectors);
    const std::vector<cplx>& V = md.V;
    const std::vector<cplx>& lam = md.lam;
    const std::vector<cplx> Mx = complexValues(np, self.attr("_M"), n * n);
    const double normA = py::cast<double>(np.attr("linalg").attr("norm")(self.attr("A")(), 1));
    md.normA = normA;

    md.partner.assign(m, -1);
    // Each complex root with its own conjugate: the root in the conjugate
    // place whose eigenvector is the conjugate of its own (the eigen-solver
    // gives a real matrix's pairs so), the nearest when none is.
    std::vector<double> norm2(m, 0);
    for (size_t j = 0; j < m; ++j)
        for (size_t r = 0; r < m; ++r) norm2[j] += std::norm(V[r * m + j]);
    for (size_t i = 0; i < m; ++i) {
        if (md.real(i) || md.partner[i] >= 0) continue;
        long best = -1;
        double bestScore = -1, bestDist = 0;
        for (size_t j = 0; j < m; ++j) {
            if (j == i || md.partner[j] >= 0 || md.real(j) || (lam[j].imag() > 0) == (lam[i].imag() > 0)) continue;
            double dist = std::abs(lam[j] - std::conj(lam[i])), score = 0;
            if (dist <= kConjugate * std::abs(lam[i])) {
                cplx d = 0;
                for (size_t r = 0; r < m; ++r) d += V[r * m + i] * V[r * m + j];
                score = std::abs(d) / std::sqrt(norm2[i] * norm2[j]);
            }
            if (best < 0 || score > bestScore || (score == bestScore && dist < bestDist)) {
                best = long(j);
                bestScore = score;
                bestDist = dist;
            }
        }
        if (best >= 0) {
            md.partner[i] = best;
            md.partner[size_t(best)] = long(i);
        }
    }
    const std::vector<cplx> Cx = complexValues(np, self.attr("_C"), n * n);
    alignRepeatedRoots(md, Mx, Cx, complexValues(np, self.attr("_K"), n * n), n);
    if (md.aligned) {
        py::object z = np.attr("empty")(2 * m * m);
        F64Out w = writeF64(z);
        for (size_t k = 0; k < m * m; ++k) {
            w.p[2 * k] = V[k].real();
            w.p[2 * k + 1] = V[k].imag();
        }
        md.vectors = z.attr("view")(np.attr("complex128")).attr("reshape")(m, m);
    }
    Forms M = forms(Mx, V, n, m);
    Forms C = forms(Cx, V, n, m);
    size_t zeros = 0;
    std::vector<char> shape = rigidShapes(np, self.attr("_K"), self.attr("_C"), V, n, m, zeros);
    // Real roots two by two, the most alike shapes first (the cosine in the
    // mass's inner product, 1 for the two roots of one mode of a
    // proportionally damped model, 0 between its modes): rigid shapes among
    // themselves, then the others, then what is left.
    auto pairReal = [&](const std::vector<size_t>& set) {
        struct Cand {
            double cos;
            size_t a, b;
        };
        std::vector<Cand> cand;
        for (size_t x = 0; x < set.size(); ++x)
            for (size_t y = x + 1; y < set.size(); ++y) {
                size_t a = set[x], b = set[y];
                cplx d = 0;
                for (size_t r = 0; r < n; ++r) d += std::conj(V[r * m + a]) * M.XP[r * m + b];
                double den = std::sqrt(std::abs(M.value[a]) * std::abs(M.value[b]));
                cand.push_back({den > 0 ? std::abs(d) / den : 0, a, b});
            }
        std::stable_sort(cand.begin(), cand.end(), [](const Cand& p, const Cand& q) { return p.cos > q.cos; });
        for (const Cand& p : cand)
            if (md.partner[p.a] < 0 && md.partner[p.b] < 0) {
                md.partner[p.a] = long(p.b);
                md.partner[p.b] = long(p.a);
            }
    };
    auto open = [&](int kind) {
        std::vector<size_t> set;
        for (size_t j = 0; j < m; ++j)
            if (md.partner[j] < 0 && md.real(j) && (kind < 0 || shape[j] == kind)) set.push_back(j);
        return set;
    };
    pairReal(open(1));
    pairReal(open(0));
    pairReal(open(-1));

    // A rigid body's zero roots: the smallest roots of rigid shapes, as many
    // as the model has (a damper-held body's other root, -c/m of its own
    // damping and mass, is no zero).
    md.rigid.assign(m, 0);
    std::vector<size_t> byShape;
    for (size_t j = 0; j < m; ++j)
        if (shape[j]) byShape.push_back(j);
    std::stable_sort(byShape.begin(), byShape.end(),
                     [&](size_t a, size_t b) { return std::abs(lam[a]) < std::abs(lam[b]); });
    // and every root of a rigid shape within the solver's split of a double
    // zero (sqrt(eps |A|), a Jordan block's): a damper too weak to part it
    const double split = 64 * std::sqrt(kEps * normA);
    for (size_t k = 0; k < byShape.size(); ++k)
        if (k < zeros || std::abs(lam[byShape[k]]) <= split) md.rigid[byShape[k]] = 1;
    // An undamped mode: no damping in its own shape, or a real part within
    // rounding of the root's own size.
    md.undamped.assign(m, 0);
    for (size_t j = 0; j < m; ++j) {
        bool damped = std::abs(C.value[j]) > kUndamped * C.size[j];
        double re = std::abs(lam[j].real());
        md.undamped[j] = (!damped && re <= kUndamped * normA) || re <= kUndamped * std::abs(lam[j]) ? 1 : 0;
    }
    return md;
}

}  // namespace vx::dsp
