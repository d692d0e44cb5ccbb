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
