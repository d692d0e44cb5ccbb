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

# Two sinks, and an argument no copy can be made of: its worker waits until
# its call ran.
BOX = """
    import os, subprocess, sys
    class Box:
        pass
    slow, other = Sink(), Sink()
"""

# The workers feeder and waiter started with the GUI thread alone on one core,
# beside a busy process of higher priority (it gets a few percent of the
# core); the GUI loop runs until the waiter has ended, then the busy process
# ends (if the test has not ended it before).
STARVED = """
    workers = [threading.Thread(target=f, daemon=True) for f in (feeder, waiter)]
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
"""


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_a_worker_waiting_behind_a_starved_gui_thread_gets_its_call_run(snippet, toolkit):
    out = run(snippet, toolkit, BOX + """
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
""" + STARVED + """
    print("errors", errors, "ran", ran, "held over 1 s", took[0] > 1.0)
    """)
    # the wait outlasted a second of the wall clock, yet the call ran
    assert "errors [] ran [1] held over 1 s True" in out, out


# The other side of that rule: a GUI thread starved at first, then asleep in a
# call (it takes no call, the machine keeps nothing from it) has the wall
# clock again, so the worker behind it gets the 1-s RuntimeError while the GUI
# thread sleeps, not at the 10-s stall bound.
@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_a_worker_behind_a_gui_thread_starved_then_asleep_gets_the_error_in_time(snippet, toolkit):
    out = run(snippet, toolkit, BOX + """
    inside, queued = threading.Event(), threading.Event()
    def costly(v):  # starved while the worker's wait begins, then asleep for 6 s
        inside.set()
        queued.wait(60)
        t = time.thread_time()
        while time.thread_time() - t < 0.02:
            pass
        hog.kill()
        hog.wait()
        asleep.append(time.monotonic())
        time.sleep(6)
    slow.add = costly
    errors, failed, asleep = [], [], []
    def feeder():
        type(slow).add(slow, 1)
    def waiter():
        inside.wait(60)
        threading.Timer(0.2, queued.set).start()
        try:
            type(other).add(other, Box())
        except RuntimeError as e:
            errors.append(str(e))
        failed.append(time.monotonic())
""" + STARVED + """
    after = failed[0] - asleep[0] if asleep else None
    print("errors", len(errors), "early in the sleep", after is not None and 0 < after < 3, after)
    """)
    # on the old rule the starved stretch kept counting against it: the error
    # came at the 10-s stall bound or, the sleep over, the call ran
    assert "errors 1 early in the sleep True" in out, out
