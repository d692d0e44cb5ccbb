"""Plain helpers shared by the tests: pumps for the Tk and Qt event loops,
a subprocess runner, an application-script runner, a recorder of thread
errors, Tk and Qt event helpers, stand-ins for sd and ffmpeg and reference
pictures several test folders compare with.  Fixtures live in conftest.py."""
import contextlib
import glob
import json
import os
import re
import subprocess
import textwrap
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def pump(root, ms=50):
    """Runs the real Tk main loop for ms milliseconds (after timers, idle
    callbacks and calls handed over from other threads all run)."""
    root.after(int(ms), root.quit)
    root.mainloop()


def qpump(app, ms=50):
    """Runs the Qt event loop for ms milliseconds."""
    from PyQt5.QtCore import QEventLoop, QTimer

    loop = QEventLoop()
    QTimer.singleShot(int(ms), loop.quit)
    loop.exec_()


# Seconds a wait for a condition may take: only a hang reaches it, however
# busy the machine is.
DEADLINE = 60
# Seconds a child process may take at least before it counts as hung: with
# every core busy a run can take many times as long as on a quiet machine.
HANG = 600

# Runs the rest of argv (a program's path, then its arguments) as a shell's
# foreground job would start it: with Ctrl-C at its default (a runner
# started in the background passes SIGINT on ignored, and Python, or a
# program embedding it, then leaves it ignored).
SIGINT_AT_DEFAULT = ("import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); "
                     "os.execv(sys.argv[1], sys.argv[1:])")


# A test never passes by skipping under CI (.ci/run sets VEXA_CI): what the
# test needs (a sound server, a C compiler, useradd, root, ACLs, inotify) is
# there, so lacking it is a failure.  On a developer's machine it is a skip.
# A case that does not apply (a setter one toolkit lacks, a machine with a
# sound card where the test wants none) skips everywhere through not_here.
IN_CI = bool(os.environ.get("VEXA_CI"))
NOT_HERE = "not here: "


def lacks(reason):
    """Ends a test that needs what this machine lacks: a skip, or under CI a
    failure."""
    import pytest

    if IN_CI:
        pytest.fail("CI lacks what the test needs: " + reason, pytrace=False)
    pytest.skip(reason)


def not_here(reason):
    """Skips a case that does not apply here, under CI too."""
    import pytest

    pytest.skip(NOT_HERE + reason)


def runs(n):
    """The runs of a test that repeats one road n times to make a race likely:
    n, or fewer where VEXA_TEST_RUNS says so (the sanitizer lane, which looks
    at each native road once and leaves the race hunt to the suite)."""
    return max(1, min(n, int(os.environ.get("VEXA_TEST_RUNS", n))))


def wait_until(cond, step=None, timeout=DEADLINE):
    """Runs step() (by default a 10 ms sleep) until cond() holds or timeout
    seconds have passed; returns cond()."""
    end = time.monotonic() + timeout
    while not cond():
        if time.monotonic() > end:
            return cond()
        step() if step else time.sleep(0.01)
    return True


def settle(pump, counts):
    """Pumps until three pumps in a row draw none of the counted canvases
    (each count a list holding its number): a busy machine may serve a
    window's first configure events late, each asking matplotlib for a
    drawing of its own, and a turn of showings whose time is up leaves the
    rest to the next."""
    quiet = 0
    for _ in range(200):
        before = [c[0] for c in counts]
        pump(50)
        quiet = quiet + 1 if [c[0] for c in counts] == before else 0
        if quiet == 3:
            return
    raise AssertionError("the canvases keep drawing")


# A shell holds the program and ends it (SIGTERM) once its pipe from the test
# process (the shell's standard input) closes: at terminate()/kill(), or when
# the test process ends however it ends (a Ctrl-C, a kill, a crash).  The
# program's exit status is the shell's; its standard input is /dev/null.
_TETHER = ('exec 3<&0 </dev/null; "$@" 3<&- & c=$!; { read _ <&3; kill $c 2>/dev/null; } & '
           'exec 3<&-; wait $c 2>/dev/null')


class Tethered(subprocess.Popen):
    """A process (busy loop, sound server) that never outlives the test
    process that started it."""

    def __init__(self, argv, **kw):
        r, self._tether = os.pipe()
        try:
            super().__init__(["sh", "-c", _TETHER, "sh", *argv], stdin=r, **kw)
        except BaseException:
            os.close(self._tether)
            raise
        finally:
            os.close(r)

    def _untether(self):
        if self._tether is not None:
            os.close(self._tether)
            self._tether = None

    def terminate(self):
        self._untether()

    kill = terminate


# Code for a driven application script: run_steps(after, steps, stuck) runs
# the steps, pairs (condition, action), in turn, each action once its condition
# holds (polled every 20 ms through after(ms, f)); stuck(steps left) ends a
# run whose condition does not come within DEADLINE * 5 seconds.
STEPS = """
import time as _time
def run_steps(after, steps, stuck):
    deadline = _time.monotonic() + %d
    def tick():
        if steps[0][0]():
            steps.pop(0)[1]()
        elif _time.monotonic() > deadline:
            return stuck(len(steps))
        if steps:
            after(20, tick)
    after(20, tick)
""" % (DEADLINE * 5)


# No X server at all: Qt offscreen, matplotlib's default back end.
HEADLESS = {"DISPLAY": None, "WAYLAND_DISPLAY": None, "MPLBACKEND": None, "QT_QPA_PLATFORM": "offscreen"}


def run_snippet(code, timeout=60, env=None):
    """Runs code in a fresh interpreter; returns (exit code, stdout, stderr).
    An env value of None removes that variable.  timeout only catches a hang:
    it is never below HANG."""
    e = dict(os.environ)
    e["PYTHONPATH"] = ROOT + os.pathsep + e.get("PYTHONPATH", "")
    e.setdefault("QT_QPA_PLATFORM", "offscreen")
    for k, v in (env or {}).items():
        if v is None:
            e.pop(k, None)
        else:
            e[k] = v
    p = subprocess.run(
        ["/usr/bin/python3", "-c", textwrap.dedent(code)],
        capture_output=True,
        text=True,
        timeout=max(timeout, HANG),
        env=e,
        cwd=ROOT,
    )
    return p.returncode, p.stdout, p.stderr


def build_tree():
    """The build folder of scripts/build."""
    return os.path.join(ROOT, os.environ.get("VEXA_BUILD_DIR") or "build")


def _flags(tree, target):
    """A target's compile flags in a Makefiles tree, its own paths made neutral."""
    try:
        with open(os.path.join(tree, "CMakeFiles", target + ".dir", "flags.make")) as f:
            lines = [x for x in f if x.startswith(("CXX_DEFINES", "CXX_FLAGS", "CXX_INCLUDES"))]
    except OSError:
        return None
    with open(os.path.join(tree, "CMakeCache.txt")) as f:
        home = [x.split("=", 1)[1].strip() for x in f if x.startswith("CMAKE_HOME_DIRECTORY:")]
    if not lines:
        return None
    return "".join(lines).replace(home[0], "<src>") if home else "".join(lines)


def _sources_of(target_dir, home, rel):
    """The sources an object was compiled from: its own, or a unity batch's
    generated file and every source that file includes."""
    if not rel.startswith("Unity" + os.sep):
        return [os.path.join(home, rel)]
    batch = os.path.join(target_dir, rel)
    with open(batch) as f:
        return [batch] + re.findall(r'^#include "([^"]+)"', f.read(), re.M)


def reuse_objects(tree, skip=()):
    """Copies the objects scripts/build compiled into tree, a tree freshly
    configured (Unix Makefiles) from these sources or a copy of them, so that
    its build compiles only what differs and links the rest: a target in skip,
    a target whose compile flags differ (its paths aside), an object older than
    its source.  The copies are newer than the tree's generated files, every
    precompiled header copied before every object.  Returns the number of
    objects copied (0 where scripts/build's tree is missing or made by another
    generator)."""
    import shutil

    main = build_tree()
    try:
        with open(os.path.join(main, "CMakeCache.txt")) as f:
            if "CMAKE_GENERATOR:INTERNAL=Unix Makefiles\n" not in f.read():
                return 0
        with open(os.path.join(tree, "CMakeCache.txt")) as f:
            home = [x.split("=", 1)[1].strip() for x in f if x.startswith("CMAKE_HOME_DIRECTORY:")][0]
    except (OSError, IndexError):
        return 0
    pchs, objects = [], []
    for d in sorted(glob.glob(os.path.join(main, "CMakeFiles", "*.dir"))):
        target = os.path.basename(d)[:-4]
        if target in skip or _flags(main, target) is None or _flags(main, target) != _flags(tree, target):
            continue
        pchs += sorted(glob.glob(os.path.join(d, "*.gch")))
        for dirpath, _, files in os.walk(d):
            for name in files:
                if not name.endswith(".o"):
                    continue
                obj = os.path.join(dirpath, name)
                rel = os.path.relpath(obj, d)[:-2]
                try:
                    if all(os.path.getmtime(obj) >= os.path.getmtime(s) for s in _sources_of(d, home, rel)):
                        objects.append(obj)
                except OSError:
                    pass
    # Every header before every object: a target's objects depend on another target's header.
    for f in pchs + objects:
        dest = os.path.join(tree, os.path.relpath(f, main))
        if not os.path.isdir(os.path.dirname(dest)):
            os.makedirs(os.path.dirname(dest))
        shutil.copyfile(f, dest)  # a new time stamp: up to date for make
    return len(objects)


@contextlib.contextmanager
def thread_errors():
    """Records the exceptions that end threads.  Used inside a test body:
    pytest installs its own hook for each test phase."""
    errors = []
    saved = threading.excepthook
    threading.excepthook = lambda args: errors.append(args.exc_value)
    try:
        yield errors
    finally:
        threading.excepthook = saved


APP_TK = """
import runpy, sys, time, tkinter as tk
real = tk.Misc.mainloop
def patched(self, n=0):
    tk.Misc.mainloop = real
    g = sys.modules["__main__"].__dict__
    def size_is(s):  # the window has the size asked for (the first step: it is shown)
        return (lambda: self.winfo_viewable()) if s is None else (lambda: (self.winfo_width(), self.winfo_height()) == s)
    sizes = (None,) + SIZES
    steps = [(size_is(None), lambda: exec(ACTIONS, g))]
    steps += [(size_is(sizes[i]), lambda s=s: self.geometry("%%dx%%d" %% s)) for i, s in enumerate(SIZES)]
    steps += [(size_is(sizes[-1]), lambda: (self.update(), exec(REPORT, g))), (lambda: True, self.destroy)]
    done = [time.monotonic()]
    deadline = done[0] + %d
    def run():  # each step 300 ms after the one before at the earliest, once its condition holds
        if time.monotonic() - done[0] >= 0.3 and steps[0][0]():
            steps.pop(0)[1]()
            done[0] = time.monotonic()
        elif time.monotonic() > deadline:
            print("stuck before step", -len(steps), file=sys.stderr)
            return self.destroy()
        if steps:
            self.after(20, run)
    self.after(20, run)
    real(self, n)
tk.Misc.mainloop = patched
runpy.run_path(PATH, run_name="__main__")
""" % (DEADLINE * 5)

APP_QT = """
import runpy, sys
from PyQt5.QtCore import QTimer
from PyQt5.QtWidgets import QApplication
real = QApplication.exec
def patched(*_):
    app = QApplication.instance()
    g = sys.modules["__main__"].__dict__
    w = g["win"]
    steps = [lambda: exec(ACTIONS, g)]
    steps += [lambda s=s: w.resize(*s) for s in SIZES]
    steps += [lambda: (app.processEvents(), exec(REPORT, g)), app.quit]
    def run(i=0):
        steps[i]()
        if i + 1 < len(steps):
            QTimer.singleShot(300, lambda: run(i + 1))
    QTimer.singleShot(300, run)
    return real()
QApplication.exec = QApplication.exec_ = staticmethod(patched)
runpy.run_path(PATH, run_name="__main__")
"""


def run_app(script, tmp_path, actions="", report="", sizes=((900, 640), (1200, 860)), toolkit="tk", timeout=120,
            env=None):
    """Runs an application script for real in a fresh interpreter: its main
    loop is patched to run actions (code in the script's globals), resize the
    window to each of sizes, run report once the events are handled and quit.  Returns (exit code, stdout,
    stderr); env as for run_snippet."""
    path = tmp_path / "app_script.py"
    path.write_text(script, encoding="utf-8")
    head = "PATH=%r\nACTIONS=%r\nREPORT=%r\nSIZES=%r\n" % (str(path), actions, report, tuple(sizes))
    code = head + (APP_TK if toolkit == "tk" else APP_QT)
    return run_snippet(code, timeout=timeout, env=env)


def plotfast_mistakes():
    """Mistakes with the data setters of QvPlotFast (Tk and Qt) and the plain
    messages they get: (id, call on a chart, exception type, message pattern)."""
    import numpy as np

    t = np.arange(100) * 0.01
    x = np.sin(t * 7)
    return [
        ("list to setValue2DX", lambda p: p.setValue2DX(0.01, [0.1, 0.2, 0.3]), AttributeError,
         r"^QvPlotFast\.setValue2DX: x must be a numpy array, not list$"),
        ("list to setValue2D", lambda p: p.setValue2D(t, list(x)), AttributeError,
         r"^QvPlotFast\.setValue2D: x must be a numpy array, not list$"),
        ("t shorter than x", lambda p: p.setValue2D(t, np.zeros(1000)), IndexError,
         r"^QvPlotFast\.setValue2D: t must hold at least as many values as x \(1000\), not 100$"),
        ("text step", lambda p: p.setValue2DX("0.01", x), TypeError,
         r"^QvPlotFast\.setValue2DX: dx \(the sample step\) must be a number, not str$"),
        ("no step", lambda p: p.setValue2DX(None, x), TypeError,
         r"^QvPlotFast\.setValue2DX: dx \(the sample step\) must be a number, not NoneType$"),
    ]


class User:
    """A user made for a test: name, uid, gid (its own group) and home, a
    folder under /tmp that it owns; run() runs code as that user."""

    def __init__(self, name, uid, gid, home):
        self.name, self.uid, self.gid, self.home = name, uid, gid, home

    def run(self, code, cwd=None, timeout=60):
        """Runs code in a fresh interpreter as this user (no extra groups);
        returns (exit code, stdout, stderr)."""
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "PYTHONPATH": ROOT, "HOME": self.home,
               "MPLCONFIGDIR": os.path.join(self.home, ".mpl"), "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
               "PYTHONDONTWRITEBYTECODE": "1", "MPLBACKEND": "Agg", "QT_QPA_PLATFORM": "offscreen",
               "LANG": "C.UTF-8"}
        p = subprocess.run(["setpriv", "--reuid=%d" % self.uid, "--regid=%d" % self.gid, "--clear-groups",
                            "/usr/bin/python3", "-c", textwrap.dedent(code)], capture_output=True, text=True,
                           timeout=max(timeout, HANG), env=env, cwd=cwd or self.home)
        return p.returncode, p.stdout, p.stderr


_users = []  # one entry per user made by this process, for unique names


@contextlib.contextmanager
def second_user():
    """Makes a user with useradd (its own group, no home of its own, no login)
    and a home folder for it under /tmp; removes both afterwards.  Ends the
    test (lacks) where users cannot be made (not root, no useradd or setpriv,
    or the worktree is not readable by others)."""
    import pwd
    import shutil
    import tempfile

    if os.getuid() != 0:
        lacks("making a second user needs root")
    if not (shutil.which("useradd") and shutil.which("userdel") and shutil.which("setpriv")):
        lacks("useradd, userdel or setpriv missing")
    _users.append(None)
    name = "vxt%d-%d" % (os.getpid(), len(_users))
    end = time.monotonic() + DEADLINE
    while True:  # another test run may hold the lock of /etc/passwd for a while
        r = subprocess.run(["useradd", "-M", "-U", "-s", "/usr/sbin/nologin", name], capture_output=True, text=True)
        if r.returncode not in (1, 10) or time.monotonic() > end:
            break
        time.sleep(0.2)
    if r.returncode != 0:
        lacks("useradd failed: " + r.stderr.strip())
    home = None
    try:
        pw = pwd.getpwnam(name)
        home = tempfile.mkdtemp(prefix="vexa-user-", dir="/tmp")
        os.chown(home, pw.pw_uid, pw.pw_gid)
        user = User(name, pw.pw_uid, pw.pw_gid, home)
        rc, out, err = user.run("import vexa")
        if rc != 0:
            lacks("the package cannot be imported by a second user: " + err.strip()[-300:])
        yield user
    finally:
        if home:
            shutil.rmtree(home, ignore_errors=True)
        for cmd in (["userdel", name], ["groupdel", name]):  # the group goes with the user, unless userdel failed
            for _ in range(50):
                if subprocess.run(cmd, capture_output=True).returncode not in (1, 10):
                    break
                time.sleep(0.2)


# ---------------------------------------------------------------- Tk controls

def place_of(widget):
    """The place geometry of a Tk widget as (x, y, width, height) ints."""
    i = widget.place_info()
    return tuple(int(float(i[k])) for k in ("x", "y", "width", "height"))


def release(widget, x=5, y=5):
    """A real click on a Tk widget: enter, press and release at (x, y)."""
    widget.update()  # events reach mapped widgets only
    widget.event_generate("<Enter>", x=x, y=y)
    widget.event_generate("<ButtonPress-1>", x=x, y=y)
    widget.event_generate("<ButtonRelease-1>", x=x, y=y)


def wait_for(cond, pump):
    """Runs the Tk main loop until cond() holds (however slow the machine)."""
    return wait_until(cond, lambda: pump(10))


def from_worker(calls, st=1):
    """Runs calls() on a worker thread to its end (st 1: it waits for
    nothing, so its calls stay pending while no loop runs); returns what it
    raised, or None."""
    out = []

    def run():
        threading.current_thread().st = st
        try:
            calls()
            out.append(None)
        except Exception as e:  # noqa: BLE001 - handed back to the caller
            out.append(e)
    th = threading.Thread(target=run, daemon=True)
    th.start()
    assert wait_until(lambda: not th.is_alive(), timeout=DEADLINE)
    return out[0]


def drained(pump, *controls, timeout=DEADLINE):
    """Runs the loop, pump(ms), until no call handed over from a worker is
    pending (the calls of controls, or of every control): however many
    rounds of at most 50 ms a backlog takes.  Returns True once none is."""
    from tests.core import _vxcoretest as core

    def left():
        return sum(core.pending(c) for c in controls) if controls else core.pending()

    return wait_until(lambda: left() == 0, lambda: pump(10), timeout)


def pending(widget):
    """The ids of the after events Tk still has to run."""
    return widget.tk.splitlist(widget.tk.call("after", "info"))


# ---------------------------------------------------------------- Qt controls

def recorder(control, single=True, string=True):
    """Records what a control's callback lists get: values, and ("s", text)."""
    got = []
    if single:
        control.addCallBackSingle(got.append)
    if string:
        control.addCallBackString(lambda s: got.append(("s", s)))
    return got


# Child-process head for the Qt abort checks: an application, a shown window w
# and a callback boom that raises.
QT_SETUP = """
    import sys
    from PyQt5.QtWidgets import QApplication, QWidget
    from PyQt5.QtCore import Qt, QPoint
    from PyQt5.QtTest import QTest
    import vexa.vexaQTControlls as qv
    app = QApplication([])
    w = QWidget(); w.resize(600, 400); w.show()
    def boom(*a):
        raise ValueError("raised by a callback")
"""


# ---------------------------------------------------------------- waterfall frames

def stackplot_outlines(tt, ff, Z, xDist=0.1, yDist=0.1, zDist=0.1, fscale=1):
    """The frames as the stackplot loop draws them, in painting order."""
    import numpy as np
    from matplotlib.figure import Figure

    ax = Figure().add_subplot(111)
    finite = np.asarray(Z)[np.isfinite(Z)]  # the heights from the finite values: an infinity is a gap
    N, fmax, tmax, zmin, zmax = len(tt), np.max(ff), np.max(tt), np.min(finite), np.max(finite)
    dx, dy, sc = fscale * xDist * fmax / N, tmax * (1 - yDist) / N, zDist * tmax / (zmax - zmin)
    out = []
    for i in range(N):
        k = N - 1 - i
        out.append(ax.stackplot(ff + k * dx, sc * (Z[:, k] - zmin) + k * dy, color="#000000", edgecolor="#00eeff")[0])
    return out


def same_frames(p, ref):
    """A waterfall's frames are the reference outlines, slot by slot."""
    import numpy as np
    from matplotlib.collections import PolyCollection

    assert p.cccM == len(ref) and len(p.ax.collections) == len(ref)
    for mine, theirs in zip(p.ccc[:p.cccM], ref):
        assert isinstance(mine, PolyCollection)
        assert [q.vertices.tolist() for q in mine.get_paths()] == [q.vertices.tolist() for q in theirs.get_paths()]
        assert np.array_equal(mine.get_facecolor(), theirs.get_facecolor())
        assert np.array_equal(mine.get_edgecolor(), theirs.get_edgecolor())
        assert mine.sticky_edges.y == [0]


# ---------------------------------------------------------------- sound and media

class RecordingSd:
    """Stands for sounddevice: records play and wait."""

    def __init__(self):
        self.calls = []

    def play(self, data, fs):
        self.calls.append(("play", data, fs))

    def wait(self):
        self.calls.append(("wait",))


def lavfi(path, source, *opts):
    """Makes a media file with the real ffmpeg from a lavfi source."""
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source, *opts, str(path)],
                   check=True, stdin=subprocess.DEVNULL)
    return path


# Code for a child script that records the PulseAudio null sink's monitor:
# mono 16-bit samples at R Hz (the script sets R first) gather in `got`;
# recorded(n) waits until `got` holds n bytes (the monitor gives samples all
# the time, silence too); `rec` is the recorder's process.
MONITOR = """
import subprocess as _sp, threading as _th, time as _time
rec = _sp.Popen(["parec", "-d", "vexanull.monitor", "--raw", "--format=s16le", "--rate=" + str(R),
                 "--channels=1", "--latency-msec=20"], stdout=_sp.PIPE)
got = bytearray()
def _read():
    while True:
        b = rec.stdout.read1(4096)
        if not b:
            return
        got.extend(b)
_th.Thread(target=_read, daemon=True).start()
def recorded(n):
    end = _time.monotonic() + 60
    while len(got) < n and _time.monotonic() < end:
        _time.sleep(0.01)
"""


# Code for a child script: twin(fs, x) plays x as PortAudio's own user would,
# the loudest sample at full scale: a blocking PyAudio write of 16-bit
# samples, then the stream's drain.  recorded_for(seconds) waits for that
# much more of MONITOR's recording.
TWIN = """
import numpy as _np, pyaudio as _pyaudio
def twin(fs, x):
    pcm = (x * 32767 / _np.abs(x).max()).astype(_np.int16)
    pa = _pyaudio.PyAudio()
    s = pa.open(format=_pyaudio.paInt16, channels=1, rate=fs, output=True)
    s.write(pcm.tobytes())
    s.stop_stream()
    s.close()
    pa.terminate()
def recorded_for(seconds):
    recorded(len(got) + int(seconds * R) * 2)
"""


# A fake ffmpeg or ffplay: appends [program, arguments, working folder] to log.
FAKE = """#!/usr/bin/python3
import json, os, sys
with open({log!r}, "a") as f:
    f.write(json.dumps([os.path.basename(sys.argv[0]), sys.argv[1:], os.getcwd()]) + "\\n")
"""


class Fake:
    """Fake programs in <root>/ffmpeg511 and the log of their calls."""

    def __init__(self, root):
        self.root = root
        self.folder = root / "ffmpeg511"
        self.log = root / "calls.jsonl"
        self.threads = set(threading.enumerate())

    def settled(self):
        """The recorded calls once every thread started since the fake was
        made has ended: a command's thread ends when its program has, so what
        a call that returned started is in the log (none: nothing started)."""
        wait_until(lambda: all(t in self.threads or not t.is_alive() for t in threading.enumerate()))
        return self.calls()

    def calls(self, n=None, timeout=DEADLINE):
        """The recorded calls; with n, waits until n have come."""
        deadline = time.monotonic() + timeout
        while True:
            lines = self.log.read_text().splitlines() if self.log.exists() else []
            if n is None or len(lines) >= n or time.monotonic() > deadline:
                return [json.loads(x) for x in lines]
            time.sleep(0.02)


def children(pid):
    """The ids of the child processes of pid."""
    kids = []
    for f in glob.glob("/proc/%d/task/*/children" % pid):
        with open(f) as fh:
            kids += [int(k) for k in fh.read().split()]
    return kids


# QvPlotFast on Qt against a plain QChartView holding the same points

# The chart paints without antialiasing; a 2 px pen over points reduced to
# half-pixel columns leaves at most a few edge pixels different.  Tolerance:
# at most 1 pixel in 2,000 of the view differs from the reference.
TOLERANCE = 1 / 2000


def pixels(view):
    import numpy as np
    from PyQt5.QtGui import QImage

    img = view.grab().toImage().convertToFormat(QImage.Format_RGB32)
    bits = img.constBits()
    bits.setsize(img.byteCount())
    return np.frombuffer(bits, np.uint8).reshape(img.height(), img.width(), 4)[:, :, :3].copy()


def series_item(pf):
    """The chart's own graphics item of dataLine."""
    items = [i.toGraphicsObject() for i in pf.cv.scene().items()]
    found = [i for i in items if i is not None and i.metaObject().className() == "QtCharts::LineChartItem"]
    assert len(found) == 1
    return found[0]


def series_paints(pf):
    """The chart's own item of dataLine paints (shown, through no effect)."""
    item = series_item(pf)
    return item.isVisible() and item.graphicsEffect() is None


def reference(pf, parent):
    """A plain QChartView with one QLineSeries, given the state of pf's chart,
    axes and series (its points included), painted by Qt Charts alone."""
    from PyQt5.QtChart import QChartView, QLineSeries, QValueAxis
    from PyQt5.QtCore import Qt
    from PyQt5.QtWidgets import QApplication

    cv = QChartView(parent)
    cv.setRenderHints(pf.cv.renderHints())
    cv.setStyleSheet(pf.cv.styleSheet())
    cv.resize(pf.cv.size())
    ct = cv.chart()
    ct.legend().hide()
    ct.setBackgroundBrush(pf.ct.backgroundBrush())
    ct.setBackgroundPen(pf.ct.backgroundPen())
    axes = []
    for src, side in ((pf.X, Qt.AlignBottom), (pf.Y, Qt.AlignLeft)):
        a = QValueAxis()
        ct.addAxis(a, side)
        a.setLinePen(src.linePen())
        a.setGridLinePen(src.gridLinePen())
        a.setLabelsBrush(src.labelsBrush())
        a.setLabelsFont(src.labelsFont())
        a.setReverse(src.isReverse())
        axes.append((src, a))
    dl, s = pf.dataLine, QLineSeries()
    if dl.chart() is pf.ct:
        ct.addSeries(s)
        for src, a in axes:
            if src in dl.attachedAxes():
                s.attachAxis(a)
    s.replace(dl.pointsVector())
    s.setPen(dl.pen())
    s.setBrush(dl.brush())
    s.setPointsVisible(dl.pointsVisible())
    s.setOpacity(dl.opacity())
    s.setVisible(dl.isVisible())
    for src, a in axes:
        a.setRange(src.min(), src.max())
    cv.show()
    QApplication.processEvents()
    return cv


def assert_same_picture(pf):
    """pf's view against the reference, within the tolerance."""
    import numpy as np
    from PyQt5.QtWidgets import QApplication

    QApplication.processEvents()
    ref = reference(pf, pf.wdi.parentWidget())
    a, b = pixels(pf.cv), pixels(ref)
    ref.deleteLater()
    assert a.shape == b.shape
    differ = np.count_nonzero(np.any(a != b, axis=2))
    assert differ <= TOLERANCE * a.shape[0] * a.shape[1], differ


def painted(pf):
    """The points drawLine paints."""
    return 0 if pf.drawLine.pts is None else len(pf.drawLine.pts)


def assert_reduced(pf, n):
    assert pf.drawLine.isVisible() and not series_paints(pf)
    assert 0 < painted(pf) < n / 2
    assert pf.dataLine.count() == n and len(pf.drawPts) == n


def chart(qv, qwin, w, **kw):
    from PyQt5.QtWidgets import QApplication

    pf = qv.QvPlotFast(qwin, 0, 0, w, 300, **kw)
    pf.wdi.show()
    QApplication.processEvents()
    return pf


def wave(n, seed=0):
    import numpy as np

    rng = np.random.default_rng(seed)
    t = np.arange(n) / n
    return t, 0.6 * np.sin(2 * np.pi * 5 * t) + 0.2 * rng.standard_normal(n)


def watchdog(seconds):
    """Code (indented four spaces, to be dedented with the script it starts)
    that ends a child process with exit code 3 and "HUNG" on stderr once it
    has run for seconds."""
    return """
    import os, sys, threading, time
    def _watchdog():
        time.sleep(%d)
        print("HUNG", file=sys.stderr, flush=True)
        os._exit(3)
    threading.Thread(target=_watchdog, daemon=True).start()
""" % seconds


def drawn_picture(chart):
    """A matplotlib control's figure drawn now, as RGBA pixels."""
    import numpy as np

    chart.chart.draw()
    return np.asarray(chart.chart.buffer_rgba()).copy()


@contextlib.contextmanager
def toolkit_parent(toolkit, win, size=(600, 500)):
    """(controls module, parent) of a toolkit: the Tk test window, or a shown
    QWidget closed afterwards."""
    if toolkit == "tk":
        import vexa.vexaControlls as qv
        yield qv, win
        return
    from PyQt5.QtWidgets import QWidget

    import vexa.vexaQTControlls as qv
    w = QWidget()
    w.resize(*size)
    w.show()
    try:
        yield qv, w
    finally:
        w.close()
        w.deleteLater()
