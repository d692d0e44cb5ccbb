// The residues of chosen roots of a vibration model (see vibration.h): each
// root's own right and left eigenvectors of the state matrix, never an
// inverse of the whole eigenvector matrix (a rigid body's double zero or a
// critically damped mode makes that singular to rounding and spoils every
// other share).
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "vibration.h"

using namespace pybind11::literals;

namespace vx::dsp {

namespace {

constexpr double kShareEps = std::numeric_limits<double>::epsilon();
// Roots this close (a share of their size, or zero within the eigen-solver's
// rounding of |A|) are one root to the eigen-solver: their left vectors are
// taken as a set and made dual to md's right ones.
constexpr double kSameRoot = 1e-6;
// md's roots may lie this far from the solver's (a turned shape's own root).
constexpr double kMatched = 2e-3;
// A set whose right vectors (unit columns) have a Gram matrix whose inverse
// goes beyond this (its smallest singular value below 1e-6) has fewer
// eigenvectors than roots: a defective root.
constexpr double kDefective = 1e12;
// A root of its own quadratic is taken where its rounding is below this
// share of it.
constexpr double kTrusted = 1e-12;
// A root of a set is refined on its own where the others lie beyond this
// share of its size (a step of inverse iteration parts them).
constexpr double kApart = 1e-9;
// Two state vectors this parallel are one eigenvector.
constexpr double kShareParallel = 1 - 1e-6;

std::string rootText(cplx z) { return std::string(py::repr(builtin("complex")(z.real(), z.imag()))); }

// The root of y^H (l^2 M + l C + K) phi = 0 nearest to l (no cancellation),
// with err, the bound of its rounding (the sums' own, through the slope).
cplx ownRoot(const std::vector<cplx>* X[3], size_t n, const std::vector<cplx>& phi, const std::vector<cplx>& yh, cplx l,
             double& err) {
    cplx f[3];
    double g[3];
    for (int x = 0; x < 3; ++x) {
        cplx s = 0;
        double a = 0;
        for (size_t i = 0; i < n; ++i)
            for (size_t k = 0; k < n; ++k) {
                cplx t = yh[i] * (*X[x])[i * n + k] * phi[k];
                s += t;
                a += std::abs(t);
            }
        f[x] = s;
        g[x] = a;
    }
    err = std::numeric_limits<double>::infinity();
    if (!(std::abs(f[0]) > 0)) return l;
    cplx d = std::sqrt(f[1] * f[1] - 4.0 * f[0] * f[2]);
    cplx h = -(f[1] + (std::real(std::conj(f[1]) * d) >= 0 ? d : -d)) / 2.0;
    cplx r1 = h / f[0], r2 = std::abs(h) > 0 ? f[2] / h : r1;
    cplx r = std::abs(r1 - l) < std::abs(r2 - l) ? r1 : r2;
    double a = std::abs(r);
    err = 4 * double(n) * kShareEps * (g[0] * a * a + g[1] * a + g[2]) / std::abs(2.0 * r * f[0] + f[1]);
    return r;
}

// x solving G x = b (p x p, row-major, both overwritten) by elimination with
// partial pivoting; false when G is singular.
bool solveSmall(std::vector<cplx>& G, std::vector<cplx>& b, size_t p) {
    for (size_t c = 0; c < p; ++c) {
        size_t piv = c;
        for (size_t r = c + 1; r < p; ++r)
            if (std::abs(G[r * p + c]) > std::abs(G[piv * p + c])) piv = r;
        if (!(std::abs(G[piv * p + c]) > 0)) return false;
        for (size_t k = 0; k < p; ++k) std::swap(G[c * p + k], G[piv * p + k]);
        std::swap(b[c], b[piv]);
        for (size_t r = c + 1; r < p; ++r) {
            cplx f = G[r * p + c] / G[c * p + c];
            if (f == cplx(0)) continue;
            for (size_t k = c; k < p; ++k) G[r * p + k] -= f * G[c * p + k];
            b[r] -= f * b[c];
        }
    }
    for (size_t c = p; c-- > 0;) {
        for (size_t k = c + 1; k < p; ++k) b[c] -= G[c * p + k] * b[k];
        b[c] /= G[c * p + c];
    }
    return true;
}

// A lone root l with its shape phi and left shape y^H made exact to rounding:
// l the root of its own quadratic, then one step of inverse iteration on
// Q(l) = l^2 M + l C + K for both shapes, then the root again.  False (all
// left as given) when the root moves beyond tol or a step fails.
bool refine(const std::vector<cplx>& M, const std::vector<cplx>& C, const std::vector<cplx>& K, size_t n,
            std::vector<cplx>& phi, std::vector<cplx>& yh, cplx& l, double tol) {
    const std::vector<cplx>* X[3] = {&M, &C, &K};
    const cplx l0 = l;
    double err = 0;
    cplx r = ownRoot(X, n, phi, yh, l0, err);
    // sums that cancel (a soft mode beside stiff springs) refine nothing
    if (!(std::abs(r - l0) <= tol) || !(err <= kTrusted * std::abs(r) || err <= tol * 1e-6)) return false;
    std::vector<cplx> Q(n * n), Qt(n * n), x(n, 0), z(n, 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < n; ++k) {
            Q[i * n + k] = r * r * M[i * n + k] + r * C[i * n + k] + K[i * n + k];
            Qt[k * n + i] = Q[i * n + k];
            cplx P = 2.0 * r * M[i * n + k] + C[i * n + k];
            x[i] += P * phi[k];
            z[k] += yh[i] * P;
        }
    if (!solveSmall(Q, x, n) || !solveSmall(Qt, z, n)) return false;
    auto norm = [&](std::vector<cplx>& v) {
        double s = 0;
        for (const cplx& e : v) s += std::norm(e);
        s = std::sqrt(s);
        for (cplx& e : v) e /= s;
        return std::isfinite(s) && s > 0;
    };
    if (!norm(x) || !norm(z)) return false;
    cplx r2 = ownRoot(X, n, x, z, r, err);
    if (!(std::abs(r2 - l0) <= tol) || !std::isfinite(std::abs(r2))) return false;
    phi.swap(x);
    yh.swap(z);
    l = r2;
    return true;
}

}  // namespace

Residues modalResidues(const py::object& np, const py::object& la, const std::string& where, const Modes& md,
                       const std::vector<long>& chosen, const std::vector<long>& idx, py::handle self, py::handle A,
                       py::handle Bs, py::handle Cs) {
    const size_t m = md.lam.size();
    const std::vector<cplx>& V = md.V;
    const std::vector<cplx>& lam = md.lam;
    std::vector<py::object> e = unpack(la.attr("eig")(A, "left"_a = true, "right"_a = false), 2);
    const std::vector<cplx> w = complexValues(np, e[0], m);
    const std::vector<cplx> Y = complexValues(np, e[1], m * m);  // left vectors as columns
    py::object Bc = np.attr("asarray")(Bs, "dtype"_a = np.attr("complex128"));
    py::object Cc = np.attr("asarray")(Cs, "dtype"_a = np.attr("complex128"));
    const size_t ni = py::cast<size_t>(Bc.attr("shape")[py::int_(1)]);
    const size_t no = py::cast<size_t>(Cc.attr("shape")[py::int_(0)]);
    const std::vector<cplx> B = complexValues(np, Bc, m * ni), C = complexValues(np, Cc, no * m);
    const double zero = 64 * kShareEps * md.normA;
    auto same = [&](cplx a, cplx b) {
        double gap = std::abs(a - b);
        return gap <= zero || gap <= kSameRoot * std::max(std::abs(a), std::abs(b));
    };

    // The set of md's roots the solver cannot tell from root j: roots one
    // to it, and the twins md turned to their modes' shapes.
    auto group = [&](size_t j) {
        std::vector<size_t> S{j};
        for (size_t k = 0; k < S.size(); ++k)
            for (size_t i = 0; i < m; ++i) {
                bool mate =
                    same(lam[S[k]], lam[i]) || (md.cluster[S[k]] >= 0 && md.cluster[S[k]] == md.cluster[i]) ||
                    (std::abs(lam[S[k]] - lam[i]) <= kMatched * std::max(std::abs(lam[S[k]]), std::abs(lam[i])) &&
                     md.cosine(S[k], i) >= kShareParallel);
                if (mate && std::find(S.begin(), S.end(), i) == S.end()) S.push_back(i);
            }
        return S;
    };
    // Left vectors dual to the right ones of S (rows of (Y_S^H V_S)^-1 Y_S^H,
    // each 2n long, in the order of S); false for a defective set.
    auto dual = [&](const std::vector<size_t>& S, std::vector<cplx>& Wh) {
        const size_t p = S.size();
        std::vector<size_t> used;
        for (size_t s : S) {
            long best = -1;
            for (size_t i = 0; i < m; ++i)
                if (std::find(used.begin(), used.end(), i) == used.end() &&
                    (best < 0 || std::abs(w[i] - lam[s]) < std::abs(w[size_t(best)] - lam[s])))
                    best = long(i);
            if (best < 0 || std::abs(w[size_t(best)] - lam[s]) > std::max(zero, kMatched * std::abs(lam[s])))
                raise(PyExc_ValueError, where +
                                            ": the model's roots (evalues) are not those of its matrices: run "
                                            "_calc_system after changing _M, _C or _K");
            used.push_back(size_t(best));
        }
        auto unit = [&](const std::vector<cplx>& X, size_t col) {
            double s = 0;
            for (size_t r = 0; r < m; ++r) s += std::norm(X[r * m + col]);
            return std::sqrt(s);
        };
        std::vector<cplx> G(p * p);
        std::vector<double> ly(p), rv(p);
        for (size_t a = 0; a < p; ++a)
            for (size_t b = 0; b < p; ++b) {
                cplx d = 0;
                for (size_t r = 0; r < m; ++r) d += std::conj(V[r * m + S[a]]) * V[r * m + S[b]];
                G[a * p + b] = d / (unit(V, S[a]) * unit(V, S[b]));
            }
        if (!invertSmall(G, p)) return false;
        for (const cplx& g : G)
            if (!(std::abs(g) <= kDefective)) return false;
        for (size_t a = 0; a < p; ++a) {
            ly[a] = unit(Y, used[a]);
            rv[a] = unit(V, S[a]);
        }
        for (size_t a = 0; a < p; ++a)
            for (size_t b = 0; b < p; ++b) {
                cplx d = 0;
                for (size_t r = 0; r < m; ++r) d += std::conj(Y[r * m + used[a]]) * V[r * m + S[b]];
                G[a * p + b] = d / (ly[a] * rv[b]);
            }
        if (!invertSmall(G, p)) return false;
        // row a of G^-1 Y^H, in the vectors' own scales
        Wh.assign(p * m, 0);
        for (size_t a = 0; a < p; ++a)
            for (size_t b = 0; b < p; ++b) {
                cplx f = G[a * p + b] / (rv[a] * ly[b]);
                for (size_t r = 0; r < m; ++r) Wh[a * m + r] += f * std::conj(Y[r * m + used[b]]);
            }
        return true;
    };

    // each root's left vector, from its set
    std::vector<std::vector<cplx>> left(m);
    std::vector<char> defective(m, 0), done(m, 0);
    std::vector<std::vector<size_t>> sets(m);
    auto settle = [&](size_t j) {
        if (done[j]) return;
        std::vector<size_t> S = group(j);
        std::vector<cplx> Wh;
        bool ok = dual(S, Wh);
        for (size_t a = 0; a < S.size(); ++a) {
            done[S[a]] = 1;
            defective[S[a]] = ok ? 0 : 1;
            sets[S[a]] = S;
            if (ok) left[S[a]].assign(Wh.begin() + long(a * m), Wh.begin() + long((a + 1) * m));
        }
    };
    for (long j : idx) settle(size_t(j));

    const std::string whole = ", so it has no response of its own; modes=None (or every mode) gives the whole response";
    for (long k : chosen) {
        const long p = md.partner[size_t(k)];
        std::string head = where + ": modes: mode " + std::to_string(k) + " has the eigenvalue ";
        if (md.rigid[size_t(k)] && p >= 0 && md.rigid[size_t(p)]) {
            std::string msg = head;
            msg += rootText(lam[size_t(k)]);
            msg += ", a root of a rigid-body mode: its shape moves no spring and no damper, so its roots ";
            msg += rootText(lam[size_t(k)]);
            msg += " and ";
            msg += rootText(lam[size_t(p)]);
            msg += " are one double zero (split by rounding) with one eigenvector";
            msg += whole;
            raise(PyExc_ValueError, msg);
        }
        for (long i : {k, p}) {
            if (i < 0 || !defective[size_t(i)]) continue;
            std::string found = head + rootText(lam[size_t(i)]);
            long other = -1;
            for (size_t j : sets[size_t(i)])
                if (long(j) != i &&
                    (other < 0 || std::abs(lam[j] - lam[size_t(i)]) < std::abs(lam[size_t(other)] - lam[size_t(i)])))
                    other = long(j);
            if (other >= 0)
                found += ", which the model has more than once with one eigenvector (root " + std::to_string(other) +
                         ", " + rootText(lam[size_t(other)]) + ": critical damping)";
            else
                found +=
                    ", whose left and right eigenvectors are orthogonal within rounding (a root the model has "
                    "more than once with one eigenvector)";
            raise(PyExc_ValueError, found + whole);
        }
    }

    // A lone root refined to the nearer root of its own y^H (l^2 M + l C + K) phi
    // (a two-sided Rayleigh quotient, exact for a decoupled mode), with the
    // residue phi y^H / y^H (2 l M + C) phi.
    const size_t n = m / 2;
    const bool own = no == n && ni == n;
    std::vector<cplx> Mx, Cx, Kx;
    if (own) {
        Mx = complexValues(np, self.attr("_M"), n * n);
        Cx = complexValues(np, self.attr("_C"), n * n);
        Kx = complexValues(np, self.attr("_K"), n * n);
    }
    Residues r{std::vector<cplx>(no * idx.size(), 0), std::vector<cplx>(idx.size() * ni, 0),
               std::vector<cplx>(idx.size())};
    const size_t q = idx.size();
    for (size_t a = 0; a < q; ++a) {
        const size_t j = size_t(idx[a]);
        for (size_t o = 0; o < no; ++o) {
            cplx s = 0;
            for (size_t t = 0; t < m; ++t) s += C[o * m + t] * V[t * m + j];
            r.L[o * q + a] = s;
        }
        for (size_t i = 0; i < ni; ++i) {
            cplx s = 0;
            for (size_t t = 0; t < m; ++t) s += left[j][t] * B[t * ni + i];
            r.R[a * ni + i] = s;
        }
        r.lam[a] = lam[j];
        // a root with a twin the solver cannot part keeps the set's vectors
        double tol = std::max(zero, kSameRoot * std::abs(lam[j]));
        for (size_t i : sets[j])
            if (i != j) tol = std::min(tol, std::abs(lam[i] - lam[j]) / 4);
        if (!own || !(tol > kApart * std::abs(lam[j]))) continue;
        std::vector<cplx> phi(n), yh(n);
        for (size_t k = 0; k < n; ++k) {
            phi[k] = r.L[k * q + a];
            yh[k] = r.R[a * ni + k];
        }
        cplx l = lam[j];
        if (!refine(Mx, Cx, Kx, n, phi, yh, l, tol)) continue;
        cplx den = 0;
        for (size_t i = 0; i < n; ++i)
            for (size_t k = 0; k < n; ++k) den += yh[i] * (2.0 * l * Mx[i * n + k] + Cx[i * n + k]) * phi[k];
        if (!(std::abs(den) > 0)) continue;
        r.lam[a] = l;
        for (size_t k = 0; k < n; ++k) {
            r.L[k * q + a] = phi[k];
            r.R[a * ni + k] = yh[k] / den;
        }
    }
    return r;
}

}  // namespace vx::dsp
