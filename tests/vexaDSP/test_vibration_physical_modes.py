"""A chosen mode is one physical mode: its roots paired as the physics pairs
them (a complex root with its own conjugate, the two real roots of one
overdamped mode), a soft mode in a stiff model keeps its ratio and share,
beside scipy's eig and eigh; the bench's typed systems and arguments are
refused naming the call."""
import mpmath
import numpy as np
import pytest
import scipy.linalg

import vexa.vexaDSP as dsp


def response(v, omega, modes):
    _, magdb, phase = v.freq_response(omega=omega, modes=modes)
    return 10 ** (magdb / 20) * np.exp(1j * np.deg2rad(phase))


def eig_share(v, omega, root):
    """scipy's eig of the state matrix; the root nearest `root` with the root
    whose eigenvector is the conjugate of its own (no sorting involved)."""
    w, V = scipy.linalg.eig(v.A())
    i = int(np.argmin(abs(w - root)))
    g = [i]
    if w[i].imag != 0:
        g.append(int(np.argmax(abs(V.T @ V[:, i]) * (abs(w - np.conj(w[i])) < 1e-9 * abs(w[i])))))
    n = v.n
    W = scipy.linalg.inv(V)[g]
    B = np.vstack([np.zeros((n, n)), np.linalg.inv(v._M)])
    Hs = [V[:n, g] @ np.diag(1 / (1j * x - w[g])) @ W @ B for x in omega]
    return np.stack(Hs, axis=-1)


def eigh_shares(M, C, K, omega):
    """Classically damped models: mode r (mass-normalised shape phi_r) adds
    phi_r phi_r^T / (k_r - w^2 + j w c_r)."""
    w2, phi = scipy.linalg.eigh(K, M)
    c = np.diag(phi.T @ C @ phi)
    return [np.outer(phi[:, r], phi[:, r])[:, :, None] / (w2[r] - omega ** 2 + 1j * omega * c[r])
            for r in range(len(w2))]


def classical(m, k, zeta):
    """A chain of masses m tied to the ground by k[0], k[i] between masses i-1
    and i, each mode damped at zeta (C = M phi diag(2 zeta w) phi^T M)."""
    n = len(m)
    K = np.zeros((n, n))
    for i, x in enumerate(k):
        K[i, i] += x
        if i:
            K[i - 1:i + 1, i - 1:i + 1] += x * np.array([[1, -1], [-1, 1]]) - np.diag([0, x])
    M = np.diag(m)
    w2, phi = scipy.linalg.eigh(K, M)
    return M, M @ phi @ np.diag(2 * zeta * np.sqrt(w2)) @ phi.T @ M, K


def test_two_modes_with_one_damped_frequency_keep_their_own_conjugates():
    v = dsp.VibeSystem(np.eye(2), np.diag([0.0, 2.0]), np.diag([100.0, 101.0]))
    omega = np.array([5.0, 9.0, 11.0])
    assert np.allclose(v.evalues, [10j, -1 + 10j, -10j, -1 - 10j])
    for k in range(4):
        H = response(v, omega, [k])
        assert np.allclose(H, eig_share(v, omega, v.evalues[k]), rtol=1e-9, atol=1e-15)
    H0 = response(v, omega, [0])
    assert np.allclose(20 * np.log10(abs(H0[0, 0])), [-37.50, -25.58, -26.44], atol=0.01)
    assert np.allclose(H0[0, 0], 1 / (100 - omega ** 2)) and np.abs(H0[1]).max() < 1e-12
    H1 = response(v, omega, [1])
    assert np.allclose(H1[1, 1], 1 / (101 - omega ** 2 + 2j * omega)) and np.abs(H1[0]).max() < 1e-12
    assert np.allclose(v.damping_ratio, [0.0, 1 / np.sqrt(101)]) and not np.signbit(v.damping_ratio).any()


TRIANGLE = np.full((3, 3), -1.0) + 4 * np.eye(3)  # eigenvalues 2, 5, 5


@pytest.mark.parametrize("M, C, K, real_shapes", [
    (np.eye(2), 0.2 * np.eye(2), 100 * np.eye(2), False),  # two equal parallel oscillators
    (np.eye(3), 0.1 * TRIANGLE, TRIANGLE, False),  # a symmetric triangle of springs
    (np.eye(2), 5 * np.eye(2), 4 * np.eye(2), True),  # two equal overdamped oscillators
    (np.eye(3), 3 * TRIANGLE, TRIANGLE, True),  # the triangle overdamped
])
def test_each_share_of_repeated_roots_is_a_real_systems_response(M, C, K, real_shapes):
    """Twin complex roots are split by conjugate pairs: each share is a real
    system's response.  Twin real roots are turned to the shapes of their
    modes' other roots: each share is one mode's, phi phi^T g(w)."""
    v = dsp.VibeSystem(M, C, K)
    omega = np.linspace(0.5, 15, 40)
    whole = response(v, omega, None)
    atol = 1e-12 * abs(whole).max()
    seen = []
    for k in range(2 * v.n):
        H = response(v, np.r_[omega, -omega], [k])
        assert np.allclose(H[:, :, 40:], np.conj(H[:, :, :40]), rtol=1e-9, atol=atol), k
        G = H[:, :, :40]
        if real_shapes:
            assert np.allclose(G, np.swapaxes(G, 0, 1), rtol=1e-9, atol=atol)
            assert all(np.linalg.matrix_rank(G[:, :, i], tol=1e-9 * abs(G[:, :, i]).max()) == 1 for i in range(40))
        if not any(np.allclose(G, s, rtol=1e-9, atol=atol) for s in seen):
            seen.append(G)
    assert len(seen) == v.n and np.allclose(sum(seen), whole, rtol=1e-9, atol=atol)


def test_an_overdamped_modes_two_roots_make_its_share():
    """Rayleigh damping C = a M + b K with modal roots (-1, -2) and (-3, -100)."""
    phi = np.array([[np.cos(0.4), -np.sin(0.4)], [np.sin(0.4), np.cos(0.4)]])
    K = phi @ np.diag([2.0, 300.0]) @ phi.T
    b = 100 / 298
    a = 3 - 2 * b
    C = a * np.eye(2) + b * K
    v = dsp.VibeSystem(np.eye(2), C, K)
    assert np.allclose(np.sort(v.evalues.real), [-100, -3, -2, -1])
    omega = np.array([0.5, 2.0, 20.0])
    shares = eigh_shares(np.eye(2), C, K, omega)
    for k in range(4):
        mode = 0 if abs(v.evalues[k]) < 2.5 else 1  # roots -1, -2: the soft mode
        H = response(v, omega, [k])
        assert np.allclose(H, shares[mode], rtol=1e-9, atol=1e-12), k
        other = {-1: -2, -2: -1, -3: -100, -100: -3}[round(v.evalues[k].real)]
        pair = eig_share(v, omega, v.evalues[k]) + eig_share(v, omega, other)
        assert np.allclose(H, pair, rtol=1e-9, atol=1e-12)
    assert np.allclose(v.damping_ratio, 1)


@pytest.mark.parametrize("M, C, K, tol", [
    (np.diag([1e2, 1e-2]), np.diag([2 * 0.05 * np.sqrt(1e-1), 2 * 0.05 * np.sqrt(1e7)]), np.diag([1e-3, 1e9]), 1e-9),
    # a chain: K holds the soft spring beside the stiff one to about 1e-4 (1e9 + 1e-3)
    classical([1e2, 1e-2], [1e-3, 1e9], 0.05) + (5e-3,),
])
def test_a_soft_mode_beside_a_stiff_one_keeps_its_ratio_and_share(M, C, K, tol):
    v = dsp.VibeSystem(M, C, K)
    assert np.allclose(v.wn, np.sqrt(scipy.linalg.eigh(K, M, eigvals_only=True)), rtol=tol)
    assert np.allclose(v.damping_ratio, [0.05, 0.05], rtol=tol)
    omega = np.sqrt(1e-3 / 1e2) * np.array([0.5, 1.0, 2.0])
    shares = eigh_shares(M, C, K, omega)
    for k, mode in ((0, 0), (3, 0), (1, 1), (2, 1)):
        H = response(v, omega, [k])
        assert np.allclose(H, shares[mode], rtol=tol, atol=tol * abs(shares[mode]).max()), k


def mp_terms(M, C, K, omega, digits=50):
    """Each root's term of the modal sum, from the stored matrices in
    `digits` digits: {root: H (n x n x len(omega))}."""
    with mpmath.workdps(digits):
        n = len(M)
        Mi = mpmath.inverse(mpmath.matrix(M.tolist()))
        XK, XC = -Mi * mpmath.matrix(K.tolist()), -Mi * mpmath.matrix(C.tolist())
        A = mpmath.zeros(2 * n, 2 * n)
        for i in range(n):
            A[i, n + i] = 1
            for j in range(n):
                A[n + i, j], A[n + i, n + j] = XK[i, j], XC[i, j]
        E, ER = mpmath.eig(A)
        W = mpmath.inverse(ER)
        out = {}
        for i in range(2 * n):
            R = [[complex(sum(ER[r, i] * W[i, n + k] * Mi[k, c] for k in range(n))) for c in range(n)]
                 for r in range(n)]
            out[complex(E[i])] = np.array(R)[:, :, None] / (1j * np.asarray(omega) - complex(E[i]))
        return out


RAYLEIGH_PHI = np.array([[np.cos(0.4), -np.sin(0.4)], [np.sin(0.4), np.cos(0.4)]])
RAYLEIGH_K = RAYLEIGH_PHI @ np.diag([2.0, 300.0]) @ RAYLEIGH_PHI.T


@pytest.mark.parametrize("M, C, K, partner, tol", [
    (np.eye(2), np.diag([0.0, 2.0]), np.diag([100.0, 101.0]), np.conj, 1e-9),
    (np.eye(2), (3 - 200 / 298) * np.eye(2) + 100 / 298 * RAYLEIGH_K, RAYLEIGH_K,
     lambda z: {-1: -2, -2: -1, -3: -100, -100: -3}[round(z.real)], 1e-9),
    # the soft spring is 1e-12 of the stiff one: any float64 solver keeps about 1e-4 of its share
    classical([1e2, 1e-2], [1e-3, 1e9], 0.05) + (np.conj, 1e-4),
])
def test_shares_and_ratios_beside_fifty_digits(M, C, K, partner, tol):
    v = dsp.VibeSystem(M, C, K)
    omega = np.abs(v.evalues[:2]).min() * np.array([0.5, 0.8, 1.5])
    terms = mp_terms(M, C, K, omega)
    near = lambda z: terms[min(terms, key=lambda r: abs(r - z))]
    for k in range(4):
        ref = near(v.evalues[k]) + near(partner(v.evalues[k]))
        assert np.allclose(response(v, omega, [k]), ref, rtol=tol, atol=tol * abs(ref).max()), k
    ratios = [0.0 if r.real == 0 else min(1.0, -r.real / abs(r)) for r in (min(terms, key=lambda r: abs(r - z))
                                                                          for z in v.evalues[:2])]
    assert np.allclose(v.damping_ratio, ratios, rtol=tol, atol=1e-12)


def test_a_rigid_body_is_refused_for_what_it_is():
    K = np.array([[1.0, -1], [-1, 1]])
    v = dsp.VibeSystem(np.eye(2), 0.1 * K, K)
    rigid = int(np.argmin(abs(v.evalues)))
    with pytest.raises(ValueError, match=r"VibeSystem\.freq_response: modes: mode \d has the eigenvalue .*, a root of "
                                         "a rigid-body mode"):
        v.freq_response(omega=[1.0], modes=[rigid])
    # a rigid body held by a damper to the ground has two distinct roots, 0 and -c/m: taken
    d = dsp.VibeSystem(np.eye(2), 0.1 * K + np.diag([0.5, 0.0]), K)
    omega = np.linspace(0.2, 3, 15)
    whole = response(d, omega, None)
    parts = sum(response(d, omega, [k]) for k in range(2))
    assert np.allclose(parts, whole, rtol=1e-9)


@pytest.mark.parametrize("modes, error, words", [
    ([2 ** 70], IndexError, "modes: 1180591620717411303424 is no index into evalues (0 to 3)"),
    (0, TypeError, "modes must be a list of mode indices"),
    ([0.0], TypeError, "not float (0.0)"),
    ("0", TypeError, "not str ('0')"),
    ([np.int64(4)], IndexError, "modes: 4 is no index"),
])
def test_bad_modes_are_refused_naming_the_call(modes, error, words):
    v = dsp.VibeSystem(np.eye(2), np.eye(2), 100 * np.eye(2))
    with pytest.raises(error) as e:
        v.freq_response(modes=modes)
    assert str(e.value).startswith("VibeSystem.freq_response: ") and words in str(e.value)
    with pytest.raises(error, match=r"^VibeSystem\.getFreqResponse: "):
        v.getFreqResponse(0, 0, modes=modes)
    assert np.allclose(response(v, [5.0], [np.int64(1), True]), response(v, [5.0], [1]))


def test_the_bench_refuses_what_no_excitation_or_system_is():
    for mt in range(4):
        with pytest.raises(TypeError, match=r"^QvTester: N must be a whole number, not float \(100\.0\)"):
            dsp.QvTester(msys=0, N=100.0, mt=mt)
        assert len(dsp.QvTester(msys=0, N=np.int32(100), mt=mt).F) == 100
    q = dsp.QvTester(msys=0, N=64)
    pushed = []
    q.addCallBack2DXF(lambda dt, F: pushed.append(F))
    q.N = 64.0
    with pytest.raises(TypeError, match=r"^QvTester\.setVSType: N must be a whole number"):
        q.setVSType(1)
    assert pushed == [] and q.mt == 2
    with pytest.raises(ValueError, match=r"^QvTester: msys must be 0 .*, not 3"):
        dsp.QvTester(msys=3)


def test_a_channel_outside_the_chain_is_refused_by_its_number():
    q = dsp.QvTester(msys=2, N=64)
    y = q.yout
    for ch, col in ((1, 0), (3, 2), (0, 0), (-1, 2), (-3, 0)):
        assert np.array_equal(q.getValue2DXR(ch)[1], y[:, col]) and np.array_equal(q.getValue2DR(ch)[1], y[:, col])
    for ch in (4, -4, 2 ** 70):
        for get in (q.getValue2DXR, q.getValue2DR):
            with pytest.raises(IndexError, match=r"^QvTester\.getValue2DX?R: ch must be a channel of the response "
                                                 r"from 1 to 3 .*, not %d$" % ch):
                get(ch)
    with pytest.raises(TypeError, match=r"^QvTester\.getValue2DXR: ch must be a whole number"):
        q.getValue2DXR(1.5)
    q.setHS("1/(s+1)")
    assert q.getValue2DXR(7)[1] is q.yout  # one response, whatever ch


def test_a_system_text_left_out_is_the_default_system():
    q = dsp.QvTester(msys=1, N=64)
    for call in (q.setHS, lambda: q.setHS(None), lambda: q.setHS(txt=None)):
        q.setVIB2()
        call()
        assert q.deg == 0 and np.array_equal(q.sys.num, [1.0]) and np.array_equal(q.sys.den, [20.0, 1.0])
    sys = q.sys
    with pytest.raises(ValueError, match=r"^system text: a value beyond a float from '\*' at position 5"):
        q.setHS("1e300**2/(s+1)")
    assert q.sys is sys
