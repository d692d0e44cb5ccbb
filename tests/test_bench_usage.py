"""Every script under bench/ prints its usage on --help and exits 0, before it
imports or runs anything of its benchmark."""
import glob
import os
import subprocess
import sys

from tests.helpers import ROOT

SCRIPTS = sorted(glob.glob(os.path.join(ROOT, "bench", "*.py")))


def test_every_benchmark_prints_its_usage_on_help():
    assert len(SCRIPTS) > 30
    procs = {s: subprocess.Popen([sys.executable, s, "--help"], cwd=ROOT, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, text=True) for s in SCRIPTS}
    for script, p in procs.items():
        out, err = p.communicate(timeout=60)
        name = os.path.basename(script)
        assert p.returncode == 0 and not err, (name, err)
        doc = open(script).read().split('"""')[1]
        assert out.strip() == doc.strip(), (name, out[:200])
