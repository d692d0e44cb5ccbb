"""Runs the Qt control tests in a pytest process of their own (see conftest)."""
import os
import subprocess
import sys

from tests.helpers import HANG

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def test_qt_controls_in_their_own_process():
    env = dict(os.environ, VEXA_QT_OWN_PROCESS="1", QT_QPA_PLATFORM="offscreen")
    env["PYTHONPATH"] = ROOT + os.pathsep + env.get("PYTHONPATH", "")
    # In a parallel run these tests are spread over as many workers of their own.
    workers = env.pop("PYTEST_XDIST_WORKER_COUNT", None)
    env.pop("PYTEST_XDIST_WORKER", None)
    parallel = ["-n", workers, "--dist", "loadgroup"] if workers else []
    p = subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", *parallel, HERE],
                       cwd=ROOT, env=env, capture_output=True, text=True, timeout=3 * HANG)  # only catches a hang
    assert p.returncode == 0, p.stdout[-20000:] + p.stderr[-5000:]
