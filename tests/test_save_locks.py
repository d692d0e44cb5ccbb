"""The lock a save takes on the file it replaces or writes: a Ctrl-C ends a
wait for it at once on every road that takes it (nothing written), a script
that ends while a worker's save waits for it ends as plain Python ends, and a
child forked while saves hold it never keeps it, however many saves wait."""
import fcntl
import os
import signal
import subprocess
import sys
import textwrap
import threading
import time

import pytest

from tests.helpers import DEADLINE, HANG, NOT_HERE, ROOT, SIGINT_AT_DEFAULT, wait_until

# A stand-in for ffmpeg: writes "new" to its output (the last argument).
FAKE = """#!%s
import sys
out = sys.argv[-1][5:] if sys.argv[-1].startswith("file:") else sys.argv[-1]
with open(out, "w") as f:
    f.write("new")
"""


def save_xml(out, size=2000):
    import vexa.vexaCodeGenerator as gen

    p = gen.VEXAParser()
    p.newXML()
    p.writeBlock("take", "new design " * (size // 11))
    p.saveXML(out)


def media(call):
    def run(out):
        import vexa.qvffmpeg as qf

        before = threading.enumerate()
        call(qf, out)
        for t in threading.enumerate():  # getWavFile converts on a thread of its own
            if t not in before:
                t.join()
    return run


ROADS = {
    "saveXML": save_xml,
    "getWavFile": media(lambda qf, out: qf.Qvffmpeg("ffmpeg511").getWavFile("in.wav", out)),
    "doFfmpeg": media(lambda qf, out: qf.QvffmpegFilter("ffmpeg511").doFfmpeg("in.wav", "-f wav", out)),
    "doImagebat": media(lambda qf, out: qf.QvffmpegFilter("ffmpeg511").doImagebat("in.png", "", out)),
}

CHILD = """
import sys
from tests import test_save_locks as t
t.ROADS[sys.argv[1]](sys.argv[2])
"""

SLEEPING = {"35", "230"}  # nanosleep, clock_nanosleep (x86_64): a thread waiting between tries
FUTEX = "202"  # (x86_64) a thread waiting for a lock of Python's, as a join does


def syscalls(pid):
    """{task: the number of the system call it is in} of process pid.  One
    child reads every task, so a caller among threads that crowd the
    interpreter lock waits for it once, not once a file."""
    out = subprocess.run(["sh", "-c", "exec grep -H '' /proc/%d/task/*/syscall" % pid], capture_output=True,
                         text=True, timeout=HANG).stdout
    calls = {}
    for line in out.splitlines():  # /proc/<pid>/task/<task>/syscall:<number> <arguments>
        where, _, what = line.partition(":")
        calls[int(where.split("/")[4])] = what.split(" ")[0]
    return calls


def held_by_another_writer(out):
    """out holds "old", locked as another writer locks it: the descriptor
    that holds the lock."""
    out.write_text("old")
    held = os.open(out, os.O_RDONLY)
    fcntl.flock(held, fcntl.LOCK_EX)
    return held


def waits_for_lock(pid):
    """A thread of pid sleeps between tries of a lock (the roads run nothing
    else that sleeps)."""
    return any(call in SLEEPING for call in syscalls(pid).values())


@pytest.mark.skipif(os.uname().machine != "x86_64", reason=NOT_HERE + "reads x86_64 system call numbers")
@pytest.mark.parametrize("road", list(ROADS))
def test_ctrl_c_ends_the_wait_for_a_lock(tmp_path, road):
    (tmp_path / "ffmpeg511").mkdir()
    (tmp_path / "ffmpeg511" / "ffmpeg").write_text(FAKE % sys.executable)
    (tmp_path / "ffmpeg511" / "ffmpeg").chmod(0o755)
    (tmp_path / "in.wav").write_text("in")
    (tmp_path / "in.png").write_text("in")
    out = tmp_path / ("out.png" if road == "doImagebat" else "out.xml")
    held = held_by_another_writer(out)  # kept until the child has ended
    env = dict(os.environ, PYTHONPATH=ROOT)
    p = subprocess.Popen([sys.executable, "-c", SIGINT_AT_DEFAULT, sys.executable, "-c", CHILD, road, str(out)],
                         cwd=tmp_path, env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        assert wait_until(lambda: p.poll() is not None or waits_for_lock(p.pid)), "never waited"
        assert p.poll() is None, p.communicate()
        p.send_signal(signal.SIGINT)
        try:
            _, err = p.communicate(timeout=DEADLINE / 2)
        except subprocess.TimeoutExpired:
            pytest.fail("the wait for the lock went on after Ctrl-C")
    finally:
        if p.poll() is None:
            p.kill()
            p.communicate(timeout=HANG)
        os.close(held)
    assert p.returncode == -signal.SIGINT, err
    assert "KeyboardInterrupt" in err and "BlockingIOError" not in err, err
    assert out.read_text() == "old"
    assert [n for n in os.listdir(tmp_path) if n.startswith(".vexa-")] == []


# A save thread writes a hard-linked design (in place, under its lock) again
# and again while the main thread forks a child once it sees the save hold
# the lock.  The saves stop: the design's lock is free while the child lives.
FORKS = """
import fcntl, os, signal, sys, threading, time
import vexa.vexaCodeGenerator as gen
target = sys.argv[1]
design = gen.VEXAParser()
design.newXML()
design.writeBlock("take", "x" * (16 << 20))  # the commit takes most of a save's time
stop = threading.Event()
def saves():
    while not stop.is_set():
        design.saveXML(target)
saver = threading.Thread(target=saves)
saver.start()
def locked_by_save():
    for n in os.listdir("/proc/self/fd"):
        try:
            if os.readlink("/proc/self/fd/" + n) == target:
                with open("/proc/self/fdinfo/" + n) as f:
                    if "FLOCK" in f.read():
                        return True
        except OSError:  # the listing's own
            pass
    return False
child, end = 0, time.monotonic() + %d
while not child and time.monotonic() < end:
    time.sleep(0.002)
    if locked_by_save():
        child = os.fork()
        if child == 0:
            signal.pause()
            os._exit(0)
stop.set()
saver.join()
fd = os.open(target, os.O_RDONLY)
try:
    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    print("free" if child else "never locked")
except BlockingIOError:
    print("held by the child")
if child:
    os.kill(child, signal.SIGKILL)
    os.waitpid(child, 0)
"""


def test_a_forked_child_never_keeps_a_saves_lock(tmp_path):
    target = tmp_path / "design.xml"
    target.write_text("old")
    os.link(target, tmp_path / "other.xml")  # written in place, under its lock
    env = dict(os.environ, PYTHONPATH=ROOT)
    p = subprocess.run([sys.executable, "-c", FORKS % DEADLINE, str(target)], env=env, capture_output=True,
                       text=True, timeout=HANG)
    assert p.returncode == 0, p.stderr
    assert p.stdout.split() == ["free"], p.stdout + p.stderr


# A save waits for another writer's lock (its private folder locked all the
# while) when a thread forks a child; the saving process then dies.  The next
# save in that folder removes the dead one's private folders: the child, still
# living, holds no lock of them.  The scripts take the folder, the design and
# a count of saves.
FORK_AND_DIE = """
child = os.fork()
if child == 0:
    null = os.open(os.devnull, os.O_WRONLY)
    os.dup2(null, 1)  # the test reads the output until the end
    os.dup2(null, 2)
    signal.pause()
    os._exit(0)
print(child, flush=True)
os.kill(os.getpid(), signal.SIGKILL)
"""
DIES = """
import os, signal, sys, threading, time
from tests import test_save_locks as t
folder, out = sys.argv[1:3]
def fork_and_die():
    while not [n for n in os.listdir(folder) if n.startswith(".vexa-")]:
        time.sleep(0.005)
%s
threading.Thread(target=fork_and_die).start()
t.save_xml(out)
""" % textwrap.indent(FORK_AND_DIE, "    ")
# As many saves as a script may start at once wait, each recording the lock of
# its private folder and the target's (two records a save).
MANY = """
import os, resource, signal, sys, threading
from tests import test_save_locks as t
folder, out, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, 16 * n)), hard))
for _ in range(n):
    threading.Thread(target=t.save_xml, args=(out,), daemon=True).start()
waited = set()  # the threads seen between tries of the lock (each recorded it)
while len(waited) < n:
    waited |= {task for task, call in t.syscalls(os.getpid()).items() if call in t.SLEEPING}
    threading.Event().wait(0.01)  # (a wait of another system call)
""" + FORK_AND_DIE


@pytest.mark.parametrize("script, saves", [
    (DIES, 1),
    pytest.param(MANY, 300, marks=pytest.mark.skipif(os.uname().machine != "x86_64",
                                                     reason=NOT_HERE + "reads x86_64 system call numbers")),
])
def test_a_forked_child_keeps_no_private_folder_of_a_dead_save(tmp_path, script, saves):
    out = tmp_path / "design.xml"
    held = held_by_another_writer(out)
    env = dict(os.environ, PYTHONPATH=ROOT)
    p = subprocess.run([sys.executable, "-c", script, str(tmp_path), str(out), str(saves)], env=env,
                       capture_output=True, text=True, timeout=HANG)
    os.close(held)
    child = int(p.stdout)
    try:
        assert p.returncode == -signal.SIGKILL, p.stderr
        assert len([n for n in os.listdir(tmp_path) if n.startswith(".vexa-")]) == saves  # the dead one's
        save_xml(str(tmp_path / "next.xml"))
        assert sorted(os.listdir(tmp_path)) == ["design.xml", "next.xml"]
        assert out.read_text() == "old"
    finally:
        os.kill(child, signal.SIGKILL)  # (the dead one's child: not ours to wait for)


# A worker's save waits for another writer's lock when the script ends: a
# daemon thread as the main thread ends, or a thread that is no daemon while
# the interpreter waits for it and a Ctrl-C comes.  The interpreter must not
# end the thread inside the wait's native frame (an abort: "terminate called
# without an active exception").  Its plain twin sleeps in the save's place.
ENDS = """
import os, sys, threading, time
from tests import test_save_locks as t
how, out = sys.argv[1:3]
def plain():
    while True:
        time.sleep(0.02)
work = plain if how.endswith("plain") else lambda: t.save_xml(out)
threading.Thread(target=work, daemon=how.startswith("daemon")).start()
while not t.waits_for_lock(os.getpid()):  # (the main thread runs here)
    pass
print("ended", flush=True)
"""


def joins(p):
    """p's main thread, its code over, waits for its threads: it stays in a
    wait for a lock (not for a moment, as for the interpreter's lock)."""
    for _ in range(5):
        if syscalls(p.pid).get(p.pid) != FUTEX:
            return False
        time.sleep(0.05)
    return True


def end_while_a_save_waits(tmp_path, how, ctrl_c):
    out = tmp_path / "out.xml"
    held = held_by_another_writer(out)
    env = dict(os.environ, PYTHONPATH=ROOT)
    p = subprocess.Popen([sys.executable, "-c", SIGINT_AT_DEFAULT, sys.executable, "-c", ENDS, how, str(out)],
                         cwd=tmp_path, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        if ctrl_c:  # once the interpreter waits for the thread, its main thread's code over
            assert p.stdout.readline() == "ended\n", p.communicate()
            assert wait_until(lambda: p.poll() is not None or joins(p)), "never waited for its thread"
            assert p.poll() is None, p.communicate()
            p.send_signal(signal.SIGINT)
        _, err = p.communicate(timeout=HANG)
    finally:
        if p.poll() is None:
            p.kill()
            p.communicate(timeout=HANG)
        os.close(held)
    return p.returncode, err, out.read_text(), [n for n in os.listdir(tmp_path) if n.startswith(".vexa-")]


@pytest.mark.skipif(os.uname().machine != "x86_64", reason=NOT_HERE + "reads x86_64 system call numbers")
@pytest.mark.parametrize("how, ctrl_c", [("daemon", False), ("worker", True)])
def test_a_script_ends_as_plain_python_while_a_save_waits_for_a_lock(tmp_path, how, ctrl_c):
    plain = end_while_a_save_waits(tmp_path, how + " plain", ctrl_c)
    rc, err, text, folders = end_while_a_save_waits(tmp_path, how, ctrl_c)
    assert (rc, "terminate called" in err) == (plain[0], False), err
    assert text == "old" and folders == []
