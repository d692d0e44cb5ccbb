// Helpers shared by the vibration model, the test bench and the lifting transforms.
#pragma once
#include <complex>
#include <vector>

#include "../core/vexa.h"

namespace vx::dsp {

// The n values of an iterable, as `a, b, c = r` unpacks them (ValueError for
// another count, TypeError for a non-iterable).
std::vector<py::object> unpack(py::handle r, size_t n);

// x[:, k]
py::object column(py::handle x, py::handle k);

using cplx = std::complex<double>;

// The physical modes behind the roots evals (2n) and eigenvectors evectors
// (2n x 2n) of the state matrix of the VibeSystem self (vibemodes.cpp).
struct Modes {
    std::vector<cplx> lam, V;    // the roots; the eigenvectors, row-major
    std::vector<long> partner;   // the other root of its mode (-1: none): a
                                 // complex root's conjugate, an overdamped or
                                 // rigid mode's other real root
    std::vector<char> rigid;     // a rigid body's zero root (its shape moves no
                                 // spring; not a damper's -c/m)
    std::vector<char> undamped;  // its mode's damping is zero within rounding
    py::object vectors;          // the eigenvectors, V as an array
    double normA = 0;            // |A|_1, the scale of the eigen-solver's rounding
    std::vector<long> cluster;   // real twin roots parted by their modes' shapes
    bool aligned = false;        // lam and V differ from the given roots
    // |cos| of the angle between eigenvectors i and j.
    double cosine(size_t i, size_t j) const;
    // A real root: no imaginary part beyond the eigen-solver's rounding (it
    // gives a repeated real root as a pair of conjugates 1e-16 |A| apart).
    bool real(size_t j) const { return std::abs(lam[j].imag()) <= 64 * 2.220446049250313e-16 * normA; }
};
Modes physicalModes(const py::object& np, py::handle self, py::handle evals, py::handle evectors);

// Real roots that the eigen-solver gives as one root with eigenvectors of
// their own: each cluster's eigenvectors turned, within their common space, to
// the shapes of the other real roots of their modes (found there), and given
// the root of each turned shape's own mass, damping and stiffness;
// md.partner, md.cluster and md.aligned set (vibealign.cpp).  M, C, K are the
// model's matrices, row-major n x n.
void alignRepeatedRoots(Modes& md, const std::vector<cplx>& M, const std::vector<cplx>& C, const std::vector<cplx>& K,
                        size_t n);

// Refuses (ValueError naming where and modes) the chosen roots (each with its
// partner) where one has no share of its own: a rigid body's double zero, a
// root the model has twice with one eigenvector (critical damping), or a real
// root another one lies so close to that the eigen-solver cannot part their
// shapes.
void refuseSharedRoots(const py::object& np, const std::string& where, const Modes& md,
                       const std::vector<long>& chosen);

}  // namespace vx::dsp
