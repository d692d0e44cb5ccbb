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

import json
import signal

from tests.core.stress_handover import FAMILIES, check, make_case, rerun, run_case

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
# (171: a list subclass the chart refuses; 88: a script's own processEvents
# loop, the Ctrl-C in matplotlib's idle draw), run beside three busy loops: a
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
    seeds = [171, 88] + [s for s in range(1, 200) if FAMILIES[s % len(FAMILIES)] in ("interrupt", "nested")][:5]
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


# A SIGINT sent after the child's loop ended (54: a Tk case, a late parent on
# a busy machine) strikes its last lines or its shutdown: no fault of the
# child.  Sent before the loop ended, a silent end by SIGINT is one.
@pytest.mark.parametrize("sent, rc, err, faults", [
    (100.5, -signal.SIGINT, "", []),
    (100.5, 0, "", []),
    (100.5, 1, "", ["exit status 1"]),
    (100.5, -signal.SIGINT, "Fatal Python error: Aborted", ["stderr has 'Fatal Python error'", "stderr has 'Aborted'"]),
    (99.5, -signal.SIGINT, "", ["Ctrl-C end without the KeyboardInterrupt traceback at the loop",
                                "the loop's end (quit) and the exit status (-2) differ"]),
])
def test_a_sigint_after_the_childs_loop_is_judged_by_when_it_came(sent, rc, err, faults):
    case = make_case(54)
    rep = {"end": "quit", "workers": [], "pending": 0, "shown": [], "checked": 0, "fork": None, "caught": 0,
           "loopend": 100.0}
    assert check(case, rc, "running\nREPORT " + json.dumps(rep) + "\n", err, sent) == faults
