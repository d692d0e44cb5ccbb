"""Processes a test starts (busy loops, sound servers) end with the test
process, however it ends: killed, terminated, interrupted, or at its end
without a teardown."""
import os
import signal
import subprocess
import sys

import pytest

from tests.helpers import ROOT, SIGINT_AT_DEFAULT, wait_until

CHILD = """
import sys
from tests.helpers import Tethered
loop = Tethered([sys.executable, "-c", "while True: pass"])
print(loop.pid, flush=True)
sys.stdin.readline()  # then ends with no teardown (or is ended before)
"""


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except OSError:  # gone (ENOENT), or going while read (ESRCH)
        return False


def busy_loops_of(pid):
    """The busy loops a tether of pid holds (its shell's children)."""
    found = []
    for f in os.listdir("/proc"):
        if f.isdigit():
            try:
                with open("/proc/%s/cmdline" % f, "rb") as fh:
                    cmd = fh.read().split(b"\0")
                with open("/proc/%s/stat" % f) as fh:
                    ppid = int(fh.read().split(")")[-1].split()[1])
            except OSError:
                continue
            if ppid == pid and b"while True: pass" in cmd:
                found.append(int(f))
    return found


@pytest.mark.parametrize("how", [signal.SIGKILL, signal.SIGTERM, signal.SIGINT, "end"])
def test_a_busy_loop_ends_with_the_test_process_that_started_it(how):
    env = dict(os.environ, PYTHONPATH=ROOT)
    child = subprocess.Popen([sys.executable, "-c", SIGINT_AT_DEFAULT, sys.executable, "-c", CHILD], cwd=ROOT,
                             env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    try:
        tether = int(child.stdout.readline())
        loops = []
        assert wait_until(lambda: loops.extend(busy_loops_of(tether)) or loops)
        if how == "end":
            child.stdin.close()
        else:
            child.send_signal(how)
        child.wait(60)
        assert wait_until(lambda: not any(alive(p) for p in loops)), how
    finally:
        child.kill()
        child.wait()
