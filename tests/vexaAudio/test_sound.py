"""Real sound: QvRecorder records the monitor of a PulseAudio null sink while
a known sine plays into the sink; without any sound server a start raises
one clear error on the caller."""
RECORD = """
import subprocess, threading, tkinter as tk
import numpy as np
import vexa.vexaAudio as qa

n = np.arange(44100 * 5)
sine = (0.5 * 32767 * np.sin(2 * np.pi * 1000 * n / 44100)).astype(np.int16)

root = tk.Tk()
r = qa.QvRecorder(root, 0, 0, 100, 30)
labels, blocks = [], []
def tick():
    qa.QvRecorder.eTimer(r)
    labels.append(r.ax.cget("text"))
r.eTimer = tick
r.addCallBack2D(lambda t, x: blocks.append(x))
r.setValueSingle(0)
# the sine plays once the recording runs (a slow start would miss a sine started before it)
play = subprocess.Popen(["pacat", "--raw", "--format=s16le", "--rate=44100", "--channels=1"],
                        stdin=subprocess.PIPE)
def send():  # pacat takes the samples as they play: the loop runs meanwhile
    play.stdin.write(sine.tobytes())
    play.stdin.close()
threading.Thread(target=send, daemon=True).start()
def check():
    if len([b for b in blocks if np.abs(b).max() > 0.4]) >= 3 or len(labels) > 200:
        root.quit()
    else:
        root.after(50, check)
root.after(50, check)
root.mainloop()
r.setValueSingle(1)
r.Rec.join(5)
play.wait(10)
print("labels", " ".join(labels[:3]))
print("ended", r.st, r.Rec.st, r.Rec.is_alive())
full = [b for b in blocks if np.abs(b).max() > 0.4]
print("blocks", len(blocks), len(full), full[0].dtype if full else None, len(full[0]) if full else None)
b = full[-1] * 32768
print("whole", bool(np.array_equal(b, np.round(b))))
# the block is a stretch of the sine sent: find where it starts (the sine repeats every 441 samples)
k = next((k for k in range(441) if np.array_equal(b[:441], sine[k:k + 441])), None)
print("match", k is not None and bool(np.array_equal(b, sine[k:k + len(b)])))
"""


def test_records_what_plays_into_the_sink(null_sink, snippet):
    rc, out, err = snippet(RECORD, env=null_sink, timeout=90)
    assert rc == 0, err
    lines = dict(line.split(" ", 1) for line in out.splitlines())
    assert lines["labels"] == "Rec: 0.1 Rec: 0.2 Rec: 0.3"
    assert lines["ended"] == "0 1 False"
    count, full, dtype, size = lines["blocks"].split()
    assert int(full) >= 3 and dtype == "float64" and size == "8192"
    assert lines["whole"] == "True"  # 16-bit samples divided by 32768
    assert lines["match"] == "True", out  # ... of the very sine that was played


def test_without_an_input_device_one_clear_error_on_the_caller(snippet):
    rc, out, err = snippet("""
        import tkinter as tk
        import vexa.vexaAudio as qa
        root = tk.Tk()
        r = qa.QvRecorder(root, 0, 0, 100, 30)
        try:
            r.setValueSingle(0)
        except RuntimeError as e:
            print("raised", "audio input" in str(e))
        root.after(300, root.quit)  # no tick after the refused start
        root.mainloop()
        print("state", r.st, r.tid, r.Rec.st, r.Rec.is_alive(), r.ax.cget("text"))
    """, env={"PULSE_SERVER": "unix:/nonexistent/native", "PULSE_RUNTIME_PATH": "/nonexistent"}, timeout=180)
    assert rc == 0, err
    if "state 1" in out:
        from tests.helpers import not_here

        not_here("this machine has an input device")
    assert "raised True" in out and "state 0 None 1 False Rec: 0" in out
    # the sound system's probing stays off the console, and no thread fails
    assert err == ""
