"""Every writer that replaces a file only after success (design saves, the
copies of setVEXA, each ffmpeg output) against one table of cases: the output
is named as it stands, blanks and all, and keeps its mode, owner, symlink and
other names; a folder the user cannot write to still gets the new content in
a file the user may write, or a clear error before anything runs; a run
ended mid-way leaves nothing hidden after the next run of the same output."""
import os
import pwd
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import textwrap
import threading
import types

import pytest

import vexa.qvffmpeg as qf
import vexa.vexaCodeGenerator as gen

from tests.helpers import DEADLINE, HANG, ROOT, lacks, lavfi, wait_until

NOBODY = 65534
MAIN = os.path.join(os.path.dirname(gen.__file__), "main")
COPIES = {"Moltara.py": "MoltaraIDEX.py", "VEXA_PPT.py": "QvCodeSet.py", "ffmpeg.txt": "ffmpeg.txt",
          "Example_Piano.py": "VEXAExample_Piano.py", "Example_Spectrum.py": "VEXAExample_Spectrum.py",
          "Example_Play.py": "VEXAExample_Play.py"}


def media_input(folder, ext):
    """The input of the media writers: "in put.<ext>" of the inputs folder,
    given by the environment (children) or made by the fixture."""
    return os.path.join(os.environ["VEXA_ROAD_INPUTS"], "in put." + ext)


def join_new_threads(before):
    for t in threading.enumerate():
        if t not in before:
            t.join(DEADLINE)


def get_wav_file(folder, name):
    before = threading.enumerate()
    qf.Qvffmpeg("ffmpeg511").getWavFile(media_input(folder, "wav"), os.path.join(folder, name))
    join_new_threads(before)  # the conversion runs on a thread of its own


def save_xml(folder, name):
    p = gen.VEXAParser()
    p.newXML()
    for i in range(200):  # some kilobytes: a run ended while writing them
        p.writeBlock("B%d" % i, "new design " * 10)
    p.saveXML(os.path.join(folder, name))


def set_vexa(folder, name):
    saved = gen.mPath
    gen.mPath = types.SimpleNamespace(appendPythonPath=lambda: None, getVEXAPath=lambda: os.path.dirname(MAIN))
    cwd = os.getcwd()
    os.chdir(folder)  # setVEXA copies into the working folder
    try:
        gen.setVEXA()
    finally:
        os.chdir(cwd)
        gen.mPath = saved


F = qf.QvffmpegFilter("ffmpeg511")
RIFF, PNG = b"RIFF", b"\x89PNG\r\n\x1a\n"
BLANK = "new take"

# name: (run(folder, name), the names it writes, a test of a written file's content)
WRITERS = {
    "saveXML": (save_xml, [BLANK + ".xml"], lambda n, b: b.startswith(b"<?xml") and b"new design" in b),
    "setVEXA": (set_vexa, list(COPIES),
                lambda n, b: b == open(os.path.join(MAIN, COPIES[n]), "rb").read()),
    "getWavFile": (get_wav_file, [BLANK + ".wav"], lambda n, b: b.startswith(RIFF)),
    "doFfmpeg": (lambda d, n: F.doFfmpeg(media_input(d, "wav"), "-f wav", os.path.join(d, n)),
                 [BLANK + ".wav"], lambda n, b: b.startswith(RIFF)),
    "doFfmpegbat": (lambda d, n: F.doFfmpegbat(media_input(d, "wav"), "-f wav", os.path.join(d, n)),
                    [BLANK + ".wav"], lambda n, b: b.startswith(RIFF)),
    "doFfmpegImage": (lambda d, n: F.doFfmpegImage(media_input(d, "png"), "", os.path.join(d, n)),
                      [BLANK + ".png"], lambda n, b: b.startswith(PNG)),
    "doImagebat": (lambda d, n: F.doImagebat(media_input(d, "png"), "", os.path.join(d, n)),
                   [BLANK + ".png"], lambda n, b: b.startswith(PNG)),
}
MEDIA = {"getWavFile", "doFfmpeg", "doFfmpegbat", "doFfmpegImage", "doImagebat"}


def write(writer, folder):
    run, names, _ = WRITERS[writer]
    for name in dict.fromkeys(names if writer != "setVEXA" else names[:1]):
        run(str(folder), name)


# Runs a writer in a child: as another user, or ended mid-way ("fsize": the
# kernel ends it while the design is written, past a file-size limit).
CHILD = """
import os, resource, signal, sys
from tests.test_replace_road import write
writer, folder, how = sys.argv[1:4]
if how == "fsize":
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
    resource.setrlimit(resource.RLIMIT_FSIZE, (600, 600))
try:
    write(writer, folder)
except OSError as e:
    print("refused", type(e).__name__)
"""


def child(writer, folder, how="", uid=None, wait=True, tmp=None):
    tmp = tmp or tempfile.gettempdir()
    env = dict(os.environ, PYTHONPATH=ROOT, HOME=str(folder), MPLCONFIGDIR=tmp, TMPDIR=tmp)

    def drop():
        os.setgroups([])
        os.setgid(uid)
        os.setuid(uid)

    p = subprocess.Popen([sys.executable, "-c", CHILD, writer, str(folder), how], cwd=str(folder), env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                         preexec_fn=drop if uid is not None else None)
    if not wait:
        return p
    out, err = p.communicate(timeout=HANG)
    return p.returncode, out, err


def hidden(folder):
    return [n for n in os.listdir(folder) if n.startswith(".vexa-")]


def state(path):
    st = os.lstat(path)
    return stat.S_IFMT(st.st_mode), stat.S_IMODE(st.st_mode), st.st_uid, st.st_gid, st.st_ino


# ---------------------------------------------------------------- the cases
# Each prepares the folder for the writer's names and returns (how it runs,
# the check afterwards).  A check tests the content of every name, that
# nothing else in the folder changed and that nothing hidden is left.

def blank_names(folder, names):
    decoys = {part for n in names for part in n.split() if part != n}
    for d in decoys:
        (folder / d).write_bytes(b"decoy")

    def check(ok):
        assert all((folder / d).read_bytes() == b"decoy" for d in decoys)
        assert sorted(os.listdir(folder)) == sorted(decoys | set(names))
        assert all(ok(n, (folder / n).read_bytes()) for n in names)
    return "", check


def private_mode(folder, names):
    owner = (NOBODY, NOBODY) if os.getuid() == 0 else (os.getuid(), os.getgid())
    for n in names:
        (folder / n).write_bytes(b"old")
        os.chmod(folder / n, 0o600)
        os.chown(folder / n, *owner)
    before = {n: state(folder / n)[:4] for n in names}

    def check(ok):
        assert {n: state(folder / n)[:4] for n in names} == before  # a plain file, 0600, its owner
        assert sorted(os.listdir(folder)) == sorted(names)
        assert all(ok(n, (folder / n).read_bytes()) for n in names)
    return "", check


def symlink(folder, names):
    real = folder / "real files"
    real.mkdir()
    for n in names:
        (real / ("real " + n)).write_bytes(b"old")
        os.symlink(real / ("real " + n), folder / n)

    def check(ok):
        assert all(os.readlink(folder / n) == str(real / ("real " + n)) for n in names)
        assert all(ok(n, (real / ("real " + n)).read_bytes()) for n in names)
        assert sorted(os.listdir(folder)) == sorted(names + ["real files"])
        assert sorted(os.listdir(real)) == sorted("real " + n for n in names)
    return "", check


def hard_link(folder, names):
    for n in names:
        (folder / n).write_bytes(b"old")
        os.link(folder / n, folder / (n + ".other"))

    def check(ok):
        for n in names:
            assert os.stat(folder / n).st_ino == os.stat(folder / (n + ".other")).st_ino
            assert ok(n, (folder / (n + ".other")).read_bytes())
        assert sorted(os.listdir(folder)) == sorted(names + [n + ".other" for n in names])
    return "", check


def locked_folder_own_file(folder, names):
    for n in names:
        (folder / n).write_bytes(b"old")
        os.chown(folder / n, NOBODY, NOBODY)
    os.chmod(folder, 0o755)  # root's: the user cannot add a file

    def check(ok):
        assert all(os.stat(folder / n).st_uid == NOBODY and ok(n, (folder / n).read_bytes()) for n in names)
        assert sorted(os.listdir(folder)) == sorted(names)
    return "nobody", check


def locked_folder_new_file(folder, names):
    os.chmod(folder, 0o755)

    def check(ok, out):
        assert out.split() == ["refused", "PermissionError"]  # raised, before anything ran
        assert os.listdir(folder) == []
    return "nobody", check


def ended_mid_run(folder, names):
    for n in names:
        (folder / n).write_bytes(b"old")

    def check(ok):
        assert sorted(os.listdir(folder)) == sorted(names)
        assert all(ok(n, (folder / n).read_bytes()) for n in names)
    return "ended", check


CASES = [blank_names, private_mode, symlink, hard_link, locked_folder_own_file, locked_folder_new_file,
         ended_mid_run]

# A slow ffmpeg: writes part of its output (the last argument), says so in
# <side>/started with its process id, and waits until <side>/stop exists.
SLOW = """#!%s
import os, sys, time
out = sys.argv[-1][5:] if sys.argv[-1].startswith("file:") else sys.argv[-1]
with open(out, "wb") as f:
    f.write(b"part of the new file")
with open(os.path.join(%r, "started"), "w") as f:
    f.write(str(os.getpid()))
end = time.monotonic() + %d
while not os.path.exists(os.path.join(%r, "stop")) and time.monotonic() < end:
    time.sleep(0.02)
"""


@pytest.fixture(scope="module")
def inputs():
    folder = tempfile.mkdtemp(prefix="vexa-road-in-")
    os.chmod(folder, 0o755)
    lavfi(os.path.join(folder, "in put.wav"), "sine=frequency=440:sample_rate=8000:duration=0.3")
    lavfi(os.path.join(folder, "in put.png"), "testsrc=size=32x32:duration=1", "-frames:v", "1")
    for f in os.listdir(folder):
        os.chmod(os.path.join(folder, f), 0o644)
    old = os.environ.get("VEXA_ROAD_INPUTS")
    os.environ["VEXA_ROAD_INPUTS"] = folder
    yield folder
    if old is None:
        del os.environ["VEXA_ROAD_INPUTS"]
    else:
        os.environ["VEXA_ROAD_INPUTS"] = old
    shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture
def place(tmp_path):
    """A fresh folder that another user can reach (the case decides whether
    it may write there) and a side folder for the slow program's notes."""
    import pathlib

    folder = pathlib.Path(tempfile.mkdtemp(prefix="vexa-road-"))
    os.chmod(folder, 0o777)
    yield folder, tmp_path
    shutil.rmtree(folder, ignore_errors=True)


def nobody_leftovers(tmp):
    return [n for n in hidden(tmp) if os.lstat(os.path.join(tmp, n)).st_uid == NOBODY]


def end_mid_run(writer, folder, side):
    """Runs the writer in a child that ends mid-way: SIGTERM while the slow
    ffmpeg writes (media), or past a file-size limit while the design is
    written; the old files are as they were.  The slow program then ends."""
    if writer in MEDIA:
        (folder / "ffmpeg511").mkdir()
        (folder / "ffmpeg511" / "ffmpeg").write_text(SLOW % (sys.executable, str(side), DEADLINE, str(side)))
        (folder / "ffmpeg511" / "ffmpeg").chmod(0o755)
        p = child(writer, folder, wait=False)
        assert wait_until(lambda: (side / "started").exists() or p.poll() is not None), "ffmpeg never started"
        assert p.poll() is None, p.communicate()
        p.send_signal(signal.SIGTERM)
        assert p.wait(HANG) == -signal.SIGTERM
        pid = int((side / "started").read_text())
        (side / "stop").touch()
        p.communicate()  # the slow program holds the child's output until it ends
        assert wait_until(lambda: not os.path.exists("/proc/%d" % pid) or
                          open("/proc/%d/stat" % pid).read().split()[2] == "Z")
        shutil.rmtree(folder / "ffmpeg511")  # the next run: Debian's ffmpeg
    else:
        rc, out, err = child(writer, folder, "fsize")
        assert rc == -signal.SIGXFSZ, (rc, out, err)
    ok = WRITERS[writer][2]
    assert all((folder / n).read_bytes() == b"old" or ok(n, (folder / n).read_bytes()) for n in WRITERS[writer][1])


@pytest.mark.parametrize("case", CASES, ids=[c.__name__ for c in CASES])
@pytest.mark.parametrize("writer", list(WRITERS))
def test_replacing_road(inputs, place, monkeypatch, writer, case):
    folder, side = place
    monkeypatch.chdir(folder)
    run, names, ok = WRITERS[writer]
    how, check = case(folder, names)
    if how == "nobody":
        try:
            pwd.getpwuid(NOBODY)
        except KeyError:
            lacks("no unprivileged user to run as")
        if os.getuid() != 0:
            lacks("running as another user needs root")
        # a temporary folder of the child's own: other runs' children leave
        # theirs in the machine's meanwhile
        tmp = folder.parent / (folder.name + "-tmp")
        tmp.mkdir(mode=0o700)
        os.chown(tmp, NOBODY, -1)
        before = set(nobody_leftovers(tmp))
        rc, out, err = child(writer, folder, uid=NOBODY, tmp=str(tmp))
        assert rc == 0, err
        if case is locked_folder_new_file:
            check(ok, out)
        else:
            assert "refused" not in out, out
            check(ok)
        assert set(nobody_leftovers(tmp)) <= before
        shutil.rmtree(tmp, ignore_errors=True)
        return
    if how == "ended":
        end_mid_run(writer, folder, side)
    write(writer, folder)
    check(ok)
    assert hidden(folder) == []
    for sub in os.listdir(folder):
        if os.path.isdir(folder / sub) and not os.path.islink(folder / sub):
            assert hidden(folder / sub) == []
