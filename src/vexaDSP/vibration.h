// Helpers shared by the vibration model, the test bench and the lifting transforms.
#pragma once
#include <complex>
#include <string>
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
    // gives a repeated real root as a pair of conjugates 1e-16 |A| apart),
    // judged on the root's own size too, so a soft mode far below stiff ones
    // keeps its frequency.
    bool real(size_t j) const {
        double im = std::abs(lam[j].imag());
        return im == 0 || (im <= 64 * 2.220446049250313e-16 * normA && im <= 1e-10 * std::abs(lam[j]));
    }
};
Modes physicalModes(const py::object& np, py::handle self, py::handle evals, py::handle evectors);

// x as a row-major complex matrix of count values (any count for size_t(-1));
// ValueError for another size.
std::vector<cplx> complexValues(const py::object& np, py::handle x, size_t count);

// G^-1 in place of G (p x p, row-major) by Gauss-Jordan elimination with
// partial pivoting; false when G is singular.
bool invertSmall(std::vector<cplx>& G, size_t p);

// Real roots that the eigen-solver gives as one root with eigenvectors of
// their own: each cluster's eigenvectors turned, within their common space, to
// the shapes of the other real roots of their modes (found there), and given
// the root of each turned shape's own mass, damping and stiffness;
// md.partner, md.cluster and md.aligned set (vibealign.cpp).  M, C, K are the
// model's matrices, row-major n x n.
void alignRepeatedRoots(Modes& md, const std::vector<cplx>& M, const std::vector<cplx>& C, const std::vector<cplx>& K,
                        size_t n);

// The residues of the roots idx (each a root of md): column j of L (outputs x
// roots) is Cs v_j and row j of R (roots x inputs) is w_j^H Bs / (w_j^H v_j),
// with v_j and w_j the right and left eigenvectors of the state matrix A
// (Cs, Bs: the output and input matrices).  The left eigenvectors come from
// the eigen-solver's left vectors of A, matched to md's roots set by set
// (roots one to the solver are taken together, their left vectors made dual
// to md's right ones), never from an inverse of the whole eigenvector matrix.
// Refuses (ValueError naming where and modes) a chosen root (each with its
// partner) that has no residue of its own: a rigid body's double zero, or a
// root the model has twice with one eigenvector (critical damping) (vibeshares.cpp).
struct Residues {
    std::vector<cplx> L, R;  // row-major: outputs x roots, roots x inputs
    std::vector<cplx> lam;   // the roots, each lone one refined on its own mode
};
Residues modalResidues(const py::object& np, const py::object& la, const std::string& where, const Modes& md,
                       const std::vector<long>& chosen, const std::vector<long>& idx, py::handle self, py::handle A,
                       py::handle Bs, py::handle Cs);

}  // namespace vx::dsp
