"""pip installs the package from a copy of the source tree into a fresh
virtual environment, offline (its build links the objects scripts/build
compiled); from another folder, with no display, every module imports from
the installed package, the data folders and stubs are there, and a small Qt
instrument runs offscreen."""
import os
import shutil
import subprocess

import pytest

from tests.helpers import DEADLINE, HANG, HEADLESS, ROOT, reuse_objects

MODULES = ["vexaControlls", "vexaQTControlls", "vexaDSP", "vexaCodeGenerator", "Qvhtml", "vexaSimpleAudio",
           "qvffmpeg", "vexaSerial", "qvOpenCV", "vexaAudio", "vexaAppendPath", "_control", "qvColorWin", "_librosa"]

SOURCES = ["CMakeLists.txt", "pyproject.toml", "setup.py", "README.md", "src", "vexa"]

CHECK = """
import importlib, os, sys
import vexa
here = os.path.dirname(vexa.__file__)
print("package", here)
for m in %r:
    mod = importlib.import_module("vexa." + m)
    assert os.path.dirname(mod.__file__) == here and mod.__file__.endswith(".so"), mod.__file__
print("modules ok")
print("data", all(os.path.exists(os.path.join(here, f)) for f in
                  ("html/index.html", "imgs", "main/VEXAExample_Spectrum.py", "main/VEXAFirstInstrument.py",
                   "main/VEXAFirstInstrumentQt.py", "py.typed", "vexaDSP.pyi")))
import vexa.vexaAppendPath as mPath
print("vexapath", mPath.getVEXAPath() == here)

from PyQt5.QtCore import QTimer
from PyQt5.QtWidgets import QApplication, QWidget
import vexa.vexaDSP as dsp, vexa.vexaQTControlls as qv
import matplotlib
app = QApplication(sys.argv)
w = QWidget(); w.resize(600, 320); w.show()
plot = qv.QvPlotFast(w, 0, 0, 580, 300, 4, 0, 2000, 0, 0.8, 0, 0)
gen = dsp.QvGenerator(0, 44100, 4096, 0.6, 100, 0, 50)
spec = dsp.QvSpectrum()
gen.addCallBack2D(spec.setValue2D)
spec.addCallBack2DAmp(plot.setValue2D)
gen.setValueSingle(0)
import time
end = time.monotonic() + %d
def done():
    if plot.dataLine.count() > 1000 or time.monotonic() > end:
        gen.setValueSingle(0) if gen.st == 1 else None
        print("points", plot.dataLine.count(), matplotlib.get_backend())
        app.quit()
    else:
        QTimer.singleShot(25, done)
QTimer.singleShot(25, done)
app.exec()
"""


def copy_sources(dest):
    ignore = shutil.ignore_patterns("*.so", "__pycache__", "*.pyc", "build", "*.egg-info")
    for name in SOURCES:
        src = os.path.join(ROOT, name)
        if os.path.isdir(src):
            shutil.copytree(src, os.path.join(dest, name), ignore=ignore)
        else:
            shutil.copy2(src, dest)


@pytest.mark.install
def test_pip_installs_into_a_venv_and_runs_from_another_folder(tmp_path):
    src, venv, elsewhere = tmp_path / "src", tmp_path / "venv", tmp_path / "elsewhere"
    src.mkdir()
    elsewhere.mkdir()
    copy_sources(src)
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PIP_INDEX_URL")}
    subprocess.run(["/usr/bin/python3", "-m", "venv", "--system-site-packages", str(venv)], check=True, env=env)
    py = str(venv / "bin" / "python3")
    # setup.py's own tree, configured as setup.py does, holds the objects scripts/build compiled: pip's
    # build compiles only what differs and links the modules.  Its output folder is set again by pip.
    tree = src / "build-pip"
    subprocess.run(["cmake", "-S", str(src), "-B", str(tree), "-DCMAKE_BUILD_TYPE=Release", "-DPython_EXECUTABLE=" + py,
                    "-DVEXA_TESTS=OFF", "-DVEXA_OUT=" + str(tmp_path / "out")], check=True, env=env,
                   stdout=subprocess.DEVNULL, timeout=HANG)
    reuse_objects(str(tree))
    env["VEXA_BUILD_JOBS"] = "4"
    p = subprocess.run([py, "-m", "pip", "install", "--no-build-isolation", "--no-index", str(src)],
                       capture_output=True, text=True, env=env, timeout=3 * HANG)  # only catches a hang
    assert p.returncode == 0, p.stdout[-3000:] + p.stderr[-3000:]
    for k, v in HEADLESS.items():
        if v is None:
            env.pop(k, None)
        else:
            env[k] = v
    p = subprocess.run([py, "-c", CHECK % (MODULES, DEADLINE)], capture_output=True, text=True, env=env,
                       cwd=elsewhere, timeout=HANG)
    assert p.returncode == 0, p.stderr
    assert "Traceback" not in p.stderr, p.stderr
    r = dict(line.split(" ", 1) for line in p.stdout.splitlines() if " " in line)
    assert r["package"].startswith(str(venv)) and "site-packages" in r["package"]
    assert r["modules"] == "ok" and r["data"] == "True" and r["vexapath"] == "True"
    n, backend = r["points"].split()
    assert int(n) > 1000 and backend == "Qt5Agg"


def test_inside_an_unbuilt_checkout_its_vexa_folder_hides_the_installed_package(tmp_path):
    checkout = tmp_path / "checkout"
    (checkout / "vexa").mkdir(parents=True)
    shutil.copy2(os.path.join(ROOT, "vexa", "__init__.py"), checkout / "vexa")
    env = dict(os.environ, PYTHONPATH=ROOT)  # the built tree stands in for the installed package
    code = "import vexa, os\ntry:\n    import vexa.vexaDSP\n    print('built', os.path.dirname(vexa.__file__))\n" \
           "except ModuleNotFoundError as e:\n    print('missing', e.name)\n"
    for cwd, want in ((checkout, "missing vexa.vexaDSP"), (tmp_path, "built " + os.path.join(ROOT, "vexa"))):
        p = subprocess.run(["/usr/bin/python3", "-c", code], capture_output=True, text=True, cwd=cwd, env=env,
                           timeout=HANG)
        assert p.stdout.strip() == want, p.stderr
