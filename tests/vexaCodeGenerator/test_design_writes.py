"""How a design reaches the disk: the result open(name, "w") gives for every
kind of target, a private temporary file, links another user swaps in a
shared folder, and designs nested deeper than the writer goes."""
import ctypes
import os
import stat
import struct
import threading
import time

import pytest

import vexa.vexaCodeGenerator as gen
from tests.helpers import lacks, run_snippet

SAVED = b'<?xml version="1.0" encoding="utf-8"?>\n<vexa4.1>\n\t<A>\n\t\t<p1 v="1"/>\n\t</A>\n</vexa4.1>\n'
OLD = b"<old design, longer than the new one ....................................................../>\n"


def design():
    p = gen.VEXAParser()
    p.newXML()
    p.writeBlock("A", "1")
    return p


def acl_other_user_read(path, uid):
    """An access ACL that lets user uid read path (mask r--)."""
    mode = os.stat(path).st_mode
    entries = [(1, (mode >> 6) & 7, 0xFFFFFFFF), (2, 4, uid), (4, (mode >> 3) & 7, 0xFFFFFFFF), (16, 4, 0xFFFFFFFF),
               (32, mode & 7, 0xFFFFFFFF)]
    os.setxattr(path, "system.posix_acl_access",
                struct.pack("<I", 2) + b"".join(struct.pack("<HHI", *e) for e in entries))


def test_fifo_with_a_reader_gets_the_design(tmp_path):
    fifo = tmp_path / "d.xml"
    os.mkfifo(fifo)
    r = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    try:
        design().saveXML(str(fifo))
        assert os.read(r, 65536) == SAVED
    finally:
        os.close(r)
    assert stat.S_ISFIFO(os.lstat(fifo).st_mode) and os.listdir(tmp_path) == ["d.xml"]


@pytest.mark.skipif(os.getuid() != 0, reason="making a device node needs root")
def test_device_node_is_written_not_replaced(tmp_path):
    dev = tmp_path / "null"
    os.mknod(dev, 0o666 | stat.S_IFCHR, os.makedev(1, 3))  # the null device
    try:
        open(dev, "w").close()
    except PermissionError:
        lacks("device nodes cannot be opened on this file system")
    design().saveXML(str(dev))
    assert stat.S_ISCHR(os.lstat(dev).st_mode) and os.listdir(tmp_path) == ["null"]


def test_second_name_and_acl_kept_and_text_replaced(tmp_path):
    """Written in place, as open() writes: every name shows the new text, the
    inode, mode and ACL stay."""
    linked, other = tmp_path / "d.xml", tmp_path / "other-name.xml"
    linked.write_bytes(OLD)
    os.link(linked, other)
    acl = tmp_path / "acl.xml"
    acl.write_bytes(OLD)
    os.chmod(acl, 0o640)
    try:
        acl_other_user_read(acl, 65534)
    except OSError as e:
        lacks("the file system takes no ACL: %s" % e)
    before = {f: os.stat(f) for f in (linked, acl)}
    for f in (linked, acl):
        design().saveXML(str(f))
    assert linked.read_bytes() == other.read_bytes() == acl.read_bytes() == SAVED
    for f, st in before.items():
        assert (os.stat(f).st_ino, os.stat(f).st_mode) == (st.st_ino, st.st_mode)
    assert os.getxattr(acl, "system.posix_acl_access")
    assert sorted(os.listdir(tmp_path)) == ["acl.xml", "d.xml", "other-name.xml"]


@pytest.mark.parametrize("make, name", [
    (lambda d: None, "t.xml/"),
    (lambda d: (d / "t.xml").write_bytes(OLD), "t.xml/"),
    (lambda d: (d / "t.xml").mkdir(), "t.xml"),
    (lambda d: (d / "t.xml").mkdir(), "t.xml/"),
    (lambda d: None, "no/t.xml"),
    (lambda d: None, ""),
    (lambda d: (d / "t.xml").symlink_to("t.xml"), "t.xml"),
    (lambda d: (d / "f").write_bytes(OLD), "f/t.xml"),
], ids=["missing/", "file/", "folder", "folder/", "missing folder", "empty", "link to itself", "file as folder"])
def test_names_open_refuses_are_refused_alike(tmp_path, monkeypatch, make, name):
    monkeypatch.chdir(tmp_path)
    make(tmp_path)
    before = sorted(os.listdir(tmp_path))
    with pytest.raises(OSError) as expected:
        open(name, "w")
    with pytest.raises(OSError) as got:
        design().saveXML(name)
    assert got.type is expected.type and got.value.errno == expected.value.errno
    assert sorted(os.listdir(tmp_path)) == before
    if (tmp_path / "t.xml").is_file():
        assert (tmp_path / "t.xml").read_bytes() == OLD


def test_name_with_a_nul_is_refused_like_open(tmp_path):
    (tmp_path / "d").write_bytes(OLD)
    for name in (str(tmp_path / "d\0x"), os.fsencode(tmp_path / "d") + b"\0"):
        with pytest.raises(ValueError):
            open(name, "w")
        with pytest.raises(ValueError):
            design().saveXML(name)
    assert (tmp_path / "d").read_bytes() == OLD and os.listdir(tmp_path) == ["d"]


def test_plain_file_replaced_keeping_owner_and_mode_and_new_file_takes_the_umask(tmp_path):
    f = tmp_path / "d.xml"
    f.write_bytes(OLD)
    os.chmod(f, 0o604)
    if os.getuid() == 0:
        os.chown(f, 65534, 65534)
    design().saveXML(str(f))
    st = os.stat(f)
    assert f.read_bytes() == SAVED and stat.S_IMODE(st.st_mode) == 0o604
    assert (st.st_uid, st.st_gid) == ((65534, 65534) if os.getuid() == 0 else (os.getuid(), os.getgid()))
    old = os.umask(0o027)
    try:
        design().saveXML(str(tmp_path / "new.xml"))
    finally:
        os.umask(old)
    assert stat.S_IMODE(os.stat(tmp_path / "new.xml").st_mode) == 0o640
    assert sorted(os.listdir(tmp_path)) == ["d.xml", "new.xml"]


def test_new_file_in_a_folder_with_a_default_acl_gets_what_open_gives(tmp_path):
    folder = tmp_path / "team"
    folder.mkdir()
    entries = [(1, 7, 0xFFFFFFFF), (2, 6, 65534), (4, 5, 0xFFFFFFFF), (16, 7, 0xFFFFFFFF), (32, 4, 0xFFFFFFFF)]
    try:
        os.setxattr(folder, "system.posix_acl_default",
                    struct.pack("<I", 2) + b"".join(struct.pack("<HHI", *e) for e in entries))
    except OSError as e:
        lacks("the file system takes no ACL: %s" % e)
    open(folder / "by-open.xml", "w").close()
    design().saveXML(str(folder / "d.xml"))
    ref, got = folder / "by-open.xml", folder / "d.xml"
    assert os.getxattr(got, "system.posix_acl_access") == os.getxattr(ref, "system.posix_acl_access")
    assert os.stat(got).st_mode == os.stat(ref).st_mode and got.read_bytes() == SAVED


# inotify through the C library: a file made in the folder is seen at once.
IN_CREATE = 0x100


def created_modes(folder, save, rounds):
    """Runs save() up to rounds times, until three files were seen, while a
    thread reports the mode of every file made in folder, taken as soon as it
    is made."""
    libc = ctypes.CDLL(None, use_errno=True)
    fd = libc.inotify_init1(os.O_NONBLOCK)
    if fd < 0 or libc.inotify_add_watch(fd, os.fsencode(folder), IN_CREATE) < 0:
        lacks("inotify is not available")
    modes, done = [], threading.Event()

    def watch():
        while not done.is_set():
            try:
                buf = os.read(fd, 65536)
            except BlockingIOError:
                time.sleep(0.0005)
                continue
            k = 0
            while k < len(buf):
                _, _, _, n = struct.unpack_from("iIII", buf, k)
                name = buf[k + 16:k + 16 + n].rstrip(b"\0").decode()
                k += 16 + n
                try:
                    modes.append((name, os.stat(os.path.join(folder, name)).st_mode))
                except FileNotFoundError:
                    pass

    t = threading.Thread(target=watch, daemon=True)
    t.start()
    try:
        for _ in range(rounds):
            save()
            if len(modes) >= 3:
                break
    finally:
        done.set()
        t.join(10)
        os.close(fd)
    return modes


def test_temporary_file_is_private_from_its_creation(tmp_path):
    """The design is 0600; a temporary file with the umask's mode would let
    others read it while it is written.  What is made beside it is private:
    a folder 0700 (the new file inside it is 0600), or a file 0600."""
    p = gen.VEXAParser()
    p.newXML()
    for i in range(3000):
        p.writeBlock("B%d" % i, "secret " * 400)
    f = tmp_path / "d.xml"
    f.write_bytes(OLD)
    os.chmod(f, 0o600)
    old = os.umask(0o022)
    try:
        modes = created_modes(str(tmp_path), lambda: p.saveXML(str(f)), 60)
    finally:
        os.umask(old)
    assert modes, "no temporary file was seen"
    assert all(stat.S_IMODE(m) == (0o700 if stat.S_ISDIR(m) else 0o600) for _, m in modes), modes
    assert stat.S_IMODE(os.stat(f).st_mode) == 0o600


DEEP = """
import sys
import vexa.vexaCodeGenerator as gen
name = sys.argv[1] if len(sys.argv) > 1 else %r
p = gen.VEXAParser()
try:
    p.openXML(name)
except ValueError as e:
    print("refused", e)
    raise SystemExit
p.saveXML(name + ".out")
gen.VEXAParser().openXML(name + ".out")  # what was written is read again
print("saved", open(name + ".out").read().count("<e"))
"""


def nested(depth):
    inner = "<e/>"
    text = "".join("<e>" for _ in range(depth - 2)) + inner + "".join("</e>" for _ in range(depth - 2))
    return ('<?xml version="1.0" encoding="utf-8"?>\n<vexa4.1>' + text + "</vexa4.1>\n").encode()


@pytest.mark.parametrize("depth, result", [(20000, "refused"), (1001, "refused"), (1000, "saved")])
def test_nesting_deeper_than_the_writer_goes_is_refused_when_read(tmp_path, depth, result):
    f = tmp_path / "deep.xml"
    f.write_bytes(nested(depth))
    rc, out, err = run_snippet(DEEP % str(f), timeout=120)
    assert rc == 0, err[-2000:]
    assert out.split()[0] == result, out
    if result == "refused":
        assert "deep.xml" in out and "1000 levels" in out
    else:
        assert out.split()[1] == str(depth - 1)  # every element written


def test_design_built_deeper_than_the_writer_goes_is_refused_on_save(tmp_path):
    p = design()
    node = p.root
    for _ in range(1100):
        node = node.appendChild(p.doc.createElement("e"))
    f = tmp_path / "d.xml"
    f.write_bytes(OLD)
    with pytest.raises(ValueError):
        p.saveXML(str(f))
    assert f.read_bytes() == OLD and os.listdir(tmp_path) == ["d.xml"]


@pytest.fixture(scope="module")
def users():
    """Two users the test makes: the one who saves and another user."""
    from tests.helpers import second_user
    with second_user() as saver, second_user() as other:
        yield saver, other


SWAP = """
import os, sys, time
shared, target, stop = sys.argv[1:4]
name = os.path.join(shared, "d.xml")
plain, link = os.path.join(shared, ".plain"), os.path.join(shared, ".link")
end = time.monotonic() + 60
while not os.path.exists(stop) and time.monotonic() < end:
    with open(plain, "w") as f:
        f.write("bait")
    os.rename(plain, name)
    os.symlink(target, link)
    os.rename(link, name)
print("swapped")
"""

SAVES = """
import json, os, sys, time
import vexa.vexaCodeGenerator as gen
name, private, old = sys.argv[1:4]
while not os.path.lexists(name):
    time.sleep(0.01)
p = gen.VEXAParser()
p.newXML()
p.writeBlock("A", "1")
outcomes = {}
end = time.monotonic() + 10
for _ in range(400):
    if time.monotonic() > end or open(private).read() != old:
        break
    try:
        p.saveXML(name)
        outcomes["saved"] = outcomes.get("saved", 0) + 1
    except OSError as e:
        outcomes[type(e).__name__] = outcomes.get(type(e).__name__, 0) + 1
print(json.dumps(outcomes))
"""


def test_link_swapped_in_a_shared_sticky_folder_never_overwrites_a_private_file(users, shared):
    """Another user swaps d.xml in a sticky folder between a plain file of its
    own and a link to the saver's private design while the saver saves to
    d.xml: every save is refused, none with an error of its own path
    resolution, and the private design keeps its text."""
    import json
    import pathlib

    saver, other = users
    private_dir = pathlib.Path(saver.home) / "private"
    private_dir.mkdir(mode=0o700)
    private = private_dir / "mine.xml"
    private.write_bytes(OLD)
    os.chmod(private, 0o600)
    for f in (private_dir, private):
        os.chown(f, saver.uid, saver.gid)
    stop = shared.parent / "stop"
    swap = SWAP.replace("sys.argv[1:4]", repr([str(shared), str(private), str(stop)]))
    swapped = []
    runner = threading.Thread(target=lambda: swapped.append(other.run(swap, timeout=120)))
    runner.start()
    try:
        rc, out, err = saver.run(SAVES.replace("sys.argv[1:4]", repr([str(shared / "d.xml"), str(private),
                                                                      OLD.decode()])), timeout=120)
    finally:
        stop.write_text("")
        runner.join(120)
    assert rc == 0, err
    outcomes = json.loads(out.splitlines()[-1])
    assert swapped and swapped[0][0] == 0, swapped
    assert private.read_bytes() == OLD, outcomes
    assert set(outcomes) == {"PermissionError"}, outcomes
    assert stat.S_IMODE(os.stat(private).st_mode) == 0o600


STILL = """
import os, sys
shared = sys.argv[1]
os.mkfifo(os.path.join(shared, "fifo.xml"))
with open(os.path.join(shared, "plain.xml"), "w") as f:
    f.write("theirs")
os.chmod(os.path.join(shared, "plain.xml"), 0o666)
"""


def test_files_of_another_user_in_a_shared_sticky_folder_are_refused(users, shared):
    """A FIFO without a reader and a plain file open to all writers, both of
    another user: refused at once, neither written (the FIFO would keep the
    save waiting)."""
    _, other = users
    rc, out, err = other.run(STILL.replace("sys.argv[1]", repr(str(shared))))
    assert rc == 0, err
    rc, out, err = run_snippet("""
        import vexa.vexaCodeGenerator as gen
        p = gen.VEXAParser()
        p.newXML()
        for name in ("fifo.xml", "plain.xml"):
            try:
                p.saveXML(%r + "/" + name)
                print("saved")
            except PermissionError:
                print("refused")
    """ % str(shared), timeout=60)
    assert rc == 0, err
    assert out.split() == ["refused", "refused"]
    assert (shared / "plain.xml").read_text() == "theirs"
    assert sorted(os.listdir(shared)) == ["fifo.xml", "plain.xml"]


FULL = """
import os, resource, signal, sys
import vexa.vexaCodeGenerator as gen
signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))  # a disk that takes no more than 4 KiB a file
p = gen.VEXAParser()
p.newXML()
p.writeBlock("A", "x" * 8000)
for name in sys.argv[1:]:
    try:
        p.saveXML(name)
        print("saved")
    except OSError as e:
        print(e.errno)
"""


def test_save_that_finds_no_room_leaves_the_design_as_it_was(tmp_path):
    """Replaced through a temporary file, and written in place (a file with a
    second name): both fail before the saved text is touched."""
    import errno

    plain, linked = tmp_path / "plain.xml", tmp_path / "linked.xml"
    for f in (plain, linked):
        f.write_bytes(OLD)
    os.link(linked, tmp_path / "second.xml")
    rc, out, err = run_snippet(FULL.replace("sys.argv[1:]", repr([str(plain), str(linked)])), timeout=60)
    assert rc == 0, err
    assert out.split() == [str(errno.EFBIG)] * 2
    assert plain.read_bytes() == linked.read_bytes() == OLD
    assert sorted(os.listdir(tmp_path)) == ["linked.xml", "plain.xml", "second.xml"]
