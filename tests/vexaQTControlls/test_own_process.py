"""Runs the Qt control tests in a pytest process of their own (see conftest)."""
import os
import signal
import subprocess
import sys
import threading
import time

from tests.helpers import HANG

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def test_qt_controls_in_their_own_process():
    env = dict(os.environ, VEXA_QT_OWN_PROCESS="1", QT_QPA_PLATFORM="offscreen")
    env["PYTHONPATH"] = ROOT + os.pathsep + env.get("PYTHONPATH", "")
    # In a parallel run of n workers these tests are spread over n - 1 workers of their own: the worker
    # running this test only waits, so the cores stay taken once each (the other folders hold more work
    # than this one, so the other workers never idle while it runs).  One worker is a plain session:
    # no controller and worker of its own to start and to pass every result through.
    workers = int(env.pop("PYTEST_XDIST_WORKER_COUNT", "1")) - 1
    env.pop("PYTEST_XDIST_WORKER", None)
    parallel = ["-n", str(workers), "--dist", "loadgroup"] if workers > 1 else []
    p = subprocess.Popen([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", *parallel, HERE],
                         cwd=ROOT, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         start_new_session=True)
    # The session takes as long as the machine needs; it hangs when it reports
    # no test for HANG seconds (each test's result is printed as it ends).
    out, last = [], [time.monotonic()]

    def read():
        for chunk in iter(lambda: os.read(p.stdout.fileno(), 65536), b""):
            out.append(chunk)
            last[0] = time.monotonic()

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    while p.poll() is None and time.monotonic() - last[0] < HANG:
        time.sleep(1)
    hung = p.poll() is None
    if hung:
        os.killpg(p.pid, signal.SIGKILL)
        p.wait()
    reader.join(HANG)
    text = b"".join(out).decode(errors="replace")
    assert not hung, "no test ended for %d s:\n%s" % (HANG, text[-20000:])
    assert p.returncode == 0, text[-25000:]
