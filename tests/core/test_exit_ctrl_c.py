"""A Ctrl-C while the exit hook joins the workers of a script that ended
with a VEXATimer and a QvGenerator running: every worker is still joined,
the status is the one the script ended with, and no second traceback is
printed.  The workers' last calls hold the joins; the SIGINT is sent once
the first says the exit has begun."""
import os
import signal
import subprocess

import pytest

from tests.helpers import ROOT

SCRIPT = """
import signal, sys, threading, time
signal.signal(signal.SIGINT, signal.default_int_handler)
import vexa.vexaDSP as dsp
go, inside = threading.Event(), threading.Semaphore(0)
def holding(name):
    def last(*args):
        if not go.is_set() or threading.current_thread().name == name:
            return
        threading.current_thread().name = name
        inside.release()
        while threading.main_thread().is_alive():  # a call in progress as the script ends
            time.sleep(0.005)
        print("exiting " + name, flush=True)  # the exit hook joins this worker now
        time.sleep(0.3)
        print(name + " left", flush=True)
    return last
timer = dsp.VEXATimer(10)
timer.addCallBackSingle(holding("timer"))
timer.setValueSingle(0)
gen = dsp.QvGenerator(N=256, T=10)
gen.addCallBack2D(holding("generator"))
gen.setValueSingle(0)
go.set()
inside.acquire(timeout=30); inside.acquire(timeout=30)
print("running", flush=True)
%s
"""

ENDS = {  # how the script ends: its code, whether the test's first SIGINT ends it
    "returns": ("time.sleep(0.1)", False),
    "Ctrl-C": ("while True:\n    time.sleep(0.01)", True),
}


def run(tmp_path, end, during_exit):
    code, interrupted = ENDS[end]
    script = tmp_path / "script.py"
    script.write_text(SCRIPT % code)
    env = dict(os.environ, PYTHONPATH=ROOT)
    p = subprocess.Popen(["/usr/bin/python3", str(script)], cwd=ROOT, env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True)
    try:
        out = ""
        for line in p.stdout:
            out += line
            if line == "running\n" and interrupted:
                p.send_signal(signal.SIGINT)
            if line.startswith("exiting") and during_exit:
                p.send_signal(signal.SIGINT)
                break
        rest, err = p.communicate(timeout=60)
        return p.returncode, out + rest, err
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()


@pytest.mark.parametrize("end", list(ENDS))
@pytest.mark.parametrize("during_exit", [False, True], ids=["plain", "Ctrl-C during the exit"])
def test_a_ctrl_c_during_the_exit_hook_joins_every_worker(tmp_path, end, during_exit):
    rc, out, err = run(tmp_path, end, during_exit)
    assert "timer left" in out and "generator left" in out, out + err  # both joined
    assert "Exception ignored" not in err, err
    if ENDS[end][1]:  # the script's own Ctrl-C: its one traceback, status 130
        assert rc in (130, -signal.SIGINT), err
        assert err.count("Traceback") == 1 and err.count("KeyboardInterrupt") == 1, err
    else:
        assert rc == 0 and "Traceback" not in err and "KeyboardInterrupt" not in err, err
