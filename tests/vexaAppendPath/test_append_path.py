"""vexaAppendPath in temporary folders: banner, probes, safety of a hit,
package folder and help page."""
import json
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import types
import urllib.parse
import urllib.request

import pytest

import vexa.vexaAppendPath as mPath
import vexa.vexaControlls as qv
from tests.helpers import HANG


@pytest.fixture
def lab(tmp_path, monkeypatch):
    """Working folder tmp/lab/work with its parent tmp/lab; sys.path restored."""
    work = tmp_path / "lab" / "work"
    work.mkdir(parents=True)
    monkeypatch.chdir(work)
    monkeypatch.setattr(sys, "path", list(sys.path))
    return work


def make_interpreter(folder, mode=None):
    (folder / "Lib" / "site-packages").mkdir(parents=True)
    (folder / "Lib" / "os.py").write_text("")
    (folder / "DLLs").mkdir()
    if mode is not None:
        os.chmod(folder, mode)
    return folder


def test_module_namespace():
    assert mPath.__version__ == "1.0.0"
    names = [n for n in vars(mPath) if not n.startswith("__")]
    assert names == ["os", "sys", "qv", "webbrowser", "Logo", "addPath", "getPython", "appendPythonPath",
                     "getPythonPath", "getIDLEPath", "getVEXAPath", "VEXAHelp"]
    assert mPath.qv is qv
    assert mPath.getPythonPath() == '"%s"' % sys.executable
    assert mPath.getIDLEPath().startswith('"%s"' % sys.executable)


@pytest.mark.parametrize("name, found", [
    ("Python314", True), ("python", True), (".python", True), ("PYTHONLOG", True),
    ("Python3.14", False), ("python-3.14.0-amd64.exe", False), ("Py314", False),
])
def test_getPython_name_rule(tmp_path, name, found):
    (tmp_path / name).mkdir()
    folder = str(tmp_path) + os.sep
    assert mPath.getPython(folder) == ((1, folder + name) if found else (0, ""))


def test_getPython_missing_folder_raises(tmp_path):
    with pytest.raises(FileNotFoundError):
        mPath.getPython(str(tmp_path / "nothere") + os.sep)


def test_interpreter_in_working_and_parent_folder(lab, capsys):
    make_interpreter(lab / "Python314")
    make_interpreter(lab.parent / "Python313")
    before = len(sys.path)
    assert mPath.appendPythonPath() is None
    added = sys.path[before:]
    parent_hit = str(lab.parent / "Python313") + os.sep
    work_hit = str(lab / "Python314") + os.sep
    assert added == [
        parent_hit, os.path.join(parent_hit, "Lib"), os.path.join(parent_hit, "DLLs"),
        os.path.join(parent_hit, "Lib", "site-packages"),
        work_hit, os.path.join(work_hit, "Lib"), os.path.join(work_hit, "DLLs"),
        os.path.join(work_hit, "Lib", "site-packages"),
    ]
    lines = capsys.readouterr().out.splitlines()
    assert lines[0] == "# Moltara" and len(lines) == 10
    # A second call prints again and appends again.
    mPath.appendPythonPath()
    assert sys.path[before + 8:] == added


@pytest.mark.parametrize("make", [
    pytest.param(lambda w: make_interpreter(w / "Python314", 0o777), id="world-writable folder"),
    pytest.param(lambda w: os.chmod(make_interpreter(w / "Python314") / "Lib", 0o777), id="world-writable Lib"),
    pytest.param(lambda w: (w / "PYTHONLOG").write_text("log"), id="a file"),
    pytest.param(lambda w: (w / "Python314" / "Lib").mkdir(parents=True), id="no Lib/os.py"),
])
def test_unsafe_hits_add_nothing(lab, make):
    make(lab)
    before = list(sys.path)
    mPath.appendPythonPath()
    assert sys.path == before


NOBODY = 65534  # a user other than the one running the tests; nogroup has members besides root


def linked_interpreter(w, owner):
    real = make_interpreter(w.parent / "real" / "Python314")
    os.symlink(real, w / "Python314")
    os.lchown(w / "Python314", owner, -1)


def group_writable(path, gid):
    os.chown(path, -1, gid)
    os.chmod(path, 0o775)


@pytest.mark.skipif(os.getuid() != 0, reason="making files of another user needs root")
@pytest.mark.parametrize("make, added", [
    pytest.param(lambda w: linked_interpreter(w, NOBODY), 0, id="link of another user"),
    pytest.param(lambda w: linked_interpreter(w, os.getuid()), 4, id="own link"),
    pytest.param(lambda w: group_writable(make_interpreter(w / "Python314"), NOBODY), 0, id="group with others"),
    pytest.param(lambda w: group_writable(make_interpreter(w / "Python314") / "Lib" / "site-packages", NOBODY), 0,
                 id="site-packages of a group with others"),
    pytest.param(lambda w: group_writable(make_interpreter(w / "Python314"), os.getgid()), 4,
                 id="own private group"),
    pytest.param(lambda w: (make_interpreter(w / "Python314"), os.chmod(w, 0o777)), 0, id="open working folder"),
    pytest.param(lambda w: (make_interpreter(w / "Python314"), os.chmod(w, 0o1777)), 4, id="sticky working folder"),
    pytest.param(lambda w: (make_interpreter(w / "Python314"), os.chmod(w, 0o1777), os.chown(w, NOBODY, -1)), 0,
                 id="sticky folder of another user"),
    pytest.param(lambda w: (linked_interpreter(w, os.getuid()), os.chmod(w.parent / "real", 0o777)), 0,
                 id="link into an open folder"),
])
def test_hits_other_users_can_replace_add_nothing(lab, make, added):
    """Only the working-folder probe can hit here (the parent holds no python folder)."""
    make(lab)
    before = list(sys.path)
    mPath.appendPythonPath()
    assert len(sys.path) - len(before) == added
    if added:
        assert sys.path[len(before)] == str(lab / "Python314") + os.sep


def test_addPath_appends_four_entries_unchecked(monkeypatch):
    monkeypatch.setattr(sys, "path", [])
    assert mPath.addPath("/nowhere/Python314") == 1
    assert sys.path == ["/nowhere/Python314", "/nowhere/Python314/Lib", "/nowhere/Python314/DLLs",
                        "/nowhere/Python314/Lib/site-packages"]


def test_package_folder_is_the_real_one():
    folder = mPath.getVEXAPath()
    assert folder == os.path.dirname(os.path.abspath(qv.__file__))
    assert not folder.endswith(os.sep)
    assert os.path.isfile(os.path.join(folder, "html", "index.html"))


@pytest.mark.parametrize("parent", ["vexalab", "my vexa lab"])
def test_package_folder_under_other_parents(tmp_path, monkeypatch, parent):
    pkg = tmp_path / parent / "vexa"
    monkeypatch.setattr(mPath, "qv", types.SimpleNamespace(__file__=str(pkg / "vexaControlls.so")))
    assert mPath.getVEXAPath() == str(pkg)


def test_help_page_opens_in_the_browser_with_blanks(tmp_path, monkeypatch):
    pkg = tmp_path / "with blanks; x" / "vexa"
    opened = []
    monkeypatch.setattr(mPath, "qv", types.SimpleNamespace(__file__=str(pkg / "vexaControlls.so")))
    monkeypatch.setattr(mPath, "webbrowser", types.SimpleNamespace(open=lambda url: opened.append(url)))
    monkeypatch.setattr(os, "system", lambda *a: pytest.fail("no shell"))
    assert mPath.VEXAHelp() is None
    (url,) = opened
    assert url.startswith("file://") and " " not in url
    path = urllib.request.url2pathname(urllib.parse.urlparse(url).path)
    assert path == str(pkg / "html" / "index.html")


def test_help_keeps_the_openers_error_text_off_the_console(tmp_path):
    # the opener (here the program named by $BROWSER, as gio or xdg-open
    # would be) complains on its error stream; the page still reaches it
    opener = tmp_path / "opener"
    opener.write_text('#!/bin/sh\necho "opener: no application for text/html" >&2\n'
                      'echo "opener out"\necho "$1" > "%s"\n' % (tmp_path / "url"))
    opener.chmod(0o755)
    env = dict(os.environ, BROWSER="%s %%s" % opener, PYTHONPATH=os.pathsep.join(sys.path))
    code = "import vexa.vexaAppendPath as m, webbrowser; m.VEXAHelp(); print(type(webbrowser.subprocess.Popen))"
    out = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, timeout=HANG)
    assert out.returncode == 0, out.stderr
    assert "opener:" not in out.stderr and "Traceback" not in out.stderr
    assert out.stdout.splitlines()[-2:] == ["opener out", "<class 'type'>"]  # webbrowser's own subprocess again
    assert (tmp_path / "url").read_text().strip().endswith("/html/index.html")


@pytest.fixture(scope="module")
def victim():
    from tests.helpers import second_user
    with second_user() as user:
        yield user


def acl_user_write(path, uid):
    """Gives user uid rwx on path through its access ACL (the mode keeps its
    owner, group and other bits; the mask allows rwx)."""
    mode = os.stat(path).st_mode
    entries = [(1, (mode >> 6) & 7, 0xFFFFFFFF), (2, 7, uid), (4, (mode >> 3) & 7, 0xFFFFFFFF), (16, 7, 0xFFFFFFFF),
               (32, mode & 7, 0xFFFFFFFF)]
    os.setxattr(path, "system.posix_acl_access",
                struct.pack("<I", 2) + b"".join(struct.pack("<HHI", *e) for e in entries))


def setup_case(base, case, victim, root_dir):
    """Builds one case under base (the victim's); returns the working folder,
    where the victim's check runs.  Another user's entries belong to nobody."""
    mine, other = (victim.uid, victim.gid), (NOBODY, NOBODY)

    def folder(p, mode=0o755, who=mine):
        p.mkdir(exist_ok=True)
        os.lchown(p, *who)
        os.chmod(p, mode)
        return p

    def interpreter(p, mode=0o755):  # the victim's own interpreter folder
        make_interpreter(p)
        for q in [p] + [pathlib.Path(r) / n for r, ds, fs in os.walk(p) for n in ds + fs]:
            os.lchown(q, *mine)
            if q.is_dir():
                os.chmod(q, mode)

    def link(at, to, who=mine):
        os.symlink(to, at)
        os.lchown(at, *who)

    work, real = folder(base / "work"), folder(base / "real")
    if case == "own venv":
        interpreter(work / "Python314")
    elif case == "private group, umask 002":
        os.chmod(work, 0o775)
        interpreter(work / "Python314", 0o775)
    elif case == "own link chain":
        interpreter(real / "Python314")
        link(base / "hop", real)
        link(work / "Python314", base / "hop" / "Python314")
    elif case == "link into a root folder":
        make_interpreter(root_dir / "Python314")
        link(work / "Python314", root_dir / "Python314")
    elif case == "link through /usr/lib":
        make_interpreter(root_dir / "Python314")
        link(work / "Python314", "/usr/lib/../.." + str(root_dir / "Python314"))
    elif case == "link through another user's link":
        interpreter(real / "Python314")
        link(base / "hop", real, other)
        link(work / "Python314", base / "hop" / "Python314")
    elif case == "link with .. through another user's folder":
        interpreter(real / "Python314")
        folder(folder(base / "other", who=other) / "sub", who=other)
        link(work / "Python314", str(base / "other" / "sub") + "/../../real/Python314")
    elif case == "grandparent of another user":
        work = folder(folder(base / "gp", who=other) / "work")
        interpreter(work / "Python314")
    elif case == "ancestor open to all, not sticky":
        work = folder(folder(base / "open", 0o777) / "work")
        interpreter(work / "Python314")
    elif case == "ACL write of another user":
        interpreter(work / "Python314")
        acl_user_write(work / "Python314", NOBODY)
    return work


PATH_CASES = [  # (case, entries added)
    ("own venv", 4), ("private group, umask 002", 4), ("own link chain", 4), ("link into a root folder", 4),
    ("link through /usr/lib", 4),
    ("link through another user's link", 0), ("link with .. through another user's folder", 0),
    ("grandparent of another user", 0), ("ancestor open to all, not sticky", 0), ("ACL write of another user", 0),
]

ADDED = """
import json, sys
import vexa.vexaAppendPath as m
before = list(sys.path)
m.appendPythonPath()
print(json.dumps(sys.path[len(before):]))
"""


@pytest.mark.parametrize("case, added", PATH_CASES, ids=[c for c, _ in PATH_CASES])
def test_folders_another_user_can_swap_add_nothing(victim, case, added):
    """Run as a second user, so that 'owned by the user or root' means something."""
    base = pathlib.Path(tempfile.mkdtemp(prefix="case-", dir=victim.home))
    os.chown(base, victim.uid, victim.gid)
    root_dir = pathlib.Path(tempfile.mkdtemp(prefix="vexa-root-", dir="/tmp"))  # root's, as /usr/lib is
    try:
        os.chmod(root_dir, 0o755)
        work = setup_case(base, case, victim, root_dir)
        rc, out, err = victim.run(ADDED, cwd=str(work))
        assert rc == 0, err
        entries = json.loads(out.splitlines()[-1])
        assert len(entries) == added, entries
        if added:
            assert entries[0] == str(work / "Python314") + os.sep
    finally:
        shutil.rmtree(root_dir, ignore_errors=True)


def test_working_folder_the_user_cannot_list_adds_nothing(victim):
    """The first lines of the Tk and Qt script forms, in a folder of mode 0311."""
    work = os.path.join(victim.home, "locked")
    os.mkdir(work)
    os.chown(work, victim.uid, victim.gid)
    os.chmod(work, 0o311)
    code = """
        import json, sys
        import vexa.vexaCodeGenerator as gen
        for head in (gen.getimport(), gen.getimportqt()):
            first = head[:head.index("mPath.appendPythonPath()\\n") + 25]
            before = list(sys.path)
            exec(first, {})
            assert sys.path == before, sys.path[len(before):]
        print("ok")
    """
    rc, out, err = victim.run(code, cwd=work)
    assert rc == 0 and out.splitlines()[-1] == "ok", err


def own_modules(i):
    (i / "Lib" / "labtools.py").write_text("")
    (i / "Lib" / "site-packages" / "pkg").mkdir()
    (i / "Lib" / "site-packages" / "pkg" / "__init__.py").write_text("")
    os.symlink("labtools.py", i / "Lib" / "alias.py")
    os.symlink(i / "Lib" / "site-packages" / "pkg", i / "DLLs" / "pkglink")  # a cycle-free link into the tree


def planted(path, other, make=lambda p: p.write_text("")):
    make(path)
    os.chown(path, other.uid, other.gid)


def linked_module(i, other):
    far = pathlib.Path(tempfile.mkdtemp(prefix="vexa-other-", dir=other.home))
    os.chown(far, other.uid, other.gid)
    planted(far / "labtools.py", other)
    os.symlink(far / "labtools.py", i / "Lib" / "labtools.py")


CONTENT_CASES = [  # (case, make(interpreter folder, other user), entries added)
    ("own modules, package and links", lambda i, o: own_modules(i), 4),
    ("module of another user in Lib", lambda i, o: planted(i / "Lib" / "labtools.py", o), 0),
    ("module of another user beside Lib", lambda i, o: planted(i / "labtools.py", o), 0),
    ("module of another user in DLLs", lambda i, o: planted(i / "DLLs" / "labtools.py", o), 0),
    ("package folder of another user in site-packages",
     lambda i, o: planted(i / "Lib" / "site-packages" / "pkg", o, lambda p: p.mkdir()), 0),
    ("module of another user deep in a package",
     lambda i, o: (own_modules(i), planted(i / "Lib" / "site-packages" / "pkg" / "mod.py", o)), 0),
    ("module others may write", lambda i, o: (own_modules(i), os.chmod(i / "Lib" / "labtools.py", 0o666)), 0),
    ("link to another user's module", linked_module, 0),
]


@pytest.mark.parametrize("case, make, added", CONTENT_CASES, ids=[c for c, _, _ in CONTENT_CASES])
def test_what_the_added_folders_hold_is_checked(lab, victim, case, make, added):
    """A module file or sub-folder that another user owns or may write to, as
    tar run as root leaves them, would be imported: such a hit adds nothing.
    Here root runs the check and the test's second user is the other user."""
    make(make_interpreter(lab / "Python314"), victim)
    before = list(sys.path)
    mPath.appendPythonPath()
    assert len(sys.path) - len(before) == added, sys.path[len(before):]


def test_hit_holding_more_entries_than_are_looked_at_adds_nothing(lab):
    lib = make_interpreter(lab / "Python314") / "Lib"
    for k in range(100000):
        os.close(os.open(lib / ("m%d.py" % k), os.O_CREAT | os.O_WRONLY, 0o644))
    before = list(sys.path)
    mPath.appendPythonPath()
    assert sys.path == before


def test_working_folder_too_long_to_list_adds_nothing(tmp_path, monkeypatch, capsys):
    monkeypatch.setattr(sys, "path", list(sys.path))
    monkeypatch.chdir(tmp_path)
    while len(os.getcwd()) <= 4200:
        os.mkdir("p" * 200)
        os.chdir("p" * 200)
    make_interpreter(pathlib.Path("Python314"))
    before = list(sys.path)
    assert mPath.appendPythonPath() is None
    assert sys.path == before
    assert capsys.readouterr().out.startswith("# Moltara")
