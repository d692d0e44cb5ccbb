"""A design saved under a name that stands for an open file (/proc/self/fd/N,
/dev/stdout, /proc/self/cwd/...) goes where open(name, "w") puts it: into the
open file itself, never a new file named after the link's text; and a file
written in place where the file system reserves no room is never left half
written."""
import os
import shutil
import subprocess
import sys

import pytest

from tests.helpers import ROOT, lacks
from tests.vexaCodeGenerator.test_design_writes import SAVED, design


@pytest.mark.parametrize("deleted", [False, True])
@pytest.mark.parametrize("spell", ["/proc/self/fd/{fd}", "/dev/fd/{fd}", "/proc/{pid}/fd/{fd}"])
def test_an_open_file_named_through_proc_is_written_itself(tmp_path, spell, deleted):
    results = []
    for save in (lambda n: design().saveXML(n), None):
        folder = tmp_path / str(len(results))
        folder.mkdir()
        path = folder / "design.xml"
        path.write_bytes(b"<old design, longer than the new one " + b"." * 200 + b"/>\n")
        fd = os.open(path, os.O_RDWR)
        try:
            ino = os.fstat(fd).st_ino
            if deleted:
                path.unlink()
            name = spell.format(fd=fd, pid=os.getpid())
            if save:
                save(name)
            else:
                with open(name, "wb") as f:
                    f.write(SAVED)
            assert os.fstat(fd).st_ino == ino
            results.append((os.pread(fd, 4096, 0), sorted(os.listdir(folder))))
        finally:
            os.close(fd)
    assert results[0] == results[1] == (SAVED, [] if deleted else ["design.xml"])


def test_a_pipe_named_through_proc_gets_the_design():
    r, w = os.pipe()
    try:
        design().saveXML("/proc/self/fd/%d" % w)
        assert os.read(r, 65536) == SAVED
    finally:
        os.close(r)
        os.close(w)


def test_a_folder_named_through_proc_is_the_folder_itself(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    design().saveXML("/proc/self/cwd/d.xml")
    assert (tmp_path / "d.xml").read_bytes() == SAVED


def test_a_redirected_standard_output_gets_what_open_gives(tmp_path):
    code = ("import vexa.vexaCodeGenerator as gen\np = gen.VEXAParser()\np.newXML()\np.writeBlock('A', '1')\n"
            "print('before', flush=True)\n%s\nprint('after')\n")
    texts = []
    for save in ("p.saveXML('/dev/stdout')", "open('/dev/stdout', 'wb').write(%r)" % SAVED):
        out = tmp_path / ("out%d.txt" % len(texts))
        with open(out, "wb") as f:
            ino = os.fstat(f.fileno()).st_ino
            subprocess.run([sys.executable, "-c", code % save], stdout=f, check=True, timeout=60,
                           env=dict(os.environ, PYTHONPATH=ROOT))
        assert os.stat(out).st_ino == ino  # the file the output went to, not a new one
        texts.append(out.read_bytes())
    assert texts[0] == texts[1] and b"after" in texts[0]
    assert sorted(os.listdir(tmp_path)) == ["out0.txt", "out1.txt"]


NO_RESERVE = r"""
#include <errno.h>
#include <sys/types.h>
int posix_fallocate(int fd, off_t offset, off_t len) { return EOPNOTSUPP; }
int posix_fallocate64(int fd, off_t offset, off_t len) { return EOPNOTSUPP; }
"""

FULL = """
import os, resource, signal, sys
import vexa.vexaCodeGenerator as gen
signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))  # a disk that takes no more than 4 KiB a file
for size in (8000, 100):
    p = gen.VEXAParser()
    p.newXML()
    p.writeBlock("A", "x" * size)
    try:
        p.saveXML(sys.argv[1])
        print("saved", os.path.getsize(sys.argv[1]))
    except OSError as e:
        print(e.errno, open(sys.argv[1], "rb").read() == b"<old/>\\n")
"""


def test_in_place_where_no_room_can_be_reserved_is_never_half_written(tmp_path):
    import errno

    cc = shutil.which("cc") or shutil.which("gcc")
    if not cc:
        lacks("no C compiler to build the stand-in that reserves no room")
    (tmp_path / "shim.c").write_text(NO_RESERVE)
    subprocess.run([cc, "-shared", "-fPIC", "-o", str(tmp_path / "shim.so"), str(tmp_path / "shim.c")], check=True)
    work = tmp_path / "w"
    work.mkdir()
    linked = work / "linked.xml"  # a second name: written in place
    linked.write_bytes(b"<old/>\n")
    os.link(linked, work / "second.xml")
    r = subprocess.run([sys.executable, "-c", FULL, str(linked)], capture_output=True, text=True, timeout=60,
                       env=dict(os.environ, PYTHONPATH=ROOT, LD_PRELOAD=str(tmp_path / "shim.so")))
    assert r.returncode == 0, r.stderr
    first, second = r.stdout.splitlines()
    assert first == "%d True" % errno.EFBIG  # refused, the old text whole
    assert second.startswith("saved")  # a design that fits is written in place
    assert linked.read_bytes().startswith(b"<?xml") and os.path.samefile(linked, work / "second.xml")
    assert sorted(os.listdir(work)) == ["linked.xml", "second.xml"]
