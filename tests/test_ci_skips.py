"""Under CI (VEXA_CI set, as .ci/run does) no test passes by skipping: a test
that lacks what it needs, whether it says so through lacks(), a plain skip,
a skip mark or a fixture, fails; a case that does not apply here
(not_here) skips.  Elsewhere all of them skip.  Each run is a pytest of
its own with the suite's hooks."""
import os
import subprocess
import sys

import pytest

from tests.helpers import HANG, ROOT

CASES = '''
import pytest
from tests.helpers import lacks, not_here

def test_lacks():
    lacks("no such tool")

def test_plain_skip():
    pytest.skip("no compiler")

@pytest.mark.skipif(True, reason="needs root")
def test_mark():
    pass

@pytest.fixture
def server():
    lacks("no sound server")

def test_fixture(server):
    pass

def test_not_here():
    not_here("a setter this toolkit lacks")
'''


@pytest.mark.parametrize("ci, summary", [
    (True, "2 failed, 1 skipped, 2 errors"),
    (False, "5 skipped"),
])
def test_under_ci_a_skip_fails_unless_the_case_does_not_apply(tmp_path, ci, summary):
    (tmp_path / "test_cases.py").write_text(CASES)
    env = {k: v for k, v in os.environ.items() if k not in ("VEXA_CI", "PYTEST_XDIST_WORKER", "PYTEST_ADDOPTS")}
    env["PYTHONPATH"] = ROOT
    if ci:
        env["VEXA_CI"] = "1"
    p = subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", "-p", "tests.conftest",
                        "test_cases.py"], cwd=tmp_path, env=env, capture_output=True, text=True, timeout=HANG)
    assert p.stdout.strip().splitlines()[-1].startswith(summary), p.stdout + p.stderr
    if ci:
        assert "CI lacks what the test needs: no such tool" in p.stdout, p.stdout
