"""With a terminal as standard input: no program a media command starts
reads it (but the recorder, which ends with q typed there), so none waits
there for an answer; getWavFile writes its output the way doFfmpeg does, so
a second conversion to one output replaces it and a failed one keeps it."""
import json
import os
import pty
import select
import signal
import subprocess
import sys
import threading
import time
import wave

import pytest

import vexa.qvffmpeg as qf

from tests.helpers import DEADLINE, HANG, ROOT, lavfi

PROMPT = b"Overwrite? [y/N]"


def run_on_terminal(code, cwd):
    """Runs code in a fresh interpreter whose standard input, output and
    error are a pseudo-terminal; returns (exit code, what it printed).  A
    program asking the terminal whether to overwrite ends the run at once."""
    master, slave = pty.openpty()
    env = dict(os.environ, PYTHONPATH=ROOT + os.pathsep + os.environ.get("PYTHONPATH", ""))
    proc = subprocess.Popen(["/usr/bin/python3", "-c", code], stdin=slave, stdout=slave, stderr=slave, cwd=cwd,
                            env=env, start_new_session=True)
    os.close(slave)
    out, end = b"", time.monotonic() + HANG
    try:
        while PROMPT not in out and time.monotonic() < end:
            if select.select([master], [], [], 0.1)[0]:
                try:
                    chunk = os.read(master, 65536)
                except OSError:  # every holder of the terminal has ended
                    chunk = b""
                if not chunk:
                    break
                out += chunk
            elif proc.poll() is not None and not select.select([master], [], [], 0.5)[0]:
                break
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGKILL)  # the run's own group: the interpreter and its programs
        rc = proc.wait()
        os.close(master)
    return rc, out.decode(errors="replace")


# A Tk "Convert" button converts the file twice to one output, the second
# time after the first conversion has ended and the input has changed.
CONVERT_TWICE = """
import os, threading, time, tkinter as tk
import vexa.qvffmpeg as qvff

ff = qvff.Qvffmpeg("ffmpeg511")
root = tk.Tk()
button = tk.Button(root, text="Convert", command=lambda: ff.getWavFile("tone short.wav", "converted.wav"))
button.pack()
root.update()

def press():
    for event in ("<Enter>", "<ButtonPress-1>", "<ButtonRelease-1>"):
        button.event_generate(event, x=5, y=5)
    root.update()

press()
end = time.monotonic() + %d
while threading.active_count() > 1 and time.monotonic() < end:
    root.update()
    time.sleep(0.02)
assert os.path.exists("converted.wav"), "the first conversion did not end"
os.replace("tone long.wav", "tone short.wav")
press()
root.destroy()
""" % DEADLINE


def seconds(path):
    with wave.open(str(path)) as w:
        return w.getnframes() / w.getframerate()


def test_second_conversion_to_one_output_replaces_it(tmp_path):
    lavfi(tmp_path / "tone short.wav", "sine=frequency=440:sample_rate=8000:duration=1")
    lavfi(tmp_path / "tone long.wav", "sine=frequency=220:sample_rate=8000:duration=2")
    rc, out = run_on_terminal(CONVERT_TWICE, tmp_path)
    assert PROMPT.decode() not in out
    assert rc == 0, out
    assert sorted(os.listdir(tmp_path)) == ["converted.wav", "tone short.wav"]
    assert seconds(tmp_path / "converted.wav") == pytest.approx(2, abs=0.05)


def new_threads_end(before):
    for t in threading.enumerate():
        if t not in before:
            t.join(DEADLINE)
            assert not t.is_alive()


@pytest.mark.parametrize("inFile", ["missing.wav", "tone.wav"])
def test_failed_conversion_keeps_the_old_output(tmp_path, monkeypatch, inFile):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "tone.wav").write_text("no sound in here")  # ffmpeg cannot read it
    (tmp_path / "converted.wav").write_text("old")
    before = threading.enumerate()
    assert qf.Qvffmpeg("ffmpeg511").getWavFile(inFile, "converted.wav") is None
    new_threads_end(before)
    assert (tmp_path / "converted.wav").read_text() == "old"
    assert sorted(os.listdir(tmp_path)) == ["converted.wav", "tone.wav"]


# A fake ffmpeg and ffplay that log whether their standard input is a terminal.
FAKE = """#!%s
import json, os, sys
with open(%r, "a") as f:
    f.write(json.dumps([os.path.basename(sys.argv[0]), sys.argv[1:], os.isatty(0)]) + "\\n")
"""

EVERY_COMMAND = """
import threading
import vexa.qvffmpeg as qf
from tests.qvffmpeg.test_commands import TABLE
for call, expected in TABLE:
    call()
qf.Qvffmpeg("ffmpeg511").getWavData("m")
for t in threading.enumerate():
    if t is not threading.main_thread():
        t.join(%d)
""" % DEADLINE


def test_only_the_recorder_reads_the_terminal(tmp_path):
    from tests.qvffmpeg.test_commands import TABLE

    (tmp_path / "ffmpeg511").mkdir()
    log = tmp_path / "calls.jsonl"
    for prog in ("ffmpeg", "ffplay"):
        p = tmp_path / "ffmpeg511" / prog
        p.write_text(FAKE % (sys.executable, str(log)))
        p.chmod(0o755)
    rc, out = run_on_terminal(EVERY_COMMAND, tmp_path)
    assert rc == 0, out
    calls = [json.loads(line) for line in log.read_text().splitlines()]
    assert len(calls) == sum(len(expected) for call, expected in TABLE) + 1
    def records(args):
        return "x11grab" in args or "pulse" in args

    recorder = [c for c in calls if records(c[1])]
    assert len(recorder) == sum(records(text.split()) for call, expected in TABLE for prog, text, where in expected)
    assert all(c[2] for c in recorder)
    assert not [c for c in calls if c not in recorder and c[2]]
