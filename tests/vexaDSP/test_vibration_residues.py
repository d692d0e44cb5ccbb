"""VibeSystem: a chosen mode's share is that mode's own response (each root's
residue from its left and right eigenvectors), the whole response is the
dynamic stiffness solved at each frequency, and the ratios of edge roots."""
import numpy as np
import pytest
import scipy.linalg

import vexa.vexaDSP as dsp


def response(v, omega, modes=None):
    w, magdb, phase = v.freq_response(omega=omega, modes=modes)
    return 10 ** (magdb / 20) * np.exp(1j * np.deg2rad(phase))


def state_residues(M, C, K):
    """{root: residue (n x n)} from scipy's left and right eigenvectors of the
    state matrix: v w^H B / w^H v."""
    n = len(M)
    A = np.block([[np.zeros((n, n)), np.eye(n)], [-np.linalg.solve(M, K), -np.linalg.solve(M, C)]])
    B = np.vstack([np.zeros((n, n)), np.linalg.inv(M)])
    lam, vl, vr = scipy.linalg.eig(A, left=True)
    return lam, [np.outer(vr[:n, j], vl[:, j].conj() @ B) / (vl[:, j].conj() @ vr[:, j]) for j in range(2 * n)]


def assert_close(got, ref, tol, what=""):
    err = np.abs(got - ref).max() / np.abs(ref).max()
    assert err <= tol, (what, err)


def oscillators(m, c, k, omega):
    """The response of separate oscillators: diag(1 / (k - w^2 m + jwc))."""
    n = len(m)
    H = np.zeros((n, n, len(omega)), complex)
    for i in range(n):
        H[i, i] = 1 / (k[i] - omega ** 2 * m[i] + 1j * c[i] * omega)
    return H


def owner(m, c, k, root):
    """The oscillator whose characteristic polynomial has root."""
    return int(np.argmin([abs(m[i] * root ** 2 + c[i] * root + k[i]) / (m[i] * abs(root) ** 2 + c[i] * abs(root) + k[i])
                          for i in range(len(m))]))


def check_separate_oscillators(m, c, k, omega, critical=()):
    """Every root's share is its own oscillator's response; a critically
    damped oscillator's roots are refused for what they are."""
    v = dsp.VibeSystem(np.diag(m), np.diag(c), np.diag(k))
    whole = oscillators(m, c, k, omega)
    assert_close(response(v, omega), whole, 1e-12, "whole")
    for j, root in enumerate(v.evalues):
        i = owner(m, c, k, root)
        if i in critical:
            with pytest.raises(ValueError, match=r"freq_response: modes: mode %d .*critical damping" % j):
                response(v, omega, [j])
            continue
        ref = np.zeros_like(whole)
        ref[i, i] = whole[i, i]
        assert_close(response(v, omega, [j]), ref, 1e-11, (j, root))
    return v


FREE = np.array([[1.0, -1.0], [-1.0, 1.0]])


@pytest.mark.parametrize("c", [0.5, 2.0, 5.0, 50.0])
def test_the_elastic_share_of_a_free_free_pair(c):
    # m = k = 1: phi phi^T / (2k - w^2 m + 2jcw) with phi = [1, -1]/sqrt(2m)
    v = dsp.VibeSystem(np.eye(2), c * FREE, FREE)
    omega = np.array([0.01, 0.3, 1.0, 1.4, 3.0, 20.0])
    ref = (0.5 * FREE)[:, :, None] / (2 - omega ** 2 + 2j * c * omega)
    elastic = [j for j, r in enumerate(v.evalues) if abs(r) > 1e-6]
    assert len(elastic) == 2
    for j in elastic:
        assert_close(response(v, omega, [j]), ref, 1e-12, (c, j))
    for j in set(range(4)) - set(elastic):
        with pytest.raises(ValueError, match="rigid-body mode.*double zero"):
            response(v, omega, [j])


def test_close_real_roots_of_separate_oscillators_keep_their_own_shares():
    # slow roots -1.0 and -1.0005, fast roots -4 and -2.5
    roots = [(-1.0, -4.0), (-1.0005, -2.5)]
    m = np.array([1.0, 3.0])
    c = np.array([-(a + b) * mm for (a, b), mm in zip(roots, m)])
    k = np.array([a * b * mm for (a, b), mm in zip(roots, m)])
    check_separate_oscillators(m, c, k, np.array([0.05, 0.5, 1.0, 2.0, 8.0]))


@pytest.mark.parametrize("zeta", [0.0, 0.05])
def test_a_soft_mode_beside_stiff_ones(zeta):
    m = np.array([99.0, 3.9e-6, 1.3e-6])
    k = np.array([2.96, 4.45e7, 2.39e7])
    c = 2 * zeta * np.sqrt(k * m)
    v = check_separate_oscillators(m, c, k, np.array([0.1, 0.17, 0.25, 3e6, 3.4e6, 4.3e6]))
    assert np.allclose(v.damping_ratio, zeta, rtol=1e-9, atol=0)
    assert not np.signbit(v.damping_ratio).any()
    assert np.allclose(v.wn, np.sqrt(k / m)[np.argsort(np.sqrt(k / m))], rtol=1e-12)


@pytest.mark.parametrize("k", [np.arange(1.0, 13.0) ** 2, np.array([4.0] * 8 + [1.0, 9.0, 16.0, 25.0])])
def test_twelve_oscillators_eight_of_them_critical(k):
    m = np.ones(12)
    zeta = np.array([1.0] * 8 + [0.02, 0.1, 0.5, 2.0])
    c = 2 * zeta * np.sqrt(k * m)
    check_separate_oscillators(m, c, k, np.linspace(0.5, 14, 9), critical=range(8))


def tree():
    """A symmetric free tree of 7 masses: 0 holds 1, 2 and 3; 1 holds 4, 2
    holds 5, 3 holds 6."""
    K = np.zeros((7, 7))
    for a, b, s in [(0, 1, 4.0), (0, 2, 4.0), (0, 3, 4.0), (1, 4, 2.0), (2, 5, 2.0), (3, 6, 2.0)]:
        K[a, a] += s
        K[b, b] += s
        K[a, b] -= s
        K[b, a] -= s
    return np.diag([2.0, 1.0, 1.0, 1.0, 0.5, 0.5, 0.5]), K


def test_modal_damping_of_a_tree_with_critical_modes():
    M, K = tree()
    w2, Phi = scipy.linalg.eigh(K, M)  # mass-normalised shapes, the rigid body first
    w = np.sqrt(np.clip(w2, 0, None))
    zeta = np.array([0.0, 1.0, 0.03, 1.0, 0.2, 1.0, 2.5])  # three critical modes
    C = M @ Phi @ np.diag(2 * zeta * w) @ Phi.T @ M
    v = dsp.VibeSystem(M, C, K)
    omega = np.linspace(0.2, 1.5 * w.max(), 11)
    for j, root in enumerate(v.evalues):
        if abs(root) < 1e-6:
            with pytest.raises(ValueError, match="rigid-body mode"):
                response(v, omega, [j])
            continue
        r = int(np.argmin([abs(root ** 2 + 2 * zeta[i] * w[i] * root + w2[i]) / (abs(root) ** 2 + w2[i])
                           for i in range(1, 7)])) + 1
        if zeta[r] == 1.0:
            with pytest.raises(ValueError, match=r"mode %d .*critical damping" % j):
                response(v, omega, [j])
            continue
        ref = np.outer(Phi[:, r], Phi[:, r])[:, :, None] / (w2[r] - omega ** 2 + 2j * zeta[r] * w[r] * omega)
        got = response(v, omega, [j])
        assert_close(got, ref, 1e-9, (j, root, r))
        # a real system's response: H(-w) = conj H(w)
        assert_close(response(v, -omega, [j]), np.conj(got), 1e-9, (j, "conj"))


def test_a_damper_held_rigid_body():
    # a free chain of three masses, mass 0 tied to the ground by a damper only
    K = np.array([[3.82, -3.82, 0.0], [-3.82, 8.623, -4.803], [0.0, -4.803, 4.803]])
    M, C = np.diag([1.792, 1.577, 1.967]), np.diag([0.1981, 0.0, 0.0])
    v = dsp.VibeSystem(M, C, K)
    lam, res = state_residues(M, C, K)
    decaying = [j for j, r in enumerate(v.evalues) if r.imag == 0 and abs(r) > 1e-6]
    zero = [j for j, r in enumerate(v.evalues) if abs(r) <= 1e-6]
    assert len(decaying) == 1 and len(zero) == 1
    assert decaying[0] < 3 and v.damping_ratio[decaying[0]] == 1.0
    omega = np.array([0.01, 0.05, 0.3, 1.0, 2.0])
    ref = sum(res[i][:, :, None] / (1j * omega - lam[i]) for i in range(6) if lam[i].imag == 0)
    for j in decaying + zero:
        assert_close(response(v, omega, [j]), ref, 1e-10, j)


def test_a_damper_too_weak_to_part_the_double_zero_leaves_it_rigid():
    # -1e-12 lies within the eigen-solver's split of a double zero (about 1e-8)
    v = dsp.VibeSystem(np.eye(2), 1e-12 * np.eye(2) + 0.5 * FREE, FREE)
    omega = np.array([0.3, 1.0, 3.0])
    for j, root in enumerate(v.evalues):
        if abs(root) < 1e-6:
            with pytest.raises(ValueError, match="rigid-body mode.*double zero"):
                response(v, omega, [j])
        else:
            assert_close(response(v, omega, [j]), (0.5 * FREE)[:, :, None] / (2 - omega ** 2 + 1j * omega), 1e-9, j)


def test_undamped_modes_of_a_damped_model_have_ratio_plus_zero():
    # three equal masses between two walls, a damper on the middle one: the
    # mode whose middle mass rests has no damping
    K = np.array([[2.0, -1, 0], [-1, 2, -1], [0, -1, 2]])
    C = np.diag([0.0, 0.3, 0.0])
    v = dsp.VibeSystem(np.eye(3), C, K)
    still = [i for i in range(3) if abs(abs(v.evalues[i]) - np.sqrt(2)) < 1e-9]
    assert len(still) == 1
    ratio = v.damping_ratio[still[0]]
    assert ratio == 0.0 and not np.signbit(ratio)
    assert (v.damping_ratio > 0).sum() == 2


def test_the_whole_response_with_an_ill_conditioned_mass_matrix():
    rot = np.array([[np.cos(0.3), -np.sin(0.3)], [np.sin(0.3), np.cos(0.3)]])
    M = rot @ np.diag([1e5, 1e-5]) @ rot.T
    K = np.array([[3.0, -1.0], [-1.0, 2.0]])
    C = 0.01 * K + 0.2 * np.eye(2)
    v = dsp.VibeSystem(M, C, K)
    omega = np.concatenate([np.linspace(0, 0.02, 7), np.logspace(-1, 3, 9)])
    ref = np.stack([np.linalg.solve(K - w ** 2 * M + 1j * w * C, np.eye(2)) for w in omega], axis=-1)
    got = response(v, omega)
    for o in range(2):
        for i in range(2):
            assert_close(got[o, i], ref[o, i], 1e-8, (o, i))


def random_model(rng, n, kind):
    m = rng.uniform(0.5, 3.0, n)
    s = rng.uniform(1.0, 50.0, n + 1)
    K = np.zeros((n, n))
    for i in range(n):  # a chain, grounded on the left (free for "free")
        K[i, i] += s[i] if (i > 0 or not kind.startswith("free")) else 0.0
        if i + 1 < n:
            K[i, i] += s[i + 1]
            K[i + 1, i + 1] += s[i + 1]
            K[i, i + 1] = K[i + 1, i] = -s[i + 1]
    if n > 2 and not kind.startswith("free"):  # a ring or a branch now and then
        a, b = rng.choice(n, 2, replace=False)
        K[a, a] += 3.0
        K[b, b] += 3.0
        K[a, b] -= 3.0
        K[b, a] -= 3.0
    M = np.diag(m)
    if kind == "none":
        C = np.zeros((n, n))
    elif kind in ("proportional", "free"):  # free: a rigid body held by its share of 0.01 M
        C = 0.01 * M + 0.02 * K
    elif kind == "freeK":  # a free rigid body: a double zero
        C = rng.uniform(0.05, 3.0) * K
    elif kind == "heavy":  # most modes overdamped
        C = 0.6 * K + np.diag(rng.uniform(0.0, 1.0, n))
    elif kind == "modal":
        w2, Phi = scipy.linalg.eigh(K, M)
        z = rng.uniform(0.01, 0.6, n)
        C = M @ Phi @ np.diag(2 * z * np.sqrt(w2)) @ Phi.T @ M
    else:  # non-proportional: dampers at random places
        d = rng.uniform(0, 2.0, n) * (rng.random(n) < 0.5)
        C = np.diag(d)
    return M, C, K


KINDS = ["none", "proportional", "modal", "nonproportional", "heavy", "free", "freeK"]


@pytest.mark.parametrize("seed", range(7))
def test_random_models_against_left_eigenvector_residues(seed):
    rng = np.random.default_rng(1000 + seed)
    for case in range(7):
        n = int(rng.integers(1, 13))
        kind = KINDS[(seed + case) % len(KINDS)]
        M, C, K = random_model(rng, n, kind)
        v = dsp.VibeSystem(M, C, K)
        omega = np.linspace(0.05, 1.2 * max(1.0, np.abs(v.evalues).max()), 13)
        ref = np.stack([np.linalg.solve(K - w ** 2 * M + 1j * w * C, np.eye(n)) for w in omega], axis=-1)
        assert_close(response(v, omega), ref, 1e-9, (seed, case, kind, "whole"))
        lam, res = state_residues(M, C, K)
        terms = [r[:, :, None] / (1j * omega - z) for r, z in zip(res, lam)]
        near = lambda z: int(np.argmin(np.abs(lam - z)))
        for j, root in enumerate(v.evalues):
            if kind == "freeK" and abs(root) < 1e-6:
                if n == 1:  # its two roots are every root: the whole response
                    assert_close(response(v, omega, [j]), ref, 1e-12, (seed, case, "free mass"))
                    continue
                with pytest.raises(ValueError, match="rigid-body mode"):
                    response(v, omega, [j])
                continue
            got = response(v, omega, [j])
            if root.imag != 0:
                partners = [near(np.conj(root))]
            else:  # an overdamped mode: the other real root whose pair adds nothing new
                partners = [near(z) for i, z in enumerate(v.evalues) if z.imag == 0 and i != j and
                            np.allclose(response(v, omega, [j, i]), got, rtol=0, atol=1e-12 * np.abs(got).max())]
                assert len(partners) == 1, (seed, case, kind, j)
            total = terms[near(root)] + sum(terms[p] for p in partners)
            assert_close(got, total, 1e-7, (seed, case, kind, n, j, root))
