"""VibeSystem and QvTester on a mechanics lab's systems, beside numpy and
scipy: chosen modes counted once, heavily damped and widely spread modes
taken, defined damping ratios at the edges, no resonance in rounding noise,
typed systems refused by position, indices and counts checked."""
import re

import numpy as np
import pytest
import scipy.linalg
import scipy.signal

import vexa.vexaDSP as dsp


def complex_response(v, omega, modes, out=None, inp=None):
    _, magdb, phase = v.freq_response(omega=omega, modes=modes)
    H = 10 ** (magdb / 20) * np.exp(1j * np.deg2rad(phase))
    return H if out is None else H[out, inp]


def modal_shares(M, K, alpha, omega):
    """Proportional damping C = alpha K: each physical mode r (mass-normalised
    shape phi_r, w_r^2) adds phi_r phi_r^T / (w_r^2 - w^2 + j w alpha w_r^2)."""
    w2, phi = scipy.linalg.eigh(K, M)
    return w2, [np.outer(phi[:, r], phi[:, r])[:, :, None]
                / (w2[r] - omega ** 2 + 1j * omega * alpha * w2[r]) for r in range(len(w2))]


# ------------------------------------------------------------ modes counted once

@pytest.mark.parametrize("modes", [[0, 3], [0, 0], [0, 0, 0], [3], [3, 0, 3]])
def test_a_mode_named_twice_or_with_its_partner_counts_once(modes):
    K = np.array([[2.0, -1], [-1, 2]])
    v = dsp.VibeSystem(np.eye(2), 0.1 * K, K)
    omega = np.linspace(0.05, 3, 60)
    _, shares = modal_shares(np.eye(2), K, 0.1, omega)
    H = complex_response(v, omega, modes)
    assert np.allclose(H, shares[0], rtol=1e-9, atol=0)
    assert np.isclose(20 * np.log10(abs(complex_response(v, [1.0], modes, 0, 0)[0])), 20 * np.log10(5))  # 13.98 dB
    _, m, p = v.getFreqResponse(0, 1, modes=modes)
    assert np.allclose(m, v.freq_response(modes=[0])[1][0, 1])


# ------------------------------------------------------------ repeated means repeated

@pytest.mark.parametrize("alpha, rtol", [(30.0, 1e-6), (100.0, 1e-6), (1000.0, 1e-6)])
def test_heavily_damped_distinct_modes_are_taken(alpha, rtol):
    M, K = np.diag([1.0, 2.0]), np.array([[5.0, -3], [-3, 7]])
    v = dsp.VibeSystem(M, alpha * K, K)
    omega = np.linspace(0.01, 5, 50)
    w2, shares = modal_shares(M, K, alpha, omega)
    Z = K[None] - omega[:, None, None] ** 2 * M[None] + 1j * omega[:, None, None] * alpha * K[None]
    whole = np.moveaxis(np.linalg.inv(Z), 0, -1)
    H0, H1 = complex_response(v, omega, [0]), complex_response(v, omega, [1])
    assert np.allclose(H0 + H1, whole, rtol=1e-6, atol=1e-9 * abs(whole).max())
    # mode 0 holds the fast root -alpha w_r^2 of physical mode r
    r = int(np.argmin(abs(alpha * w2 + v.evalues[0].real)))
    tol = dict(rtol=rtol, atol=rtol * 1e-2 * abs(whole).max())
    assert np.allclose(H0, shares[r], **tol) and np.allclose(H1, shares[1 - r], **tol)


@pytest.mark.parametrize("alpha", [300.0, 3000.0, 1e5])
def test_slow_roots_the_eigen_solver_gives_as_one_are_parted_by_their_modes(alpha):
    """From C = 300 K on the slow roots lie within 1e-6 of each other, from
    3000 K within the eigen-solver's rounding, and its shapes for them are any
    basis of their common space: they are turned to the shapes of the fast
    roots of their modes, and each share is exact again."""
    M, K = np.diag([1.0, 2.0]), np.array([[5.0, -3], [-3, 7]])
    v = dsp.VibeSystem(M, alpha * K, K)
    omega = np.linspace(1e-5, 5, 50)
    w2, shares = modal_shares(M, K, alpha, omega)
    for k in range(4):
        H = complex_response(v, omega, [k])
        r = int(np.argmin([abs(H - s).max() for s in shares]))
        assert np.allclose(H, shares[r], rtol=1e-9, atol=1e-9 * abs(shares[r]).max()), k
    assert {int(np.argmin([abs(complex_response(v, omega, [k]) - s).max() for s in shares])) for k in (0, 1)} == {0, 1}


def test_modes_far_apart_in_size_are_told_apart():
    """Soft modes 5 % apart beside a stiff one: each soft mode is its own mass."""
    k = np.array([1e-6, 1.1025e-6, 1e6])
    v = dsp.VibeSystem(np.eye(3), 1e-5 * np.eye(3), np.diag(k))
    omega = np.linspace(2e-4, 2e-3, 40)
    for mode, dof in ((0, 0), (1, 1)):
        H = complex_response(v, omega, [mode], dof, dof)
        assert np.allclose(H, 1 / (k[dof] - omega ** 2 + 1e-5j * omega), rtol=1e-6)


def test_twin_modes_are_taken_and_add_up_to_their_joint_share():
    v = dsp.VibeSystem(np.eye(2), 0.2 * np.eye(2), 100 * np.eye(2))
    omega = np.linspace(1, 20, 40)
    assert abs(v.evalues[0] - v.evalues[1]) < 1e-9
    whole = np.eye(2)[:, :, None] / (100 - omega ** 2 + 0.2j * omega)
    H0, H1 = complex_response(v, omega, [0]), complex_response(v, omega, [1])
    assert np.allclose(H0 + H1, whole, rtol=1e-9) and np.allclose(complex_response(v, omega, [0, 1]), whole)


def test_a_rigid_body_mode_is_refused_and_the_elastic_one_taken():
    K = np.array([[1.0, -1], [-1, 1]])
    v = dsp.VibeSystem(np.eye(2), 0.1 * K, K)
    omega = np.linspace(0.1, 3, 30)
    rigid = [i for i in range(4) if abs(v.evalues[i]) < 1e-6]
    elastic = [i for i in range(4) if abs(v.evalues[i]) > 1e-6]
    assert len(rigid) == 2 and len(elastic) == 2
    with pytest.raises(ValueError, match=r"VibeSystem\.freq_response: modes: mode \d has the eigenvalue"):
        v.freq_response(omega=omega, modes=[rigid[0]])
    phi = np.array([1.0, -1]) / np.sqrt(2)
    ref = np.outer(phi, phi)[:, :, None] / (2 - omega ** 2 + 0.2j * omega)
    assert np.allclose(complex_response(v, omega, [elastic[0]]), ref, rtol=1e-9)


# ------------------------------------------------------------ edge-mode values

def band(a):
    n = len(a) + 1
    B = np.zeros((n, n))
    for i, x in enumerate(a):
        B[i:i + 2, i:i + 2] += x * np.array([[1, -1], [-1, 1]])
    return B


def test_damping_ratios_of_free_and_undamped_chains():
    """Free-free chains over six orders of magnitude: a rigid-body mode's
    ratio is +0.0; an undamped chain's are all +0.0; the others equal
    -Re/|lam| of numpy's eigenvalues of the state matrix."""
    rng = np.random.default_rng(91)
    rigid_seen = 0
    for trial in range(120):
        n = int(rng.integers(2, 5))
        m, c, k = (10 ** rng.uniform(-3, 3, size) for size in (n, n - 1, n - 1))
        damped = trial % 2 == 0
        v = dsp.VibeSystem(np.diag(m), band(c) if damped else np.zeros((n, n)), band(k))
        r = v.damping_ratio
        assert not np.signbit(r).any() and np.isfinite(r).all(), (trial, r)
        lam = v.evalues[:n]
        # the rigid body's double zero: the two smallest roots (a root near 0
        # of a light mass on a strong damper is an overdamped mode's, ratio 1)
        rigid = np.isin(np.arange(n), np.argsort(abs(v.evalues))[:2])
        assert (r[rigid] == 0).all()
        rigid_seen += rigid.sum()
        if damped:
            ref = -np.linalg.eigvals(v.A()).real  # same eigenvalues, numpy's own solver
            assert np.allclose(r[~rigid], -lam[~rigid].real / abs(lam[~rigid]), rtol=1e-9)
            assert np.allclose(np.sort(ref)[-1], np.max(-v.evalues.real))
        else:
            assert (r == 0).all()
    assert rigid_seen > 40


def test_light_damping_keeps_its_ratio():
    for zeta in (1e-6, 1e-3, 0.3):
        v = dsp.VibeSystem(np.eye(1), 2 * zeta * 50 * np.eye(1), 2500 * np.eye(1))
        assert np.isclose(v.damping_ratio[0], zeta, rtol=1e-9)
    u = dsp.VibeSystem(np.eye(2), np.zeros((2, 2)), np.array([[2.0, -1], [-1, 2]]))
    assert (u.damping_ratio == 0).all() and not np.signbit(u.damping_ratio).any()


# ------------------------------------------------------------ the bench's resonance search

def scipy_peaks_hz(num, den):
    omega = np.logspace(-3, 4, 2048)
    _, h = scipy.signal.freqresp((num, den), omega)
    return omega[scipy.signal.find_peaks(abs(h))[0]] / (2 * np.pi)


@pytest.mark.parametrize("wn, zeta", [(5000, 0.75), (10000, 1.0), (1, 2.0), (300, 0.72), (20, 1.0)])
def test_a_flat_response_has_no_resonance(wn, zeta):
    q = dsp.QvTester(msys=0)
    q.setHS("%r/(s**2+%r*s+%r)" % (wn ** 2, 2 * zeta * wn, wn ** 2))
    w = np.logspace(-3, 4, 2048)
    exact = wn ** 2 / np.abs(wn ** 2 - w ** 2 + 2j * zeta * wn * w)
    assert (np.diff(exact) <= 1e-12).all()  # no peak in the closed form
    assert (q.getMaxF(), q.getMinF(), q.getFs()) == (1, 0, 10)


@pytest.mark.parametrize("text", ["1e10/(s**2+2e4*s+1e10)", "1e-8/(s**2+2e-5*s+1e-8)"])
def test_a_resonance_beyond_the_band_is_not_found(text):
    """1e5 rad/s (still rising at 1e4) and 1e-4 rad/s (falling from 1e-3):
    an end point is never a peak."""
    q = dsp.QvTester(msys=0)
    q.setHS(text)
    assert (q.getMaxF(), q.getMinF(), q.getFs()) == (1, 0, 10)


@pytest.mark.parametrize("num, den", [
    ([1e4], [1, 20, 1e4]),  # one resonance, zeta 0.1
    ([100], [1, 14.14, 100]),  # zeta 0.707: barely raised, still a peak
    ([1], np.polymul([1, 0.2, 1], [1, 2, 100])),  # two resonances
    ([1, 0, 4e4], np.polymul([1, 1, 100], [1, 30, 1e6])),  # a notch between two peaks
    ([1], [1, 0, np.logspace(-3, 4, 2048)[1500] ** 2]),  # undamped, on a grid point: an infinite peak
])
def test_real_resonances_are_found_as_scipy_finds_them(num, den):
    q = dsp.QvTester(msys=0)
    q.setHS("(%s)/(%s)" % tuple("+".join("%r*s**%d" % (a, len(p) - 1 - i) for i, a in enumerate(p))
                                for p in (num, den)))
    f = scipy_peaks_hz(num, den)
    assert len(f) > 0
    assert np.isclose(q.getMaxF(), f.max(), rtol=1e-12) and np.isclose(q.getFs(), 10 * f.max(), rtol=1e-12)
    assert q.getMinF() == (0 if len(f) == 1 else pytest.approx(f.min(), rel=1e-12))


def test_a_chains_resonances_are_those_of_its_response():
    q = dsp.QvTester()
    w, magdb, _ = q.sys.getFreqResponse(0, 0)
    f = w[scipy.signal.find_peaks(magdb)[0]] / 2
    assert np.isclose(q.getMaxF(), f.max()) and np.isclose(q.getMinF(), f.min())


# ------------------------------------------------------------ typed systems

@pytest.mark.parametrize("text, words", [
    ("1/(s+1e400)", "the number '1e400' at position 5 is too large for a float"),
    ("1/(s+" + "9" * 400 + ")", "at position 5 is too large for a float"),
    ("1e300*1e300/(s+1)", "a value beyond a float from '*' at position 5"),
    ("1e300**2/(s+1)", "a value beyond a float from '*' at position 5"),
    ("(10**100)**4/(s+1)", "a value beyond a float from '*' at position 9"),
    ("1/(s+1)*1e300**2", "a value beyond a float from '*' at position 13"),
    ("s\u00b2+1", "'\u00b2' (U+00B2) at position 1"),
    ("1/(s\u20131)", "'\u2013' (U+2013) at position 4"),
    ("1\u00a0/(s+1)", "'\\xa0' (U+00A0) at position 1"),
    ("\uff11/(s+1)", "'\uff11' (U+FF11) at position 0"),
    ("1/(s+1)\x00abc", "'\\x00' (U+0000) at position 7"),
    ("1/(s+\x00)", "'\\x00' (U+0000) at position 5"),
    ("1/(2\u00b7s+1)", "'\u00b7' (U+00B7) at position 4"),
])
def test_a_typed_system_is_refused_by_position(text, words):
    q = dsp.QvTester(msys=0)
    sys, F = q.sys, q.F
    with pytest.raises(ValueError) as e:
        q.setHS(text)
    assert words in str(e.value) and str(e.value).startswith("system text: ")
    assert q.sys is sys and q.F is F and np.isfinite(q.yout).all()


def test_every_character_outside_the_text_is_named_where_it_stands():
    rng = np.random.default_rng(4)
    good = "1/(20*s+1)"
    q = dsp.QvTester(msys=0, N=64)
    for _ in range(60):
        ch = chr(int(rng.choice([rng.integers(0x80, 0x3000), rng.integers(1, 0x20)])))
        if ch in " \t\n\r\f\u2212":
            continue
        at = int(rng.integers(0, len(good) + 1))
        with pytest.raises(ValueError, match=re.escape("%s (U+%04X) at position %d" % (repr(ch), ord(ch), at))):
            q.setHS(good[:at] + ch + good[at:])


def test_the_unicode_minus_reads_as_minus():
    q = dsp.QvTester(msys=0)
    for typed, plain in (("1/(s\u22121)", "1/(s-1)"), ("\u22122e\u22123/(s+1)", "-2e-3/(s+1)"),
                         ("(s+1)**\u22122", "(s+1)**-2")):
        q.setHS(typed)
        ref = eval(plain, {"s": q.s})
        assert np.array_equal(q.sys.num, ref.num) and np.array_equal(q.sys.den, ref.den)


# ------------------------------------------------------------ arguments checked

def test_getFreqResponse_refuses_keywords_it_does_not_take():
    v = dsp.VibeSystem(np.eye(2), 0.1 * np.eye(2), np.array([[2.0, -1], [-1, 2]]))
    for kw in ({"omega": [1.0]}, {"F": [1.0]}, {"color": "r"}):
        with pytest.raises(TypeError, match=r"VibeSystem\.getFreqResponse\(\) got an unexpected keyword argument '%s'"
                           % next(iter(kw))):
            v.getFreqResponse(0, 0, **kw)


@pytest.mark.parametrize("call, error, words", [
    (lambda v: v.freq_response(modes=[-1]), IndexError, "VibeSystem.freq_response: modes: -1"),
    (lambda v: v.getFreqResponse(0, 0, modes=[0, -4]), IndexError, "VibeSystem.getFreqResponse: modes: -4"),
    (lambda v: v.getFreqResponse(-1, 0), IndexError, "VibeSystem.getFreqResponse: out must be a degree of freedom"),
    (lambda v: v.getFreqResponse(0, -2), IndexError, "inp must be a degree of freedom from 0 to 1, not -2"),
    (lambda v: v.getFreqResponse(2, 0), IndexError, "out must be a degree of freedom from 0 to 1, not 2"),
    (lambda v: v.getFreqResponse(0.5, 0), TypeError, "VibeSystem.getFreqResponse: out must be a whole number"),
    (lambda v: v.getTimeResponse(2, -1, np.arange(3.0), np.ones(3)), IndexError,
     "VibeSystem.getTimeResponse: k must be a degree of freedom"),
])
def test_negative_indices_are_refused(call, error, words):
    v = dsp.VibeSystem(np.eye(2), 0.1 * np.eye(2), np.array([[2.0, -1], [-1, 2]]))
    with pytest.raises(error) as e:
        call(v)
    assert words in str(e.value)
    w, m, _ = v.getFreqResponse(np.int64(1), True)
    assert np.array_equal(m, v.freq_response()[1][1, 1])


@pytest.mark.parametrize("kwargs, error, words", [
    ({"N": 0}, ValueError, "QvTester: N (the samples of the own excitation) must be at least 2, not 0"),
    ({"N": -8, "msys": 0}, ValueError, "must be at least 2, not -8"),
    ({"N": 1, "msys": 1}, ValueError, "must be at least 2, not 1"),
    ({"P": -1}, IndexError, "the force index P must be a degree of freedom from 0 to 2, not -1"),
])
def test_the_bench_refuses_counts_and_indices(kwargs, error, words):
    with pytest.raises(error) as e:
        dsp.QvTester(**kwargs)
    assert words in str(e.value)


def test_a_negative_force_index_changes_nothing():
    q = dsp.QvTester()
    got = []
    q.addCallBack2DXR(lambda *a: got.append(a))
    before = (q.F, q.yout, q.Fs, q.N)
    for call in (lambda: q.setValue2DX(0.01, np.ones(50), -1), lambda: q.setValue2D(np.arange(50.0), np.ones(50), -3)):
        with pytest.raises(IndexError, match=r"QvTester\.setValue2DX?: the force index P"):
            call()
    assert all(a is b for a, b in zip(before, (q.F, q.yout, q.Fs, q.N))) and got == []
    q.N = 0
    with pytest.raises(ValueError, match=r"QvTester\.setVSType: N .* at least 2, not 0"):
        q.setVSType(1)
