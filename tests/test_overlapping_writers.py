"""Two writers that overlap on one output, for every writer that replaces a
file after success (design saves, setVEXA's copies, each ffmpeg output): the
output holds the content of the one that finished last, whether an output
was there before or not, whether the writers are threads of one process or
processes of their own; the old output's mode and links stay and nothing
hidden is left."""
import fcntl
import os
import stat
import subprocess
import sys
import threading
import time
import types

import pytest

import vexa.qvffmpeg as qf

from tests.helpers import DEADLINE, HANG, ROOT, wait_until
from tests.test_save_locks import SLEEPING, syscalls

OUT = "out put.wav"

# A fake ffmpeg: writes its input's text (the tag of the writer) to its
# output, says so in <side>/started-<tag> and waits for <side>/go-<tag>.
SLOW = """#!%s
import os, sys, time
args = sys.argv[1:]
out = args[-1][5:] if args[-1].startswith("file:") else args[-1]
with open(args[args.index("-i") + 1]) as f:
    tag = f.read()
with open(out, "w") as f:
    f.write(tag)
open(os.path.join(%r, "started-" + tag), "w").close()
end = time.monotonic() + %d
while not os.path.exists(os.path.join(%r, "go-" + tag)) and time.monotonic() < end:
    time.sleep(0.01)
"""

F = qf.QvffmpegFilter("ffmpeg511")
MEDIA = {
    "getWavFile": lambda i, o: qf.Qvffmpeg("ffmpeg511").getWavFile(i, o),
    "doFfmpeg": lambda i, o: F.doFfmpeg(i, "-f wav", o),
    "doFfmpegbat": lambda i, o: F.doFfmpegbat(i, "-f wav", o),
    "doFfmpegImage": lambda i, o: F.doFfmpegImage(i, "", o),
    "doImagebat": lambda i, o: F.doImagebat(i, "", o),
    "checkShake": lambda i, o: F.checkShake(i, o, 5),
    "unShake": lambda i, o: F.unShake(i, o, 10, 0),
    "Sharpen": lambda i, o: F.Sharpen(i, o, "5:5:1", 0),
}

# setVEXA reads its sources from the folder the calling thread names.
LOCAL = threading.local()
MPATH = types.SimpleNamespace(appendPythonPath=lambda: None, getVEXAPath=lambda: LOCAL.path)
COPIES = {"MoltaraIDEX.py": "Moltara.py", "QvCodeSet.py": "VEXA_PPT.py", "ffmpeg.txt": "ffmpeg.txt",
          "VEXAExample_Piano.py": "Example_Piano.py", "VEXAExample_Spectrum.py": "Example_Spectrum.py",
          "VEXAExample_Play.py": "Example_Play.py"}
# bytes: the first save is still writing (or syncing) while the second runs whole; a try that
# misses it doubles the size, up to 8 times this (a loaded machine runs the second one slower)
BIG = 16 << 20


def sources(where, tag, size):
    """A package folder for setVEXA whose first copy holds size bytes."""
    os.makedirs(os.path.join(where, "main"), exist_ok=True)
    for n, src in enumerate(COPIES):
        with open(os.path.join(where, "main", src), "w") as f:
            f.write(tag * (size // len(tag) if n == 0 else 1))
    return where


def save(writer, folder, tag, size, src=None):
    import vexa.vexaCodeGenerator as gen  # the media writers' children need none of it

    size = int(size)
    if writer == "saveXML":
        p = gen.VEXAParser()
        p.newXML()
        p.writeBlock("take", tag * (size // len(tag)))
        p.saveXML(os.path.join(folder, OUT))
    else:
        gen.mPath = MPATH
        LOCAL.path = src
        gen.setVEXA()  # copies into the working folder


def media(writer, src, out):
    before = threading.enumerate()
    MEDIA[writer](src, out)
    for t in threading.enumerate():  # getWavFile converts on a thread of its own
        if t not in before:
            t.join(DEADLINE)


CHILD = """
import sys
from tests import test_overlapping_writers as w
getattr(w, sys.argv[1])(*sys.argv[2:])
"""


class Writer:
    """A writer on a thread of this process or in a process of its own."""

    def __init__(self, mode, fn, *args):
        self.error = None
        if mode == "process":
            env = dict(os.environ, PYTHONPATH=ROOT)
            self.p = subprocess.Popen([sys.executable, "-c", CHILD, fn, *map(str, args)], env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        else:
            self.p = threading.Thread(target=self.run, args=(globals()[fn],) + args, daemon=True)
            self.p.start()

    def run(self, fn, *args):
        try:
            fn(*args)
        except BaseException as e:
            self.error = e

    def done(self):
        return self.p.poll() is not None if isinstance(self.p, subprocess.Popen) else not self.p.is_alive()

    def wait(self):
        if isinstance(self.p, subprocess.Popen):
            _, err = self.p.communicate(timeout=HANG)
            assert self.p.returncode == 0, err
        else:
            self.p.join(HANG)
            assert not self.p.is_alive()
            if self.error:
                raise self.error


def hidden(folder):
    return [n for n in os.listdir(folder) if n.startswith(".vexa-")]


# ------------------------------------------------ the output before the writers

def umask():
    m = os.umask(0)
    os.umask(m)
    return m


def prepare(folder, kind, names):
    """Makes the old outputs of kind; returns a check of the outputs and the
    folder after the writers, given the test of the winner's content."""
    real = folder / "real"
    for n in names if kind != "none" else ():
        if kind == "symlink":
            real.mkdir(exist_ok=True)
            (real / n).write_bytes(b"old")
            os.symlink(real / n, folder / n)
        else:
            (folder / n).write_bytes(b"old")
            os.chmod(folder / n, 0o640)
            if kind == "hardlink":
                os.link(folder / n, folder / (n + ".other"))
    before = set(os.listdir(folder))

    def check(won):
        for n in names:
            assert won((folder / n).read_bytes()), (n, (folder / n).read_bytes()[:40])
            mode = stat.S_IMODE(os.lstat(folder / n).st_mode)
            if kind == "symlink":
                assert os.readlink(folder / n) == str(real / n)
                assert sorted(os.listdir(real)) == sorted(names)
            elif kind == "hardlink":
                assert os.path.samefile(folder / n, folder / (n + ".other")) and mode == 0o640
            else:
                assert mode == (0o666 & ~umask() if kind == "none" else 0o640)
        assert set(os.listdir(folder)) == before | set(names)
        assert hidden(folder) == [] and (not real.exists() or hidden(real) == [])
    return check


# ------------------------------------------------------------ ffmpeg's outputs
# A and B start in turn and both run until B ends first: A, ending last, wins.

KINDS = [("none", "thread"), ("plain", "thread"), ("symlink", "thread"), ("hardlink", "thread"),
         ("none", "process"), ("plain", "process")]


@pytest.mark.parametrize("kind,mode", KINDS, ids=["-".join(k) for k in KINDS])
@pytest.mark.parametrize("writer", list(MEDIA))
def test_last_conversion_wins(tmp_path, monkeypatch, writer, kind, mode):
    folder, side = tmp_path / "work", tmp_path / "side"
    folder.mkdir()
    side.mkdir()
    (folder / "ffmpeg511").mkdir()
    (folder / "ffmpeg511" / "ffmpeg").write_text(SLOW % (sys.executable, str(side), DEADLINE, str(side)))
    (folder / "ffmpeg511" / "ffmpeg").chmod(0o755)
    for tag in ("first", "second"):
        (folder / (tag + ".in")).write_text(tag)
    check = prepare(folder, kind, [OUT])
    monkeypatch.chdir(folder)

    writers = {}
    for tag in ("first", "second"):
        writers[tag] = Writer(mode, "media", writer, str(folder / (tag + ".in")), str(folder / OUT))
        assert wait_until(lambda: (side / ("started-" + tag)).exists() or writers[tag].done())
    for tag in ("second", "first"):
        (side / ("go-" + tag)).touch()
        writers[tag].wait()
    check(lambda data: data == b"first")


# ------------------------------------------------------------------ design saves
# A writes a large file; while it has not yet committed it, B saves whole; A
# then ends last and wins.  A run where B did not end before A's commit proves
# nothing and is tried again.

def staged(folders, total):
    """The new file a save is writing in a private folder, while short."""
    for d in folders:
        for h in hidden(d) if d.is_dir() else ():
            try:
                if 0 < os.stat(d / h / "new").st_size < total:
                    return d / h / "new"
            except FileNotFoundError:
                pass
    return None


@pytest.mark.parametrize("kind,mode", [k for k in KINDS if k[0] != "hardlink"],
                         ids=["-".join(k) for k in KINDS if k[0] != "hardlink"])
@pytest.mark.parametrize("writer", ["saveXML", "setVEXA"])
def test_last_save_wins(tmp_path, monkeypatch, writer, kind, mode):
    names = [OUT] if writer == "saveXML" else list(COPIES.values())
    second = sources(str(tmp_path / "second"), "second", 10)
    import vexa.vexaCodeGenerator as gen

    monkeypatch.setattr(gen, "mPath", MPATH)
    firsts = {}
    for attempt in range(10):
        big = BIG << min(attempt // 2, 3)
        if big not in firsts:
            firsts[big] = sources(str(tmp_path / ("first%d" % big)), "first", big)
        first = firsts[big]
        total = os.path.getsize(os.path.join(first, "main", "MoltaraIDEX.py"))
        folder = tmp_path / ("work%d" % attempt)
        folder.mkdir()
        check = prepare(folder, kind, names)
        monkeypatch.chdir(folder)
        a = Writer(mode, "save", writer, str(folder), "first", big, first)
        where = [folder, folder / "real"]
        assert wait_until(lambda: staged(where, total) or a.done(), step=lambda: time.sleep(0.0005))
        new = staged(where, total)
        if new:
            save(writer, str(folder), "second", 10, second)
            # A's staged file is renamed whole into place by its commit: while
            # it is still there, A commits after B.
            caught = os.path.exists(new)
        a.wait()
        if new and caught:
            check(lambda data: b"first" in data and b"second" not in data)
            return
    pytest.fail("the second save never ended before the first one's commit")


# --------------------------------------------- a save that waits for the lock
# Another writer holds the design's lock while a save (B) begins its commit.
# B waits; the other writer then writes its content in place, or puts a new
# file in the name's place, and lets go.  B committed last and wins: it
# takes the lock and then the name as it is now.

def other_writes_in_place(path, fd):
    os.pwrite(fd, b"first", 0)
    os.ftruncate(fd, 5)


def other_replaces(path, fd):
    new = path.with_name("first.new")
    new.write_bytes(b"first")
    os.rename(new, path)


LOCKED = [("hardlink", other_writes_in_place), ("hardlink", other_replaces), ("plain", other_replaces)]


def staged_whole(folder, total):
    """A save's staged file in folder once it is whole: the save commits next."""
    for h in hidden(folder):
        try:
            if os.stat(folder / h / "new").st_size == total:
                return True
        except FileNotFoundError:
            pass
    return False


def between_tries(b):
    """B sleeps between tries of the lock: the only sleep of its road after its
    staged file is whole.  (Elsewhere than on x86_64, whose system call numbers
    this reads: B still runs after a second.)"""
    if os.uname().machine != "x86_64":
        return not wait_until(b.done, timeout=1)
    if isinstance(b.p, subprocess.Popen):
        return any(call in SLEEPING for call in syscalls(b.p.pid).values())
    return syscalls(os.getpid()).get(b.p.native_id) in SLEEPING


@pytest.mark.parametrize("mode", ["thread", "process"])
@pytest.mark.parametrize("kind,other", LOCKED, ids=["%s-%s" % (k, o.__name__) for k, o in LOCKED])
def test_a_save_waiting_for_the_lock_wins(tmp_path, monkeypatch, kind, other, mode):
    scratch = tmp_path / "scratch"
    scratch.mkdir()
    save("saveXML", str(scratch), "second", 10)
    total = (scratch / OUT).stat().st_size
    folder = tmp_path / "work"
    folder.mkdir()
    path = folder / OUT
    path.write_bytes(b"old")
    if kind == "hardlink":
        os.link(path, folder / "other")
    monkeypatch.chdir(folder)
    fd = os.open(path, os.O_RDWR)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX)
        b = Writer(mode, "save", "saveXML", str(folder), "second", 10)
        assert wait_until(lambda: staged_whole(folder, total) or b.done())
        # ending now, B would be lost to the other writer
        assert wait_until(lambda: between_tries(b) or b.done())
        assert not b.done(), "the save did not wait for the lock"
        other(path, fd)
    finally:
        os.close(fd)
    b.wait()
    assert path.read_bytes() == (scratch / OUT).read_bytes()
    if kind == "hardlink":
        assert (folder / "other").read_bytes() == (b"old" if other is other_replaces else path.read_bytes())
    assert hidden(folder) == []
