"""Shared fixtures: one Tk root and one QApplication per session, a pump for
Tk timers, pop-ups that never block, a subprocess runner, a PulseAudio null
sink for real sound output and fake ffmpeg programs.  Plain helpers are in
helpers.py."""
import os
import select
import shutil
import subprocess
import sys
import time

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
if ROOT not in sys.path:
    sys.path.insert(0, ROOT)

from tests.helpers import FAKE, HANG, IN_CI, NOT_HERE, Fake, Tethered, lacks, pump, run_snippet, wait_until  # noqa: E402

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")


def _own_display():
    """A worker of a parallel run (pytest -n) gets an X server of its own before
    anything connects: focus, grabs, the pointer, the clipboard and window
    places belong to a display.  The server ends when the worker does (its
    wrapper reads the worker's pipe until it closes)."""
    if not os.environ.get("PYTEST_XDIST_WORKER") or not shutil.which("Xvfb"):
        return
    ready_r, ready_w = os.pipe()
    alive_r, alive_w = os.pipe()
    env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}  # no sanitizer runtime in the server
    subprocess.Popen(
        ["bash", "-c", 'Xvfb -displayfd %d -screen 0 1280x1024x24 -nolisten tcp & exec %d>&-; read _; kill $!'
         % (ready_w, ready_w)],
        stdin=alive_r, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(ready_w,), env=env,
        start_new_session=True)
    os.close(ready_w)
    os.close(alive_r)
    os.set_inheritable(alive_w, False)
    number, end = b"", time.monotonic() + 60
    while not number.endswith(b"\n"):
        ready = select.select([ready_r], [], [], max(0, end - time.monotonic()))[0]
        chunk = os.read(ready_r, 16) if ready else b""
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(ready_r)
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    os.environ.pop("XAUTHORITY", None)
    _own_display.alive = alive_w  # kept open for the worker's life


_own_display()

os.environ.setdefault("MPLBACKEND", "Agg")  # pyplot pop-ups render off screen

import matplotlib.pyplot as plt  # noqa: E402

plt.show = lambda *a, **k: None  # pop-up windows never block a test


@pytest.hookimpl(tryfirst=True)
def pytest_collection_modifyitems(config, items):
    """In a parallel run (--dist loadgroup) the tests that share a fixture of
    their module or class run on one worker: it is made once, as in a plain run.
    The Qt controls' own session, the longest test, starts first."""
    if not os.environ.get("PYTEST_XDIST_WORKER"):
        return
    items.sort(key=lambda item: not item.nodeid.endswith("test_qt_controls_in_their_own_process"))
    for item in items:
        info = getattr(item, "_fixtureinfo", None)
        shared = info and any(d.scope in ("module", "class", "package")
                              for defs in info.name2fixturedefs.values() for d in defs)
        if shared:
            item.add_marker(pytest.mark.xdist_group(item.nodeid.split("::")[0]))


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """Under CI a skip fails the test, unless the case does not apply here
    (helpers.not_here): CI provides what the suite needs."""
    report = (yield).get_result()
    if not IN_CI or not report.skipped or hasattr(report, "wasxfail"):
        return
    reason = report.longrepr[2] if isinstance(report.longrepr, tuple) else str(report.longrepr)
    reason = reason[len("Skipped: "):] if reason.startswith("Skipped: ") else reason
    if not reason.startswith(NOT_HERE):
        report.outcome = "failed"
        report.longrepr = "skipped under CI, which must provide what it needs: " + reason


_cpu_log = []  # the file of this process's lines, once opened


def _cpu():
    """CPU seconds of this process and of the children it has waited for."""
    import resource

    own, kids = resource.getrusage(resource.RUSAGE_SELF), resource.getrusage(resource.RUSAGE_CHILDREN)
    return own.ru_utime + own.ru_stime, kids.ru_utime + kids.ru_stime


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_protocol(item, nextitem):
    """With VEXA_TEST_CPU set to a folder, each process that runs tests appends
    a line per test to a file of its own there: the test, its wall seconds and
    its CPU seconds in this process and in the children it waited for (set-up
    and tear-down included).  .ci/run sums them by test file."""
    folder = os.environ.get("VEXA_TEST_CPU")
    if not folder:
        yield
        return
    wall, own, kids = (time.monotonic(),) + _cpu()
    yield
    if not _cpu_log:
        name = "%s-%d.tsv" % (os.environ.get("PYTEST_XDIST_WORKER", "main"), os.getpid())
        _cpu_log.append(open(os.path.join(folder, name), "a", buffering=1))
    own2, kids2 = _cpu()
    _cpu_log[0].write("%s\t%.2f\t%.2f\t%.2f\n" % (item.nodeid, time.monotonic() - wall, own2 - own, kids2 - kids))


@pytest.fixture(scope="session")
def tk_root():
    """The application's default root window, created once per session."""
    import tkinter as tk

    root = tk.Tk()
    root.geometry("1000x700+0+0")
    root.update()
    yield root
    try:
        root.destroy()
    except tk.TclError:
        pass


@pytest.fixture
def win(tk_root):
    """A fresh toplevel-sized frame on the root; destroyed after the test."""
    import tkinter as tk

    f = tk.Frame(tk_root, width=1000, height=700)
    f.place(x=0, y=0, width=1000, height=700)
    tk_root.update()
    yield f
    f.destroy()
    tk_root.update()


@pytest.fixture
def tkpump(tk_root):
    return lambda ms=50: pump(tk_root, ms)


@pytest.fixture
def tk_errors(tk_root):
    """Exceptions raised inside Tk event handlers."""
    seen = []
    old = tk_root.report_callback_exception
    tk_root.report_callback_exception = lambda typ, val, tb: seen.append(val)
    yield seen
    tk_root.report_callback_exception = old


@pytest.fixture(scope="session")
def qapp():
    from PyQt5.QtWidgets import QApplication

    app = QApplication.instance() or QApplication([sys.argv[0]])
    yield app


@pytest.fixture
def snippet():
    return run_snippet


@pytest.fixture(scope="session")
def null_sink(tmp_path_factory):
    """A private PulseAudio server whose only sink is a null sink; it ends
    with the run, however the run ends."""
    if not shutil.which("pulseaudio") or not shutil.which("pactl"):
        lacks("pulseaudio is not installed")
    rt = tmp_path_factory.mktemp("pulse")
    sock = rt / "native"
    env = dict(os.environ, PULSE_RUNTIME_PATH=str(rt), HOME=str(rt), PULSE_SERVER="unix:%s" % sock)
    plain = {k: v for k, v in env.items() if k != "LD_PRELOAD"}  # the server and pactl: no sanitizer runtime
    proc = Tethered(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--system=false", "--disallow-exit",
         "--use-pid-file=false", "--load=module-null-sink sink_name=vexanull",
         "--load=module-native-protocol-unix socket=%s" % sock],
        env=plain, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    def settled():  # the server answers, or it has ended
        return proc.poll() is not None or subprocess.run(["pactl", "info"], env=plain, capture_output=True).returncode == 0

    # however long a loaded machine takes to start it: only a hang ends the wait
    ok = wait_until(settled, lambda: time.sleep(0.1), timeout=HANG) and proc.poll() is None
    if not ok:
        proc.kill()
        proc.wait()
        lacks("no sound server could be started")
    yield env
    proc.terminate()
    proc.wait(10)


@pytest.fixture
def fake(tmp_path, monkeypatch):
    """A fake ffmpeg and ffplay in <tmp>/ffmpeg511 that record their argument
    list and working folder; the test runs in <tmp>."""
    f = Fake(tmp_path)
    f.folder.mkdir()
    for prog in ("ffmpeg", "ffplay"):
        p = f.folder / prog
        p.write_text(FAKE.format(log=str(f.log)))
        p.chmod(0o755)
    monkeypatch.chdir(tmp_path)
    monkeypatch.setenv("DISPLAY", ":77")
    return f
