// Real roots that the eigen-solver gives as one repeated root with
// eigenvectors of their own (twin overdamped modes, or the slow roots of a
// heavily damped model, which lie within its rounding of each other): their
// eigenvectors are any basis of their common space, so each is turned to the
// shape of the other real root of its own mode (see vibration.h).
#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>
#include <vector>

#include "vibration.h"

namespace vx::dsp {

namespace {

// Real roots within this share of their size are taken for one root that
// the solver may have parted by rounding alone (the slow roots of a heavily
// damped model, 1e-6 apart at C = 300 K, where the solver's shapes for them
// are off by a few 1e-6): parted again by their modes' shapes, when these lie
// in their common space, each with the root of its own shape.
constexpr double kSame = 1e-3;
// Two state vectors this parallel are one eigenvector (a defective root).
constexpr double kParallel = 1 - 1e-6;
// A shape whose part outside a space is at most this share (squared) of it
// lies in that space.
constexpr double kInside = 1e-6;

}  // namespace

bool invertSmall(std::vector<cplx>& G, size_t p) {
    std::vector<cplx> X(p * p, 0);
    for (size_t k = 0; k < p; ++k) X[k * p + k] = 1;
    for (size_t c = 0; c < p; ++c) {
        size_t piv = c;
        for (size_t r = c + 1; r < p; ++r)
            if (std::abs(G[r * p + c]) > std::abs(G[piv * p + c])) piv = r;
        if (!(std::abs(G[piv * p + c]) > 0)) return false;
        for (size_t k = 0; k < p; ++k) {
            std::swap(G[c * p + k], G[piv * p + k]);
            std::swap(X[c * p + k], X[piv * p + k]);
        }
        cplx d = G[c * p + c];
        for (size_t k = 0; k < p; ++k) {
            G[c * p + k] /= d;
            X[c * p + k] /= d;
        }
        for (size_t r = 0; r < p; ++r) {
            if (r == c) continue;
            cplx f = G[r * p + c];
            if (f == cplx(0)) continue;
            for (size_t k = 0; k < p; ++k) {
                G[r * p + k] -= f * G[c * p + k];
                X[r * p + k] -= f * X[c * p + k];
            }
        }
    }
    G.swap(X);
    return true;
}

void alignRepeatedRoots(Modes& md, const std::vector<cplx>& M, const std::vector<cplx>& C, const std::vector<cplx>& K,
                        size_t n) {
    const size_t m = md.lam.size();
    std::vector<cplx>& V = md.V;
    md.cluster.assign(m, -1);
    auto cosine = [&](size_t i, size_t j) { return md.cosine(i, j); };
    // M phi_j for every column, renewed where a column changes; phi_a^H M phi_b.
    std::vector<cplx> MV(n * m, 0);
    auto renew = [&](size_t j) {
        for (size_t r = 0; r < n; ++r) {
            cplx s = 0;
            for (size_t k = 0; k < n; ++k) s += M[r * n + k] * V[k * m + j];
            MV[r * m + j] = s;
        }
    };
    auto mass = [&](size_t a, size_t b) {
        cplx s = 0;
        for (size_t r = 0; r < n; ++r) s += std::conj(V[r * m + a]) * MV[r * m + b];
        return s;
    };
    // The root of m lam^2 + c lam + k = 0 (the turned shape's own mass,
    // damping and stiffness) nearest to the cluster's mean root, taken when it
    // lies within the cluster's spread of it (the mean otherwise).
    auto ownRoot = [&](size_t j, double mean) {
        double q[3] = {0, 0, 0};
        const std::vector<cplx>* X[3] = {&M, &C, &K};
        for (int x = 0; x < 3; ++x) {
            cplx s = 0;
            for (size_t r = 0; r < n; ++r)
                for (size_t k = 0; k < n; ++k) s += std::conj(V[r * m + j]) * (*X[x])[r * n + k] * V[k * m + j];
            q[x] = s.real();
        }
        double disc = q[1] * q[1] - 4 * q[0] * q[2];
        if (!(disc >= 0) || q[0] == 0) return mean;
        double h = -(q[1] + std::copysign(std::sqrt(disc), q[1])) / 2;  // no cancellation
        double r1 = h / q[0], r2 = h != 0 ? q[2] / h : r1;
        double r = std::abs(r1 - mean) < std::abs(r2 - mean) ? r1 : r2;
        return std::abs(r - mean) <= kSame * std::abs(mean) ? r : mean;
    };
    // A real root given as a pair of conjugates (v, conj v) a rounding apart:
    // the real basis (Re v, Im v) of the same space, at the real root.
    for (size_t i = 0; i < m; ++i) {
        if (!md.real(i) || !(md.lam[i].imag() > 0)) continue;
        long best = -1;
        double bestScore = -1;
        for (size_t j = 0; j < m; ++j) {
            if (!md.real(j) || !(md.lam[j].imag() < 0)) continue;
            cplx d = 0;
            for (size_t r = 0; r < m; ++r) d += V[r * m + i] * V[r * m + j];
            if (std::abs(d) > bestScore) {
                bestScore = std::abs(d);
                best = long(j);
            }
        }
        if (best < 0) continue;
        double re = 0, im = 0;
        for (size_t r = 0; r < m; ++r) {
            re += V[r * m + i].real() * V[r * m + i].real();
            im += V[r * m + i].imag() * V[r * m + i].imag();
        }
        // a nearly real v (a defective root's) has no second direction
        if (!(std::min(re, im) > kInside * std::max(re, im))) continue;
        for (size_t r = 0; r < m; ++r) {
            cplx a = V[r * m + i];
            V[r * m + i] = a.real() / std::sqrt(re);
            V[r * m + size_t(best)] = a.imag() / std::sqrt(im);
        }
        md.lam[i] = md.lam[size_t(best)] = md.lam[i].real();
        md.aligned = true;
    }
    for (size_t j = 0; j < m; ++j) renew(j);
    std::vector<std::vector<size_t>> clusters;
    for (size_t i = 0; i < m; ++i) {
        if (!md.real(i) || md.cluster[i] >= 0 || md.partner[i] >= 0) continue;
        std::vector<size_t> S{i};
        for (size_t j = i + 1; j < m; ++j)
            if (md.real(j) && md.cluster[j] < 0 && md.partner[j] < 0 &&
                std::abs(md.lam[i] - md.lam[j]) <= kSame * std::max(std::abs(md.lam[i]), std::abs(md.lam[j])))
                S.push_back(j);
        bool own = S.size() > 1;
        for (size_t a = 0; own && a < S.size(); ++a)
            for (size_t b = a + 1; own && b < S.size(); ++b) own = cosine(S[a], S[b]) < kParallel;
        if (!own) continue;
        for (size_t j : S) md.cluster[j] = long(clusters.size());
        clusters.push_back(S);
    }
    // The fastest first: a cluster turned to its partners' shapes leaves them
    // as they are.
    std::vector<size_t> order(clusters.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::abs(md.lam[clusters[a][0]]) > std::abs(md.lam[clusters[b][0]]);
    });
    for (size_t id : order) {
        const std::vector<size_t>& S = clusters[id];
        const size_t p = S.size();
        bool free = std::all_of(S.begin(), S.end(), [&](size_t j) { return md.partner[j] < 0; });
        if (!free) continue;
        std::vector<cplx> G(p * p);
        for (size_t a = 0; a < p; ++a)
            for (size_t b = 0; b < p; ++b) G[a * p + b] = mass(S[a], S[b]);
        if (!invertSmall(G, p)) continue;
        // The real roots outside S whose shapes lie in the span of S's: the
        // other roots of S's modes, p of them, each with its coefficients.
        std::vector<size_t> with;
        std::vector<std::vector<cplx>> coef;
        // c with phi_S c the M-projection of phi_f onto S's shapes; false
        // when phi_f does not lie in their span.
        auto project = [&](size_t f, std::vector<cplx>& c) {
            std::vector<cplx> b(p);
            for (size_t a = 0; a < p; ++a) b[a] = mass(S[a], f);
            c.assign(p, 0);
            for (size_t a = 0; a < p; ++a)
                for (size_t k = 0; k < p; ++k) c[a] += G[a * p + k] * b[k];
            cplx inside = 0;
            for (size_t a = 0; a < p; ++a) inside += std::conj(b[a]) * c[a];
            double whole = std::abs(mass(f, f));
            return whole > 0 && whole - std::abs(inside) <= kInside * whole;
        };
        for (size_t f = 0; f < m && with.size() < p; ++f) {
            if (!md.real(f) || md.partner[f] >= 0 || md.cluster[f] == long(id)) continue;
            std::vector<cplx> c;
            if (project(f, c)) {
                with.push_back(f);
                coef.push_back(c);
            }
        }
        if (with.size() != p) continue;
        // Partners that are twins too: their shapes made orthonormal in the
        // mass's inner product first (any basis of their space is theirs), so
        // that each mode's share is phi phi^T g(w).
        const long twin = md.cluster[with[0]];
        if (twin >= 0 && clusters[size_t(twin)].size() == p &&
            std::all_of(with.begin(), with.end(), [&](size_t f) { return md.cluster[f] == twin; })) {
            for (size_t a = 0; a < p; ++a) {
                for (size_t b = 0; b < a; ++b) {
                    cplx d = mass(with[b], with[a]);
                    for (size_t r = 0; r < m; ++r) V[r * m + with[a]] -= d * V[r * m + with[b]];
                }
                renew(with[a]);
                double len = std::sqrt(std::abs(mass(with[a], with[a])));
                for (size_t r = 0; r < m && len > 0; ++r) V[r * m + with[a]] /= len;
                renew(with[a]);
            }
            for (size_t f : with) {  // unit length, as the eigen-solver gives them
                double len = 0;
                for (size_t r = 0; r < m; ++r) len += std::norm(V[r * m + f]);
                for (size_t r = 0; r < m && len > 0; ++r) V[r * m + f] /= std::sqrt(len);
                renew(f);
            }
            md.aligned = true;
            bool inside = true;
            for (size_t k = 0; k < p && inside; ++k) inside = project(with[k], coef[k]);
            if (!inside) continue;
        }
        // S's eigenvectors turned: column k = V_S coef[k], of unit length.
        std::vector<cplx> turned(m * p, 0);
        for (size_t k = 0; k < p; ++k) {
            double len = 0;
            for (size_t r = 0; r < m; ++r) {
                cplx v = 0;
                for (size_t a = 0; a < p; ++a) v += V[r * m + S[a]] * coef[k][a];
                turned[r * p + k] = v;
                len += std::norm(v);
            }
            for (size_t r = 0; r < m && len > 0; ++r) turned[r * p + k] /= std::sqrt(len);
        }
        // Each root of S takes the turned shape nearest its own (most alike
        // first), so a root the solver parted keeps its own mode.
        std::vector<long> take(p, -1);
        {
            struct Pair {
                double cos;
                size_t a, k;
            };
            std::vector<Pair> pairs;
            for (size_t a = 0; a < p; ++a)
                for (size_t k = 0; k < p; ++k) {
                    cplx d = 0;
                    double len = 0;
                    for (size_t r = 0; r < m; ++r) {
                        d += std::conj(V[r * m + S[a]]) * turned[r * p + k];
                        len += std::norm(V[r * m + S[a]]);
                    }
                    pairs.push_back({std::abs(d) / std::sqrt(len), a, k});
                }
            std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.cos > y.cos; });
            std::vector<char> used(p, 0);
            for (const Pair& q : pairs)
                if (take[q.a] < 0 && !used[q.k]) {
                    take[q.a] = long(q.k);
                    used[q.k] = 1;
                }
            std::vector<cplx> t2(m * p);
            std::vector<size_t> w2(p);
            for (size_t a = 0; a < p; ++a) {
                for (size_t r = 0; r < m; ++r) t2[r * p + a] = turned[r * p + size_t(take[a])];
                w2[a] = with[size_t(take[a])];
            }
            turned.swap(t2);
            with.swap(w2);
        }
        std::vector<cplx> keep(m * p);
        for (size_t r = 0; r < m; ++r)
            for (size_t k = 0; k < p; ++k) std::swap(keep[r * p + k], V[r * m + S[k]]);
        for (size_t r = 0; r < m; ++r)
            for (size_t k = 0; k < p; ++k) V[r * m + S[k]] = turned[r * p + k];
        bool own = true;
        for (size_t a = 0; own && a < p; ++a)
            for (size_t b = a + 1; own && b < p; ++b) own = cosine(S[a], S[b]) < kParallel;
        if (!own) {  // the partners' shapes do not part S's space: left as given
            for (size_t r = 0; r < m; ++r)
                for (size_t k = 0; k < p; ++k) V[r * m + S[k]] = keep[r * p + k];
            continue;
        }
        for (size_t j : S) renew(j);
        double mean = 0;
        for (size_t j : S) mean += md.lam[j].real() / double(p);
        for (size_t k = 0; k < p; ++k) {
            md.lam[S[k]] = ownRoot(S[k], mean);
            md.partner[S[k]] = long(with[k]);
            md.partner[with[k]] = long(S[k]);
        }
        md.aligned = true;
    }
    // Only clusters whose roots all found their modes count as parted.
    for (const std::vector<size_t>& S : clusters)
        if (std::any_of(S.begin(), S.end(), [&](size_t j) { return md.partner[j] < 0; }))
            for (size_t j : S) md.cluster[j] = -1;
}

}  // namespace vx::dsp
