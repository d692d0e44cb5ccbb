"""VibeSystem (modes, time and frequency response) and QvTester (resonance
search, own excitations, simulation, pushes, system texts)."""
import inspect
import re

import numpy as np
import pytest
import scipy.linalg
import scipy.signal

import vexa.vexaDSP as dsp


def chain3(m=(1.0, 2.0, 1.5), c=(0.8, 0.5, 0.3), k=(40.0, 30.0, 20.0)):
    M = np.diag(m)
    C = np.array([[c[0] + c[1], -c[1], 0], [-c[1], c[1] + c[2], -c[2]], [0, -c[2], c[2]]])
    K = np.array([[k[0] + k[1], -k[1], 0], [-k[1], k[1] + k[2], -k[2]], [0, -k[2], k[2]]])
    return M, C, K


@pytest.fixture
def one_dof():
    return dsp.VibeSystem(np.array([[1.0]]), np.array([[0.4]]), np.array([[4.0]]))


# ---------------------------------------------------------------- VibeSystem

def test_class_shape():
    V = dsp.VibeSystem
    assert V.__bases__ == (object,) and type(V) is type
    assert isinstance(V.__dict__["_index"], staticmethod)
    params = inspect.signature(V.getFreqResponse).parameters
    assert list(params) == ["self", "out", "inp", "modes", "ax0", "ax1", "kwargs"]
    assert params["kwargs"].kind is inspect.Parameter.VAR_KEYWORD
    assert str(inspect.signature(V._eigen)) == "(self, sorted_=True)"
    names = [n for n in vars(dsp) if n in ("QvFilter", "VibeSystem", "QvTester")]
    assert names == ["QvFilter", "VibeSystem", "QvTester"]


def test_one_degree_of_freedom(one_dof):
    v = one_dof
    assert np.allclose(v.evalues, [-0.2 + 1.98997487j, -0.2 - 1.98997487j])
    assert np.allclose(v.wn, [2]) and np.allclose(v.wd, [1.98997487]) and np.allclose(v.damping_ratio, [0.1])
    assert set(vars(v)) == {"_M", "_C", "_K", "n", "evalues", "evectors", "wn", "wd", "damping_ratio", "lti"}
    omega, magdb, phase = v.freq_response()
    assert omega.shape == (1000,) and omega[0] == 0 and omega[-1] == pytest.approx(2.98496, abs=1e-5)
    assert magdb.shape == phase.shape == (1, 1, 1000)
    assert magdb[0, 0, 0] == pytest.approx(-12.0412, abs=1e-4) and phase[0, 0, 0] == pytest.approx(0, abs=1e-9)
    w, m, p = v.getFreqResponse(0, 0)
    assert w[-1] == pytest.approx(0.950143, abs=1e-6)
    assert np.array_equal(m, magdb[0, 0]) and np.array_equal(p, phase[0, 0])
    t = np.linspace(0, 60, 3001)
    T, y = v.getTimeResponse(1, 0, t, np.ones_like(t))
    assert y.ndim == 1 and y[-1] == pytest.approx(0.25, abs=1e-4)
    T, y = v.getTimeResponse(1, 0, t, np.zeros_like(t))
    assert not y.any()


@pytest.mark.parametrize("M, C, K", [
    (np.eye(1), 0.4 * np.eye(1), 4 * np.eye(1)),  # underdamped
    (np.diag([1.0, 2.0, 1.5]),) + chain3()[1:],  # a chain of three underdamped modes
    (np.eye(1), 5 * np.eye(1), 4 * np.eye(1)),  # overdamped
    (np.eye(1), 4 * np.eye(1), 4 * np.eye(1)),  # critically damped
    (np.eye(2), np.diag([5.0, 6.0]), np.diag([4.0, 9.0])),  # every mode critically damped or overdamped
])
def test_default_frequency_span_is_one_and_a_half_times_the_highest_damped_frequency(M, C, K):
    v = dsp.VibeSystem(M, C, K)
    with np.errstate(all="ignore"):  # the modal sum at a repeated eigenvalue
        omega = v.freq_response()[0]
        w = v.getFreqResponse(0, 0)[0]
    assert np.allclose(omega, np.linspace(0, 1.5 * v.wd.max(), 1000)) and np.allclose(w, omega / np.pi)
    if not (v.damping_ratio < 1 - 1e-6).any():  # no oscillating mode: the span collapses to (about) 0
        assert omega.max() < 1e-6


def test_matrices_are_shared_and_state_space_form():
    M, C, K = chain3()
    v = dsp.VibeSystem(M, C, K, name="bench")
    assert v._M is M and v._C is C and v._K is K and v.n == 3
    Minv = np.linalg.inv(M)
    assert np.allclose(v.A(), np.block([[np.zeros((3, 3)), np.eye(3)], [-Minv @ K, -Minv @ C]]))
    lti = v.lti
    assert (lti.inputs, lti.outputs) == (3, 3)
    assert np.allclose(lti.B, np.vstack([np.zeros((3, 3)), Minv]))
    assert np.array_equal(lti.C, np.hstack([np.eye(3), np.zeros((3, 3))])) and not lti.D.any()
    # the stored matrices reach A at once, the modes only on _calc_system
    ev = v.evalues.copy()
    v._K = 2 * K
    assert not np.allclose(v.A(), np.block([[np.zeros((3, 3)), np.eye(3)], [-Minv @ K, -Minv @ C]]))
    assert np.array_equal(v.evalues, ev)
    v._calc_system()
    assert not np.allclose(v.evalues, ev)


def test_modes_in_order_and_eigenvectors_follow():
    v = dsp.VibeSystem(*chain3())
    ev = v.evalues
    assert np.all(np.diff(ev[:3].imag) > 0) and np.all(ev[:3].imag > 0)
    assert np.allclose(ev[3:], np.conj(ev[:3][::-1]))  # conjugate of i at 2n-1-i
    A = v.A()
    assert np.allclose(A @ v.evectors, v.evectors * ev)
    w, V = v._eigen(False)
    assert np.allclose(sorted(w, key=lambda z: (z.imag, abs(z))), sorted(ev, key=lambda z: (z.imag, abs(z))))
    for flag in (True, 0, None, np.False_):
        assert np.array_equal(v._eigen(flag)[0], ev)


@pytest.mark.parametrize("values, expected", [
    ([1 + 2j, 1 - 2j, 3 + 1j, 3 - 1j], [2, 0, 1, 3]),
    # equal imaginary parts: by modulus; equal to 10 decimals: solver order kept
    ([-2 + 0j, -1 + 0j, -3 + 0j, -0.5 + 0j], [0, 2, 3, 1]),
    ([1 + 1j + 1e-12, 1 + 1j, 1 - 1j, 1 - 1j], [0, 1, 2, 3]),
])
def test_index_rule(values, expected):
    idx = dsp.VibeSystem._index(np.array(values))
    assert idx.tolist() == expected and idx.dtype.kind == "i"


@pytest.mark.filterwarnings("ignore::scipy.signal.BadCoefficients")
def test_full_modal_sum_equals_transfer_matrix():
    v = dsp.VibeSystem(*chain3())
    omega = np.linspace(0.1, 12, 57)
    w, magdb, phase = v.freq_response(omega=omega)
    assert w is omega
    A, B, C, D = v.lti.A, v.lti.B, v.lti.C, v.lti.D
    for k, wk in enumerate(omega):
        Hk = C @ np.linalg.solve(1j * wk * np.eye(6) - A, B) + D
        assert np.allclose(magdb[:, :, k], 20 * np.log10(np.abs(Hk)), atol=1e-9)
        assert np.allclose(phase[:, :, k], np.rad2deg(np.angle(Hk)), atol=1e-7)
    for o in range(3):
        for i in range(3):
            _, h = scipy.signal.freqresp(scipy.signal.StateSpace(A, B[:, [i]], C[[o]], D[[o]][:, [i]]), omega)
            assert np.allclose(magdb[o, i], 20 * np.log10(np.abs(h)), atol=1e-9)


def modal_damping(m, k, zeta):
    """The chain of masses m (springs k to the ground and between neighbours),
    damped so that every mode has the ratio zeta."""
    n = len(m)
    M = np.diag(m)
    K = np.diag(np.add(k[:n], np.append(k[1:n], 0.0))) - np.diag(k[1:n], 1) - np.diag(k[1:n], -1)
    w2, phi = scipy.linalg.eigh(K, M)
    return M, M @ phi @ np.diag(2 * zeta * np.sqrt(w2)) @ phi.T @ M, K


@pytest.mark.filterwarnings("ignore::scipy.signal.BadCoefficients", "ignore:divide by zero:RuntimeWarning",
                            "ignore:invalid value:RuntimeWarning")
@pytest.mark.parametrize("zeta", [0, 0.05, 0.7, 1, 2])
@pytest.mark.parametrize("m, k", [([1.0], [4.0]), ([3.0], [12.0]), ([1.0, 2.0], [30.0, 20.0]), ([2.0, 0.5], [1.0, 4.0])])
def test_frequency_response_is_the_systems_at_every_damping(m, k, zeta):
    """At zeta = 1 (a double eigenvalue in every mode) as at any other ratio."""
    M, C, K = modal_damping(m, k, zeta)
    n = len(m)
    v = dsp.VibeSystem(M, C, K)
    omega = np.linspace(0.05, 7, 41)  # hits no undamped resonance
    _, magdb, phase = v.freq_response(omega=omega)
    H = 10 ** (magdb / 20) * np.exp(1j * np.deg2rad(phase))
    Z = np.zeros((n, n))
    A = np.block([[Z, np.eye(n)], [-np.linalg.solve(M, K), -np.linalg.solve(M, C)]])
    B = np.vstack([Z, np.linalg.inv(M)])
    for o in range(n):
        for i in range(n):
            if n == 1:
                system = scipy.signal.TransferFunction([1.0], [M[0, 0], C[0, 0], K[0, 0]])
            else:
                system = scipy.signal.StateSpace(A, B[:, [i]], np.eye(n, 2 * n)[[o]], [[0.0]])
            _, h = scipy.signal.freqresp(system, omega)
            assert np.allclose(H[o, i], h, rtol=1e-9, atol=0)
    # the one pair of getFreqResponse, on its own grid
    w, mag, ph = v.getFreqResponse(n - 1, 0)
    _, h = scipy.signal.freqresp(scipy.signal.StateSpace(A, B[:, [0]], np.eye(n, 2 * n)[[n - 1]], [[0.0]]), w * np.pi)
    on = np.abs(h) < 1e6  # undamped: this grid may hit a resonance (up to rounding)
    assert on.sum() > 990
    assert np.allclose(10 ** (mag[on] / 20) * np.exp(1j * np.deg2rad(ph[on])), h[on], rtol=1e-9, atol=0)


def test_chosen_modes_at_a_repeated_eigenvalue():
    """A chosen mode whose eigenvalue repeats has no share of its own: refused
    naming the call; naming every mode is the whole response."""
    v = dsp.VibeSystem(*modal_damping([1.0, 2.0], [30.0, 20.0], 1))
    omega = np.linspace(0.1, 9, 30)
    for call in (lambda: v.freq_response(omega=omega, modes=[0]), lambda: v.getFreqResponse(0, 1, modes=[1])):
        with pytest.raises(ValueError, match=r"VibeSystem\.(freq_response|getFreqResponse): modes: mode \d has the "
                                             "eigenvalue .* more than once"):
            call()
    whole = v.freq_response(omega=omega)
    for every in ([0, 1], [0, 1, 2, 3]):
        assert np.allclose(v.freq_response(omega=omega, modes=every)[1], whole[1])
    # one critically damped mode of two leaves the other one its own share
    u = dsp.VibeSystem(np.eye(2), np.diag([4.0, 1.0]), np.diag([4.0, 100.0]))
    k = int(np.argmax(u.evalues.imag))
    _, mag, _ = u.freq_response(omega=omega, modes=[k])
    assert np.allclose(10 ** (mag[1, 1] / 20), np.abs(1 / (100 - omega ** 2 + 1j * omega)))


def test_a_pole_on_the_grid_is_infinite_there_only():
    """A free-free pair (a rigid-body mode at 0 rad/s): the default grid starts
    on that pole."""
    K = np.array([[1.0, -1], [-1, 1]])
    v = dsp.VibeSystem(np.eye(2), 0.1 * K, K)
    w, magdb, phase = v.freq_response()
    assert w[0] == 0 and np.isinf(magdb[:, :, 0]).all() and (magdb[:, :, 0] > 0).all()
    Z = K[None] - w[1:, None, None] ** 2 * np.eye(2) + 1j * w[1:, None, None] * 0.1 * K[None]
    H = np.moveaxis(np.linalg.inv(Z), 0, -1)
    assert np.allclose(10 ** (magdb[:, :, 1:] / 20), np.abs(H), rtol=1e-9)


def reference_modal(v, omega, idx):
    psi, psi_inv = v.evectors[:, idx], scipy.linalg.inv(v.evectors)[idx, :]
    out = []
    for w in omega:
        H = v.lti.C @ psi @ np.diag(1 / (1j * w - v.evalues[idx])) @ psi_inv @ v.lti.B + v.lti.D
        out.append(20 * np.log10(np.abs(H)))
    return np.stack(out, axis=-1)


@pytest.mark.parametrize("modes, idx", [([1], [1, 2]), ([0], [0, 3]), ([0, 1], [0, 1, 3, 2]), ([3], [3, 0])])
def test_chosen_modes_pair_with_their_conjugates(modes, idx):
    v = dsp.VibeSystem(np.eye(2), np.array([[10, -5], [-5, 10]]), np.array([[2000.0, -1000], [-1000, 2000]]))
    omega = np.linspace(0, 60, 40)
    _, magdb, _ = v.freq_response(omega=omega, modes=modes)
    assert np.allclose(magdb, reference_modal(v, omega, idx))
    w, m, p = v.getFreqResponse(1, 0, modes=modes)
    assert np.allclose(m, v.freq_response(modes=modes)[1][1, 0])


@pytest.mark.parametrize("modes, error", [([], ValueError), ([4], IndexError), ([-5], IndexError), ([0.5], TypeError)])
def test_bad_modes(modes, error):
    v = dsp.VibeSystem(np.eye(2), np.eye(2), 100 * np.eye(2))
    with pytest.raises(error):
        v.freq_response(modes=modes)


def test_force_spectrum_multiplies_each_frequency():
    v = dsp.VibeSystem(*chain3())
    omega = np.array([0.5, 2.0, 5.0])
    _, bare, bare_ph = v.freq_response(omega=omega)
    _, scaled, _ = v.freq_response(F=[2.0, 0.5, 1.0], omega=omega)
    assert np.allclose(scaled, bare + 20 * np.log10([2.0, 0.5, 1.0]))
    # a vector product is repeated in every row of the slice
    f = np.array([1.0, 0.0, 0.0])
    _, vec, _ = v.freq_response(F=[f, f, f], omega=omega)
    A, B, C = v.lti.A, v.lti.B, v.lti.C
    Hf = C @ np.linalg.solve(2j * np.eye(6) - A, B) @ f
    assert np.allclose(vec[:, :, 1], np.tile(20 * np.log10(np.abs(Hf)), (3, 1)))


def test_axes_are_ignored():
    v = dsp.VibeSystem(*chain3())
    base = v.getFreqResponse(2, 1)
    for r in (v.getFreqResponse(2, 1, None, "ax", "ax"), v.getFreqResponse(out=2, inp=1, ax0="a", ax1="b")):
        assert all(np.array_equal(a, b) for a, b in zip(base, r))


def test_overdamped_and_undamped():
    v = dsp.VibeSystem(np.eye(2), np.array([[30.0, -5], [-5, 30]]), np.array([[20.0, -2], [-2, 20]]))
    assert not v.wd.any() and np.allclose(v.damping_ratio, 1)
    moduli = np.sort(np.abs(v.evalues))
    assert np.allclose(v.wn, moduli[2:])
    assert np.allclose(v.freq_response()[0], 0)
    u = dsp.VibeSystem(np.eye(2), np.zeros((2, 2)), np.array([[2.0, -1], [-1, 2]]))
    assert np.allclose(u.damping_ratio, 0, atol=1e-12) and np.allclose(u.wd, u.wn)


def test_time_response_is_lsim():
    v = dsp.VibeSystem(*chain3())
    t = np.linspace(0, 5, 501)
    F = np.zeros((501, 3))
    F[:, 2] = np.sin(3 * t)
    T, y, x = v.time_response(F, t)
    _, y_ref, x_ref = scipy.signal.lsim(v.lti, F, t)
    assert np.allclose(y, y_ref) and y.shape == (501, 3) and x.shape == (501, 6)
    T2, y2 = v.getTimeResponse(3, 2, t, np.sin(3 * t))
    assert np.array_equal(y2, y)
    ic = np.r_[0.1, 0, 0, 0, 0, 0]
    assert np.allclose(v.time_response(np.zeros((501, 3)), t, ic)[1][0], [0.1, 0, 0])


@pytest.mark.parametrize("call, error", [
    (lambda: dsp.VibeSystem(np.zeros((2, 2)), np.eye(2), np.eye(2)), scipy.linalg.LinAlgError),
    (lambda: dsp.VibeSystem(np.eye(2), np.eye(3), np.eye(2)), ValueError),
    (lambda: dsp.VibeSystem(np.eye(2), np.eye(2), np.eye(2)).getTimeResponse(2, 2, [0, 1], [0, 0]), IndexError),
    (lambda: dsp.VibeSystem(np.eye(2), np.eye(2), np.eye(2)).getTimeResponse(3, 0, [0, 1, 2], [0, 0, 1]), ValueError),
    (lambda: dsp.VibeSystem(np.eye(2), np.eye(2), np.eye(2)).getFreqResponse(2, 0), IndexError),
])
def test_failures(call, error):
    with pytest.raises(error):
        call()


def test_aliases_read_at_call_time(monkeypatch):
    calls = []

    class Spy:
        def __getattr__(self, name):
            calls.append(name)
            return getattr(scipy.linalg, name)

    monkeypatch.setattr(dsp, "la", Spy())
    dsp.VibeSystem(np.eye(2), 0.1 * np.eye(2), np.array([[2.0, -1], [-1, 2]])).freq_response(modes=[0])
    assert {"solve", "eig"} <= set(calls)
    assert "inv" not in calls  # a share is its root's own residue, never from the inverse of all eigenvectors


# ---------------------------------------------------------------- QvTester

class Sink:
    def __init__(self):
        self.got = []

    def __call__(self, *args):
        self.got.append(args)


@pytest.fixture
def bench():
    q = dsp.QvTester()
    q.exc, q.resp = Sink(), Sink()
    q.addCallBack2DXF(q.exc)
    q.addCallBack2DXR(q.resp)
    return q


def test_defaults():
    q = dsp.QvTester()
    assert (q.msys, q.N, q.mt, q.forceP, q.deg) == (2, 4096, 2, 0, 3)
    assert q.callBack == [] and q.callBack1 == []
    assert np.array_equal(q.sys._M, np.eye(3))
    assert np.array_equal(q.sys._C, [[30, -15, 0], [-15, 30, -15], [0, -15, 15]])
    assert np.array_equal(q.sys._K, [[3200, -1600, 0], [-1600, 3200, -1600], [0, -1600, 1600]])
    w, mag, _ = q.sys.getFreqResponse(0, 0)
    peaks = (w / 2)[scipy.signal.find_peaks(mag)[0]]
    assert (q.maxF, q.minF) == (peaks.max(), peaks.min())
    assert q.getMaxF() == pytest.approx(7.59, abs=0.01) and q.getMinF() == pytest.approx(2.79, abs=0.01)
    assert q.getFs() == pytest.approx(10 * q.maxF, rel=1e-12)
    assert len(q.F) == 4096 and q.yout.shape == (4096, 3) and q.tout[1] == pytest.approx(1 / q.Fs)
    _, chirp = dsp.chirpGenerator(q.Fs, 4096, 0.6, 0.1 * q.minF, 1.5 * q.maxF, 0)
    assert np.allclose(q.F, chirp)


def test_transfer_function_default():
    q = dsp.QvTester(msys=0)
    assert (q.maxF, q.minF, q.Fs, q.deg) == (1, 0, 10, 0)
    t, chirp = dsp.chirpGenerator(10, 4096, 0.6, 0.0, 1.5, 0)
    assert np.allclose(q.F, chirp) and q.tout[-1] == pytest.approx(409.5) and 4096 / q.Fs == pytest.approx(409.6)
    assert q.yout.shape == (4096,)
    assert q.getSYS() is q.sys and np.array_equal(q.sys.den, [20, 1])


def test_pushes_and_getters(bench):
    q = bench
    q.setVSType(1)
    assert q.mt == 1 and len(q.exc.got) == len(q.resp.got) == 1
    (dt, F), = q.exc.got
    (dt1, y0), = q.resp.got
    assert dt == dt1 == 1 / q.Fs and F is q.F and np.array_equal(y0, q.yout[:, 0])
    assert q.getValue2DXF() == (dt, q.F) and q.getValue2DF()[0] is q.tout
    assert np.array_equal(q.getValue2DXR(0)[1], q.getValue2DXR(1)[1])
    assert np.array_equal(q.getValue2DXR()[1], y0)
    assert np.array_equal(q.getValue2DR(-1)[1], q.yout[:, 2]) and q.getValue2DR(3)[0] is q.tout
    assert np.array_equal(q.getValue2DXR(ch=2)[1], q.yout[:, 1])
    with pytest.raises(IndexError):
        q.getValue2DXR(4)


def test_response_list_gets_mass_0_wherever_the_force_acts(bench):
    q = bench
    t = np.arange(200) * 0.01
    q.setValue2D(t, np.ones(200), P=2)
    _, y0 = q.resp.got[-1]
    assert np.array_equal(y0, q.yout[:, 0])
    T, y = q.sys.getTimeResponse(3, 2, t, np.ones(200))
    assert np.array_equal(q.yout, y)


@pytest.mark.parametrize("v, mt", [(0, 0), (3, 3), (np.int64(1), 1), (2.0, 2)])
def test_excitation_type(bench, v, mt):
    q = bench
    q.setVSType(v)
    assert q.mt == mt and len(q.exc.got) == 1
    F = q.exc.got[0][1]
    if mt == 0:
        assert F[0] == 1 and not F[1:].any()
    if mt == 3:
        q.setVSType(3)
        assert not np.array_equal(F, q.exc.got[1][1])  # a new draw each time


def state(q):
    return (q.mt, q.N, q.Fs, q.F, q.tout, q.yout, q.maxF, q.minF)


@pytest.mark.parametrize("call, error, words", [
    (lambda q: q.setVSType(4), ValueError, "QvTester.setVSType: v must be an excitation type 0, 1, 2 or 3, not 4"),
    (lambda q: q.setVSType(-1), ValueError, "not -1"),
    (lambda q: q.setVSType(1.5), ValueError, "not 1.5"),
    (lambda q: q.setVSType("2"), TypeError, "QvTester.setVSType: v must be a number"),
    (lambda q: q.setValue2DX(0.1, np.array([])), IndexError, "QvTester.setValue2DX: F must hold at least two"),
    (lambda q: q.setValue2DX(0.1, np.ones(1)), IndexError, "F must hold at least two samples"),
    (lambda q: q.setValue2DX(0, np.ones(10)), ZeroDivisionError,
     "QvTester.setValue2DX: dt must be the sample step, a number above 0"),
    (lambda q: q.setValue2DX(-0.1, np.ones(10)), ValueError, "a number above 0 (the seconds from one sample to the next), not float (-0.1)"),
    (lambda q: q.setValue2D([0.0], [1.0]), IndexError, "QvTester.setValue2D: t must hold at least two"),
], ids=["type 4", "type -1", "type 1.5", "type text", "no samples", "one sample", "step 0", "negative step",
        "one time value"])
def test_refused_input_leaves_a_working_block(bench, call, error, words):
    q = bench
    before = state(q)
    with pytest.raises(error) as e:
        call(q)
    assert words in str(e.value)
    assert all(a is b for a, b in zip(before, state(q))) and q.exc.got == []
    q.setVSType(1)  # every later call works as on a fresh block
    q.setHS("1/(2*s+1)")
    q.setMCK(2, np.eye(2), np.eye(2), 100 * np.eye(2))
    fresh = dsp.QvTester()
    fresh.setVSType(1)
    fresh.setHS("1/(2*s+1)")
    fresh.setMCK(2, np.eye(2), np.eye(2), 100 * np.eye(2))
    assert (q.mt, q.N, q.Fs) == (fresh.mt, fresh.N, fresh.Fs) and np.array_equal(q.yout, fresh.yout)


def test_own_signal_sets_rate_and_length(bench):
    q = bench
    q.setValue2DX(0.002, np.sin(np.arange(1000) * 0.05))
    assert q.N == 1000 and q.Fs == pytest.approx(500) and q.tout[-1] == pytest.approx(1.998)
    q.setVSType(1)
    assert len(q.F) == 1000 and q.Fs == pytest.approx(500) and q.exc.got[-1][0] == pytest.approx(0.002)
    q.setValue2D(np.arange(1.0, 21.0), np.ones(20))
    assert q.Fs == 0.5


@pytest.mark.parametrize("call", [
    lambda q: q.setValue2D(np.arange(10) * 0.1, np.ones(10), P=3),
    lambda q: q.setValue2DX(0.1, np.ones(10), P=-4),
    lambda q: q.setValue2DX(0.1, np.ones(10), P=1.5),
    lambda q: q.setValue2D([0.0], [1.0]),
])
def test_refused_input_changes_nothing(bench, call):
    q = bench
    before = (q.Fs, q.F, q.tout, q.yout, q.N)
    with pytest.raises(IndexError):
        call(q)
    assert all(a is b for a, b in zip(before, (q.Fs, q.F, q.tout, q.yout, q.N)))
    assert q.exc.got == [] and q.resp.got == []


def test_callback_error_ends_the_push(bench):
    q = bench

    def boom(*a):
        raise RuntimeError("boom")

    q.callBack.insert(0, boom)
    with pytest.raises(RuntimeError):
        q.setVSType(1)
    assert q.exc.got == [] and q.resp.got == [] and q.mt == 1


def test_chains(bench):
    q = bench
    q.setVIB2(k0=500, k1=500, k2=500, c0=2, c1=2, c2=2)
    assert q.deg == 2 and q.yout.shape == (4096, 2) and len(q.resp.got) == 1
    assert np.array_equal(q.sys._K, [[1000, -500], [-500, 1000]])
    assert np.array_equal(q.sys._C, [[4, -2], [-2, 4]])
    # a single resonance: minF 0, the chirp starts at 0 Hz
    q.setMCK(1, np.array([[1.0]]), np.array([[0.4]]), np.array([[4.0]]))
    assert q.deg == 1 and q.minF == 0 and q.maxF == pytest.approx(2 * np.sqrt(0.98) / (2 * np.pi), abs=2e-3)
    assert q.yout.ndim == 1 and q.resp.got[-1][1] is q.yout
    for ch in (1, 0, -1):
        assert q.getValue2DXR(ch)[1] is q.yout
    with pytest.raises(IndexError):
        q.getValue2DR(2)


def test_bad_chain_keeps_previous_system(bench):
    q = bench
    sys, deg = q.sys, q.deg
    with pytest.raises(scipy.linalg.LinAlgError):
        q.setVIB3(m0=0, m1=0, m2=0)
    with pytest.raises(ValueError, match=r"^QvTester\.setMCK: deg must equal the size of the matrices \(3\), not 2$"):
        q.setMCK(2, np.eye(3), np.eye(3), np.eye(3))
    assert q.sys is sys and q.deg == deg and q.exc.got == []
    q.setVSType(1)
    assert len(q.resp.got) == 1


def test_an_unknown_system_or_type_is_refused_at_construction():
    for msys in (7, -1, 2.5):
        with pytest.raises(ValueError, match="QvTester: msys must be 0"):
            dsp.QvTester(msys=msys)
    assert dsp.QvTester(msys=1.0).deg == 2  # a number equal to 1
    with pytest.raises(ValueError, match=r"^QvTester: the excitation type mt must be 0, 1, 2 or 3, not 7$"):
        dsp.QvTester(mt=7)
    q = dsp.QvTester()
    q.mt = 5
    with pytest.raises(ValueError, match=r"^QvTester\.defaultData: the excitation type mt must be 0, 1, 2 or 3"):
        q.defaultData()


def test_system_text_matches_arithmetic_in_s(bench):
    q = bench
    s = q.s
    for text in ["-(2*s**2+3e-1*s)/(s+1)**2", "1/(20*s+1)", " 3 / ( s**2 + 0.4*s + 4 ) ", "(s+1)**-2",
                 "s**(-1)*1/(s+1) - -2/(s+3)", "+s/(s*s+.5e1*s+1.)", "2*3/(4*s+1)"]:
        q.setHS(text)
        ref = eval(text, {"s": s})
        assert q.deg == 0 and np.array_equal(q.sys.num, ref.num) and np.array_equal(q.sys.den, ref.den), text
    q.setHS("5")
    assert np.array_equal(q.sys.num, [5]) and np.array_equal(q.sys.den, [1]) and np.allclose(q.yout, 5 * q.F)


BAD_TEXTS = [
    ("__import__('os')", ValueError), ("s**100000", ValueError), ("2**s", ValueError), ("", ValueError),
    ("s**2.0", ValueError), ("s**2**3", ValueError), ("s**(1+1)", ValueError), ("sin(s)", ValueError),
    ("1/(s+1", ValueError), ("s s", ValueError), ("2s", ValueError), ("1_0*s", ValueError), ("0x10", ValueError),
    ("1j*s", ValueError), ("s;1", ValueError), ("1/(s+1)" + " " * 1000, ValueError),
    ("(" * 150 + "s" + ")" * 150, ValueError), ("-" * 150 + "s", ValueError),
    ("(s+1)**100*(s+1)**100*(s+1)**100*(s+1)**100*(s+1)**100*(s+1)**100*(s+1)**100*(s+1)**100*(s+1)**100"
     "*(s+1)**100*(s+1)", ValueError),
    ("1/(s+1)**100/(s+1)**100/(s+1)", ValueError), ("(s+1)**100*(s+1)**100*(s+1)/(s+1)**100", ValueError),
    ("1/(s+1)**100+1/(s+2)**100+1/(s+3)", ValueError),  # the denominators multiply: degree 201
    ("s", ValueError),  # more zeros than poles: cannot be simulated
    ("1/(s-s)", ValueError), ("1/0", ValueError), ("0**-1", ValueError), (b"1/s", TypeError),
]


def test_largest_accepted_system_texts(bench):
    """Degree 200 in numerator and denominator is accepted, however the text
    spells it (a polynomial's own terms do not add up)."""
    q = bench
    for text in ["1/(s**2+0.5*s+1)**100", "(s+2)**100/(s+1)**100*(s**2+s+1)**50/(s+3)**100"]:
        q.setHS(text)
        assert q.deg == 0 and len(q.sys.den) == 201


@pytest.mark.parametrize("text, error", BAD_TEXTS)
def test_bad_system_text_keeps_previous_system(bench, text, error):
    q = bench
    sys, F = q.sys, q.F
    with pytest.raises(error):
        q.setHS(text)
    assert q.sys is sys and q.deg == 3 and q.F is F
    q.setVSType(0)
    assert len(q.resp.got) == 1


@pytest.mark.parametrize("text, message", [
    ("1/(s+1)**101", "system text: exponent above 100"),
    ("1/((s+1)**100*(s+1)**100*(s+1))", "system text: degree above 200"),
    ("(" * 101 + "s" + ")" * 101, "system text: nested too deeply at '(' at position 100"),
    ("1" + "+1" * 500, "system text longer than 1000 characters"),
    ("s**2/(s+1)", "system text: more zeros than poles (a numerator of degree 2 over a denominator of degree 1), "
                   "which no simulation takes"),
])
def test_the_caps_of_a_system_text_are_refused_in_their_own_words(bench, text, message):
    q = bench
    sys = q.sys
    with pytest.raises(ValueError) as e:
        q.setHS(text)
    assert str(e.value) == message and q.sys is sys


@pytest.mark.parametrize("text, at", [("1/0", "'/' at position 1"), ("1/(s+1) + 2/(3-3)", "'/' at position 11"),
                                      ("(s+1)/(s+2)*2**2/0.0", "'/' at position 16"), ("0**-1", "'*' at position 1"),
                                      ("s/(2-2)", "'/' at position 1")])
def test_a_division_by_zero_is_refused_at_its_operator(bench, text, at):
    q = bench
    sys = q.sys
    with pytest.raises(ValueError, match=re.escape("system text: division by zero in " + at)):
        q.setHS(text)
    assert q.sys is sys and q.deg == 3


WORK = """
import numpy as np
import vexa.vexaDSP as dsp
def tries(call):
    try:
        call()
        return "made"
    except ValueError as e:
        return str(e).split(":")[0] if "second of simulation" in str(e) else repr(e)
q = dsp.QvTester(msys=0)
sys, F = q.sys, q.F
print(tries(lambda: q.setValue2DX(1e-3, np.zeros(10**6))), q.N, q.F is F)
print(tries(lambda: q.setValue2D(np.arange(10**6) * 1e-3, np.zeros(10**6))), q.F is F)
print(tries(lambda: dsp.QvTester(msys=0, N=10**6)), tries(lambda: dsp.QvTester(N=10**6)))
q = dsp.QvTester(msys=0, N=30000)
sys, F = q.sys, q.F
print(tries(lambda: q.setHS("1/(s+1)**100/(s+2)**100")), q.sys is sys and q.deg == 0 and q.F is F)
print(tries(lambda: q.setMCK(100, np.eye(100), np.eye(100), np.eye(100))), q.sys is sys)  # order 200
print(tries(lambda: q.setHS("1/(s+1)**50")), tries(lambda: dsp.QvTester(N=150000)))
q = dsp.QvTester()
q.N = 10**7
print(tries(lambda: q.setVSType(1)), len(q.F), q.mt)
"""


def test_simulations_beyond_a_second_of_work_are_refused_first(snippet):
    # 10**6 samples of a degree-200 text ran past 40 s
    rc, out, err = snippet(WORK, timeout=300)
    assert rc == 0, err[-2000:]
    # each refusal names the call
    assert out.splitlines() == ["QvTester.setValue2DX 4096 True", "QvTester.setValue2D True", "QvTester QvTester",
                                "QvTester.setHS True", "QvTester.setMCK True", "made made",
                                "QvTester.setVSType 4096 2"]


def test_unit_step_of_first_order_lag():
    q = dsp.QvTester(msys=0, mt=1)
    assert np.max(np.abs(q.yout - (1 - np.exp(-q.tout / 20)))) < 1e-3


def test_feeding_from_a_worker_thread(bench):
    import threading

    q = bench
    th = threading.Thread(target=q.setValue2DX, args=(0.01, np.ones(300)))
    th.start()
    th.join()
    assert len(q.resp.got) == 1 and q.N == 300


def test_large_model_in_blocks_equals_direct_solve_and_one_pair_equals_its_slice():
    # 60 masses and 2,000 frequencies: the modal sum runs in several blocks of outputs
    n = 60
    M = np.diag(1.0 + 0.01 * np.arange(n))
    K = 2e4 * (2 * np.eye(n) - np.eye(n, k=1) - np.eye(n, k=-1))
    C = 1e-3 * K + 0.05 * M
    v = dsp.VibeSystem(M, C, K)
    omega = np.linspace(0, 1.5 * np.max(np.imag(v.evalues)), 2000)
    _, magdb, phase = v.freq_response(omega=omega)
    Z = K[None] - omega[:, None, None] ** 2 * M[None] + 1j * omega[:, None, None] * C[None]
    H = np.moveaxis(np.linalg.solve(Z, np.broadcast_to(np.eye(n), Z.shape)), 0, -1)
    assert np.allclose(10 ** (magdb / 20), np.abs(H), rtol=1e-6, atol=1e-10 * np.abs(H).max())
    big = np.abs(H) > 1e-6 * np.abs(H).max()
    assert np.allclose(phase[big], np.rad2deg(np.angle(H[big])), atol=1e-4)
    # getFreqResponse sums only the pair it returns, with and without chosen modes
    for modes in (None, [0, 5]):
        _, full, full_ph = v.freq_response(modes=modes)
        for out, inp in ((3, 7), (n - 1, 0)):
            w, m, p = v.getFreqResponse(out, inp, modes=modes)
            assert np.allclose(m, full[out, inp]) and np.allclose(p, full_ph[out, inp])


def test_a_replaced_freq_response_is_what_getFreqResponse_reads():
    class Sub(dsp.VibeSystem):
        def freq_response(self, F=None, omega=None, modes=None):
            w = np.arange(3.0)
            return w, np.full((self.n, self.n, 3), 7.0), np.zeros((self.n, self.n, 3))

    w, m, p = Sub(*chain3()).getFreqResponse(0, 1)
    assert np.allclose(w, np.arange(3.0) / np.pi) and m.tolist() == [7.0] * 3
