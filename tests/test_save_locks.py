"""The lock a save takes on the file it replaces or writes: a Ctrl-C ends a
wait for it at once on every road that takes it (nothing written), and a
child forked while a save holds it never keeps it."""
import fcntl
import os
import signal
import subprocess
import sys
import threading
import time

import pytest

from tests.helpers import DEADLINE, HANG, ROOT, SIGINT_AT_DEFAULT, wait_until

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


def waits_for_lock(pid):
    """A thread of pid sleeps between tries of a lock (the roads run nothing
    else that sleeps)."""
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/syscall" % (pid, task)) as f:
                if f.read().split(" ")[0] in SLEEPING:
                    return True
        except OSError:
            pass
    return False


@pytest.mark.skipif(os.uname().machine != "x86_64", reason="reads x86_64 system call numbers")
@pytest.mark.parametrize("road", list(ROADS))
def test_ctrl_c_ends_the_wait_for_a_lock(tmp_path, road):
    (tmp_path / "ffmpeg511").mkdir()
    (tmp_path / "ffmpeg511" / "ffmpeg").write_text(FAKE % sys.executable)
    (tmp_path / "ffmpeg511" / "ffmpeg").chmod(0o755)
    (tmp_path / "in.wav").write_text("in")
    (tmp_path / "in.png").write_text("in")
    out = tmp_path / ("out.png" if road == "doImagebat" else "out.xml")
    out.write_text("old")
    held = os.open(out, os.O_RDONLY)
    fcntl.flock(held, fcntl.LOCK_EX)  # another writer's lock, kept until the child has ended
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
# save in that folder removes the dead one's private folder: the child, still
# living, holds no lock of it.
DIES = """
import os, signal, sys, threading, time
from tests import test_save_locks as t
folder, out = sys.argv[1:3]
def fork_and_die():
    while not [n for n in os.listdir(folder) if n.startswith(".vexa-")]:
        time.sleep(0.005)
    child = os.fork()
    if child == 0:
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, 1)  # the test reads the output until the end
        os.dup2(null, 2)
        signal.pause()
        os._exit(0)
    print(child, flush=True)
    os.kill(os.getpid(), signal.SIGKILL)
threading.Thread(target=fork_and_die).start()
t.save_xml(out)
"""


def test_a_forked_child_keeps_no_private_folder_of_a_dead_save(tmp_path):
    out = tmp_path / "design.xml"
    out.write_text("old")
    held = os.open(out, os.O_RDONLY)
    fcntl.flock(held, fcntl.LOCK_EX)
    env = dict(os.environ, PYTHONPATH=ROOT)
    p = subprocess.run([sys.executable, "-c", DIES, str(tmp_path), str(out)], env=env, capture_output=True,
                       text=True, timeout=HANG)
    os.close(held)
    child = int(p.stdout)
    try:
        assert p.returncode == -signal.SIGKILL, p.stderr
        assert [n for n in os.listdir(tmp_path) if n.startswith(".vexa-")] != []  # the dead one's
        save_xml(str(tmp_path / "next.xml"))
        assert sorted(os.listdir(tmp_path)) == ["design.xml", "next.xml"]
    finally:
        os.kill(child, signal.SIGKILL)  # (the dead one's child: not ours to wait for)
