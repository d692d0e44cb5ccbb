"""Module initialisation and the work-folder set-up, from a fake package
folder (the module's mPath rebound) into a temporary working folder."""
import os
import types

import pytest

import vexa.qvffmpeg
import vexa.qvColorWin
import vexa.vexaAppendPath
import vexa.vexaCodeGenerator as gen

SOURCES = ["MoltaraIDEX.py", "QvCodeSet.py", "ffmpeg.txt", "VEXAExample_Piano.py", "VEXAExample_Spectrum.py",
           "VEXAExample_Play.py"]
TARGETS = ["Moltara.py", "VEXA_PPT.py", "ffmpeg.txt", "Example_Piano.py", "Example_Spectrum.py", "Example_Play.py"]
LINES = [
    "建立VEXA初始工作环境：",
    "Moltara.py：" + " " * 8 + "VEXA图形化编程环境",
    "VEXA_PPT.py：" + " " * 3 + "VEXA_PPT课堂教学伴侣",
    "Example_Piano.py：" + " " * 3 + "VEXA控件实现的小电子琴样例",
    "Example_Spectrum.py：" + "VEXA控件实现的典型信号频谱分析样例",
    "Example_Play.py：" + " " * 4 + "VEXA控件实现的WAV音频文件分析样例",
    "完成",
]


def test_names_in_order():
    names = [n for n in vars(gen) if not n.startswith("__")]
    assert names[:11] == ["re", "os", "copyfile", "tk", "ttk", "filedialog", "np", "minidom", "qvffmpeg",
                          "colorWin", "mPath"]
    assert names[11:] == ["setMoltara", "setVEXA", "typeToName", "nameToType", "setStringWinX", "mp3TOWAVWin",
                          "VEXAParser", "getControlList", "delAllProbe", "drawProbeX", "redrawAllProbeX",
                          "getInitControlPar", "setMenu0", "setMenu1", "setLineType", "lineType1",
                          "getLogo", "getimport", "getimport1", "getCallBackMain", "getTkMain", "getResizeCode",
                          "getAddResizeCode", "getMainloop", "getAbout", "toScript", "toPythonScriptNew",
                          "getAppClassHead", "getMainCode", "toPythonScriptClass", "mImportCode", "mPlotCode",
                          "mStemCode", "mSemilogXCode", "mSemilogYCode", "mLoglogCode", "mPlotBarCode",
                          "mPlotPieCode", "mPlotPolarCode", "mPlot3DCode", "mPlotSurfCode", "mPlotContourCode",
                          "mSubPlotlotCode", "mSignalCode", "mSpectrumCode", "mWaveAddCode", "getimportqt",
                          "getQTMain", "getQTEnd", "getSizer", "toPyqt"]
    assert gen.__version__ == "1.0.0"
    assert gen.qvffmpeg is vexa.qvffmpeg and gen.colorWin is vexa.qvColorWin and gen.mPath is vexa.vexaAppendPath
    import shutil
    import tkinter.filedialog
    import xml.dom.minidom

    assert gen.copyfile is shutil.copyfile and gen.filedialog is tkinter.filedialog
    assert gen.minidom is xml.dom.minidom
    for cls in (gen.setStringWinX, gen.mp3TOWAVWin, gen.VEXAParser):
        assert cls.__bases__ == (object,) and type(cls) is type


@pytest.fixture
def package(tmp_path, monkeypatch):
    """A fake package folder holding main/ with distinct contents; the test
    runs in an empty working folder."""
    pkg = tmp_path / "pkg"
    (pkg / "main").mkdir(parents=True)
    for i, name in enumerate(SOURCES):
        (pkg / "main" / name).write_bytes(("# %s\n" % name).encode() + bytes(range(256)) * (i + 1))
    work = tmp_path / "work"
    work.mkdir()
    monkeypatch.chdir(work)
    fake = types.SimpleNamespace(appendPythonPath=lambda: print("BANNER"), getVEXAPath=lambda: str(pkg))
    monkeypatch.setattr(gen, "mPath", fake)
    return pkg, work


@pytest.mark.parametrize("call", ["setVEXA", "setMoltara"])
def test_copies_six_files_and_prints_the_lines(package, capsys, call):
    pkg, work = package
    for _ in range(2):  # a second call overwrites and prints again
        assert getattr(gen, call)() is None
        assert capsys.readouterr().out.splitlines() == ["BANNER"] + LINES
    assert sorted(os.listdir(work)) == sorted(TARGETS)
    for src, dst in zip(SOURCES, TARGETS):
        assert (work / dst).read_bytes() == (pkg / "main" / src).read_bytes()


def test_missing_source_stops_the_copies(package, capsys):
    pkg, work = package
    (pkg / "main" / "VEXAExample_Spectrum.py").unlink()
    with pytest.raises(FileNotFoundError):
        gen.setVEXA()
    assert capsys.readouterr().out.splitlines() == ["BANNER"]
    assert sorted(os.listdir(work)) == sorted(TARGETS[:4])


def test_working_folder_is_the_main_folder(package, monkeypatch):
    pkg, work = package
    monkeypatch.chdir(pkg / "main")
    import shutil

    with pytest.raises(shutil.SameFileError):
        gen.setVEXA()
    assert (pkg / "main" / "Moltara.py").exists() and (pkg / "main" / "VEXA_PPT.py").exists()


def test_package_main_folder_holds_our_files():
    main = os.path.join(os.path.dirname(vexa.vexaCodeGenerator.__file__), "main")
    for name in SOURCES:
        assert os.path.isfile(os.path.join(main, name)), name


@pytest.fixture(scope="module")
def other_user():
    from tests.helpers import second_user
    with second_user() as user:
        yield user


def test_copy_never_follows_a_link_another_user_planted(package, monkeypatch, other_user, shared):
    """The working folder is a shared sticky folder; another user has put
    Moltara.py there as a link to a private file of the user who runs the
    set-up.  The copy is refused and the private file keeps its text."""
    pkg, work = package
    private = work / "private.txt"
    private.write_bytes(b"private")
    os.chmod(private, 0o600)
    rc, out, err = other_user.run("import os; os.symlink(%r, %r)" % (str(private), str(shared / "Moltara.py")))
    assert rc == 0, err
    monkeypatch.chdir(shared)
    with pytest.raises(PermissionError):
        gen.setVEXA()
    assert private.read_bytes() == b"private"
    assert os.listdir(shared) == ["Moltara.py"] and (shared / "Moltara.py").is_symlink()
    monkeypatch.chdir(work)


def test_copies_keep_what_the_targets_are(package):
    """A copy writes as open(name, "w") does: a second name of a target shows
    the new text, a link of the user's own is written through."""
    pkg, work = package
    (work / "kept.py").write_bytes(b"old")
    os.link(work / "kept.py", work / "Example_Piano.py")
    (work / "real.py").write_bytes(b"old")
    os.symlink("real.py", work / "Example_Play.py")
    gen.setVEXA()
    src = pkg / "main"
    assert (work / "kept.py").read_bytes() == (src / "VEXAExample_Piano.py").read_bytes()
    assert (work / "Example_Play.py").is_symlink()
    assert (work / "real.py").read_bytes() == (src / "VEXAExample_Play.py").read_bytes()
