# Build script: CMake builds the extension modules straight into the wheel's vexa/ folder.
import os
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
MODULES = ["vexaControlls", "vexaQTControlls", "vexaDSP", "vexaCodeGenerator", "Qvhtml", "vexaSimpleAudio",
           "qvffmpeg", "vexaSerial", "qvOpenCV", "vexaAudio", "vexaAppendPath", "_control", "qvColorWin", "_librosa"]


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    """One CMake build for all modules in build-pip/ beside this file: a second
    install rebuilds only what changed, and at the depth of scripts/build's
    tree ccache finds the objects that scripts/build compiled."""

    def run(self):
        out = os.path.dirname(os.path.abspath(self.get_ext_fullpath(self.extensions[0].name)))
        tree = os.path.join(HERE, "build-pip")
        os.makedirs(out, exist_ok=True)
        env = dict(os.environ, CCACHE_BASEDIR=HERE)
        subprocess.run(["cmake", "-S", HERE, "-B", tree, "-DCMAKE_BUILD_TYPE=Release",
                        "-DPython_EXECUTABLE=" + sys.executable, "-DVEXA_TESTS=OFF", "-DVEXA_OUT=" + out],
                       check=True, env=env, stdout=subprocess.DEVNULL)
        jobs = os.environ.get("VEXA_BUILD_JOBS") or str(os.cpu_count() or 1)
        subprocess.run(["cmake", "--build", tree, "-j", jobs], check=True, env=env)


setup(ext_modules=[CMakeExtension("vexa." + m) for m in MODULES], cmdclass={"build_ext": CMakeBuild})
