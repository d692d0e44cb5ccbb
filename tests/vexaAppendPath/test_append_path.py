"""vexaAppendPath in temporary folders: banner, probes, safety of a hit,
package folder and help page."""
import os
import sys
import types
import urllib.parse
import urllib.request

import pytest

import vexa.vexaAppendPath as mPath
import vexa.vexaControlls as qv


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
