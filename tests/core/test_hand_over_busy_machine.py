"""A worker's wait counts the GUI thread's own time, not the time a busy
machine keeps it from a processor: while a round runs a slow call of
another control on a GUI thread that gets a sliver of its core, a worker
whose uncopyable call waits behind that round gets no RuntimeError, and its
call runs.  The GUI thread is pinned to one core beside a busy process of
higher priority (it gets a few percent of the core); the slow call costs
20 ms of its CPU time, well over a second of the wall clock.  Tk and Qt, each
in a child process."""
import pytest

from tests.core.test_hand_over_never_waits import run


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_a_worker_waiting_behind_a_starved_gui_thread_gets_its_call_run(snippet, toolkit):
    out = run(snippet, toolkit, """
    import os, subprocess, sys
    class Box:  # no copy can be made of it: its worker waits until its call ran
        pass
    slow, other = Sink(), Sink()
    inside = threading.Event()
    def costly(v):  # 20 ms of the GUI thread's own CPU time
        inside.set()
        t = time.thread_time()
        while time.thread_time() - t < 0.02:
            pass
    slow.add = costly
    errors, ran, took = [], [], []
    def feeder():
        type(slow).add(slow, 1)
    def waiter():
        inside.wait(60)
        t = time.monotonic()
        try:
            type(other).add(other, Box())
            ran.append(len(other.got))
        except RuntimeError as e:
            errors.append(str(e))
        took.append(time.monotonic() - t)
    workers = [threading.Thread(target=f, daemon=True) for f in (feeder, waiter)]
    # the GUI thread alone on one core, beside a busy process of higher priority
    core_id = sorted(os.sched_getaffinity(0))[0]
    hog = subprocess.Popen([sys.executable, "-c", "import os\\nos.sched_setaffinity(0, {%d})\\nprint(flush=True)\\n"
                            "while True: pass" % core_id], stdout=subprocess.PIPE)
    hog.stdout.readline()  # it spins on the core (a slow interpreter's start included) before the round begins
    os.sched_setaffinity(0, {core_id})
    os.setpriority(os.PRIO_PROCESS, threading.get_native_id(), 19)
    for w in workers:
        w.start()
    loop_until(lambda: not workers[1].is_alive(), 60)
    hog.kill()
    hog.wait()
    print("errors", errors, "ran", ran, "held over 1 s", took[0] > 1.0)
    """)
    # the wait outlasted a second of the wall clock, yet the call ran
    assert "errors [] ran [1] held over 1 s True" in out, out
