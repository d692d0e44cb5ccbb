"""Generated workloads against the hand-over, each in a child process (see
stress_handover.py): workers on controls of both toolkits pass arguments
whose finalizer, __eq__, __index__, __len__ or __str__ run Python and give
the GIL away, with GUI-thread calls between, nested loops, Ctrl-C, a pane
destroyed and a fork mid-stream; scripts end under workers never stopped,
and callbacks join the worker feeding their control.  No case may crash or hang, every worker
ends, the last call shows and nothing is left pending.  A failure names its
seed and the command that runs it again; scripts/stress-handover runs many."""
from concurrent.futures import ThreadPoolExecutor

import pytest

from tests.core.stress_handover import FAMILIES, rerun, run_case

CASES = 5  # seeds of each family


def tail(err):
    """The end of a child's stderr, without the list of extension modules a crash report ends with."""
    return "\n".join(ln for ln in err.splitlines() if not ln.startswith("Extension modules:"))[-1500:]


@pytest.mark.parametrize("family", FAMILIES)
def test_generated_workloads_end_cleanly(family):
    seeds = [s for s in range(1, 100) if FAMILIES[s % len(FAMILIES)] == family][:CASES]
    with ThreadPoolExecutor(2) as pool:
        results = list(pool.map(run_case, seeds))
    failed = ["seed %d: %s\n  rerun: %s\n%s" % (seed, "; ".join(problems), rerun(seed), tail(err))
              for seed, _, problems, _, err in results if problems]
    assert not failed, "\n".join(failed)


# Cases whose Ctrl-C strikes while workers feed and the GUI thread calls
# (171: a list subclass the chart refuses), run beside three busy loops: a
# machine whose other cores are busy changes where the Ctrl-C lands.
BUSY = "import time\nend = time.monotonic() + 900\nwhile time.monotonic() < end: pass"


def busy_loops(n):
    """n processes that keep a core busy; each ends with the test's process,
    however it ends (and after 15 min at most)."""
    import ctypes
    import signal
    import subprocess

    def die_with_parent():
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG

    return [subprocess.Popen(["/usr/bin/python3", "-c", BUSY], preexec_fn=die_with_parent) for _ in range(n)]


def test_interrupted_workloads_end_cleanly_beside_busy_loops():
    seeds = [171] + [s for s in range(1, 200) if FAMILIES[s % len(FAMILIES)] in ("interrupt", "nested")][:5]
    busy = busy_loops(3)
    try:
        with ThreadPoolExecutor(2) as pool:
            results = list(pool.map(run_case, seeds))
    finally:
        for p in busy:
            p.kill()
            p.wait()
    failed = ["seed %d: %s\n  rerun: %s\n%s" % (seed, "; ".join(problems), rerun(seed), tail(err))
              for seed, _, problems, _, err in results if problems]
    assert not failed, "\n".join(failed)
