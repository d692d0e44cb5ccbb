"""The kernels library: its stop request, its SIMD path against the scalar
one (a second build with VEXA_SCALAR_KERNELS, in a temporary folder), and the
kernel tests of the signal and chart modules run against that build."""
import json
import os
import platform
import re
import shlex
import shutil
import subprocess
import tempfile
import textwrap

import numpy as np
import pytest

from tests.helpers import HANG, ROOT, reuse_objects

HERE = os.path.dirname(os.path.abspath(__file__))

# The module tests that reach every kernel (lifting, Fourier sums, FFT masks,
# Lorenz steps, peak search, crossings, waveform statistics, chart decimation).
KERNEL_TESTS = [
    "tests/vexaDSP/test_lifting.py",
    "tests/vexaDSP/test_lwt.py",
    "tests/vexaDSP/test_fourier.py",
    "tests/vexaDSP/test_filters.py",
    "tests/vexaDSP/test_generators.py",
    "tests/vexaDSP/test_spectra.py",
    "tests/vexaDSP/test_wavestats.py",
    "tests/vexaControlls/test_plotfast.py",
]


def run(args, **kw):
    p = subprocess.run(args, capture_output=True, text=True, timeout=kw.pop("timeout", HANG), **kw)
    assert p.returncode == 0, "%s failed (%d):\n%s\n%s" % (args[0], p.returncode, p.stdout[-4000:], p.stderr[-4000:])
    return p.stdout


def test_stop_request_cuts_long_kernels_short():
    # In its own process: the request is never withdrawn.
    assert run([os.path.join(HERE, "kernels_test"), "stop"]).strip() == "ok"


def test_column_reduction_equals_its_definition():
    assert run([os.path.join(HERE, "kernels_test"), "columns"]).strip() == "ok"


@pytest.fixture(scope="module")
def scalar_build():
    """Configures the kernel users with VEXA_SCALAR_KERNELS in a temporary
    folder beside the usual build, which lends it every object whose flags
    are the same: only the kernels are compiled, the modules linked."""
    tmp = tempfile.mkdtemp(prefix="build-scalar-", dir=ROOT)
    try:
        env = dict(os.environ, CCACHE_BASEDIR=ROOT)
        out = os.path.join(tmp, "vexa")
        run(["cmake", "-S", ROOT, "-B", tmp, "-DCMAKE_BUILD_TYPE=Release", "-DPython_EXECUTABLE=/usr/bin/python3",
             "-DVEXA_SCALAR_KERNELS=ON", "-DVEXA_OUT=" + out, "-DVEXA_KERNEL_TEST_OUT=" + tmp,
             "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"], env=env)
        reused = reuse_objects(tmp)
        log = run(["cmake", "--build", tmp, "-j", str(os.cpu_count() or 2),
                   "--target", "vexaDSP", "_control", "vexaControlls", "kernels_test"], env=env, timeout=3 * HANG)
        with open(os.path.join(tmp, "compiled.json"), "w") as f:
            json.dump([reused, sorted(set(re.findall(r"Building CXX object CMakeFiles/(\w+)\.dir/", log)))], f)
        # The package: the freshly built modules beside the real package's other files.
        for name in os.listdir(os.path.join(ROOT, "vexa")):
            if not name.endswith(".so") and name != "__pycache__":
                os.symlink(os.path.join(ROOT, "vexa", name), os.path.join(out, name))
        yield tmp
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def python_in(package_root, code, **env):
    """Runs code in a fresh interpreter whose `vexa` is the one under package_root."""
    prelude = textwrap.dedent("""\
        import os, sys
        sys.path.insert(0, %r)
        import vexa.vexaDSP, vexa.vexaControlls
        for m in (vexa.vexaDSP, vexa.vexaControlls):
            assert m.__file__.startswith(%r), m.__file__
        """) % (package_root, os.path.join(package_root, "vexa"))
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1", QT_QPA_PLATFORM="offscreen", MPLBACKEND="Agg", **env)
    return run(["/usr/bin/python3", "-c", prelude + textwrap.dedent(code)], cwd=ROOT, env=env)


def test_scalar_build_compiles_kernels_alone(scalar_build):
    with open(os.path.join(scalar_build, "compile_commands.json")) as f:
        commands = [c for c in json.load(f) if "/src/kernels/" in c["file"]]
    assert commands
    for c in commands:
        args = c.get("arguments") or shlex.split(c["command"])
        assert "-DVEXA_SCALAR_KERNELS" in args
        dirs = [a[2:] for a in args if a.startswith("-I") and len(a) > 2]
        dirs += [b for a, b in zip(args, args[1:]) if a in ("-I", "-isystem", "-iquote", "-idirafter")]
        assert not [d for d in dirs if "python" in d.lower() or "pybind11" in d.lower()], args
    # Everything else is the usual build's: only the kernels compile.
    with open(os.path.join(scalar_build, "compiled.json")) as f:
        reused, compiled = json.load(f)
    assert reused, "the usual build (scripts/build) lent no object"
    assert compiled == ["vexakernels"]
    assert run([os.path.join(scalar_build, "kernels_test"), "path"]).strip() == "scalar"
    assert run([os.path.join(scalar_build, "kernels_test"), "stop"]).strip() == "ok"
    if platform.machine() in ("x86_64", "AMD64"):
        assert run([os.path.join(HERE, "kernels_test"), "path"]).strip() in ("sse2", "avx2")


def test_kernel_tests_pass_on_the_scalar_build(scalar_build):
    python_in(scalar_build, """
        import pytest
        sys.exit(pytest.main(["-q", "-p", "no:cacheprovider", *%r]))
        """ % (KERNEL_TESTS,))


# Every vectorised kernel on awkward data (odd lengths, NaN, a tail beyond a
# whole number of lanes); both paths must give the same bits.
SAME_BITS = """
    import numpy as np
    import vexa.vexaDSP as dsp
    rng = np.random.default_rng(7)
    out = {}
    for n in (6, 7, 9, 4099, 20001):
        x = rng.standard_normal(n)
        for name in ("LTHaar", "LT53", "LT97"):
            d, a = getattr(dsp, name)(x)
            out["%s%d" % (name, n)] = np.concatenate([d, a])
            out["I%s%d" % (name, n)] = getattr(dsp, "I" + name)(d, a)
        out["findPeriod%d" % n] = np.array([dsp.findPeriod(1000.0, n, np.sin(np.arange(n) * 0.3) + x * 0.1)])
    for N in (64, 100, 257, 1024):
        out["DFT%d" % N] = np.concatenate(dsp.DFT(N, rng.standard_normal(N)))
    f, c = dsp.CFT(1000.0, 33, 0.0, 500.0, 301, rng.standard_normal(301))
    out["CFT"] = np.concatenate([f, c.real, c.imag])
    t = np.arange(8192) / 8000.0
    for k, noise in enumerate((0.0, 0.01)):
        s = np.sin(2 * np.pi * 440.3 * t) + 0.5 * np.sin(2 * np.pi * 1210.9 * t) + noise * rng.standard_normal(8192)
        out["AmpSpetrumX%d" % k] = np.concatenate(dsp.AmpSpetrumX(8192, 8000.0, s))
    s[5] = np.nan
    out["AmpSpetrumXnan"] = np.concatenate(dsp.AmpSpetrumX(8192, 8000.0, s))
    import tkinter as tk
    import vexa.vexaControlls as qv
    root = tk.Tk()
    p = qv.QvPlotFast(root, 0, 0, 400, 300, xlow=0, xhigh=1, ylow=-1, yhigh=1)
    for n in (1307, 4099, 20001):  # column strokes: clamped copy and min/max of each column
        x = 1.5 * rng.standard_normal(n)
        x[::97] = np.nan
        x[5::89] = -0.0
        p.setValue2DX(1.0 / n, x)
        out["QvPlotFast%d" % n] = np.concatenate([np.array(p.pos, dtype=float), p.x])
    root.destroy()
    np.savez(os.environ["VEXA_BITS_OUT"], **out)
    """


def test_scalar_and_simd_paths_give_the_same_bits(scalar_build, tmp_path):
    results = []
    for root in (ROOT, scalar_build):
        path = str(tmp_path / ("bits%d.npz" % len(results)))
        python_in(root, SAME_BITS, VEXA_BITS_OUT=path)
        results.append(np.load(path))
    simd, scalar = results
    assert sorted(simd.files) == sorted(scalar.files)
    differ = [k for k in simd.files if not np.array_equal(simd[k], scalar[k], equal_nan=True)]
    assert differ == []
